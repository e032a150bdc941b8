#pragma once
// What the boot listeners need of the game flow processes, and no more: the process manager's life
// and the "process" and "disconnect" flow factories. The processes are not built yet: there is no
// manager and no process to make (null), said once in the log. This moves to the flow processes
// when they are written.
namespace sys
{
class TaskUnit;
}

namespace process
{
// Creates the process manager under task root 2; false when there is none.
bool CreateProcessManager();
void EndProcessManager();
bool HasProcessManager();

// The "process" factory: a flow process by name under the parent; null when none can be made.
sys::TaskUnit* CreateProcess(sys::TaskUnit* parent, const char* name, const void* data);
// The "disconnect" factory: handles a disconnection request; null (no unit) here.
sys::TaskUnit* Disconnect(bool flag);
} // namespace process
