#include "Game/seam/MatchAnalysis.h"

#include "Game/seam/SeamNotice.h"

#include <atomic>

namespace match
{
namespace
{
std::atomic<bool> g_analysisNoticed{false};
std::atomic<bool> g_recordNoticed{false};
std::atomic<bool> g_searchNoticed{false};
} // namespace

Analyze::Analyze()
{
    game_seam::NoticeOnce(g_analysisNoticed, "analysis", "match analysis is not built; nothing is analysed");
}

void Analyze::Update(const vorta::game::Context&) {}
void AnalyzeStep::Setup() {}
void AnalyzeStep::Step() {}

namespace
{
std::atomic<bool> g_trainingNoticed{false};
} // namespace

namespace training
{
bool RunStep(MatchProgress&, std::uint32_t, bool)
{
    game_seam::NoticeOnce(g_trainingNoticed, "training", "training and shoot-out steps are not built; they finish at once");
    return true;
}
bool SkipDecision(MatchProgress&, bool skipSignal)
{
    return skipSignal;
}
void DemoTick(MatchProgress&) {}
void DemoCheck(MatchProgress&) {}
void StartHook(MatchProgress&) {}
void PlaceRestart(MatchProgress&) {}
void PlaceWall(MatchProgress&) {}
void GoalHook(MatchProgress&) {}
bool WantsReplay(MatchProgress&)
{
    return false;
}
void RequestReplay(MatchProgress&) {}
bool SecondReplayHook(MatchProgress&)
{
    return false;
}
bool NamesTaker(MatchProgress&)
{
    return false;
}
std::uint32_t ChooseDemo(MatchProgress&)
{
    return 0;
}
void PlayHook(MatchProgress&) {}
void Judge(MatchProgress&) {}
void SetupDemoRequests(MatchProgress&, bool) {}
bool OwnRestartHook(MatchProgress&)
{
    return false;
}
void PresentationHook(MatchProgress&, bool) {}
bool RecomputeRestartSlots(MatchProgress&, std::uint32_t (&)[2])
{
    return false;
}
} // namespace training

namespace record
{
void Record::Start()
{
    game_seam::NoticeOnce(g_recordNoticed, "records", "the play recorder is not built; no play data is kept");
}
void Record::Tick(registry::PointerRefSet& blocks)
{
    if (registry::RecordInfo* record = blocks.recordInfo.Get())
        record->ClearRecentEvents();
}
void Record::RecordFull(registry::PointerRefSet&) {}
void Record::RecordPartial(registry::PointerRefSet&) {}
void Record::OnStartMessage() {}
void Record::On105000d() {}
void Record::On105000e() {}
} // namespace record

bool DemoDirector::Queue(std::uint32_t code)
{
    if (queueCount >= kQueueCapacity)
        return false;
    queue[queueCount++] = Part{code};
    return true;
}

bool DemoDirector::Search(std::int32_t&) const
{
    game_seam::NoticeOnce(g_searchNoticed, "match analysis", "not built: the demo director's search finds nothing");
    return false;
}
} // namespace match
