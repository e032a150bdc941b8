#pragma once
// What the match core needs of the match retry, and no more: the retry hook reached through one
// process-wide pointer. Retries are not built; the hook is the do-nothing default, which never
// plays back, never holds the match and ignores the command frames. This moves to the match blocks'
// shared records, under the same names, when they are written.
namespace match
{
namespace registry
{
namespace retry
{
class Interface
{
public:
    virtual ~Interface() = default;
    // Slot 1.
    virtual bool IsPlayingBack() { return false; }
    // Slot 3: the hold test.
    virtual bool IsHolding() { return false; }
    // Slot 4: once per command tick.
    virtual void OnCommandFrame() {}
};

Interface& GetInterface();
// Null restores the default.
void SetInterface(Interface* hook);
} // namespace retry
} // namespace registry
} // namespace match
