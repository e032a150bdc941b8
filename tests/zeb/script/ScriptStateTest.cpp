#include "ScriptTestSupport.h"

#include "zeb/kernel/string/StringId.h"
#include "zeb/script/LuaExtBind.h"

#include <atomic>
#include <cstdint>
#include <thread>

using namespace zeb;
using namespace zebtest;

namespace
{
class CountingFunctor final : public LuaFunctor
{
public:
    explicit CountingFunctor(int* counter, SharedPtr<LuaFunctor> followUp = SharedPtr<LuaFunctor>())
        : m_counter(counter), m_followUp(followUp)
    {
    }
    void Execute() override
    {
        ++*m_counter;
        seenState = GetLua() != nullptr ? GetLua()->GetState() : nullptr;
        if (m_followUp)
            PostLuaFunctor(m_followUp, nullptr, nullptr);
    }
    lua_State* seenState = nullptr;

private:
    int* m_counter;
    SharedPtr<LuaFunctor> m_followUp;
};

bool Refuse(Lua&, void*)
{
    return false;
}
} // namespace

using ScriptState = ScriptStateTest;

TEST_F(ScriptState, OneStateWithTheEngineLibrariesOpen)
{
    EXPECT_EQ(GetScriptState(0), GetScriptState());
    EXPECT_EQ(GetScriptState(1), nullptr);
    for (const char* name : {"string", "table", "math", "io", "zebmath", "Vector3", "Vector4", "Quat", "Matrix3",
                             "Matrix4", "WideVector3", "Color", "File", "StringId", "zebde", "___lfunc", "___lvar",
                             "LUA_EXT_BIND_DEBUG_SUPPORT"})
    {
        EXPECT_EQ(Eval(std::string("type(") + name + ")"), "table") << name;
    }
    // The globals are read-only while the debug support is on.
    EXPECT_TRUE(LuaExtBind::GetDebugSupport(state));
}

TEST_F(ScriptState, ScopesSaveTheTopAndNest)
{
    const int top = lua_gettop(state);
    {
        ScriptScope outer(true, false);
        lua_pushinteger(state, 1);
        {
            ScriptScope inner(false, false); // same thread: no deadlock
            lua_pushinteger(state, 2);
        }
        EXPECT_EQ(lua_gettop(state), top + 2); // a scope without the flag leaves the stack
    }
    EXPECT_EQ(lua_gettop(state), top);
}

TEST_F(ScriptState, ASecondThreadWaitsForEveryScopeToClose)
{
    std::atomic<bool> entered{false};
    std::thread other;
    {
        ScriptScope outer(false, false);
        {
            ScriptScope inner(false, false);
            other = std::thread([&] {
                ScriptScope scope(false, false);
                entered = true;
            });
        }
        // Still held by the outer scope.
        std::this_thread::yield();
        EXPECT_FALSE(entered.load());
    }
    other.join();
    EXPECT_TRUE(entered.load());
}

TEST_F(ScriptState, FunctorsRunUnderTheLockWhenDrained)
{
    int count = 0;
    SharedPtr<LuaFunctor> refused(new CountingFunctor(&count));
    EXPECT_FALSE(PostLuaFunctor(refused, Refuse, nullptr));
    EXPECT_FALSE(GetScriptState()->HasQueuedFunctors());

    SharedPtr<LuaFunctor> second(new CountingFunctor(&count));
    auto* first = new CountingFunctor(&count, second);
    SharedPtr<LuaFunctor> firstRef(first);
    EXPECT_TRUE(PostLuaFunctor(firstRef, nullptr, nullptr));
    EXPECT_EQ(count, 0);
    {
        ScriptScope scope(false, true); // the functor posted while draining runs in the same pass
    }
    EXPECT_EQ(count, 2);
    EXPECT_EQ(first->seenState, state);
    EXPECT_FALSE(GetScriptState()->HasQueuedFunctors());
    ExecutePendingLuaFunctors(); // an empty queue: only the lock
    EXPECT_EQ(count, 2);
}

TEST_F(ScriptState, AWrapperLeavesTheStateOpenAndResultCodesPushAsIntegers)
{
    {
        Lua wrapper(state);
        EXPECT_FALSE(wrapper.OwnsState());
        EXPECT_EQ(PushResultCode(wrapper, -5, "ignored %d", 1), 1);
    }
    EXPECT_EQ(lua_tointeger(state, -1), -5);
    lua_pop(state, 1);
    EXPECT_EQ(Eval("1 + 1"), "2");
}

TEST_F(ScriptState, MemoryComesSixteenByteAligned)
{
    for (std::size_t size : {1u, 17u, 100u, 4096u})
    {
        void* block = LuaAllocate(nullptr, nullptr, 0, size);
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % 16, 0u);
        block = LuaAllocate(nullptr, block, size, size * 3);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % 16, 0u);
        EXPECT_EQ(LuaAllocate(nullptr, block, size * 3, 0), nullptr);
    }
}

TEST_F(ScriptState, LibrariesRegisterWithTheGlobalsLockedAndScriptErrorsReachTheLog)
{
    static const luaL_Reg kFunctions[] = {{"Seven", [](lua_State* s) { return (lua_pushinteger(s, 7), 1); }},
                                          {nullptr, nullptr}};
    const int top = lua_gettop(state);
    RegisterGlobalScriptLibrary("TestLibrary", kFunctions);
    EXPECT_EQ(lua_gettop(state), top);
    EXPECT_EQ(Eval("TestLibrary.Seven()"), "7");
    EXPECT_TRUE(LuaExtBind::GetDebugSupport(state));

    LogCapture log;
    EXPECT_EQ(RunScriptText(state, "local x = nil\nlocal y = x.field", "@Scripts/Broken.lua"), 1);
    EXPECT_TRUE(Contains(log.Text(), "Scripts/Broken.lua:2:")) << log.Text();
    EXPECT_EQ(lua_gettop(state), top);
}

// ---- Extension binding -------------------------------------------------------------------------

TEST_F(ScriptState, TheDebugSupportRefusesNewGlobals)
{
    lua_State* s = state;
    const auto assign = [s](const char* code) {
        const int top = lua_gettop(s);
        std::string message;
        if (luaL_loadstring(s, code) != 0 || lua_pcall(s, 0, 0, 0) != 0)
            message = lua_tostring(s, -1);
        lua_settop(s, top);
        return message;
    };
    EXPECT_TRUE(Contains(assign("newGlobal = 1"), "'newGlobal' is read only.")) << assign("newGlobal = 1");
    EXPECT_EQ(assign("print = print"), ""); // an existing global
    {
        ExtensionDebugScope off(state, false);
        EXPECT_EQ(assign("newGlobal = 1"), "");
        EXPECT_TRUE(LuaExtBind::IsModified(state, LUA_GLOBALSINDEX));
    }
    EXPECT_TRUE(LuaExtBind::GetDebugSupport(state));
    EXPECT_EQ(Eval("newGlobal"), "1");
}

TEST_F(ScriptState, NamespacesServeFunctionsAndConstants)
{
    EXPECT_EQ(Run("local a, b = zebde.Print('x'), zebde.Assert(false); assert(a == nil and b == nil)"), "");
    EXPECT_EQ(Run("assert(select('#', zebde.Print('x')) == 0)"), "");
    EXPECT_EQ(Eval("StringId.Null"), "0");
    EXPECT_EQ(Run("StringId.Null = 5"), ""); // ignored, no error
    EXPECT_EQ(Eval("StringId.Null"), "0");
    EXPECT_TRUE(Contains(Run("StringId.Unknown = 5"), "'Unknown' is read only."));
    EXPECT_EQ(LuaExtBind::OpenNamespace(state, "StringId"), nullptr); // a global of that name exists
}

TEST(ExtensionBinding, AnExistingLmtTableLeavesTheGlobalsUnlocked)
{
    lua_State* state = luaL_newstate();
    luaL_openlibs(state);
    lua_newtable(state);
    lua_setglobal(state, "___lmt");
    LuaExtBind::SetUp(state, true);
    EXPECT_FALSE(LuaExtBind::GetDebugSupport(state));
    EXPECT_EQ(luaL_dostring(state, "fresh = 1"), 0);
    lua_close(state);
}

TEST(ExtensionBinding, AForeignMetatableCannotBeLocked)
{
    lua_State* state = luaL_newstate();
    lua_newtable(state);
    lua_newtable(state);
    lua_setmetatable(state, -2);
    EXPECT_FALSE(LuaExtBind::SetTableFlag(state, -1, LuaExtBind::kReadOnlyKey, true));
    EXPECT_FALSE(LuaExtBind::IsReadOnly(state, -1));
    lua_pushinteger(state, 3);
    EXPECT_FALSE(LuaExtBind::SetTableFlag(state, -1, LuaExtBind::kReadOnlyKey, true));
    EXPECT_EQ(lua_gettop(state), 2);
    lua_close(state);
}

TEST_F(ScriptState, StringIdComparesNumbersWithNameIdentifiers)
{
    const std::uint64_t id = HashString64("Striker");
    const std::string n48 = std::to_string(id); // 48 bits: exact as a script number
    EXPECT_EQ(Eval("StringId.IsEqual(" + n48 + ", 'Striker')"), "true");
    EXPECT_EQ(Eval("StringId.IsEqual('Striker', " + n48 + ")"), "true"); // either order
    EXPECT_EQ(Eval("StringId.IsEqual(" + n48 + ", 'Keeper')"), "false");
    EXPECT_EQ(Eval("StringId.IsEqual32(" + std::to_string(id & 0xFFFFFFFFull) + ", 'Striker')"), "true");
    EXPECT_EQ(Eval("StringId.IsEqual32(" + n48 + " + 4294967296, 'Striker')"), "true");
    EXPECT_EQ(Eval("select('#', StringId.IsEqual('a', 'b'))"), "0");
    EXPECT_EQ(Eval("select('#', StringId.IsEqual(1))"), "0");
    EXPECT_EQ(Eval("select('#', StringId.IsEqual(1, {}))"), "0");
}
