#pragma once
// The simulated things of a running match (match control, the ball, the team halves, players,
// referees, the crowd, the tutorial panel, the record control) are match objects. The match never
// calls them directly: each game-loop category it takes part in has a listener holding an object
// list, and the listener walks its list calling one operation of every object.
#include "vorta/game/dispatcher/Context.h"
#include "vorta/game/dispatcher/Message.h"
#include "vorta/system/base/HeapAllocator.h"
#include "zeb/kernel/job/SharedObject.h"

#include <cstdint>
#include <vector>

namespace match
{
namespace record
{
class Writer;
}
} // namespace match

namespace match_system
{
using DispatchContext = vorta::game::Context;

// The match's own message codes that reach object lists.
constexpr std::uint32_t kMessageKind4 = 4;
constexpr std::uint32_t kMessageStart = 0x1050001;
constexpr std::uint32_t kMessage1050025 = 0x1050025;
constexpr std::uint32_t kMessage105000c = 0x105000C;
constexpr std::uint32_t kMessage105000e = 0x105000E;
constexpr std::uint32_t kMessage1ff0001 = 0x1FF0001;
constexpr std::uint32_t kMessageForcedDraw = 0x1FF0002;

// Reference counted (zeb::SharedObject: the last release calls Delete, the object's DeleteThis).
// Every operation but the destructor and Delete does nothing unless a class overrides it.
class ObjectInterface : public zeb::SharedObject
{
public:
    ~ObjectInterface() override = default;

    // Per tick of "exec", "anime" and "anime_end" while the match runs in parallel mode.
    virtual void Exec(const DispatchContext&, float /*dt*/) {}
    // The same ticks while it does not: objects do not advance then.
    virtual void ExecSerial(const DispatchContext&) {}
    // "commit_registry": publish what the object wrote into registry blocks this tick.
    virtual void CommitRegistry(const DispatchContext&) {}
    // "draw" per tick, or the forced draw while the match is held.
    virtual void ExecDraw() {}
    // "record_replay", once per recorded frame.
    virtual void Record(match::record::Writer*) {}
    virtual void Reserved(std::uint32_t, std::uint32_t) {}
    // "pre_collision", before the collision step; "post_collision" after it.
    virtual void PreCollision() {}
    virtual void PostCollision() {}
    virtual void OnMessage1050001() {}
    virtual void OnMessage1050025() {}
    virtual void OnMessage105000c() {}
    virtual void OnMessage105000e() {}
    // Never called by the listeners: humans pass a state word to their drawn character with it.
    virtual void SetDrawState(std::uint32_t) {}
    virtual void OnMessage4() {}
    // Any other message kind reaching an exec-type listener.
    virtual void OnMessage(const DispatchContext&, const vorta::game::MessageRecord&) {}
    virtual void OnMessage1ff0001() {}
};

// Insertion-ordered objects, one reference held per entry; storage on heap 2. An object may stand
// in several lists and is called once per list.
class ObjectList
{
public:
    ObjectList() = default;
    ObjectList(const ObjectList&) = delete;
    ObjectList& operator=(const ObjectList&) = delete;
    ~ObjectList() { Clear(); }

    // Takes a reference and appends. Null is ignored.
    void Add(ObjectInterface* object);
    // Releases the entries from the last to the first and returns the storage to heap 2.
    void Clear();

    std::uint32_t GetCount() const { return static_cast<std::uint32_t>(m_objects.size()); }
    ObjectInterface* GetAt(std::uint32_t index) const
    {
        return index < m_objects.size() ? m_objects[index] : nullptr;
    }

    // The dispatch loops. Each walks the entries by index and reads the count again after every
    // call, so an object appended during the walk is called in the same walk and a list cleared
    // during it ends the walk. The entry being called is held for the length of its call, so an
    // object whose list lets go of it mid-call is deleted only after the call returns.
    void CallExec(const DispatchContext& context, float dt);
    void CallExecSerial(const DispatchContext& context);
    void CallCommitRegistry(const DispatchContext& context);
    void CallExecDraw();
    void CallRecord(match::record::Writer* writer);
    void CallPreCollision();
    void CallPostCollision();
    void CallMessage1050001();
    void CallMessage1050025();
    void CallMessage105000c();
    void CallMessage105000e();
    void CallMessage4();
    void CallMessage1ff0001();
    void CallMessage(const DispatchContext& context, const vorta::game::MessageRecord& message);

private:
    template <class Call> void Walk(Call&& call);

    std::vector<ObjectInterface*, vorta::base::impl::HeapAllocator<ObjectInterface*, 2>> m_objects;
};

// What an exec-type listener ("exec", "anime", "anime_end") does with one message.
enum class ExecRouting
{
    kHandled,        // answer 0
    kToParallelHook, // then hand the message to the listener's parallel listener
};

// Routes one message of an exec-type listener to its list: the tick runs Exec with dt while the
// parallel flag is set and ExecSerial otherwise; the match's codes run their loops; any other kind
// runs OnMessage. The start message, 0x1050025 and the other kinds go on to the parallel listener.
ExecRouting RouteExecMessage(ObjectList& list, const DispatchContext& context,
                             const vorta::game::MessageRecord& message, bool parallel, float dt);

// The other object listeners ("pre_collision", "post_collision", "commit_registry"): their loop on
// the tick while the parallel flag is set; every message kind but the tick goes on to the parallel
// listener.
enum class PhaseLoop
{
    kPreCollision,
    kPostCollision,
    kCommitRegistry,
};
ExecRouting RoutePhaseMessage(ObjectList& list, PhaseLoop loop, const DispatchContext& context,
                              const vorta::game::MessageRecord& message, bool parallel);

// The draw listener: ExecDraw on the tick while the flag is set, and on the forced draw while it
// is clear. True when the objects drew.
bool RouteDrawMessage(ObjectList& list, const vorta::game::MessageRecord& message, bool parallel);
} // namespace match_system
