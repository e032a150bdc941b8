#pragma once
// The process-wide pool of engine name texts, keyed by their identifier. Each distinct text is kept
// once; readers take the pool's lock shared, only insertion and removal take it exclusively.
#include "zeb/kernel/container/HashMap.h"
#include "zeb/kernel/string/StringId.h"
#include "zeb/kernel/thread/SpinLock.h"

#include <cstdint>

namespace zeb
{
namespace impl
{
// One pooled text. Ordinary records own a copy of the text and are counted; permanent records
// (literal texts) keep the caller's pointer, start at 2 and are never counted up or down.
struct SharedStringImpl
{
    const char* text = nullptr;
    std::uint32_t length = 0;
    volatile std::int32_t count = 0;
    std::int32_t permanent = 0;
};
} // namespace impl

// A pooled identifier with one reference on its record; the engine's string value is built on it.
// An empty reference has a null record.
struct SharedStringRef
{
    StringId id;
    const impl::SharedStringImpl* record = nullptr;
};

class SharedStringTable
{
public:
    static constexpr int kModeCopy = 0;
    static constexpr int kModeLiteral = 2;
    static constexpr std::uint32_t kMemoryCategory = 0; // "SharedStringPool"

    // Built on first use and never destroyed. The first call must come before a second thread
    // uses the pool; the static initialisers interning their literal names make it so.
    static SharedStringTable& GetInstance();

    // Returns the pooled record of the text with one new reference. Mode kModeLiteral keeps the
    // caller's text, which must outlive the process; any other mode copies `length` characters.
    SharedStringRef Intern(const char* text, std::uint32_t length, StringId id, int mode);
    SharedStringRef Intern(const char* text, std::uint32_t length, int mode = kModeCopy)
    {
        return Intern(text, length, StringId::FromText(text, length), mode);
    }
    // The pooled record with one new reference, or an empty reference.
    SharedStringRef Find(StringId id);
    // Drops one reference; the last removes and frees the record.
    void RemoveReference(StringId id, const impl::SharedStringImpl* record);

    // Adds a reference to a record the caller already holds one on.
    static void AddReference(const impl::SharedStringImpl* record);

    std::uint32_t Size();

private:
    struct IdTraits
    {
        static std::uint64_t Hash(const StringId& id) { return id.value; }
    };

    SharedStringTable();

    static impl::SharedStringImpl* NewRecord(const char* text, std::uint32_t length, int mode);
    static void FreeRecord(impl::SharedStringImpl* record);

    RWSpinLock lock_;
    HashMap<StringId, const impl::SharedStringImpl*, IdTraits> map_;
};
} // namespace zeb
