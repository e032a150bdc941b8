#include "TestEntities.h"

#include "zeb/entity/Entity.h"
#include "zeb/entity/EntityMemory.h"
#include "zeb/reflection/property/PropertyInfo.h"
#include "zeb/reflection/value/ValueType.h"
#include "zeb/script/LuaState.h"

#include <gtest/gtest.h>
#include <lua.hpp>

using namespace zeb;
using namespace zebtest;

namespace
{
// A script call frame: the entity stands at argument 1 (the binding puts it there), then the arguments.
struct ScriptCall
{
    lua_State* state = luaL_newstate();
    zeb::Lua lua{state}; // the wrapper the binding hands to member methods
    ~ScriptCall() { lua_close(state); }
    void Reset()
    {
        lua_settop(state, 0);
        lua_pushnil(state);
    }
};
} // namespace

TEST(EntityScriptMethodsTest, AddPropertyAddsAStaticArrayOrAnswersMinusOne)
{
    StartRegistry();
    EntityPtr entity = CreateEntity(String("TestDerived"));
    ASSERT_TRUE(entity);
    ScriptCall call;

    call.Reset();
    lua_pushstring(call.state, "int32");
    lua_pushstring(call.state, "score");
    ASSERT_EQ(entity->AddPropertyScript(call.lua), 0);
    const PropertyInfo* score = entity->FindDynamicProperty(String("score").GetId().value);
    ASSERT_NE(score, nullptr);
    EXPECT_EQ(score->GetType(), static_cast<std::uint32_t>(kTypeInt32));
    EXPECT_EQ(score->GetContainer(), PropertyInfo::kStaticArray);
    EXPECT_EQ(score->GetArraySize(), 1u);

    call.Reset();
    lua_pushstring(call.state, "float");
    lua_pushstring(call.state, "samples");
    lua_pushinteger(call.state, 4);
    ASSERT_EQ(entity->AddPropertyScript(call.lua), 0);
    EXPECT_EQ(entity->FindDynamicProperty(String("samples").GetId().value)->GetArraySize(), 4u);

    struct Refused
    {
        const char* what;
        void (*push)(lua_State*);
    };
    const Refused refused[] = {
        {"a taken name", [](lua_State* s) { lua_pushstring(s, "int32"), lua_pushstring(s, "score"); }},
        {"a declared name", [](lua_State* s) { lua_pushstring(s, "int32"), lua_pushstring(s, "count"); }},
        {"an unknown type", [](lua_State* s) { lua_pushstring(s, "int33"), lua_pushstring(s, "fresh"); }},
        {"a number as type", [](lua_State* s) { lua_pushinteger(s, 4), lua_pushstring(s, "fresh"); }},
        {"no name", [](lua_State* s) { lua_pushstring(s, "int32"); }},
        {"a negative size", [](lua_State* s)
         { lua_pushstring(s, "int32"), lua_pushstring(s, "fresh"), lua_pushinteger(s, -1); }},
        {"a fractional size", [](lua_State* s)
         { lua_pushstring(s, "int32"), lua_pushstring(s, "fresh"), lua_pushnumber(s, 1.5); }},
        {"a text size", [](lua_State* s)
         { lua_pushstring(s, "int32"), lua_pushstring(s, "fresh"), lua_pushstring(s, "2"); }},
    };
    for (const Refused& r : refused)
    {
        call.Reset();
        r.push(call.state);
        const int top = lua_gettop(call.state);
        ASSERT_EQ(entity->AddPropertyScript(call.lua), 1) << r.what;
        ASSERT_EQ(lua_gettop(call.state), top + 1) << r.what;
        EXPECT_EQ(lua_tonumber(call.state, -1), -1) << r.what;
    }
    EXPECT_EQ(entity->FindDynamicProperty(String("fresh").GetId().value), nullptr);
}

TEST(EntityScriptMethodsTest, GetClassNameAnswersTheClassName)
{
    StartRegistry();
    EntityPtr entity = CreateEntity(String("TestDerived"));
    ASSERT_TRUE(entity);
    ScriptCall call;
    call.Reset();
    ASSERT_EQ(entity->GetClassNameScript(call.lua), 1);
    EXPECT_STREQ(lua_tostring(call.state, -1), "TestDerived");
}
