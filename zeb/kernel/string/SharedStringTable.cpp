#include "zeb/kernel/string/SharedStringTable.h"

#include "zeb/kernel/system/Atomic.h"

#include <cstring>
#include <new>

namespace zeb
{
namespace
{
bool IsPermanent(const impl::SharedStringImpl* record)
{
    return record->permanent != 0;
}

impl::SharedStringImpl* Mutable(const impl::SharedStringImpl* record)
{
    return const_cast<impl::SharedStringImpl*>(record);
}
} // namespace

SharedStringTable& SharedStringTable::GetInstance()
{
    // Deliberately leaked: strings in static storage release their records during exit.
    alignas(16) static unsigned char storage[sizeof(SharedStringTable)];
    static SharedStringTable* instance = new (storage) SharedStringTable();
    return *instance;
}

SharedStringTable::SharedStringTable() : map_(0, 0, 32, kMemoryCategory) {}

void SharedStringTable::AddReference(const impl::SharedStringImpl* record)
{
    if (record != nullptr && !IsPermanent(record))
    {
        AtomicIncrement(&Mutable(record)->count);
    }
}

impl::SharedStringImpl* SharedStringTable::NewRecord(const char* text, std::uint32_t length, int mode)
{
    auto* record = new impl::SharedStringImpl;
    record->length = length;
    if (mode == kModeLiteral)
    {
        record->text = text;
        record->count = 2;
        record->permanent = 1;
    }
    else
    {
        char* copy = new char[length + 1];
        if (length != 0)
        {
            std::memcpy(copy, text, length);
        }
        copy[length] = 0;
        record->text = copy;
        record->count = 1;
        record->permanent = 0;
    }
    return record;
}

void SharedStringTable::FreeRecord(impl::SharedStringImpl* record)
{
    if (!IsPermanent(record))
    {
        delete[] record->text;
    }
    delete record;
}

SharedStringRef SharedStringTable::Intern(const char* text, std::uint32_t length, StringId id, int mode)
{
    if (text == nullptr)
    {
        text = "";
        length = 0;
        id = StringId(kEmptyStringId);
    }
    {
        ScopedRWSpinLock shared(lock_, false);
        if (const impl::SharedStringImpl* const* found = map_.FindValue(id);
            found != nullptr && *found != nullptr)
        {
            AddReference(*found);
            return {id, *found};
        }
    }

    // Built outside the lock, so the exclusive section holds only the map insertion.
    impl::SharedStringImpl* fresh = NewRecord(text, length, mode);
    const impl::SharedStringImpl* result = nullptr;
    {
        ScopedRWSpinLock exclusive(lock_, true);
        auto [slot, inserted] = map_.Insert(id, id.value, nullptr);
        (void)inserted;
        if (*slot != nullptr)
        {
            // Another thread pooled the same text meanwhile.
            AddReference(*slot);
            result = *slot;
        }
        else
        {
            *slot = fresh;
            result = fresh;
            fresh = nullptr;
        }
    }
    if (fresh != nullptr)
    {
        FreeRecord(fresh);
    }
    return {id, result};
}

SharedStringRef SharedStringTable::Find(StringId id)
{
    ScopedRWSpinLock shared(lock_, false);
    if (const impl::SharedStringImpl* const* found = map_.FindValue(id);
        found != nullptr && *found != nullptr)
    {
        AddReference(*found);
        return {id, *found};
    }
    return {};
}

void SharedStringTable::RemoveReference(StringId id, const impl::SharedStringImpl* record)
{
    if (record == nullptr || IsPermanent(record))
    {
        return;
    }
    if (AtomicDecrement(&Mutable(record)->count) != 1)
    {
        return;
    }
    impl::SharedStringImpl* doomed = nullptr;
    {
        ScopedRWSpinLock exclusive(lock_, true);
        // A concurrent Intern or Find may have found the record and counted it up again.
        const impl::SharedStringImpl* const* slot = map_.FindValue(id);
        if (slot != nullptr && *slot != nullptr && AtomicLoad(&(*slot)->count) == 0)
        {
            doomed = Mutable(*slot);
            map_.Erase(id);
        }
    }
    if (doomed != nullptr)
    {
        FreeRecord(doomed);
    }
}

std::uint32_t SharedStringTable::Size()
{
    ScopedRWSpinLock shared(lock_, false);
    return map_.Size();
}
} // namespace zeb
