#pragma once
// The framework's key/value registry: a tree of named keys addressed by "/"-separated paths, each
// holding child keys, typed double-buffered values and reference objects under names.
//
// Structural changes (creating, removing, copying and linking keys, inserting values and
// references) are requests: they take effect at the next Commit, as does the publication of
// written values. Requests may come from any thread. Lookups, counts and enumeration take no lock:
// they belong to the committing thread, or to times when no commit runs.
#include "vorta/registry/Reference.h"
#include "vorta/registry/Value.h"
#include "vorta/system/I.h"
#include "vorta/system/Result.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

namespace vorta::registry
{
class RegistryKey;

// Iterators come from heap 1; the caller owns them.
class KeyIterator
{
public:
    virtual ~KeyIterator() = default;
    // The current key; null at the end.
    virtual RegistryKey* Get() = 0;
    // The current name; null at the end.
    virtual const char* GetName() = 0;
    virtual void Next() = 0;

    static void* operator new(std::size_t size) noexcept;
    static void operator delete(void* block);
};

class ValueIterator
{
public:
    virtual ~ValueIterator() = default;
    virtual Value* Get() = 0;
    virtual const char* GetName() = 0;
    virtual void Next() = 0;

    static void* operator new(std::size_t size) noexcept;
    static void operator delete(void* block);
};

// A commit marker: the requester's word that the commit sets to 0 when it carries the operation out.
using CommitMarker = std::atomic<std::uint32_t>;
using CallFunction = void (*)(void* data);

class Registry : public I
{
public:
    // Publishes queued values, runs queued swaps, calls and copies, applies the structural requests
    // in the order queued, then releases what they replaced or removed.
    virtual Result Commit() = 0;
    // The key at the path, links followed; null when absent.
    virtual RegistryKey* FindKey(std::string_view path) = 0;
    // The value named `name` of the key at the path; null when either is absent.
    virtual Value* GetValue(std::string_view path, std::string_view name) = 0;
    // A new value record now, inserted at commit (the key is created then when missing). Null for
    // a type out of range, a count above 65,535 or no memory.
    virtual Value* CreateValue(std::string_view path, std::string_view name, std::uint8_t type,
                               std::uint32_t count) = 0;
    // A new key now, inserted at commit (missing keys on the way are created then). The caller
    // holds no reference: the key lives while the tree holds it.
    virtual RegistryKey* CreateKey(std::string_view path) = 0;
    virtual Result RemoveKey(std::string_view path) = 0;
    // Keys directly under the root.
    virtual std::uint32_t GetKeyCount() = 0;
    virtual std::unique_ptr<KeyIterator> EnumerateKeys() = 0;
    // Queues the destination's removal, copies the source now and queues the copy's insertion at
    // the destination; the copy, or null when the source is absent.
    virtual RegistryKey* CopyKey(std::string_view source, std::string_view destination) = 0;
    // At commit: the key at the path becomes a link to the key at the target (both must exist then;
    // a link that would close a loop is refused).
    virtual Result Link(std::string_view path, std::string_view target) = 0;
    // At commit: the key at the path (a link at the end not followed) stops being a link.
    virtual Result Unlink(std::string_view path) = 0;
    // At commit (the key is created when missing). The registry takes a count of its own.
    virtual Result SetReference(std::string_view path, std::string_view name, Reference* reference) = 0;
    virtual Reference* GetReference(std::string_view path, std::string_view name) = 0;
    // Drops one count of the object at the end of the next commit.
    virtual Result ReleaseLater(Reference* reference) = 0;
    // Commit-time operations; each sets its marker to 0 when carried out. A record that cannot be
    // allocated drops the operation (0x7000003; the marker stays as it was).
    virtual Result QueueCopy(void* destination, const void* source, std::size_t length,
                             CommitMarker* marker) = 0;
    virtual Result QueueCall(void* data, CallFunction function, CommitMarker* marker) = 0;
    // Exchanges pair[0] and pair[1].
    virtual Result QueueSwap(void** pair, CommitMarker* marker) = 0;
    // Inert.
    virtual void Reserved() = 0;
    virtual std::uint64_t GetReservedWord() = 0;
    // As Delete.
    virtual void Destroy() = 0;
};

class RegistryKey : public I
{
public:
    // These act on the end of the key's link chain when the key is a link.
    virtual RegistryKey* CreateKey(std::string_view path) = 0;
    virtual RegistryKey* FindKey(std::string_view path) = 0;
    virtual std::uint32_t GetKeyCount() = 0;
    virtual std::unique_ptr<KeyIterator> EnumerateKeys() = 0;
    virtual Value* CreateValue(std::string_view name, std::uint8_t type, std::uint32_t count) = 0;
    virtual Value* GetValue(std::string_view name) = 0;
    virtual std::uint32_t GetValueCount() = 0;
    virtual std::unique_ptr<ValueIterator> EnumerateValues() = 0;
    // "/" for the root.
    virtual const char* GetName() = 0;
    // Null for the root and for keys directly under it.
    virtual RegistryKey* GetParent() = 0;
    // These act on the key itself.
    virtual Result SetReference(std::string_view name, Reference* reference) = 0;
    virtual Reference* GetReference(std::string_view name) = 0;
    virtual Result ReleaseLater(Reference* reference) = 0;
};

// Counted start: the first call starts the framework services and installs the registry heap (6).
Result Initialize();
// 0x1000003 without a start; the last call ends the framework services (heap 6 stays installed).
Result Finalize();

// A new registry with its root "/" replaces the one in `out`. 0x7000002 for a null `out`,
// 0x7000003 when the registry or its root cannot be made.
Result CreateRegistry(RefPtr<Registry>* out);

// The hash names are ordered by: c0 + sum of i * ci over the bytes taken as signed, wrapping.
std::uint32_t HashName(std::string_view name);
} // namespace vorta::registry
