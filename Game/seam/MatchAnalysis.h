#pragma once
// What the match core needs of match analysis, records and tutorials, and no more. These are not
// built: the analysis, its end-of-tick step and the play recorder analyse and record nothing (said
// once in the log). This moves to the analysis and records, under the same names, when they are
// written.
#include "Game/match/registry/RefTable.h"
#include "vorta/game/dispatcher/Context.h"

#include <cstdint>

namespace match
{
// The match analysis ("ANALYZE"), owned by the record control.
class Analyze
{
public:
    Analyze();
    void Update(const vorta::game::Context& context);
};

// The end listener's analysis step.
class AnalyzeStep
{
public:
    AnalyzeStep() = default;
    void Setup();
    void Step();
};

namespace record
{
// The play recorder, owned by the record control.
class Record
{
public:
    Record() = default;
    void Start();
    void Tick(registry::PointerRefSet& blocks);
    void RecordFull(registry::PointerRefSet& blocks);
    void RecordPartial(registry::PointerRefSet& blocks);
    void OnStartMessage();
    void On105000d();
    void On105000e();
};
} // namespace record
} // namespace match
