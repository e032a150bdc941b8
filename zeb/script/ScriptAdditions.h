#pragma once
// Small pieces of the script binding the others rely on: the engine's "pairs" and "ipairs", which
// also iterate property proxies; the global "NULL" (a light userdata holding the null pointer); the
// "zeb.File" type with its global table "File", file pushes and file references read from script
// values; and the binding of a class to its class script file.
#include "zeb/entity/Entity.h"

struct lua_State;

namespace zeb
{
// On the engine's script state: installs "pairs", "ipairs" and "NULL" (each a protected call whose
// error is ignored).
void InstallScriptGlobals();
int LuaPairs(lua_State* state);
int LuaIPairs(lua_State* state);

void LuaPushFile(lua_State* state, File* file);
// A file entity (of class File or derived), or a path string (the file is found or created); the
// empty reference for anything else.
FilePtr<File> LuaToFile(lua_State* state, int index);

// Creates the metatable "zeb.File" (its own "__index") and the empty global table "File" (its own
// metatable); one result.
int OpenFileType(lua_State* state);
} // namespace zeb
