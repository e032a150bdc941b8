#include "Game/seam/MatchAnalysis.h"

#include "Game/seam/SeamNotice.h"

#include <atomic>

namespace match
{
namespace
{
std::atomic<bool> g_analysisNoticed{false};
std::atomic<bool> g_recordNoticed{false};
} // namespace

Analyze::Analyze()
{
    game_seam::NoticeOnce(g_analysisNoticed, "analysis", "match analysis is not built; nothing is analysed");
}

void Analyze::Update(const vorta::game::Context&) {}
void AnalyzeStep::Setup() {}
void AnalyzeStep::Step() {}

namespace record
{
void Record::Start()
{
    game_seam::NoticeOnce(g_recordNoticed, "records", "the play recorder is not built; no play data is kept");
}
void Record::Tick(registry::PointerRefSet&) {}
void Record::RecordFull(registry::PointerRefSet&) {}
void Record::RecordPartial(registry::PointerRefSet&) {}
void Record::OnStartMessage() {}
void Record::On105000d() {}
void Record::On105000e() {}
} // namespace record
} // namespace match
