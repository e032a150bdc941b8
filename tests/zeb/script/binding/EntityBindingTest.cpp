#include "ProbeEntities.h"
#include "zeb/script/ScriptTestSupport.h"

#include "zeb/entity/EntityMemory.h"
#include "zeb/kernel/string/StringId.h"
#include "zeb/reflection/property/EnumInfo.h"
#include "zeb/reflection/property/PropertyInfo.h"
#include "zeb/script/LuaConvert.h"
#include "zeb/script/LuaState.h"
#include "zeb/script/ScriptClassTable.h"

#include <cmath>

using namespace zeb;
using namespace zebtest;
using Vectormath::Aos::Vector3;

namespace
{
class EntityBinding : public ::testing::Test
{
protected:
    void SetUp() override
    {
        StartScriptEntityModel();
        lua = GetScriptState();
        state = lua->GetState();
        probe = CreateEntity(String("ScriptProbe"));
        other = CreateEntity(String("ScriptProbe"));
        stranger = CreateEntity(String("ScriptOther"));
        ASSERT_TRUE(probe && other && stranger);
        SetGlobal("p", probe.Get());
        SetGlobal("q", other.Get());
        SetGlobal("s", stranger.Get());
    }
    void TearDown() override
    {
        ReleaseKeptEntities();
        RunLua(state, "p, q, s = nil, nil, nil");
    }

    void SetGlobal(const char* name, Entity* entity)
    {
        ExtensionDebugScope off(state, false);
        LuaPushEntity(state, entity);
        lua_setglobal(state, name);
    }
    ScriptProbe& Probe() { return *static_cast<ScriptProbe*>(probe.Get()); }
    std::string Run(const std::string& code) { return RunLua(state, code); }
    std::string Eval(const std::string& expression) { return zebtest::Eval(state, expression); }

    Lua* lua = nullptr;
    lua_State* state = nullptr;
    EntityPtr probe;
    EntityPtr other;
    EntityPtr stranger;
};
} // namespace

TEST_F(EntityBinding, EveryValueTypeReadsAndWritesFromScripts)
{
    ASSERT_EQ(Run("p.count = 5; p.big = -7; p.speed = 0.5; p.precise = 0.1; p.enabled = true; p.small = -3; "
                  "p.word = 65535; p.label = 'Forward'; p.where = 'Data/teams/t.xml'; p.target = q; "
                  "p.position = Vector3(1, 2, 3); p.extent = Vector4(1, 2, 3, 4); p.rotation = Quat(0, 0, 1, 0); "
                  "p.basis = Matrix3.RotationZ(1); p.world = Matrix4.Translation(Vector3(7, 8, 9)); "
                  "p.tint = Color(1, 0.5, 0.25, 1); p.buddy = q; p.link = q; p.wide = WideVector3(150)"),
              "");
    ScriptProbe& probeEntity = Probe();
    EXPECT_EQ(probeEntity.count, 5);
    EXPECT_EQ(probeEntity.big, -7);
    EXPECT_EQ(probeEntity.speed, 0.5f);
    EXPECT_EQ(probeEntity.precise, 0.1);
    EXPECT_TRUE(probeEntity.enabled);
    EXPECT_EQ(probeEntity.small, -3);
    EXPECT_EQ(probeEntity.word, 65535);
    EXPECT_STREQ(probeEntity.label.CStr(), "Forward");
    EXPECT_EQ(probeEntity.where, Path("Data/teams/t.xml"));
    EXPECT_EQ(probeEntity.target.Get(), other.Get());
    EXPECT_EQ(probeEntity.position.z, 3.0f);
    EXPECT_EQ(probeEntity.extent.w, 4.0f);
    EXPECT_EQ(probeEntity.rotation.z, 1.0f);
    EXPECT_NEAR(probeEntity.basis.col[0].x, std::cos(1.0), 1e-6);
    EXPECT_EQ(probeEntity.world.col[3].y, 8.0f);
    EXPECT_EQ(probeEntity.tint.g, 0.5f);
    EXPECT_EQ(probeEntity.buddy, other->GetHandle());
    EXPECT_EQ(probeEntity.link.handle, other->GetHandle());
    EXPECT_EQ(probeEntity.wide.x_offset, 1);

    EXPECT_EQ(Run("assert(p.count == 5 and p.big == -7 and p.speed == 0.5 and p.enabled == true)"), "");
    EXPECT_EQ(Run("assert(p.label == 'Forward' and p.where == 'Data/teams/t.xml')"), "");
    EXPECT_EQ(Run("assert(p.target == q and p.buddy == q and p.link == q)"), "");
    EXPECT_EQ(Eval("p.position"), "1.000000 2.000000 3.000000");
    EXPECT_EQ(Eval("p.world:GetTranslation()"), "7.000000 8.000000 9.000000");
    EXPECT_EQ(Eval("p.tint"), "1.000000 0.500000 0.250000 1.000000");
    EXPECT_EQ(Eval("p.wide"), "50.000000 150.000000 50.000000 - 1 1");
    EXPECT_EQ(Eval("p.fixed"), "9");

    // A number that does not fit, and other values of the wrong kind, store the conversion's result.
    EXPECT_EQ(Run("p.small = 300; p.count = 'abc'; p.position = 5; p.target = 'not an entity'"), "");
    EXPECT_EQ(probeEntity.small, static_cast<std::int8_t>(300));
    EXPECT_EQ(probeEntity.count, 0);
    EXPECT_EQ(probeEntity.position.x, 0.0f);
    EXPECT_FALSE(probeEntity.target);
    EXPECT_EQ(Run("p.count = 0/0"), "");
    EXPECT_EQ(probeEntity.count, 0);
}

TEST_F(EntityBinding, LargeUnsignedValuesStayPositive)
{
    Probe().huge = (1ull << 63) + 1;
    EXPECT_EQ(Eval("p.huge > 0"), "true");
    EXPECT_DOUBLE_EQ(EvalNumber(state, "p.huge"), 9223372036854775808.0);
}

TEST_F(EntityBinding, EnumerationPropertiesTakeNamesAndNumbers)
{
    EXPECT_EQ(Run("p.mode = 'Slow'"), "");
    EXPECT_EQ(Probe().mode, 2u);
    EXPECT_EQ(Eval("p.mode"), "Slow");
    EXPECT_EQ(Run("p.mode = 1"), "");
    EXPECT_EQ(Eval("p.mode"), "Fast");
    EXPECT_EQ(Run("p.mode = 'Unknown'"), "");
    EXPECT_EQ(Probe().mode, 0u);
    EXPECT_EQ(Run("p.flags = 'A|C'"), "");
    EXPECT_EQ(Probe().flags, 5u);
    EXPECT_EQ(Eval("p.flags"), "A|C");
    EXPECT_EQ(Run("p.flags = '0'"), "");
    EXPECT_EQ(Eval("p.flags"), "0");
    Probe().mode = 7; // past the last item
    EXPECT_TRUE(Contains(Run("local x = p.mode"), "cannot get an enum value!"));
}

TEST_F(EntityBinding, ContainersAreReachedThroughProxies)
{
    Probe().values.PushBack(10);
    Probe().values.PushBack(20);
    Probe().values.PushBack(30);
    EXPECT_EQ(Eval("#p.values"), "3");
    EXPECT_EQ(Eval("p.values[1]"), "10");
    EXPECT_EQ(Run("p.values[2] = 21; p.values[4] = 40; p.values[6] = 60"), "");
    ASSERT_EQ(Probe().values.Size(), 6u);
    EXPECT_EQ(Probe().values[1], 21);
    EXPECT_EQ(Probe().values[3], 40);
    EXPECT_EQ(Probe().values[4], 0);
    EXPECT_TRUE(Contains(Run("p.values[0] = 1"), "index must be greater than 1"));
    EXPECT_EQ(Eval("(function() local t = {} for i, v in ipairs(p.values) do t[#t + 1] = i .. '=' .. v end "
                   "return table.concat(t, ',') end)()"),
              "1=10,2=21,3=30,4=40,5=0,6=60");

    EXPECT_EQ(Run("p.slots[1] = 4; p.slots[3] = 6"), "");
    EXPECT_EQ(Probe().slots[0], 4);
    EXPECT_EQ(Probe().slots[2], 6);
    EXPECT_EQ(Eval("#p.slots"), "3");

    EXPECT_EQ(Run("p.weights.b = 2; p.weights.a = 1; p.weights.c = 3"), "");
    EXPECT_EQ(Eval("(function() local t = {} for k, v in pairs(p.weights) do t[#t + 1] = k .. '=' .. v end "
                   "return table.concat(t, ',') end)()"),
              "b=2,a=1,c=3");
    EXPECT_EQ(Eval("(function() local n = 0 for k, v in ipairs(p.weights) do n = n + 1 end return n end)()"), "0");
    EXPECT_EQ(Eval("p.weights.missing"), "0");
    EXPECT_EQ(Run("p.modes.first = 'Fast'"), "");
    EXPECT_EQ(Eval("p.modes.first"), "Fast");
    EXPECT_TRUE(Contains(Run("p.modes.second = 'Warp'"), "value(Warp) cannot convert to an enum Value"));

    EXPECT_TRUE(Contains(Run("local n = #p.queue"), "List container is not supported in lua"));
    EXPECT_TRUE(Contains(Run("p.values = 1"), "cannot set array / map property"));
    EXPECT_TRUE(Contains(Run("for k in pairs(p.count) do end"), "table expected"));
    EXPECT_TRUE(Contains(Eval("p.values"), "Property: ScriptProbe(0x"));
}

TEST_F(EntityBinding, AProxyOutlivingItsEntityRaises)
{
    EntityPtr doomed = CreateEntity(String("ScriptProbe"));
    SetGlobal("d", doomed.Get());
    ASSERT_EQ(Run("proxy = d.values"), "");
    Run("d = nil");
    ReleaseKeptEntities();
    doomed.Reset(nullptr);
    EXPECT_TRUE(Contains(Run("local n = #proxy"), "entity is nil while accessing property"));
    EXPECT_TRUE(Contains(Run("for k in pairs(proxy) do end"), " illegal property for 'pairs'"));
    EXPECT_EQ(Eval("proxy"), "Property: NULL");
    Run("proxy = nil");
}

TEST_F(EntityBinding, UnknownKeysFallBackToTheClassTables)
{
    EXPECT_EQ(Eval("p.missing"), "nil");
    EXPECT_EQ(Run("p.missing = 1"), "");
    EXPECT_EQ(Eval("p.missing"), "nil");
    EXPECT_EQ(Eval("p.hidden"), "nil"); // no accessor: not a script property
    EXPECT_EQ(Run("p.fixed = 3"), "");  // refused by the accessor
    EXPECT_EQ(Probe().fixed, 9);
}

TEST_F(EntityBinding, MethodsCheckTheirEntityArgument)
{
    Probe().count = 1;
    EXPECT_EQ(Eval("p:GetClassName()"), "ScriptProbe");
    EXPECT_EQ(Eval("s:GetClassName()"), "ScriptOther");
    EXPECT_EQ(Eval("p:Double(20)"), "41");
    EXPECT_EQ(Eval("p:IsKindOf('Entity')"), "true");
    EXPECT_EQ(Eval("p:IsKindOf(Entity)"), "true");
    EXPECT_EQ(Eval("s:IsKindOf(ScriptProbe)"), "false");
    EXPECT_EQ(Eval("p:IsMemberOf(ScriptProbe)"), "true");
    EXPECT_EQ(Eval("p:IsMemberOf(Entity)"), "false");
    EXPECT_EQ(Eval("Entity.DebugGetEntityCount()"), "0");
    EXPECT_TRUE(Contains(Run("p:IsMemberOf('ScriptProbe')"), "arg2 must be a class table"));
    EXPECT_TRUE(Contains(Run("p:IsKindOf(3 > 2)"), "arg2 must be a class table or class name"));
    EXPECT_TRUE(Contains(Run("p:IsKindOf('NoSuchClass')"), "cannot find class \"NoSuchClass\"."));
    EXPECT_TRUE(Contains(Run("Entity.GetClassName(NULL)"), "entity is null"));
    EXPECT_TRUE(Contains(Run("Entity.GetClassName(5)"), "Entity expected"));
    EXPECT_TRUE(Contains(Run("Entity.GetClassName('0x00000000000000ff0000000000000000')"), "Entity expected"));
    EXPECT_TRUE(Contains(Run("ScriptProbe.Double(s, 1)"), "ScriptProbe expected"));
    EXPECT_EQ(Eval("Entity.GetClassName('" + std::string(other->GetHandle().ToText().CStr()) + "')"), "ScriptProbe");
    EXPECT_EQ(Eval("NULL"), "NULL ENTITY");
    EXPECT_TRUE(Contains(Eval("p"), "ScriptProbe: 0x"));
    EXPECT_EQ(Eval("NULL == nil"), "false");

    EXPECT_EQ(Run("assert(p:AddProperty('float', 'extra', 2) == nil)"), "");
    EXPECT_EQ(Eval("p:AddProperty('float', 'extra')"), "-1");
    EXPECT_EQ(Run("p.extra[2] = 1.5"), "");
    EXPECT_EQ(Eval("p.extra[2]"), "1.5");
    EXPECT_EQ(Eval("#p.extra"), "2");
}

TEST_F(EntityBinding, AScriptErrorLeavesTheEntityAndReportsFileAndLine)
{
    Probe().count = 3;
    LogCapture log;
    EXPECT_EQ(RunScriptText(state, "local x = p.count\np.values = 5\np.count = 99", "@Scripts/Bad.lua"), 1);
    EXPECT_EQ(Probe().count, 3);
    EXPECT_TRUE(Contains(log.Text(), "Scripts/Bad.lua:2: cannot set array / map property")) << log.Text();
}

TEST_F(EntityBinding, ClassTablesChainAndStoreScriptFields)
{
    EXPECT_EQ(Run("function ScriptProbe.Triple(self, n) return n * 3 end"), "");
    EXPECT_EQ(Eval("p:Triple(2)"), "6");
    EntityPtr child = CreateEntity(String("ScriptProbeChild"));
    SetGlobal("c", child.Get());
    EXPECT_EQ(Eval("c:Triple(3)"), "9"); // through the chain: the child has no table of its own
    EXPECT_EQ(Eval("c:GetClassName()"), "ScriptProbeChild");
    EXPECT_EQ(Eval("rawget(Entity, 'Triple')"), "nil");
    EXPECT_EQ(Eval("ScriptProbe._className"), "ScriptProbe");

    // Opening a table again keeps the functions stored in it.
    ScriptScope scope(true, false);
    CreateScriptClassTable(state, "ScriptProbe", "Entity");
    EXPECT_EQ(Eval("p:Triple(1) + p:Double(1)"), "5");
    Run("c = nil");
}

TEST_F(EntityBinding, TheMethodListRecordsEachNameOnce)
{
    const EntityInfo& info = Entity::ClassInfo();
    auto& functions = const_cast<EntityInfo&>(info).GetFunctions();
    ASSERT_EQ(functions.Size(), 5u);
    EXPECT_STREQ(functions.At(0).value.name.CStr(), "AddProperty");
    EXPECT_TRUE(functions.At(0).value.member);
    EXPECT_STREQ(functions.At(4).value.name.CStr(), "DebugGetEntityCount");
    EXPECT_FALSE(functions.At(4).value.member);
    {
        ScriptScope scope(true, false);
        Entity::RegisterScriptFunctions(*GetScriptState()); // again: the closures replace, no new records
    }
    EXPECT_EQ(functions.Size(), 5u);
}

TEST_F(EntityBinding, KeptEntitiesLiveUntilTheDrain)
{
    EntityPtr kept = CreateEntity(String("ScriptProbe"));
    Entity* raw = kept.Get();
    const std::int32_t before = raw->GetRefCount();
    LuaPushEntity(state, raw);
    LuaPushEntity(state, raw);
    lua_pop(state, 2);
    EXPECT_EQ(raw->GetRefCount(), before + 2);
    ReleaseKeptEntities();
    EXPECT_EQ(raw->GetRefCount(), before);
}

TEST_F(EntityBinding, ConversionsKeepTheirRules)
{
    lua_pushstring(state, other->GetHandle().ToText().CStr());
    EXPECT_EQ(LuaToValue(state, -1).GetKind(), kTypeString); // never an entity here
    EXPECT_TRUE(LuaIsEntity(state, -1));
    EXPECT_EQ(LuaToEntity(state, -1), other.Get());
    lua_pop(state, 1);
    lua_pushstring(state, "0x");
    EXPECT_FALSE(LuaIsEntity(state, -1));
    EXPECT_EQ(LuaToEntity(state, -1), nullptr);
    lua_pop(state, 1);
    lua_newtable(state);
    EXPECT_EQ(LuaToValue(state, -1).GetKind(), Value().GetKind());
    lua_pop(state, 1);
}

TEST(EnumText, FlagsAndPlainEnumerationsConvertBothWays)
{
    StartScriptEntityModel();
    const EnumInfo* flags = EnumRegistry::Find("ProbeFlags");
    const EnumInfo* modes = EnumRegistry::Find("ProbeMode");
    ASSERT_NE(flags, nullptr);
    ASSERT_NE(modes, nullptr);
    EXPECT_STREQ(flags->ToText(5).CStr(), "A|C");
    EXPECT_STREQ(flags->ToText(0).CStr(), "0");
    EXPECT_STREQ(flags->ToText(8).CStr(), "0");
    std::uint32_t value = 99;
    EXPECT_EQ(flags->FromText(String("A|X|C"), value), 0x84e89007u);
    EXPECT_EQ(value, 5u);
    EXPECT_EQ(flags->FromText(String("0"), value), 0u);
    EXPECT_EQ(value, 0u);
    EXPECT_STREQ(modes->ToText(2).CStr(), "Slow");
    EXPECT_STREQ(modes->ToText(3).CStr(), "");
    EXPECT_EQ(modes->FromText(String("Fast"), value), 0u);
    EXPECT_EQ(value, 1u);
    EXPECT_EQ(modes->FromText(String("Warp"), value), 0x84e89007u);
    EXPECT_EQ(value, 0u);
}

namespace
{
struct ClassLevelStorage
{
    std::int32_t level = 4;
    std::int32_t secret = 11;
};
ClassLevelStorage g_classLevel;

class ScriptClassLevel : public Entity
{
    ZEB_ENTITY_CLASS(ScriptClassLevel)
public:
    explicit ScriptClassLevel(EntityLoadContext* context) : Entity(context) {}
    static void RegisterScriptFunctions(Lua& lua) { ScriptClassRegistrar registrar(lua, ClassInfo()); }
};

EntityInfo& ScriptClassLevel::ClassInfo()
{
    static EntityInfo info;
    static const bool made = [] {
        info.Initialize(sizeof(ScriptClassLevel), "ZebCore", 0x40004);
        info.RegisterName("ScriptClassLevel");
        info.SetSuper(&ScriptProbe::ClassInfo());
        info.AddClassProperty(kTypeInt32, "level", &g_classLevel.level, 1, PropertyInfo::kStaticArray, nullptr,
                              "level", "rw");
        info.AddClassProperty(kTypeInt32, "secret", &g_classLevel.secret, 1, PropertyInfo::kStaticArray, nullptr,
                              "secret", "w");
        info.DeclareScriptClass(&ScriptClassLevel::RegisterScriptFunctions);
        return true;
    }();
    (void)made;
    return info;
}
} // namespace

TEST_F(EntityBinding, ClassLevelPropertiesAreServedByTheClassTable)
{
    ScriptClassLevel::ClassInfo();
    zeb::BindScriptClassInState(&ScriptClassLevel::RegisterScriptFunctions);
    EXPECT_EQ(Eval("ScriptClassLevel.level"), "4");
    EXPECT_EQ(Run("ScriptClassLevel.level = 9"), "");
    EXPECT_EQ(g_classLevel.level, 9);
    // Not readable from scripts: the key falls through to the super tables and a write stores a field.
    EXPECT_EQ(Eval("ScriptClassLevel.secret"), "nil");
    EXPECT_EQ(Run("ScriptClassLevel.secret = 1"), "");
    EXPECT_EQ(g_classLevel.secret, 11);
    EXPECT_EQ(Eval("rawget(ScriptClassLevel, 'secret')"), "1");
    // Inherited functions still come through the chain.
    EXPECT_EQ(Eval("type(ScriptClassLevel.Double)"), "function");
}

TEST_F(EntityBinding, TheDumpDescribesClassMethodsAndEveryElement)
{
    Probe().count = 5;
    Probe().values.PushBack(7);
    Probe().weights.Insert(String("w"), 2.5f, true);
    LogCapture log;
    probe->DumpInfo();
    const std::string text = log.Text();
    EXPECT_EQ(text.rfind("= Entity Info =\naddress: 0x", 0), 0u) << text;
    EXPECT_TRUE(Contains(text, "class  : ScriptProbe\nfunctions:\n")) << text;
    EXPECT_TRUE(Contains(text, "    [m] Double          @ ScriptProbe    \n")) << text;
    EXPECT_TRUE(Contains(text, "    [c] DebugGetEntityCount @ Entity         \n")) << text;
    EXPECT_TRUE(Contains(text, "    S:rw:int32       :count          [0] = 5\n")) << text;
    EXPECT_TRUE(Contains(text, "    S:R :int32       :fixed          [0] = 9\n")) << text;
    EXPECT_TRUE(Contains(text, "    S:  :int32       :hidden         [0] = 0\n")) << text;
    EXPECT_TRUE(Contains(text, "    S:rw:int32       :values         [0] = 7\n")) << text;
    EXPECT_TRUE(Contains(text, "    S:rw:float       :weights        [w] = 2.5")) << text;
    EXPECT_TRUE(Contains(text, "    [S      ] queue : LIST\n")) << text;
    EXPECT_TRUE(Contains(text, ":slots          [2] = 0\n")) << text;
}
