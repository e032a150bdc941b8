#pragma once
// The start-up settings store: named, typed values with defaults compiled into the program,
// to which the start-up code adds the command line. Lookups never fail: a name that is not in
// the store, an index past the value's entries or a value of another type gives the empty text
// or 0. Debug switches of other components are read here under names that are never set, so
// they always read their default of 0.
//
// Values are set during start-up on the main thread; lookups may then come from any thread
// without a lock. Every lookup starts the base library if nobody has.
#include <cstddef>
#include <cstdint>

#include "vorta/system/Result.h"

namespace vorta
{
namespace info
{
// Type byte of a value entry.
constexpr std::uint8_t kTypeNone = 0;
constexpr std::uint8_t kTypeInteger = 1;
constexpr std::uint8_t kTypeReal = 2;
constexpr std::uint8_t kTypeText = 3;

// Ids of the keys every build knows, with their fast table.
enum KeyId : std::int32_t
{
    kScreenSize = 0,         // "screen_size": width 1280, height 720
    kFullscreen = 1,         // "fullscreen": 0
    kCpuCore = 2,            // "cpu_core": processors of the affinity mask
    kProcessorCoreCount = 3, // "processor_core_count": processor cores
    kCompanyName = 4,        // "company_name": "MORVEX"
    kProductName = 5,        // "product_name": "unknown"
    kArgc = 6,               // "argc": the command line's argument count
    kArgv = 7,               // "argv": one text per argument
    kApplicationDir = 8,     // "application_dir": the program's directory with its trailing slash
    kKeyCount = 9,
};

// The name of a key id, or null.
const char* GetKeyName(std::int32_t id);

// One typed entry of a value.
struct ValueEntry
{
    std::uint8_t type = kTypeNone;
    union
    {
        std::int32_t integer;
        float real;
        const char* text; // zero-terminated; never null in a text entry
    };
};

// A named setting: a row of typed entries. Values live on heap 1 and are deleted by the store.
class DefaultValue
{
public:
    DefaultValue() = default;
    DefaultValue(const DefaultValue&) = delete;
    DefaultValue& operator=(const DefaultValue&) = delete;
    virtual ~DefaultValue();

    virtual const char* GetText(std::uint32_t index) const = 0;
    virtual std::int32_t GetInteger(std::uint32_t index) const = 0;
    virtual float GetReal(std::uint32_t index) const = 0;
    virtual std::uint8_t GetType(std::uint32_t index) const = 0;
    virtual std::uint32_t GetCount() const = 0;

    // Heap 1 on creation (null when it is exhausted); freed through the calling thread's
    // current heap, which the store sets to 1 when it deletes a value.
    static void* operator new(std::size_t size) noexcept;
    static void operator delete(void* block) noexcept;
};

namespace impl
{
// A value over an array of entries, owning the array (freed through heap 1) or not.
class ValueImpl : public DefaultValue
{
public:
    ValueImpl(const ValueEntry* entries, std::uint32_t count, bool ownsEntries);
    ~ValueImpl() override;

    // The entry's text for a text entry, else the empty text.
    const char* GetText(std::uint32_t index) const override;
    // Integers as they are, reals truncated toward zero (saturated at the 32-bit limits),
    // texts 0.
    std::int32_t GetInteger(std::uint32_t index) const override;
    float GetReal(std::uint32_t index) const override;
    std::uint8_t GetType(std::uint32_t index) const override;
    std::uint32_t GetCount() const override;

private:
    const ValueEntry* m_entries;
    std::uint32_t m_count;
    bool m_ownsEntries;
};

// The compiled defaults: per key in id order, the types of its entries followed by a 0 byte,
// each entry taking the next value of the array of its type.
struct DefaultTable
{
    const std::uint8_t* typeCodes;
    std::size_t typeCodeCount;
    const std::int32_t* integers;
    std::size_t integerCount;
    const float* reals;
    std::size_t realCount;
    const char* const* texts;
    std::size_t textCount;
};

// Stores the values of a default table under the key names. 0x1000001 for a malformed table
// (a type code other than 1 to 3, more than 9 keys, or too few defaults of a type), 0x1000005
// when memory runs out; the values stored before a failure stay. The store must be started.
Result AddDefaults(const DefaultTable& table);

// The directory part of a program path, trailing slash kept; empty without a slash.
// Returns the length of the directory part.
std::size_t DirectoryLength(const char* path);
} // namespace impl

// Starts and ends the store (run by the base library's first start and last end).
Result Initialize();
Result Finalize();

// The named value's text / integer at index; the empty text / 0 for an unknown name.
const char* GetString(const char* name, std::uint32_t index);
std::int32_t GetInteger(const char* name, std::uint32_t index);
// The same through the fast table: ids 0 to 8 only; any other id, or a value never set, gives 0.
std::int32_t GetIntegerById(std::int32_t id, std::uint32_t index);
// The named value itself, or null.
const DefaultValue* FindValue(const char* name);

// Replaces (deleting the old value) or inserts the named value and returns it; null for a null
// value or name, or when memory runs out (the value is then deleted: the store owns it).
DefaultValue* SetValue(const char* name, DefaultValue* value);

// Stores the command line as "argc" (one integer) and "argv" (one text per argument). A negative
// count is 0. The texts are not copied: they must outlive the store. Skipped silently when
// memory runs out.
void SetCommandLine(std::int32_t argc, const char* const* argv);
} // namespace info
} // namespace vorta
