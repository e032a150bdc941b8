#pragma once
// The path pool: one counted entry per distinct path text, keyed by the low 48 bits of the path
// identifier. A path identifier is the name hash of the text with the extension's index in the top
// bits once the extension tables exist: bit 63 picks one of the two tables, bits 52 to 62 give the
// position in it (position 0 of each table is empty and means "no extension index").
//
// Paths built before the tables exist register themselves as early paths; building the tables hands
// the list once to the registered callback so that those paths are interned again with their index.
#include "zeb/kernel/ErrorCode.h"
#include "zeb/kernel/string/StringId.h"
#include "zeb/kernel/text/KernelString.h"
#include "zeb/kernel/thread/SpinLock.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <map>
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
// Positions 1 to 2,047 of each table can be indexed.
constexpr std::size_t kPathExtensionTableCapacity = 0x800;

class Path;

namespace impl
{
struct SharedPathEntry
{
    KernelString text;
    std::int32_t count = 0;
};
} // namespace impl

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
    using EarlyPathCallback = void (*)(Path* const* paths, std::size_t count);
    // The file layer's mapping of a source text to the text it stands for; fills `resolved` and
    // returns its result.
    using Resolver = ErrorCode (*)(const KernelString& source, KernelString& resolved);

    struct Interned
    {
        PathId id;
        impl::SharedPathEntry* entry; // null for the empty text
    };

    // Built on first use and never destroyed: paths in static storage release entries during exit.
    static SharedPathPool& GetInstance();

    // The identifier of the text and its entry with one new reference.
    Interned Intern(const KernelString& text);
    void AddReference(impl::SharedPathEntry* entry);
    // Drops one reference of the entry stored under the identifier's low 48 bits; the last removes it.
    void Release(impl::SharedPathEntry* entry, PathId id);
    // The entry with that identifier (48 bits) with one new reference, or null.
    impl::SharedPathEntry* FindById(PathId id);

    KernelString GetText(const impl::SharedPathEntry* entry, PathId id) const;
    // The extension table text the identifier's top bits select; empty outside the table.
    KernelString GetExtensionText(PathId id) const;
    PathId ComputeId(const KernelString& text) const;

    // False once the tables exist: the path need not (and does not) register.
    bool RegisterEarlyPath(Path* path, EarlyPathCallback callback);
    void UnregisterEarlyPath(Path* path);
    bool IsReady() const { return m_ready.load(std::memory_order_acquire); }
    // Fills the two extension tables (texts with their dot, such as ".xml"; at most 2,047 each, the
    // rest ignored), then re-interns the early paths once. Only the first call does anything.
    void BuildExtensionTables(const std::vector<std::string>& first, const std::vector<std::string>& second);

    void SetResolver(Resolver resolver);
    ErrorCode Resolve(PathTextRecord& record) const;

    std::size_t Size() const;

private:
    SharedPathPool() = default;

    mutable SpinLock m_lock;
    std::map<std::uint64_t, impl::SharedPathEntry*> m_entries; // by the identifier's low 48 bits
    std::vector<std::string> m_tables[2];
    std::vector<Path*> m_earlyPaths;
    EarlyPathCallback m_earlyCallback = nullptr;
    Resolver m_resolver = nullptr;
    std::atomic<bool> m_ready{false};
};
} // namespace zeb
