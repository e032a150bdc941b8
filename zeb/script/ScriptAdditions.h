#pragma once
// Small pieces of the script binding the others rely on: the engine's "pairs" and "ipairs", which
// also iterate property proxies; the global "NULL" (a light userdata holding the null pointer); the
// "zeb.File" type with its global table "File", file pushes and file references read from script
// values; and the binding of a class to its class script file.
struct lua_State;

namespace zeb
{
// Creates the metatable "zeb.File" (its own "__index") and the empty global table "File" (its own
// metatable); one result.
int OpenFileType(lua_State* state);
} // namespace zeb
