#include "Game/match/main/ObjectInterface.h"

namespace match_system
{
void ObjectList::Add(ObjectInterface* object)
{
    if (object == nullptr)
        return;
    object->AddRef();
    try
    {
        m_objects.push_back(object);
    }
    catch (...)
    {
        object->Release();
        throw;
    }
}

void ObjectList::Clear()
{
    while (!m_objects.empty())
    {
        ObjectInterface* last = m_objects.back();
        m_objects.pop_back();
        last->Release();
    }
    decltype(m_objects)().swap(m_objects);
}

template <class Call> void ObjectList::Walk(Call&& call)
{
    for (std::size_t i = 0; i < m_objects.size(); ++i)
    {
        ObjectInterface* object = m_objects[i];
        object->AddRef();
        call(*object);
        object->Release();
    }
}

void ObjectList::CallExec(const DispatchContext& context, float dt)
{
    Walk([&](ObjectInterface& o) { o.Exec(context, dt); });
}

void ObjectList::CallExecSerial(const DispatchContext& context)
{
    Walk([&](ObjectInterface& o) { o.ExecSerial(context); });
}

void ObjectList::CallCommitRegistry(const DispatchContext& context)
{
    Walk([&](ObjectInterface& o) { o.CommitRegistry(context); });
}

void ObjectList::CallExecDraw()
{
    Walk([](ObjectInterface& o) { o.ExecDraw(); });
}

void ObjectList::CallRecord(match::record::Writer* writer)
{
    Walk([&](ObjectInterface& o) { o.Record(writer); });
}

void ObjectList::CallPreCollision()
{
    Walk([](ObjectInterface& o) { o.PreCollision(); });
}

void ObjectList::CallPostCollision()
{
    Walk([](ObjectInterface& o) { o.PostCollision(); });
}

void ObjectList::CallMessage1050001()
{
    Walk([](ObjectInterface& o) { o.OnMessage1050001(); });
}

void ObjectList::CallMessage1050025()
{
    Walk([](ObjectInterface& o) { o.OnMessage1050025(); });
}

void ObjectList::CallMessage105000c()
{
    Walk([](ObjectInterface& o) { o.OnMessage105000c(); });
}

void ObjectList::CallMessage105000e()
{
    Walk([](ObjectInterface& o) { o.OnMessage105000e(); });
}

void ObjectList::CallMessage4()
{
    Walk([](ObjectInterface& o) { o.OnMessage4(); });
}

void ObjectList::CallMessage1ff0001()
{
    Walk([](ObjectInterface& o) { o.OnMessage1ff0001(); });
}

void ObjectList::CallMessage(const DispatchContext& context, const vorta::game::MessageRecord& message)
{
    Walk([&](ObjectInterface& o) { o.OnMessage(context, message); });
}

ExecRouting RouteExecMessage(ObjectList& list, const DispatchContext& context,
                             const vorta::game::MessageRecord& message, bool parallel, float dt)
{
    switch (message.kind)
    {
    case vorta::game::kMessageTick:
        if (parallel)
            list.CallExec(context, dt);
        else
            list.CallExecSerial(context);
        return ExecRouting::kHandled;
    case kMessageKind4:
        list.CallMessage4();
        return ExecRouting::kHandled;
    case kMessageStart:
        list.CallMessage1050001();
        return ExecRouting::kToParallelHook;
    case kMessage1050025:
        list.CallMessage1050025();
        return ExecRouting::kToParallelHook;
    case kMessage105000c:
        list.CallMessage105000c();
        return ExecRouting::kHandled;
    case kMessage105000e:
        list.CallMessage105000e();
        return ExecRouting::kHandled;
    case kMessage1ff0001:
        list.CallMessage1ff0001();
        return ExecRouting::kHandled;
    default:
        list.CallMessage(context, message);
        return ExecRouting::kToParallelHook;
    }
}

ExecRouting RoutePhaseMessage(ObjectList& list, PhaseLoop loop, const DispatchContext& context,
                              const vorta::game::MessageRecord& message, bool parallel)
{
    if (message.kind != vorta::game::kMessageTick)
        return ExecRouting::kToParallelHook;
    if (!parallel)
        return ExecRouting::kHandled;
    switch (loop)
    {
    case PhaseLoop::kPreCollision:
        list.CallPreCollision();
        break;
    case PhaseLoop::kPostCollision:
        list.CallPostCollision();
        break;
    case PhaseLoop::kCommitRegistry:
        list.CallCommitRegistry(context);
        break;
    }
    return ExecRouting::kHandled;
}

bool RouteDrawMessage(ObjectList& list, const vorta::game::MessageRecord& message, bool parallel)
{
    const bool draw = (message.kind == vorta::game::kMessageTick && parallel) ||
                      (message.kind == kMessageForcedDraw && !parallel);
    if (draw)
        list.CallExecDraw();
    return draw;
}
} // namespace match_system
