#pragma once
// The framework jobs that open and close every tick, and the movie job.
#include "vorta/game/dispatcher/Listener.h"

namespace main
{
// Phase "START": the input step, then the render command layer's start of tick.
class JobSystemStart final : public vorta::game::Job
{
public:
    JobSystemStart();
    void Execute(const vorta::game::Context& context) override;
};

// Phase "LAST": the entity layer's end of tick, then the render command layer's.
class JobSystemEnd final : public vorta::game::Job
{
public:
    JobSystemEnd();
    void Execute(const vorta::game::Context& context) override;
};
} // namespace main

namespace sys
{
// Phase "START": owns the game's movie manager and runs its per-tick update.
class MovieJob final : public vorta::game::Job
{
public:
    // Creates the movie manager, muted at once when `muted`.
    explicit MovieJob(bool muted);
    // Stops and destroys the movie manager.
    ~MovieJob() override;
    void Execute(const vorta::game::Context& context) override;
};
} // namespace sys
