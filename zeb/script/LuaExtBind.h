#pragma once
// The extension binding: namespaces, global tables through which C functions and read-only constants
// reach scripts (reading a constant runs its getter, assigning to it is ignored, assigning to an
// unknown name is an error), and lockable tables, which refuse new keys while their read-only flag is
// set. The globals table is lockable: its read-only flag is the debug-support switch, which catches
// misspelt or accidental globals ("'%s' is read only."). The engine switches it off while it
// registers libraries and runs chunks.
#include <cstdint>

struct lua_State;

namespace zeb::LuaExtBind
{
// Reserved keys of the binding's metatables (negative as Lua integers).
constexpr std::int32_t kGettersKey = static_cast<std::int32_t>(0xef000001u);
constexpr std::int32_t kSettersKey = static_cast<std::int32_t>(0xef000002u);
constexpr std::int32_t kParentKey = static_cast<std::int32_t>(0xef000003u);
constexpr std::int32_t kReadOnlyKey = static_cast<std::int32_t>(0xef000010u);
constexpr std::int32_t kModifiedKey = static_cast<std::int32_t>(0xef000011u);

// Handed to namespace functions: the state and the number of results pushed so far.
struct Context
{
    lua_State* state = nullptr;
    std::int32_t results = 0;

    // The argument's text (a number gives its text), or null when it is neither string nor number;
    // `hash` receives the engine's name hash of the text (0 for null).
    const char* GetString(int index, std::uint64_t* hash) const;
    double GetNumber(int index) const;
    void PushBoolean(bool value);
    // True when the Lua type of argument i is types[i] for i from 1 to count - 1.
    bool CheckArgTypes(int count, const int* types) const;
};

using Function = void (*)(Context* context);

// A namespace under construction. The root builder stands for the globals table.
struct Namespace
{
    lua_State* state = nullptr;
    Namespace* parent = nullptr;
    std::int32_t depth = 0;
    int savedTop = 0;
    const char* name = nullptr;
};

// Installs "___lfunc", "___lvar", "LUA_EXT_BIND_DEBUG_SUPPORT" and "zebde", and with the flag set
// makes the globals table lockable and read-only (unless a global "___lmt" table exists).
void SetUp(lua_State* state, bool debugSupport);

// Opens a namespace under the globals table: null when a global of that name exists already.
Namespace* OpenNamespace(lua_State* state, const char* name);
void CloseNamespace(Namespace* builder);
void CloseAll();
bool AddFunction(Namespace* builder, const char* name, Function function);
void AddConstant(Namespace* builder, const char* name, double number);

bool MakeLockable(lua_State* state, int index);
bool SetTableFlag(lua_State* state, int index, std::int32_t flagKey, bool value);
bool IsReadOnly(lua_State* state, int index);
// Whether the lockable table's modified flag is set (an accepted new key).
bool IsModified(lua_State* state, int index);
void SetDebugSupport(lua_State* state, bool on);
bool GetDebugSupport(lua_State* state);

// The Lua C functions of the binding.
int Index(lua_State* state);
int NewIndex(lua_State* state);
int LockedNewIndex(lua_State* state);
int CallFunction(lua_State* state);
int ConstantGetter(lua_State* state);
int ConstantSetter(lua_State* state);
int Dump(lua_State* state);
} // namespace zeb::LuaExtBind
