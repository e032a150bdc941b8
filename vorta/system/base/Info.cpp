#include "vorta/system/base/Info.h"

#include <atomic>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <new>
#include <string_view>
#include <unistd.h>
#include <utility>
#include <vector>

#include "vorta/system/base/Base.h"
#include "vorta/system/base/HeapAllocator.h"
#include "vorta/system/heap/Heap.h"

namespace vorta
{
namespace info
{
namespace
{
constexpr heap::HeapId kValueHeap = heap::kDefaultHeap;
const char* const kEmptyText = "";

constexpr const char* kKeyNames[kKeyCount] = {
    "screen_size",  "fullscreen", "cpu_core", "processor_core_count", "company_name",
    "product_name", "argc",       "argv",     "application_dir",
};

// The compiled defaults; the two processor counts are read when the store starts.
constexpr std::uint8_t kTypeCodes[] = {
    kTypeInteger,
    kTypeInteger,
    0, // screen_size
    kTypeInteger,
    0, // fullscreen
    kTypeInteger,
    0, // cpu_core
    kTypeInteger,
    0, // processor_core_count
    kTypeText,
    0, // company_name
    kTypeText,
    0, // product_name
    kTypeInteger,
    0, // argc
    kTypeText,
    0, // argv
    kTypeText,
    0, // application_dir
};
const char* const kDefaultTexts[] = {"MORVEX", "unknown", "", ""};

using Name = base::impl::HeapString;
using ValueMap = std::map<Name, DefaultValue*, std::less<>,
                          base::impl::HeapAllocator<std::pair<const Name, DefaultValue*>, 2>>;
using BlockList = std::vector<void*, base::impl::HeapAllocator<void*, 2>>;

struct Store
{
    ValueMap values;
    DefaultValue* fast[kKeyCount] = {};
    BlockList ownedBlocks; // entry arrays and texts the store allocated on heap 1
};

// Written only while the store starts and ends; lookups read it without a lock.
std::atomic<Store*> g_store{nullptr};

Store* CurrentStore()
{
    return g_store.load(std::memory_order_acquire);
}

void DeleteValue(DefaultValue* value)
{
    heap::ScopedHeap scope(kValueHeap);
    delete value;
}

// Records a heap 1 block the store frees at its end; frees it at once when that fails.
bool KeepBlock(void* block)
{
    try
    {
        CurrentStore()->ownedBlocks.push_back(block);
        return true;
    }
    catch (const std::bad_alloc&)
    {
        heap::Free(kValueHeap, block);
        return false;
    }
}

ValueEntry* AllocateEntries(std::size_t count)
{
    void* block = heap::Allocate(kValueHeap, count * sizeof(ValueEntry), alignof(ValueEntry));
    if (block == nullptr)
        return nullptr;
    auto* entries = static_cast<ValueEntry*>(block);
    for (std::size_t i = 0; i < count; ++i)
        new (&entries[i]) ValueEntry();
    return entries;
}

std::int32_t KeyIdOf(std::string_view name)
{
    for (std::int32_t id = 0; id < kKeyCount; ++id)
        if (name == kKeyNames[id])
            return id;
    return -1;
}

// Inserts or replaces without starting anything: the store's own start uses it.
DefaultValue* Insert(Store* store, std::string_view key, DefaultValue* value)
{
    auto it = store->values.find(key);
    if (it != store->values.end())
    {
        if (it->second != value)
            DeleteValue(it->second);
        it->second = value;
    }
    else
    {
        try
        {
            store->values.emplace(Name(key), value);
        }
        catch (const std::bad_alloc&)
        {
            DeleteValue(value);
            return nullptr;
        }
    }
    const std::int32_t id = KeyIdOf(key);
    if (id >= 0)
        store->fast[id] = value;
    return value;
}

const DefaultValue* Lookup(const char* name)
{
    if (name == nullptr)
        return nullptr;
    base::EnsureStarted();
    const Store* store = CurrentStore();
    if (store == nullptr)
        return nullptr;
    const auto it = store->values.find(std::string_view(name));
    return it == store->values.end() ? nullptr : it->second;
}

// The program file's path, read into a heap 1 buffer that grows while the answer fills it.
// Null when the path cannot be read; 0x1000005 in `result` when memory runs out.
char* ReadProgramPath(Result& result)
{
    std::size_t size = 260;
    for (;;)
    {
        auto* buffer = static_cast<char*>(heap::Allocate(kValueHeap, size, 1));
        if (buffer == nullptr)
        {
            result = result::kOutOfMemory;
            return nullptr;
        }
        const ssize_t length = readlink("/proc/self/exe", buffer, size);
        if (length < 0)
        {
            heap::Free(kValueHeap, buffer);
            return nullptr;
        }
        if (static_cast<std::size_t>(length) < size)
        {
            buffer[length] = '\0';
            return buffer;
        }
        heap::Free(kValueHeap, buffer);
        size += 65536;
    }
}

Result StoreApplicationDirectory()
{
    Result result = result::kOk;
    char* path = ReadProgramPath(result);
    if (result != result::kOk)
        return result;
    const char* text = kEmptyText;
    if (path != nullptr)
    {
        if (!KeepBlock(path))
            return result::kOutOfMemory;
        path[impl::DirectoryLength(path)] = '\0';
        text = path;
    }
    ValueEntry* entry = AllocateEntries(1);
    if (entry == nullptr || !KeepBlock(entry))
        return result::kOutOfMemory;
    entry->type = kTypeText;
    entry->text = text;
    auto* value = new impl::ValueImpl(entry, 1, false);
    if (value == nullptr || Insert(CurrentStore(), kKeyNames[kApplicationDir], value) == nullptr)
        return result::kOutOfMemory;
    return result::kOk;
}
} // namespace

const char* GetKeyName(std::int32_t id)
{
    return id >= 0 && id < kKeyCount ? kKeyNames[id] : nullptr;
}

DefaultValue::~DefaultValue() = default;

void* DefaultValue::operator new(std::size_t size) noexcept
{
    return heap::Allocate(kValueHeap, size);
}

void DefaultValue::operator delete(void* block) noexcept
{
    heap::Free(heap::GetCurrentHeap(), block);
}

namespace impl
{
ValueImpl::ValueImpl(const ValueEntry* entries, std::uint32_t count, bool ownsEntries)
    : m_entries(entries), m_count(entries != nullptr ? count : 0), m_ownsEntries(ownsEntries)
{
}

ValueImpl::~ValueImpl()
{
    if (m_ownsEntries && m_entries != nullptr)
        heap::Free(kValueHeap, const_cast<ValueEntry*>(m_entries));
}

const char* ValueImpl::GetText(std::uint32_t index) const
{
    if (index >= m_count || m_entries[index].type != kTypeText || m_entries[index].text == nullptr)
        return kEmptyText;
    return m_entries[index].text;
}

std::int32_t ValueImpl::GetInteger(std::uint32_t index) const
{
    if (index >= m_count)
        return 0;
    const ValueEntry& entry = m_entries[index];
    switch (entry.type)
    {
    case kTypeInteger:
        return entry.integer;
    case kTypeReal:
    {
        // Out-of-range reals saturate rather than give an undefined conversion.
        const float real = std::trunc(entry.real);
        if (std::isnan(real))
            return 0;
        if (real >= 2147483648.0f)
            return std::numeric_limits<std::int32_t>::max();
        if (real <= -2147483648.0f)
            return std::numeric_limits<std::int32_t>::min();
        return static_cast<std::int32_t>(real);
    }
    default:
        return 0;
    }
}

float ValueImpl::GetReal(std::uint32_t index) const
{
    if (index >= m_count)
        return 0.0f;
    const ValueEntry& entry = m_entries[index];
    switch (entry.type)
    {
    case kTypeInteger:
        return static_cast<float>(entry.integer);
    case kTypeReal:
        return entry.real;
    default:
        return 0.0f;
    }
}

std::uint8_t ValueImpl::GetType(std::uint32_t index) const
{
    return index < m_count ? m_entries[index].type : kTypeNone;
}

std::uint32_t ValueImpl::GetCount() const
{
    return m_count;
}

Result AddDefaults(const DefaultTable& table)
{
    if (CurrentStore() == nullptr)
        return result::kNotStarted;
    std::size_t code = 0;
    std::size_t nextInteger = 0;
    std::size_t nextReal = 0;
    std::size_t nextText = 0;
    for (std::int32_t key = 0; code < table.typeCodeCount; ++key)
    {
        if (key >= kKeyCount)
            return result::kInvalidState;
        // The key's run of codes up to its 0 byte (a run without one is malformed).
        std::size_t end = code;
        while (end < table.typeCodeCount && table.typeCodes[end] != 0)
            ++end;
        if (end == table.typeCodeCount)
            return result::kInvalidState;
        const std::size_t count = end - code;
        ValueEntry* entries = count != 0 ? AllocateEntries(count) : nullptr;
        if (count != 0 && (entries == nullptr || !KeepBlock(entries)))
            return result::kOutOfMemory;
        for (std::size_t i = 0; i < count; ++i)
        {
            ValueEntry& entry = entries[i];
            entry.type = table.typeCodes[code + i];
            switch (entry.type)
            {
            case kTypeInteger:
                if (nextInteger >= table.integerCount)
                    return result::kInvalidState;
                entry.integer = table.integers[nextInteger++];
                break;
            case kTypeReal:
                if (nextReal >= table.realCount)
                    return result::kInvalidState;
                entry.real = table.reals[nextReal++];
                break;
            case kTypeText:
                if (nextText >= table.textCount)
                    return result::kInvalidState;
                entry.text = table.texts[nextText] != nullptr ? table.texts[nextText] : kEmptyText;
                ++nextText;
                break;
            default:
                return result::kInvalidState;
            }
        }
        auto* value = new ValueImpl(entries, static_cast<std::uint32_t>(count), false);
        if (value == nullptr || Insert(CurrentStore(), kKeyNames[key], value) == nullptr)
            return result::kOutOfMemory;
        code = end + 1;
    }
    return result::kOk;
}

std::size_t DirectoryLength(const char* path)
{
    if (path == nullptr)
        return 0;
    const char* slash = std::strrchr(path, '/');
    return slash == nullptr ? 0 : static_cast<std::size_t>(slash - path) + 1;
}
} // namespace impl

Result Initialize()
{
    if (CurrentStore() != nullptr)
        return result::kAlreadyStarted;
    void* block = heap::Allocate(kValueHeap, sizeof(Store), alignof(Store));
    if (block == nullptr)
        return result::kOutOfMemory;
    g_store.store(new (block) Store(), std::memory_order_release);

    // In the order of the type codes: screen_size (2), fullscreen, cpu_core, processor_core_count,
    // argc. The processor counts are read now, so a restarted store sees the current affinity.
    const std::int32_t integers[] = {1280, 720, 0, base::GetProcessorCount(), base::GetProcessorCoreCount(),
                                     0};
    const impl::DefaultTable table = {
        kTypeCodes,    sizeof(kTypeCodes),      integers, std::size(integers), nullptr, 0,
        kDefaultTexts, std::size(kDefaultTexts)};
    const Result result = impl::AddDefaults(table);
    if (result != result::kOk)
        return result;
    return StoreApplicationDirectory();
}

Result Finalize()
{
    Store* store = CurrentStore();
    if (store == nullptr)
        return result::kNotStarted;
    g_store.store(nullptr, std::memory_order_release);
    for (auto& [name, value] : store->values)
        DeleteValue(value);
    store->values.clear();
    for (void* block : store->ownedBlocks)
        heap::Free(kValueHeap, block);
    store->~Store();
    heap::Free(kValueHeap, store);
    return result::kOk;
}

const char* GetString(const char* name, std::uint32_t index)
{
    const DefaultValue* value = Lookup(name);
    return value != nullptr ? value->GetText(index) : kEmptyText;
}

std::int32_t GetInteger(const char* name, std::uint32_t index)
{
    const DefaultValue* value = Lookup(name);
    return value != nullptr ? value->GetInteger(index) : 0;
}

std::int32_t GetIntegerById(std::int32_t id, std::uint32_t index)
{
    if (id < 0 || id >= kKeyCount)
        return 0;
    base::EnsureStarted();
    const Store* store = CurrentStore();
    if (store == nullptr || store->fast[id] == nullptr)
        return 0;
    return store->fast[id]->GetInteger(index);
}

const DefaultValue* FindValue(const char* name)
{
    return Lookup(name);
}

DefaultValue* SetValue(const char* name, DefaultValue* value)
{
    if (value == nullptr)
        return nullptr;
    if (name == nullptr)
    {
        DeleteValue(value);
        return nullptr;
    }
    base::EnsureStarted();
    Store* store = CurrentStore();
    if (store == nullptr)
    {
        DeleteValue(value);
        return nullptr;
    }
    return Insert(store, name, value);
}

void SetCommandLine(std::int32_t argc, const char* const* argv)
{
    if (argc < 0 || argv == nullptr)
        argc = 0;
    base::EnsureStarted();
    if (CurrentStore() == nullptr)
        return;
    ValueEntry* entries = AllocateEntries(static_cast<std::size_t>(argc) + 1);
    if (entries == nullptr)
        return;
    auto* count = new impl::ValueImpl(entries, 1, false);
    auto* arguments = new impl::ValueImpl(entries + 1, static_cast<std::uint32_t>(argc), false);
    if (count == nullptr || arguments == nullptr)
    {
        DeleteValue(count);
        DeleteValue(arguments);
        heap::Free(kValueHeap, entries);
        return;
    }
    entries[0].type = kTypeInteger;
    entries[0].integer = argc;
    for (std::int32_t i = 0; i < argc; ++i)
    {
        entries[i + 1].type = kTypeText;
        entries[i + 1].text = argv[i] != nullptr ? argv[i] : kEmptyText;
    }
    if (!KeepBlock(entries))
    {
        DeleteValue(count);
        DeleteValue(arguments);
        return;
    }
    SetValue(kKeyNames[kArgc], count);
    SetValue(kKeyNames[kArgv], arguments);
}
} // namespace info
} // namespace vorta
