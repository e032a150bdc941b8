#pragma once
// How values cross between scripts and the engine: names and strings as length-counted views, numbers,
// booleans, entities, enumeration values and tagged property values. Entities reach scripts as light
// userdata holding their address; every light userdata shares the registry metatable "LightUserData"
// (Lua keeps one metatable per basic type), so every light userdata behaves as an entity. A script may
// also name an entity by its handle text ("0x..."). Every entity handed to a script is kept alive by
// the keep-alive list until the engine next drains it, so a script never sees an entity freed under it.
#include "zeb/entity/Entity.h"
#include "zeb/kernel/concurrent/Queue.h"
#include "zeb/reflection/string/Path.h"
#include "zeb/reflection/string/String.h"
#include "zeb/reflection/value/Value.h"

#include <cstdint>

struct lua_State;

namespace zeb
{
// A string on the Lua stack: valid while the value stays there.
struct LuaStringView
{
    const char* text = "";
    std::uint32_t length = 0;

    StringId GetId() const;
    bool IsSameName(const String& name) const { return GetId() == name.GetId(); }
    bool IsEmpty() const { return length == 0; }
};

// Strings and names. Numbers convert to their text, as lua_tolstring does (in place on the stack).
LuaStringView LuaToStringView(lua_State* state, int index, bool* notAString = nullptr);
// Raises "string expected, got ..." for a value that is neither string nor number.
LuaStringView LuaCheckStringView(lua_State* state, int index);
LuaStringView LuaOptStringView(lua_State* state, int index, const String& fallback);
void LuaPushString(lua_State* state, const String& text);
void LuaGetField(lua_State* state, int index, const String& key);
void LuaSetField(lua_State* state, int index, const String& key);
void LuaGetGlobal(lua_State* state, const String& name);
void LuaSetGlobal(lua_State* state, const String& name);
void LuaGetRegistryField(lua_State* state, const String& name);
bool LuaNewMetatable(lua_State* state, const String& name);
bool LuaIsString(lua_State* state, int index);
String LuaToString(lua_State* state, int index);
Path LuaToPath(lua_State* state, int index);

// Numbers: the fraction dropped; not-a-number and values out of range give 0.
std::int64_t LuaToInt64(lua_State* state, int index);
float LuaToFloat(lua_State* state, int index);
bool LuaToBool(lua_State* state, int index);

// Entities.
void LuaPushEntity(lua_State* state, Entity* entity);
void LuaPushNullEntity(lua_State* state);
bool LuaIsEntity(lua_State* state, int index);
// The light userdata's address; for a handle text the live entity it names (kept alive) or null.
Entity* LuaToEntity(lua_State* state, int index);
// As LuaToEntity, raising "Entity expected, got ..." for a value that is neither a light userdata nor
// a handle text naming a live entity (a null light userdata is null without error).
Entity* LuaCheckEntity(lua_State* state, int index);
// "__tostring" of entities: "<class name>: 0x<address>", or "NULL ENTITY".
int LuaEntityToString(lua_State* state);
void RegisterLightUserDataMetatable(lua_State* state);

// The keep-alive lists: the process-wide one, or a list a thread installs for a scope.
class EntityKeepAliveList
{
public:
    enum Kind : std::uint32_t
    {
        kProcess = 0,
        kScoped = 1,
    };
    // A scoped list becomes the thread's current list until it is destroyed.
    explicit EntityKeepAliveList(Kind kind);
    ~EntityKeepAliveList();
    EntityKeepAliveList(const EntityKeepAliveList&) = delete;
    EntityKeepAliveList& operator=(const EntityKeepAliveList&) = delete;

    void Add(Entity* entity);
    void Drain();
    std::uint32_t GetCount() const { return m_queue.GetCount(); }

private:
    Kind m_kind;
    EntityKeepAliveList* m_previous = nullptr;
    concurrent::Queue<EntityPtr> m_queue;
};

void KeepEntityAlive(Entity* entity);
void ReleaseKeptEntities();
void CreateEntityKeepAliveList();
void DestroyEntityKeepAliveList();
// The process-wide list, or null.
EntityKeepAliveList* GetEntityKeepAliveList();

// Restores the stack top it saw when made.
class LuaStackTopGuard
{
public:
    explicit LuaStackTopGuard(lua_State* state);
    ~LuaStackTopGuard();
    LuaStackTopGuard(const LuaStackTopGuard&) = delete;
    LuaStackTopGuard& operator=(const LuaStackTopGuard&) = delete;

private:
    lua_State* m_state;
    int m_top;
};

// Typed values. A push answers false (pushing nothing) for "PropertyInfo" and unknown types.
bool LuaPushPropertyValue(lua_State* state, const Value& value);
// As LuaPushPropertyValue, except that a file pointer pushes its path text ("Null File" without a
// file) and a link is fully resolved.
void LuaPushValue(lua_State* state, const Value& value);
// By the Lua type: boolean, number (double), string (never a handle text here), entity, the maths
// types; anything else the empty value.
Value LuaToValue(lua_State* state, int index);
Value LuaToTypedValue(lua_State* state, int index, std::uint32_t type);
FilePtr<File> LuaToFilePtr(lua_State* state, int index);
} // namespace zeb
