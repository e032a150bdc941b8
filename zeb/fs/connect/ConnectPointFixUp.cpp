#include "zeb/fs/connect/ConnectPointFixUp.h"

#include "zeb/kernel/module/DebugTrace.h"
#include "zeb/kernel/string/StringId.h"
#include "zeb/reflection/string/String.h"

#include <cstring>
#include <vector>

namespace zeb::fs
{
namespace
{
constexpr std::uint64_t kFirstRecordField = 4;
constexpr std::uint64_t kRecordNameField = 4;
constexpr std::uint64_t kRecordNextField = 32;
constexpr std::uint64_t kRecordSubField = 36;
constexpr std::uint64_t kSubSizeField = 2;
constexpr std::uint64_t kSubHashField = 4;
constexpr std::uint64_t kSubNameField = 8;
constexpr std::uint64_t kSubSecondHashField = 12;
constexpr std::uint64_t kSubSecondNameField = 16;

std::uint16_t Load16(const std::uint8_t* p)
{
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

std::uint32_t Load32(const std::uint8_t* p)
{
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

void Store32(std::uint8_t* p, std::uint32_t value)
{
    p[0] = static_cast<std::uint8_t>(value);
    p[1] = static_cast<std::uint8_t>(value >> 8);
    p[2] = static_cast<std::uint8_t>(value >> 16);
    p[3] = static_cast<std::uint8_t>(value >> 24);
}

// Walks the image without writing and collects the hashes to store, so that a bad image is refused
// before any of it changes. Sub-records already walked from another record are not walked again:
// their hashes are the same, and a shared tail must not make the walk quadratic.
class Walker
{
public:
    struct Store
    {
        std::uint64_t position;
        std::uint32_t value;
    };

    Walker(const std::uint8_t* image, std::uint64_t size)
        : m_image(image), m_size(size), m_records(size, false), m_subRecords(size, false)
    {
    }

    ErrorCode Walk(std::uint64_t firstRecord, std::uint32_t& count)
    {
        count = 0;
        std::uint64_t record = firstRecord;
        for (;;)
        {
            if (m_size - record < kConnectPointRecordSize)
                return Fail(kConnectPointOutOfBounds, "record", record);
            if (m_records[record])
                return Fail(kConnectPointChainLoop, "record", record);
            m_records[record] = true;

            ErrorCode result = AddName(record, record, Load32(m_image + record + kRecordNameField));
            if (result == kSuccess)
                result = WalkSubRecords(record);
            if (result != kSuccess)
                return result;
            ++count;

            const std::uint32_t next = Load32(m_image + record + kRecordNextField);
            if (next == 0)
                return kSuccess;
            if (!Follow(record, next, kConnectPointRecordSize, record))
                return Fail(kConnectPointOutOfBounds, "next record", record);
        }
    }

    const std::vector<Store>& GetStores() const { return m_stores; }

    // base + offset as the 32-bit image would compute it, when `need` bytes from there fit.
    bool Follow(std::uint64_t base, std::uint32_t offset, std::uint64_t need, std::uint64_t& target) const
    {
        const std::int64_t position = static_cast<std::int64_t>(base) + static_cast<std::int32_t>(offset);
        if (position < 0 || static_cast<std::uint64_t>(position) > m_size ||
            m_size - static_cast<std::uint64_t>(position) < need)
            return false;
        target = static_cast<std::uint64_t>(position);
        return true;
    }

    ErrorCode Fail(ErrorCode code, const char* what, std::uint64_t at) const
    {
        static const char* const kReasons[] = {"lies outside the image",
                                               "has a name with no terminating zero",
                                               "comes back to a record already walked"};
        const char* reason = code == kConnectPointUnterminatedName ? kReasons[1]
                             : code == kConnectPointChainLoop      ? kReasons[2]
                                                                   : kReasons[0];
        DebugTrace("Connect-point image (%llu bytes): %s from offset %llu %s (0x%08x).\n",
                   static_cast<unsigned long long>(m_size), what, static_cast<unsigned long long>(at), reason,
                   static_cast<std::uint32_t>(code));
        return code;
    }

private:
    ErrorCode WalkSubRecords(std::uint64_t record)
    {
        const std::uint32_t first = Load32(m_image + record + kRecordSubField);
        if (first == 0)
            return kSuccess;
        std::uint64_t sub = 0;
        if (!Follow(record, first, kConnectPointSubRecordSize, sub))
            return Fail(kConnectPointOutOfBounds, "first sub-record", record);
        for (;;)
        {
            if (m_subRecords[sub])
                return kSuccess;
            m_subRecords[sub] = true;

            const std::uint8_t* bytes = m_image + sub;
            const bool pair = Load16(bytes) == kConnectPointPairKind;
            if (pair && m_size - sub < kConnectPointPairSubRecordSize)
                return Fail(kConnectPointOutOfBounds, "sub-record", sub);
            ErrorCode result =
                AddName(sub + kSubHashField, sub + kSubHashField, Load32(bytes + kSubNameField));
            if (result == kSuccess && pair)
                result = AddName(sub + kSubSecondHashField, sub + kSubSecondHashField,
                                 Load32(bytes + kSubSecondNameField));
            if (result != kSuccess)
                return result;

            const std::uint16_t next = Load16(bytes + kSubSizeField);
            if (next == 0)
                return kSuccess;
            // Sizes are unsigned, so the list only moves forward and always ends.
            if (m_size - sub < next || m_size - sub - next < kConnectPointSubRecordSize)
                return Fail(kConnectPointOutOfBounds, "next sub-record", sub);
            sub += next;
        }
    }

    // Queues the hash of the name at base + offset for the slot; no name stores 0.
    ErrorCode AddName(std::uint64_t slot, std::uint64_t base, std::uint32_t offset)
    {
        if (offset == 0)
        {
            m_stores.push_back({slot, 0});
            return kSuccess;
        }
        std::uint64_t text = 0;
        if (!Follow(base, offset, 1, text))
            return Fail(kConnectPointOutOfBounds, "name", base);
        const char* start = reinterpret_cast<const char*>(m_image + text);
        if (std::memchr(start, 0, static_cast<std::size_t>(m_size - text)) == nullptr)
            return Fail(kConnectPointUnterminatedName, "name", base);
        m_stores.push_back({slot, HashConnectPointName(start)});
        return kSuccess;
    }

    const std::uint8_t* m_image;
    std::uint64_t m_size;
    std::vector<bool> m_records;
    std::vector<bool> m_subRecords;
    std::vector<Store> m_stores;
};
} // namespace

std::uint32_t HashConnectPointName(const char* text)
{
    return static_cast<std::uint32_t>(HashString64(text));
}

ErrorCode FixUpConnectPoints(std::uint8_t* image, std::uint64_t size, ConnectPointImageInfo& info)
{
    info = {};
    if (image == nullptr || size < kConnectPointHeaderSize)
    {
        DebugTrace("Connect-point image of %llu bytes is shorter than its header (0x%08x).\n",
                   static_cast<unsigned long long>(image != nullptr ? size : 0),
                   static_cast<std::uint32_t>(kConnectPointImageTooSmall));
        return kConnectPointImageTooSmall;
    }
    const std::uint32_t first = Load32(image + kFirstRecordField);
    if (first == 0)
        return kSuccess;

    Walker walker(image, size);
    std::uint64_t record = 0;
    if (!walker.Follow(0, first, kConnectPointRecordSize, record))
        return walker.Fail(kConnectPointOutOfBounds, "first record", 0);
    std::uint32_t count = 0;
    const ErrorCode result = walker.Walk(record, count);
    if (result != kSuccess)
        return result;

    for (const Walker::Store& store : walker.GetStores())
        Store32(image + store.position, store.value);
    info.firstRecord = static_cast<std::uint32_t>(record);
    info.recordCount = count;
    return kSuccess;
}

const String& GetConnectPointTypeName()
{
    static const String name(String::Literal, "zcnp");
    return name;
}
} // namespace zeb::fs
