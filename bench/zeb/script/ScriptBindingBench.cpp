// Entities from scripts against plain Lua: a property read and write through the binding (the
// light-userdata metatable, the class's script property, the accessor checks, the value conversion)
// against a field of a plain table; a call of an entity method (the class table chain and the member
// trampoline's entity check) against a call of a plain Lua function stored in a table.
#include "zeb/entity/EntityDeclaration.h"
#include "zeb/entity/EntityInfo.h"
#include "zeb/entity/EntityMemory.h"
#include "zeb/reflection/value/ValueType.h"
#include "zeb/script/LuaConvert.h"
#include "zeb/script/LuaState.h"
#include "zeb/script/ScriptAdditions.h"
#include "zeb/script/ScriptClassTable.h"

#include <benchmark/benchmark.h>
#include <lua.hpp>

#include <cstdio>
#include <cstdlib>

namespace benchscript
{
class BenchEntity : public zeb::Entity
{
    ZEB_ENTITY_CLASS(BenchEntity)
public:
    explicit BenchEntity(zeb::EntityLoadContext* context) : zeb::Entity(context) {}
    static void RegisterScriptFunctions(zeb::Lua& lua)
    {
        zeb::ScriptClassRegistrar registrar(lua, ClassInfo());
        registrar.RegisterMember("Touch", &BenchEntity::Touch);
    }
    int Touch(zeb::Lua& lua)
    {
        lua_pushinteger(lua, ++touches);
        return 1;
    }

    std::int32_t count = 0;
    std::int32_t touches = 0;
};

namespace
{
void BindBench()
{
    zeb::BindScriptClassInState(&BenchEntity::RegisterScriptFunctions);
}
} // namespace

zeb::EntityInfo& BenchEntity::ClassInfo()
{
    static zeb::EntityInfo info("BenchEntity", &zeb::Entity::ClassInfo(), sizeof(BenchEntity), 0, 1, 0,
                                new zeb::EntityLoadCreateFuncT<BenchEntity>(), &BenchEntity::RegisterScriptFunctions,
                                nullptr, nullptr, &BindBench, 0x90001, &zeb::PendingClassSet::GetDefault());
    return info;
}
[[maybe_unused]] static const bool g_declared = (BenchEntity::ClassInfo(), true);
ZEB_DECLARE_PROPERTY(BenchEntity, 0, count, zeb::kTypeInt32, 0, 1, "count", "rw", nullptr);
} // namespace benchscript

namespace
{
constexpr int kLoop = 1000;

struct Model
{
    lua_State* state = nullptr;
    zeb::EntityPtr entity;
    int entityProperty = LUA_NOREF;
    int tableProperty = LUA_NOREF;
    int entityMethod = LUA_NOREF;
    int plainFunction = LUA_NOREF;
};

int Compile(lua_State* state, const char* code)
{
    if (luaL_loadstring(state, code) != 0)
    {
        std::fprintf(stderr, "%s\n", lua_tostring(state, -1));
        std::abort();
    }
    return luaL_ref(state, LUA_REGISTRYINDEX);
}

Model& GetModel()
{
    static Model model = [] {
        Model m;
        zeb::impl::CreateHandlerManager();
        zeb::CreateEntityKeepAliveList();
        zeb::CreateScriptStates();
        m.state = zeb::GetScriptState()->GetState();
        zeb::RegisterLightUserDataMetatable(m.state);
        zeb::InstallScriptGlobals();
        zeb::PendingClassSet::GetDefault().RegisterAll();
        m.entity = zeb::CreateEntity(zeb::String("BenchEntity"));
        zeb::ExtensionDebugScope off(m.state, false);
        zeb::LuaPushEntity(m.state, m.entity.Get());
        lua_setglobal(m.state, "E");
        luaL_dostring(m.state, "T = { count = 0, Touch = function(self) self.count = self.count + 1 return self.count end }");
        m.entityProperty = Compile(m.state, "local e = E for i = 1, 1000 do e.count = e.count + 1 end");
        m.tableProperty = Compile(m.state, "local t = T for i = 1, 1000 do t.count = t.count + 1 end");
        m.entityMethod = Compile(m.state, "local e = E for i = 1, 1000 do e:Touch() end");
        m.plainFunction = Compile(m.state, "local t = T for i = 1, 1000 do t:Touch() end");
        return m;
    }();
    return model;
}

void Run(benchmark::State& benchmarkState, int Model::*chunk)
{
    Model& model = GetModel();
    for (auto _ : benchmarkState)
    {
        lua_rawgeti(model.state, LUA_REGISTRYINDEX, model.*chunk);
        if (lua_pcall(model.state, 0, 0, 0) != 0)
        {
            benchmarkState.SkipWithError(lua_tostring(model.state, -1));
            lua_pop(model.state, 1);
            break;
        }
    }
    benchmarkState.SetItemsProcessed(benchmarkState.iterations() * kLoop);
}

void BM_EntityPropertyReadWrite(benchmark::State& state)
{
    Run(state, &Model::entityProperty);
}

void BM_TableFieldReadWrite(benchmark::State& state)
{
    Run(state, &Model::tableProperty);
}

void BM_EntityMethodCall(benchmark::State& state)
{
    Run(state, &Model::entityMethod);
}

void BM_PlainLuaFunctionCall(benchmark::State& state)
{
    Run(state, &Model::plainFunction);
}

BENCHMARK(BM_EntityPropertyReadWrite);
BENCHMARK(BM_TableFieldReadWrite);
BENCHMARK(BM_EntityMethodCall);
BENCHMARK(BM_PlainLuaFunctionCall);
} // namespace
BENCHMARK_MAIN();
