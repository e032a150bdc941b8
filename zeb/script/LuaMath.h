#pragma once
// The script maths library "zebmath": single-precision counterparts of Lua's math functions (arguments
// and results rounded to 32-bit floats, except the two angle conversions) and the number "PI", the
// single-precision pi widened to a double.
struct lua_State;

namespace zeb::impl
{
// Calls the opener with the name "zebmath"; once, while the script state is created.
void LoadLuaMathLibrary(lua_State* state);
// Registers the functions under "zebmath" and sets "PI"; returns the table.
int OpenLuaMathLibrary(lua_State* state);
} // namespace zeb::impl
