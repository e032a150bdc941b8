#pragma once
// Script class tables. Every entity class visible to scripts has a global table named after it that
// holds its script functions, is its own metatable, reaches the table of its nearest scripted super
// class through "__index" and serves the class's class-level properties. Member methods are closures
// over a binding record; their trampoline checks that argument 1 is an entity of the bound class.
#include "zeb/entity/Entity.h"
#include "zeb/entity/EntityInfo.h"
#include "zeb/reflection/string/String.h"

#include <cstdint>

struct lua_State;

namespace zeb
{
class Lua;

// The metatable key names: 0 "__index" ... 11 "__tostring", 12 "_className", 13 "_scriptPath",
// 14 "scriptClassName".
const String& GetScriptKeyName(int index);
int SetScriptKeyName(int index, const char* text);

// Makes or opens the global class table and leaves it on top of the stack; an existing table keeps
// its other fields. An empty super name gives the table no super table.
void CreateScriptClassTable(lua_State* state, const char* className, const char* superName);

using StaticScriptFunction = int (*)(Lua& lua);
using ScriptMethod = int (Entity::*)(Lua& lua);

// The upvalue of a member method.
struct ScriptMethodBinding
{
    ScriptMethod method;
    std::int32_t adjustment; // added to the entity's address before the call
    const EntityInfo* boundClass;
};

// While it lives the class table is on top of the stack; its destructor restores the stack.
class ScriptClassRegistrar
{
public:
    ScriptClassRegistrar(Lua& lua, EntityInfo& info);
    ~ScriptClassRegistrar();
    ScriptClassRegistrar(const ScriptClassRegistrar&) = delete;
    ScriptClassRegistrar& operator=(const ScriptClassRegistrar&) = delete;

    ScriptClassRegistrar& RegisterStaticFunction(const char* name, StaticScriptFunction function);
    ScriptClassRegistrar& RegisterCallOperator(StaticScriptFunction function);
    ScriptClassRegistrar& RegisterMemberFunction(const char* name, ScriptMethod method, std::int32_t adjustment = 0);
    template <class C> ScriptClassRegistrar& RegisterMember(const char* name, int (C::*method)(Lua&))
    {
        return RegisterMemberFunction(name, static_cast<ScriptMethod>(method), 0);
    }

    Lua& GetLua() const { return m_lua; }
    EntityInfo& GetInfo() const { return m_info; }

private:
    Lua& m_lua;
    EntityInfo& m_info;
    int m_top;
};

// A method name record: the name with the member flag (1 for member functions, 0 for static ones).
EntityFunctionRecord MakeMethodNameRecord(const ConstString& name, bool member);
// Adds {name, name, member flag} to the class's method list; false when the name is there already.
bool AddScriptMethod(EntityInfo& info, const char* name, bool member);

// The Lua C functions of the class tables.
int CallStaticScriptFunction(lua_State* state);
int CallEntityMemberFunction(lua_State* state);
int ScriptClassIndex(lua_State* state);
int ScriptClassNewIndex(lua_State* state);

// Runs a class's script registrar once on the engine's script state, as a protected call whose error
// is ignored (the scriptInitializer of a class).
void BindScriptClassInState(EntityInfo::ScriptRegistrar registrar);
} // namespace zeb
