#pragma once
// The path pool (the file system's path dictionary): one counted entry per path identifier, holding
// the file name, and one counted entry per distinct directory, holding its text once for every path
// under it.
//
// A path identifier is computed from the path's normalised text (portable separators, "." and ".."
// folded, drive letters in upper case, a trailing separator kept), so "a/./b.xml", "a\\b.xml" and
// "a/c/../b.xml" are one path. Its low 48 bits are the engine's name hash of that text; once the
// extension lists exist, a path whose full extension is listed hashes its text without the extension
// and carries the extension's place in the top bits instead: bit 63 picks one of the two lists,
// bits 52 to 62 give the position (position 0 of each list is empty and means "no extension").
//
// Paths built before the lists exist register themselves as early paths; building the lists
// re-interns them once, under the pool's lock, so that their identifiers carry the extension.
#include "zeb/kernel/ErrorCode.h"
#include "zeb/kernel/container/HashMap.h"
#include "zeb/kernel/string/StringId.h"
#include "zeb/kernel/text/KernelString.h"
#include "zeb/kernel/thread/SpinLock.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace zeb
{
using PathId = std::uint64_t;

// The empty path's identifier: the name hash of the empty text.
constexpr PathId kEmptyPathId = kEmptyStringId;
constexpr std::uint64_t kPathExtensionTableBit = 1ULL << 63;
constexpr unsigned kPathExtensionIndexShift = 52;
constexpr std::uint64_t kPathExtensionIndexMask = 0x7FFULL << kPathExtensionIndexShift;
// Positions 1 to 2,047 of each list can be indexed.
constexpr std::size_t kPathExtensionTableCapacity = 0x800;

class Path;

namespace fs
{
struct PathIdText;

// One dictionary entry per path identifier.
struct PathData
{
    char* name = nullptr;            // the file name, or its stem when the id carries the extension
    std::uint32_t directoryKey = 0;  // the directory's key in the directory map
    std::atomic<std::int32_t> references{0};
};

namespace impl
{
// One per distinct directory text.
struct PathCString
{
    char* text = nullptr; // without a trailing separator (except the root "/")
    std::atomic<std::int32_t> references{0};
};
} // namespace impl
} // namespace fs

// The file layer's working form of a path text.
struct PathTextRecord
{
    KernelString source;
    std::u16string sourceWide;
    std::uint32_t capacity = 0;
    KernelString resolved;
    std::u16string resolvedWide;
    bool isResolved = false;
    std::uint16_t fileLayerA = 0;
    std::uint16_t fileLayerB = 0;

    PathTextRecord() = default;
    explicit PathTextRecord(const KernelString& text) : source(text), capacity(256) {}

    // Has the file layer resolve `source`, keeps its text in `resolved` (empty when there is none)
    // and marks the record resolved. Returns the file layer's result.
    ErrorCode Resolve();
};

class SharedPathPool
{
public:
    // Runs with the pool's lock held: it may only use the ...Held operations below.
    using EarlyPathCallback = void (*)(Path* const* paths, std::size_t count);
    // The file layer's mapping of a source text to the text it stands for; fills `resolved` and
    // returns its result.
    using Resolver = ErrorCode (*)(const KernelString& source, KernelString& resolved);

    struct Interned
    {
        PathId id;
        fs::PathData* entry; // null for the empty text
    };

    // Built on first use and never destroyed: paths in static storage release entries during exit.
    static SharedPathPool& GetInstance();

    PathId ComputePathId(const KernelString& text) const;
    // The identifier of the text and its entry with one new reference.
    Interned Intern(const KernelString& text);
    // Intern for a path built from a text: the identifier and entry are stored into `id` and
    // `entry` and, while the extension lists are not built, the path is registered as an early path
    // (with `callback`), all in one step, so that no list build can come between them.
    void InternEarly(const KernelString& text, Path* path, PathId& id, fs::PathData*& entry,
                     EarlyPathCallback callback);
    void AddReference(fs::PathData* entry);
    // Drops one reference of the entry stored under the identifier; the last frees it, and the last
    // entry under a directory frees the directory's text.
    void Release(fs::PathData* entry, PathId id);
    // The entry with that identifier with one new reference, or null.
    fs::PathData* Find(PathId id);

    // Directory, '/', name and the extension the identifier carries.
    KernelString GetText(const fs::PathData* entry, PathId id) const;
    // The extension the identifier's top bits select; empty outside the lists.
    KernelString GetExtension(PathId id) const;

    // False once the lists exist: the path need not (and does not) register.
    bool RegisterEarlyPath(Path* path, EarlyPathCallback callback);
    void UnregisterEarlyPath(Path* path);
    bool IsReady() const { return m_ready.load(std::memory_order_acquire); }
    // Fills the two extension lists (texts with their dot, such as ".xml"; at most 2,047 each, the
    // rest ignored) on the first call; every call while the pool is not ready re-interns the early
    // paths and makes it ready.
    void BuildExtensionTables(const std::vector<std::string>& first, const std::vector<std::string>& second);
    // The file system's stop: clears the ready flag, and drops both maps when no path holds an
    // entry. Entries still held (paths in static storage, values alive across a restart) stay valid
    // with their directories. Returns the number of entries still held.
    std::size_t Shutdown();

    // For the early-path callback only: the entry's text interned again with the current lists.
    Interned ReinternHeld(fs::PathData* entry, PathId id);

    void SetResolver(Resolver resolver);
    ErrorCode Resolve(PathTextRecord& record) const;

    std::size_t Size() const;
    std::size_t DirectoryCount() const;
    bool HasMaps() const;

private:
    using EntryMap = HashMap<std::uint64_t, fs::PathData*>;
    using DirectoryMap = HashMap<std::uint32_t, fs::impl::PathCString*>;

    SharedPathPool() = default;

    PathId ComputeIdHeld(const KernelString& text) const;
    PathId IdOf(const fs::PathIdText& idText) const;
    Interned InternHeld(const KernelString& text);
    void ReleaseHeld(fs::PathData* entry, PathId id);
    KernelString GetTextHeld(const fs::PathData* entry, PathId id) const;
    KernelString GetExtensionHeld(PathId id) const;
    void EnsureMaps();

    mutable SpinLock m_lock;
    EntryMap* m_entries = nullptr;
    DirectoryMap* m_directories = nullptr;
    std::vector<std::string> m_tables[2];
    bool m_listsBuilt = false;
    std::vector<Path*> m_earlyPaths;
    EarlyPathCallback m_earlyCallback = nullptr;
    Resolver m_resolver = nullptr;
    std::atomic<bool> m_ready{false};
};
} // namespace zeb
