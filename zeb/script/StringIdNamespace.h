#pragma once
// The script namespace "StringId": "IsEqual" and "IsEqual32" compare a script number with the name
// identifier of a text (one number and one string, in either order; any other pair of arguments gives
// no result), and the constant "Null" is the null identifier 0.
struct lua_State;

namespace zeb
{
// Opens the namespace through the extension binding; nothing when a global "StringId" exists.
void OpenScriptStringId(lua_State* state);
} // namespace zeb
