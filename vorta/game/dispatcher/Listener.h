#pragma once
// The members of the game loop. A listener belongs to a category and receives that category's
// messages every tick; a job belongs to a phase ("START", "LAST" or a phase category) and runs once
// per tick. The dispatcher owns every member offered to it and destroys it through Delete.
#include "vorta/game/dispatcher/Context.h"
#include "vorta/game/dispatcher/Message.h"
#include "vorta/game/name/TextRef.h"

#include <cstdint>

namespace vorta
{
namespace game
{
namespace impl
{
class ObjBase
{
public:
    ObjBase() = default;
    ObjBase(const ObjBase&) = delete;
    ObjBase& operator=(const ObjBase&) = delete;
    // Frees the name (heap 2).
    virtual ~ObjBase();

    // Copies the text (heap 2); an empty text, or a copy that cannot be made, leaves the name empty.
    void SetName(TextRef name);
    const char* GetName() const { return m_name != nullptr ? m_name : ""; }

private:
    char* m_name = nullptr;
};
} // namespace impl

class Listener : public impl::ObjBase
{
public:
    Listener() = default;
    ~Listener() override = default;

    // Deletes the object with heap 0 current, so whichever heap owns the block frees it.
    virtual void Delete();
    // Receives one message of the listener's category; a nonzero result ends the delivery to this
    // listener for the current tick.
    virtual std::int32_t Execute(const Context& context, const MessageRecord& message) = 0;
};

class Job : public impl::ObjBase
{
public:
    Job() = default;
    ~Job() override = default;

    // Called when the job is offered to the dispatcher, before its request is queued.
    virtual void OnAdd() {}
    virtual void Delete();
    // Runs once per tick with the dispatcher's job context.
    virtual void Execute(const Context& context) = 0;
};

// Deletes a member through its Delete slot; null is ignored.
inline void Delete(Listener* listener)
{
    if (listener != nullptr)
        listener->Delete();
}
inline void Delete(Job* job)
{
    if (job != nullptr)
        job->Delete();
}
} // namespace game
} // namespace vorta
