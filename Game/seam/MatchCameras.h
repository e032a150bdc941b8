#pragma once
// What the match core needs of the match cameras and replays, and no more: the camera director,
// the highlight store and the replay data manager. Cameras and replays are not built. The director
// films nothing (its camera stays at the origin); the replay data manager keeps no frames, so
// every unit holds 0 frames and no range can be copied, and it says so once in the log. The
// highlight store is the store its users expect, six entries and a pending one, since the
// record-replay listener decides through its queries. This moves to the cameras and replays, under
// the same names, when they are written.
#include "Game/match/math/MatchMath.h"
#include "vorta/game/dispatcher/Context.h"

#include <cstdint>

namespace match
{
namespace record
{
// A replay unit's frame writer: what match objects record into, one frame per recorded tick.
class Writer
{
public:
    virtual ~Writer() = default;
    // Match control's frame values: clock, period, play state and restart kind.
    virtual void WriteMatchState(float clock, std::uint32_t period, std::uint32_t playState,
                                 std::uint32_t restartKind);
};
} // namespace record

class CameraDirector
{
public:
    CameraDirector() = default;
    void Start();
    void Update(const vorta::game::Context& context);
    // The reset slot and the reset of the camera.
    void ResetSlot();
    void ResetCamera();
    const math::Vector3& GetPosition() const { return m_position; }
    const math::Vector3& GetTarget() const { return m_target; }

private:
    math::Vector3 m_position;
    math::Vector3 m_target;
};

// One highlight (or the pending one).
struct HighlightEntry
{
    static constexpr std::uint32_t kEmptyKind = 8;
    static constexpr std::uint32_t kNoUnit = 16;
    static constexpr std::uint8_t kNoRecord = 23;

    std::uint8_t importance = 0;
    std::uint8_t minute = 0;
    std::uint8_t recordNumber = kNoRecord;
    std::uint32_t kind = kEmptyKind;
    std::int32_t values[4] = {2, 255, 2, 255};
    std::uint32_t unitA = kNoUnit;
    std::uint32_t unitB = kNoUnit;

    bool IsUsed() const { return kind != kEmptyKind; }
    // Empties the entry; its replay units are kept unless `units` is set.
    void Empty(bool units);
};

class HighlightManager
{
public:
    static constexpr std::uint32_t kEntries = 6;
    static constexpr std::uint32_t kPending = 6;

    // Publishes itself as the current store.
    HighlightManager();
    ~HighlightManager();
    HighlightManager(const HighlightManager&) = delete;
    HighlightManager& operator=(const HighlightManager&) = delete;
    static HighlightManager* GetCurrent();

    // 0..5; null at 6 or above.
    HighlightEntry* GetEntry(std::uint32_t index);
    HighlightEntry& GetPending() { return m_entries[kPending]; }
    bool IsEmpty() const { return !m_entries[0].IsUsed(); }
    bool IsFull() const { return m_entries[5].IsUsed(); }
    bool IsEntry4Free() const { return !m_entries[4].IsUsed(); }
    bool IsPendingUsed() const { return m_entries[kPending].IsUsed(); }
    // The index before the first empty entry; 5 when all are used, -1 when the store is empty.
    std::int32_t GetLastUsedIndex() const;
    // The first entry of a kind, 6 when none.
    std::uint32_t FindFirstOfKind(std::uint32_t kind) const;
    // The first entry with the smallest importance below 100; 0 when none is below 100.
    std::uint32_t FindLowestImportance() const;
    // The same search over the entries other than the lowest one.
    std::uint32_t FindSecondLowestImportance() const;

    // The used entries behind `index` move up one place; the removed entry goes to the place freed
    // at the end of the used entries, whose index is returned.
    std::uint32_t RemoveEntry(std::uint32_t index);
    // Copies the pending entry over entry `index` (6: after the last used one; nothing when all
    // six are used or the pending entry is empty). The index written, or 6.
    std::uint32_t MovePending(std::uint32_t index);
    void ResetPending() { m_entries[kPending].Empty(false); }

private:
    std::uint32_t FindLowestExcept(std::uint32_t skip) const;

    HighlightEntry m_entries[kEntries + 1];
};

// A replay unit's closed record.
struct ReplayRecord
{
    std::uint8_t number = HighlightEntry::kNoRecord;
    std::int32_t values[4] = {2, 255, 2, 255};
};

class DataManagerReplay
{
public:
    DataManagerReplay();
    ~DataManagerReplay();
    static DataManagerReplay* GetCurrent();
    static void SetCurrent(DataManagerReplay* manager);

    void Start();
    std::uint32_t GetMode() const { return m_mode; }
    void SetMode(std::uint32_t mode) { m_mode = mode; }

    // The current unit.
    record::Writer* GetCurrentUnit() { return &m_writer; }
    void Mark() {}
    void TrainingStart() {}
    void SetFrameStamp(float) {}
    void EndFrame() {}
    const ReplayRecord& CloseRecord(std::uint32_t kind, std::uint32_t e, std::uint32_t side,
                                    std::uint32_t member, std::uint32_t secondSide, std::uint32_t secondMember);
    std::uint32_t GetFrameCount(std::uint32_t unit) const;

    // Slot 9 (3, 16): true while a frame is pending.
    bool IsBusy(std::uint32_t, std::uint32_t) const { return false; }
    // Slot 12.
    bool HasRecording(std::uint32_t) const { return false; }
    // Slot 5 (0): whether the replay of the stoppage can be shown.
    bool CanShowReplay(std::uint32_t) const { return false; }
    // Copies frames of a unit into a store unit; false when there is nothing to copy.
    bool CopyFrames(std::uint32_t unit, std::uint32_t first, std::uint32_t count, std::uint32_t destination);
    // One of the store units 3 to 15 for a highlight entry, or 16 when none is free.
    std::uint32_t AllocateStoreUnit();

private:
    record::Writer m_writer;
    ReplayRecord m_record;
    std::uint32_t m_mode = 0;
    std::uint32_t m_closed = 0;
    std::uint32_t m_nextStoreUnit = 3;
};
} // namespace match
