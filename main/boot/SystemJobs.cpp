#include "main/boot/SystemJobs.h"

#include "main/boot/Neighbours.h"

namespace main
{
JobSystemStart::JobSystemStart()
{
    SetName("MainJobSystemStart");
}

void JobSystemStart::Execute(const vorta::game::Context&)
{
    boot::Neighbours& neighbours = boot::GetNeighbours();
    neighbours.HidTick();
    neighbours.RenderStartTick();
}

JobSystemEnd::JobSystemEnd()
{
    SetName("MainJobSystemEnd");
}

void JobSystemEnd::Execute(const vorta::game::Context&)
{
    boot::Neighbours& neighbours = boot::GetNeighbours();
    neighbours.EntityEndTick();
    neighbours.RenderEndTick();
}
} // namespace main

namespace sys
{
MovieJob::MovieJob(bool muted)
{
    SetName("MovieMain");
    main::boot::Neighbours& neighbours = main::boot::GetNeighbours();
    if (neighbours.CreateMovieManager() && muted)
        neighbours.MuteMovieManager();
}

MovieJob::~MovieJob()
{
    main::boot::GetNeighbours().DestroyMovieManager();
}

void MovieJob::Execute(const vorta::game::Context&)
{
    main::boot::GetNeighbours().UpdateMovieManager();
}
} // namespace sys
