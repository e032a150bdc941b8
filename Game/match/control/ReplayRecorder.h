#pragma once
// The replay recorder: the match objects to record each tick and the replay data manager that keeps
// the recorded frames; a stoppage closes the current replay record with a kind chosen from the
// match state. The record-replay listener owns it.
#include "Game/match/main/ObjectInterface.h"
#include "Game/match/registry/RefTable.h"
#include "Game/seam/MatchCameras.h"

#include <cstdint>

namespace match
{
class ReplayRecorder
{
public:
    ReplayRecorder();
    ~ReplayRecorder();
    ReplayRecorder(const ReplayRecorder&) = delete;
    ReplayRecorder& operator=(const ReplayRecorder&) = delete;

    // Every need flag set and bound; a fresh replay data manager (heap 33), published.
    void Create();
    void AddObject(match_system::ObjectInterface* object) { m_objects.Add(object); }
    void Start();
    void SetMode(std::uint32_t mode);
    void MarkPosition();
    void TrainingStart();
    // True while a frame is still pending.
    bool IsBusy() const;
    bool HasRecording(std::uint32_t value) const;
    // Copies the recorded frames start..end (counted back) of a unit into a store unit.
    bool CopyFrames(std::uint32_t unit, std::uint32_t start, std::uint32_t end, std::uint32_t destination);
    // Closes the current replay unit's record with the kind the match state calls for.
    const ReplayRecord* CloseRecord();
    void RecordFrame(bool playingBack);

    DataManagerReplay* GetDataManager() const { return m_manager; }
    std::uint32_t GetObjectCount() const { return m_objects.GetCount(); }
    // The kind and values of the last closed record, as handed to the unit.
    std::uint32_t GetLastCloseKind() const { return m_lastKind; }

private:
    match_system::ObjectList m_objects;
    DataManagerReplay* m_manager = nullptr;
    registry::PointerRefSet m_blocks;
    std::uint16_t m_frameCounter = 0;
    std::uint16_t m_framePeriod = 480;
    std::uint32_t m_lastKind = 23;
};
} // namespace match
