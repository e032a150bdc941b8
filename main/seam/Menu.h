#pragma once
// What the spine needs of the menu toolkit, and no more: its start and end. The toolkit is not
// built yet; its start says so once in the log. This moves to the menu toolkit, under the same
// names, when it is written.
namespace menu
{
void Start();
void End();
} // namespace menu
