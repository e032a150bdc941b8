#pragma once
// The game loop's interned names (categories, phases, queues). Equal texts share one counted
// record in a pool of their own, apart from vorta::String's, started and ended with the game
// library. A name is one pointer; copying it costs one interlocked increment.
#include "vorta/game/name/TextRef.h"
#include "vorta/system/Result.h"

#include <atomic>
#include <cstdint>
#include <string_view>

namespace vorta::game
{
struct NameRecord
{
    const char* text;                // zero-terminated copy; null only in the empty record
    std::uint32_t length;            // bytes, without the terminating zero
    std::uint32_t hash;              // NamePool::Hash of the text
    std::atomic<std::int32_t> count; // holders
    std::uint32_t permanence;        // 0 for every record the pool makes
    std::uint32_t orphaned;          // set when the pool ended while the record still had holders
};

class NamePool
{
public:
    // Counted start: the first call builds the pool; later calls answer 0x1000002.
    static Result Initialize();
    // Counted end: 0x1000003 without a start. The last end empties the pool; records that still
    // have holders are cut loose and freed by their last release.
    static Result Finalize();
    static bool IsRunning();

    // h = s0 + sum over k >= 1 of (k + 1) * sk, bytes taken as signed, 32-bit wrap-around.
    static std::uint32_t Hash(const char* text, std::uint32_t length);

    // The uncounted record of the empty name (also what a name gets when its copy fails).
    static NameRecord* GetEmptyRecord();
    // Records in the pool; 0 while it is not running.
    static std::uint32_t GetRecordCount();

    // Interns a text and returns its record holding one reference for the caller.
    static NameRecord* Intern(TextRef text);
    // Drops one reference; the last one removes the record.
    static void Release(NameRecord* record);
};

class Name
{
public:
    Name() : m_record(NamePool::GetEmptyRecord()) {}
    // A zero-terminated text (null is the empty name).
    explicit Name(const char* text) : Name(TextRef(text)) {}
    // Only the first `length` bytes of the view count.
    explicit Name(TextRef text) : m_record(NamePool::Intern(text)) {}
    Name(const Name& other);
    Name(Name&& other) noexcept : m_record(other.m_record) { other.m_record = NamePool::GetEmptyRecord(); }
    Name& operator=(const Name& other);
    Name& operator=(Name&& other) noexcept;
    ~Name() { NamePool::Release(m_record); }

    const char* GetText() const { return m_record->text != nullptr ? m_record->text : ""; }
    std::uint32_t GetLength() const { return m_record->length; }
    std::uint32_t GetHash() const { return m_record->hash; }
    bool IsEmpty() const { return m_record->length == 0; }
    std::string_view View() const { return std::string_view(GetText(), m_record->length); }
    const NameRecord* GetRecord() const { return m_record; }

    // Names order as the pool does: hash, then length, then bytes (unsigned), never by address.
    static int Compare(const Name& a, const Name& b);
    friend bool operator==(const Name& a, const Name& b)
    {
        return a.m_record == b.m_record || Compare(a, b) == 0;
    }
    friend bool operator<(const Name& a, const Name& b) { return Compare(a, b) < 0; }

private:
    NameRecord* m_record;
};
} // namespace vorta::game
