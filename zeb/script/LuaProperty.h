#pragma once
// Script property access: entities behave like tables (entity.name, entity.name = value) through the
// "__index" and "__newindex" of the light-userdata metatable, and array and map properties are reached
// through a proxy (metatable "LuaProperty") that supports indexing from 1, assignment, "#" and
// iteration with the engine's "pairs" and "ipairs". A proxy holds the entity's handle, never the
// entity: every operation resolves it first.
#include "zeb/entity/Entity.h"
#include "zeb/kernel/job/SharedObject.h"

struct lua_State;

namespace zeb
{
class PropertyInfo;

namespace impl
{
class LuaProperty : public SharedObject
{
public:
    LuaProperty(const EntityHandle& handle, PropertyInfo* property) : handle(handle), property(property) {}

    EntityHandle handle;
    PropertyInfo* property;
};
} // namespace impl

// The registry name of the proxy metatable.
const String& GetLuaPropertyMetatableName();

// Whether the property is one value (a StaticArray of one element): read and written in place.
bool IsPlainProperty(const PropertyInfo& property);

// "__index" and "__newindex" of entities.
int LuaEntityIndex(lua_State* state);
int LuaEntityNewIndex(lua_State* state);

// Pushes a new proxy for (entity, property); the metatable is made on first use.
void PushLuaProperty(lua_State* state, Entity* entity, PropertyInfo* property);

int LuaPropertyIndex(lua_State* state);
int LuaPropertyNewIndex(lua_State* state);
int LuaPropertyLength(lua_State* state);
int LuaPropertyToString(lua_State* state);
int LuaPropertyPairs(lua_State* state);
int LuaPropertyIPairs(lua_State* state);
int LuaPropertyNext(lua_State* state);
int LuaPropertyINext(lua_State* state);
} // namespace zeb
