#pragma once
// The framework's text value: immutable narrow text interned in one process-wide pool, so equal
// texts share one record and copying a string costs one interlocked increment. Constants in the
// program image become permanent records in caller-supplied static cells and cost no allocation.
#include "vorta/system/Result.h"

#include <atomic>
#include <cstdint>
#include <string_view>

namespace vorta
{
namespace base
{
// A framework result code thrown where an operation has no other way to refuse (SubString past
// the end).
class EnumErrorCode
{
public:
    explicit EnumErrorCode(Result code) : m_code(code) {}
    Result GetCode() const { return m_code; }

private:
    Result m_code;
};
} // namespace base

struct StringRecord
{
    static constexpr std::uint32_t kPermanent = 1;

    // The characters; copies made by the pool carry a zero byte after the text, permanent records
    // point at the caller's constant, which need not be terminated.
    const char* text;
    std::uint32_t length;
    std::atomic<std::int32_t> count;  // holders; never changed on permanent records
    std::atomic<std::uint32_t> flags; // kPermanent: the record is never counted or removed
    std::uint64_t checksum;           // sum of the bytes taken as unsigned
};

class StringPool
{
public:
    // Size of the static storage a constant string hands to the pool for its node.
    static constexpr std::uint32_t kCellSize = 56;
    // Bytes of the pool's own text heap; texts beyond it overflow to heap 2.
    static constexpr std::uint32_t kTextHeapSize = 0x20000;

    // Counted start: the first call starts the heap system and builds the pool; later calls
    // answer 0x1000002.
    static Result Initialize();
    // Counted end: 0x1000003 without a start. The last end empties the pool; counted records that
    // still have holders become permanent so their holders stay valid.
    static Result Finalize();
    static bool IsRunning();

    static std::uint64_t Checksum(const char* text, std::uint32_t length);

    // Diagnostics: records in the pool, and a full check of the pool's ordered tree.
    static std::uint32_t GetRecordCount();
    static bool CheckIntegrity();
};

// Keeps the pool started for the life of one program unit: one static guard per unit that uses
// strings, so the pool is up before the unit's static strings are built and outlives them.
class StringPoolGuard
{
public:
    StringPoolGuard() { StringPool::Initialize(); }
    ~StringPoolGuard() { StringPool::Finalize(); }
    StringPoolGuard(const StringPoolGuard&) = delete;
    StringPoolGuard& operator=(const StringPoolGuard&) = delete;
};

// Static storage for the pool node of one constant string.
struct alignas(8) StringCell
{
    unsigned char bytes[StringPool::kCellSize];
};

class String
{
public:
    // The empty string.
    String() : m_record(GetDefault()) {}
    // A zero-terminated text; null is the empty string.
    explicit String(const char* text);
    String(const char* text, std::uint32_t length) : m_record(Intern(text, length)) {}
    explicit String(std::string_view text);
    // A constant that lives as long as the program: starts the heap system and the pool (counted)
    // and makes a permanent record in the given static cell without copying the text. StringConstant
    // ends those starts when it goes; a bare String built this way keeps them to the end of the run.
    String(const char* text, std::uint32_t length, void* cell, std::uint32_t cellSize);
    String(const String& other);
    String(String&& other) noexcept : m_record(other.m_record) { other.m_record = GetDefault(); }
    String& operator=(const String& other)
    {
        Assign(other.m_record, m_record);
        return *this;
    }
    String& operator=(String&& other) noexcept;
    ~String() { Release(m_record); }

    // The record for a text, holding one new reference unless it is permanent. Length 0 (or a
    // null text) gives the empty record and takes no reference.
    static StringRecord* Intern(const char* text, std::uint32_t length);
    // A permanent record for a constant text, built in the caller's static cell (at least
    // kCellSize bytes, 8-byte aligned; a cell that is not falls back to a counted copy). An equal
    // record already in the pool is returned instead, with one more reference unless permanent.
    static StringRecord* InternRecord(const char* text, std::uint32_t length, void* cell,
                                      std::uint32_t cellSize);
    static void Release(StringRecord* record);
    // Makes `to` hold `from`: counts the new record first, then releases the old one.
    static void Assign(StringRecord* from, StringRecord*& to);
    // A string holding the empty record, built on first use.
    static const String& Empty();
    // The pool's permanent empty record.
    static StringRecord* GetDefault();

    // Not necessarily zero-terminated for constants; use View or GetLength with it.
    const char* GetText() const { return m_record->text; }
    std::uint32_t GetLength() const { return m_record->length; }
    std::uint64_t GetChecksum() const { return m_record->checksum; }
    bool IsEmpty() const { return m_record->length == 0; }
    std::string_view View() const { return std::string_view(m_record->text, m_record->length); }
    const StringRecord* GetRecord() const { return m_record; }

    // Comparisons with a text: by length first, then bytes as unsigned values.
    bool Equals(const char* text, std::uint32_t length) const;
    bool NotEquals(const char* text, std::uint32_t length) const { return !Equals(text, length); }
    bool LessOrEqual(const char* text, std::uint32_t length) const;
    bool GreaterOrEqual(const char* text, std::uint32_t length) const;

    friend bool operator==(const String& a, const String& b)
    {
        return a.m_record == b.m_record || a.Equals(b.m_record->text, b.m_record->length);
    }
    friend bool operator==(const String& a, std::string_view b)
    {
        return b.size() <= 0xFFFFFFFFu && a.Equals(b.data(), static_cast<std::uint32_t>(b.size()));
    }

    // Replaces this string by its text followed by the given bytes. 0x1000005 (string unchanged)
    // when the text cannot be built or interned.
    Result Concat(const char* text, std::uint32_t length);
    // printf-style formatting into 256 bytes: a longer result keeps its first 255 characters and
    // answers 0x1000007. A format the C library refuses leaves the string unchanged (0x1000001).
    Result Format(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // Replaces every occurrence of `search`, left to right, resuming after each replacement. Does
    // nothing when search is empty, longer than the string or equal to the replacement; 0x1000005
    // (string unchanged) when the text cannot be built.
    Result Replace(const char* search, const char* replacement);
    // At most count bytes from position; position == length gives the empty string; a position
    // past the end throws base::EnumErrorCode(0x1000001).
    String SubString(std::uint32_t position, std::uint32_t count) const;
    // The same without the exception: 0x1000001 and `out` unchanged past the end.
    Result TrySubString(std::uint32_t position, std::uint32_t count, String& out) const;

    // Path forms; separators are '/' and '\\'.
    String GetExtension() const;    // after the last '.' of the last component, or empty
    String RemoveExtension() const; // before the last '.' of the last component, or the whole text
    String GetBaseName() const;     // the last component without its last '.' and what follows

private:
    StringRecord* m_record;
};

namespace detail
{
// Ends the pool and heap starts a constant took when it goes; a base, so it runs after the
// constant's string has been released.
struct StringPoolRelease
{
    StringPoolRelease() = default;
    StringPoolRelease(const StringPoolRelease&) = delete;
    StringPoolRelease& operator=(const StringPoolRelease&) = delete;
    ~StringPoolRelease();
};
} // namespace detail

// A string constant with its own cell, for static storage only: the pool keeps the cell as the
// record's node for as long as it runs. Starts the pool when built and ends that start when it
// goes, after the string.
class StringConstant : private detail::StringPoolRelease
{
public:
    StringConstant(const char* text, std::uint32_t length) : m_string(text, length, &m_cell, sizeof(m_cell))
    {
    }
    explicit StringConstant(std::string_view text)
        : StringConstant(text.data(), static_cast<std::uint32_t>(text.size()))
    {
    }
    const String& Get() const { return m_string; }
    operator const String&() const { return m_string; }

private:
    StringCell m_cell;
    String m_string;
};
} // namespace vorta
