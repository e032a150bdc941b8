#pragma once
// What the spine needs of the network client, and no more: the per-frame update event of the
// network I/O manager. The client's modules are the engine's stand-ins and hold no connections, so
// an update has nothing to do. This moves to the network client, under the same name, when it is
// written.
namespace net
{
void UpdateIo();
} // namespace net
