#pragma once
// What the boot listeners need of the server command objects, and no more: the "command" flow
// factory. The commands are not built yet: none can be made (null), said once in the log. This
// moves to the server commands when they are written.
namespace sys
{
class TaskUnit;
}

namespace command
{
// The server command object named `name` under the parent; null when none can be made.
sys::TaskUnit* CreateCommandObject(sys::TaskUnit* parent, const char* name);
} // namespace command
