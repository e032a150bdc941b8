#pragma once
// Handlers that log what the dispatcher hands them, and a writer of test packets whose records
// carry their packet number, their index and a byte pattern the handlers check.
#include "vorta/core/dispatcher/DispatcherImpl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

namespace coretest
{
namespace vc = vorta::core;

struct Event
{
    char what; // 'K' key, 'L' last key, 'I' interpolate, 'D' destruct
    std::uint32_t kind;
    std::uint32_t key;
    std::uint32_t packet;
    std::uint32_t index;
    std::uint32_t matchPacket = 0;
    std::uint32_t matchIndex = 0;
    std::uint32_t from = 0;
    std::uint32_t to = 0;
    std::uint32_t at = 0;
};

struct Log
{
    std::vector<Event> events;
    int released = 0;
    int damaged = 0; // records whose body did not hold the pattern written

    std::vector<Event> Of(char what) const
    {
        std::vector<Event> out;
        for (const Event& e : events)
            if (e.what == what)
                out.push_back(e);
        return out;
    }
    void Clear() { events.clear(); }
};

// Record bodies hold the bytes base, base + 1, ... (mod 256) from byte 12 on, with a base taken
// from the record's packet and index; filled and checked by whole runs to stay quick.
inline const std::uint8_t* PatternRun(std::uint32_t packet, std::uint32_t index)
{
    static const auto table = []
    {
        std::array<std::uint8_t, 512> t{};
        for (std::size_t i = 0; i < t.size(); ++i)
            t[i] = static_cast<std::uint8_t>(i);
        return t;
    }();
    return table.data() + ((packet * 31u + index * 7u + 12u) & 0xFFu);
}

inline void ReadIds(const void* record, std::uint32_t& packet, std::uint32_t& index)
{
    std::memcpy(&packet, static_cast<const std::uint8_t*>(record) + 4, 4);
    std::memcpy(&index, static_cast<const std::uint8_t*>(record) + 8, 4);
}

inline void FillBody(void* record, std::uint32_t packet, std::uint32_t index, std::uint32_t size)
{
    auto* bytes = static_cast<std::uint8_t*>(record);
    const std::uint8_t* run = PatternRun(packet, index);
    for (std::uint32_t offset = 12; offset < size; offset += 256)
        std::memcpy(bytes + offset, run, std::min<std::uint32_t>(256, size - offset));
}

inline bool BodyIntact(const void* record)
{
    const auto* bytes = static_cast<const std::uint8_t*>(record);
    std::uint32_t packet = 0;
    std::uint32_t index = 0;
    ReadIds(record, packet, index);
    const std::uint8_t* run = PatternRun(packet, index);
    const std::uint32_t size = vc::RecordSize(vc::ReadRecordHeader(record));
    for (std::uint32_t offset = 12; offset < size; offset += 256)
        if (std::memcmp(bytes + offset, run, std::min<std::uint32_t>(256, size - offset)) != 0)
            return false;
    return true;
}

inline Event Describe(char what, const void* record)
{
    const std::uint32_t header = vc::ReadRecordHeader(record);
    Event e{what, vc::RecordKind(header), vc::RecordKey(header), 0, 0};
    ReadIds(record, e.packet, e.index);
    return e;
}

class RecordingKey final : public vc::KeyHandler
{
public:
    RecordingKey(Log& log, char what) : m_log(log), m_what(what) {}
    void Release() override
    {
        ++m_log.released;
        KeyHandler::Release();
    }
    std::int32_t Handle(void* record) override
    {
        if (!BodyIntact(record))
            ++m_log.damaged;
        m_log.events.push_back(Describe(m_what, record));
        return 0;
    }

private:
    Log& m_log;
    char m_what;
};

class RecordingInterpolate final : public vc::InterpolateHandler
{
public:
    explicit RecordingInterpolate(Log& log) : m_log(log) {}
    void Release() override
    {
        ++m_log.released;
        InterpolateHandler::Release();
    }
    std::int32_t Handle(void* record, void* next, std::uint32_t from, std::uint32_t to,
                        std::uint32_t at) override
    {
        if (!BodyIntact(record) || !BodyIntact(next))
            ++m_log.damaged;
        Event e = Describe('I', record);
        ReadIds(next, e.matchPacket, e.matchIndex);
        e.from = from;
        e.to = to;
        e.at = at;
        m_log.events.push_back(e);
        return 0;
    }

private:
    Log& m_log;
};

class RecordingDestruct final : public vc::DestructHandler
{
public:
    explicit RecordingDestruct(Log& log) : m_log(log) {}
    void Release() override
    {
        ++m_log.released;
        DestructHandler::Release();
    }
    std::int32_t Handle(void* record) override
    {
        if (!BodyIntact(record))
            ++m_log.damaged;
        m_log.events.push_back(Describe('D', record));
        return 0;
    }

private:
    Log& m_log;
};

// Installs recording handlers of every sort for one kind.
inline void InstallRecorders(vc::Dispatcher& dispatcher, std::uint32_t kind, Log& log)
{
    dispatcher.SetKeyHandler(kind, new RecordingKey(log, 'K'));
    dispatcher.SetLastKeyHandler(kind, new RecordingKey(log, 'L'));
    dispatcher.SetInterpolateHandler(kind, new RecordingInterpolate(log));
    dispatcher.SetDestructHandler(kind, new RecordingDestruct(log));
}

struct Rec
{
    std::uint32_t kind;
    std::uint32_t key;
    std::uint32_t size = 16;
};

// Writes one record with its ids and pattern; null when the queue refused.
inline void* WriteRecord(vc::Queue& queue, std::uint32_t packet, std::uint32_t index, const Rec& rec)
{
    void* record = vc::AllocateRecord(queue, rec.kind, rec.key, rec.size);
    if (record == nullptr)
        return nullptr;
    auto* bytes = static_cast<std::uint8_t*>(record);
    std::memcpy(bytes + 4, &packet, 4);
    std::memcpy(bytes + 8, &index, 4);
    FillBody(record, packet, index, vc::RecordSize(vc::ReadRecordHeader(record)));
    return record;
}

// A whole packet begun at `stamp`; false when the queue refused to begin it.
inline bool WritePacket(vc::Queue& queue, std::uint64_t stamp, std::uint32_t packet,
                        const std::vector<Rec>& recs)
{
    if (!queue.BeginPacket(stamp))
        return false;
    for (std::uint32_t i = 0; i < recs.size(); ++i)
        if (WriteRecord(queue, packet, i, recs[i]) == nullptr)
            ADD_FAILURE() << "no room for record " << i << " of packet " << packet;
    queue.EndPacket(stamp + 1000);
    return true;
}

// A clock the test moves by hand.
class ManualClock final : public vc::impl::PlaybackClock
{
public:
    std::uint64_t microseconds = 0;
    std::uint64_t counter = 0;
    std::uint64_t GetMicroseconds() override { return microseconds; }
    std::uint64_t GetCounter() override { return counter; }
    double CounterToMicroseconds(std::uint64_t elapsed) override { return static_cast<double>(elapsed); }
};

// Framework services for the dispatcher tests.
class CoreFixture : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(vorta::result::StartSucceeded(vc::Initialize())); }
    void TearDown() override { vc::Finalize(); }

    static vc::impl::AsyncDispatcher* Async(const vorta::RefPtr<vc::Dispatcher>& d)
    {
        return static_cast<vc::impl::AsyncDispatcher*>(d.Get());
    }
    static vc::impl::QueueImpl* QueueOf(const vorta::RefPtr<vc::Dispatcher>& d)
    {
        return static_cast<vc::impl::QueueImpl*>(d->GetQueue().Get());
    }
    static vorta::RefPtr<vc::Dispatcher> Make(bool asynchronous)
    {
        vorta::RefPtr<vc::Dispatcher> dispatcher;
        EXPECT_EQ(vc::CreateDispatcher(&dispatcher, {0x100000, asynchronous}), vorta::result::kOk);
        return dispatcher;
    }
};
} // namespace coretest
