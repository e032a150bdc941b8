#pragma once

namespace zeb
{
// The one shared empty C text handed out for every empty engine text.
const char* GetEmptyText();
} // namespace zeb
