#pragma once
// The match object that owns the match's analysis and its play recorder and runs them once per
// tick of the record listener ("analyze"). Without its two parts it does only the binding work.
#include "Game/match/main/ObjectInterface.h"
#include "Game/match/registry/RefTable.h"
#include "Game/seam/MatchAnalysis.h"

namespace match
{
class RecordControl : public match_system::ObjectInterface
{
public:
    // Need flags 7, 1, 8, 0, 16, 30, 5, 17, 21, 18, 19, 14, 12 and 3, bound.
    RecordControl();
    ~RecordControl() override;

    // The analysis, then the recorder (heap 32), then the recorder's start. False when either
    // allocation fails; what was made stays.
    bool CreateParts();

    // Messages 0x1050001 and 0x1050025: the recorder's handler.
    void OnMessage1050001() override;

    // A running tick: the recorder's tick with the blocks, the analysis's with the context.
    virtual void Run(const vorta::game::Context& context);
    // Ticks while the match is not running.
    virtual void RecordFull(const vorta::game::Context& context);
    virtual void RecordPartial(const vorta::game::Context& context);
    virtual void Notify105000d();
    virtual void Notify105000e();
    // After every per-tick call: the cached blocks and the pad input read copy are let go.
    virtual void EndTick();

    Analyze* GetAnalyze() const { return m_analyze; }
    record::Record* GetRecorder() const { return m_recorder; }
    registry::PointerRefSet& GetBlocks() { return m_blocks; }

private:
    Analyze* m_analyze = nullptr;
    record::Record* m_recorder = nullptr;
    registry::PointerRefSet m_blocks;
};
} // namespace match
