#include "Game/match/control/RecordControl.h"

#include "vorta/game/dispatcher/Allocation.h"

namespace match
{
namespace
{
constexpr vorta::heap::HeapId kMatchHeap{32};
constexpr std::uint32_t kNeeds[] = {7, 1, 8, 0, 16, 30, 5, 17, 21, 18, 19, 14, 12, 3};
} // namespace

RecordControl::RecordControl()
{
    for (std::uint32_t kind : kNeeds)
        m_blocks.need.Set(kind);
    m_blocks.AttachFlagged(m_blocks.need);
}

RecordControl::~RecordControl()
{
    vorta::game::impl::DeleteAnyHeap(m_analyze);
    vorta::game::impl::DeleteAnyHeap(m_recorder);
}

bool RecordControl::CreateParts()
{
    m_analyze = vorta::game::impl::NewOnHeap<Analyze>(kMatchHeap);
    if (m_analyze == nullptr)
        return false;
    m_recorder = vorta::game::impl::NewOnHeap<record::Record>(kMatchHeap);
    if (m_recorder == nullptr)
        return false;
    m_recorder->Start();
    return true;
}

void RecordControl::OnMessage1050001()
{
    if (m_recorder != nullptr)
        m_recorder->OnStartMessage();
}

void RecordControl::Run(const vorta::game::Context& context)
{
    m_blocks.Acquire();
    (void)m_blocks.padInput.Get();
    if (m_recorder != nullptr)
        m_recorder->Tick(m_blocks);
    if (m_analyze != nullptr)
        m_analyze->Update(context);
}

void RecordControl::RecordFull(const vorta::game::Context&)
{
    m_blocks.Acquire();
    if (m_recorder != nullptr)
        m_recorder->RecordFull(m_blocks);
}

void RecordControl::RecordPartial(const vorta::game::Context&)
{
    m_blocks.Acquire();
    if (m_recorder != nullptr)
        m_recorder->RecordPartial(m_blocks);
}

void RecordControl::Notify105000d()
{
    if (m_recorder != nullptr)
        m_recorder->On105000d();
}

void RecordControl::Notify105000e()
{
    if (m_recorder != nullptr)
        m_recorder->On105000e();
}

void RecordControl::EndTick()
{
    m_blocks.Release();
    m_blocks.padInput.ClearCache();
}
} // namespace match
