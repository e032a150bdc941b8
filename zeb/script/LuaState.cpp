#include "zeb/script/LuaState.h"

#include "zeb/fio/AlignedMemory.h"
#include "zeb/kernel/module/EngineLog.h"
#include "zeb/script/LuaExtBind.h"
#include "zeb/script/LuaMath.h"
#include "zeb/script/LuaValueTypes.h"
#include "zeb/script/ScriptAdditions.h"
#include "zeb/script/ScriptChunk.h"
#include "zeb/script/StringIdNamespace.h"

#include <lua.hpp>

#include <cstring>
#include <new>

namespace zeb
{
namespace
{
// The lock is constant-initialised, so it is usable before any static initialiser runs.
RecursiveSpinLock g_scriptLock;

struct ScriptStates
{
    std::size_t count = 0;
    Lua* elements = nullptr;
};
ScriptStates g_states;

int Panic(lua_State* state)
{
    // The interpreter ends the process after this: every engine call into scripts is protected, so
    // reaching it is a fault worth a line in the log.
    const char* message = lua_tostring(state, -1);
    EngineLog("Script state: unprotected error: %s\n", message != nullptr ? message : "(no message)");
    return 0;
}

int CallOpener(lua_State* state, lua_CFunction opener)
{
    lua_pushcfunction(state, opener);
    lua_call(state, 0, 0);
    return 0;
}

// Opens the engine's libraries on a new state: run as one protected call.
int OpenEngineLibraries(lua_State* state)
{
    luaL_openlibs(state);
    InstallScriptFileFunctions(state);
    LuaExtBind::SetUp(state, true);
    impl::LoadLuaMathLibrary(state);
    CallOpener(state, impl::OpenLuaVectorTypes);
    CallOpener(state, impl::OpenLuaColor);
    CallOpener(state, OpenFileType);
    OpenScriptStringId(state);
    lua_settop(state, 0);
    return 0;
}
} // namespace

// ---- Memory ------------------------------------------------------------------------------------

void* LuaAllocate(void* /*userValue*/, void* block, std::size_t /*oldSize*/, std::size_t newSize)
{
    if (newSize == 0)
    {
        aligned_free(block);
        return nullptr;
    }
    return aligned_realloc(block, newSize, 16);
}

// ---- States ------------------------------------------------------------------------------------

LuaBase::LuaBase()
{
    m_ownsState = true;
    m_state = lua_newstate(LuaAllocate, this);
    if (m_state == nullptr)
        return;
    lua_atpanic(m_state, Panic);
    if (lua_cpcall(m_state, OpenEngineLibraries, nullptr) != 0)
    {
        const char* message = lua_tostring(m_state, -1);
        EngineLog("Script state: opening the libraries failed: %s\n", message != nullptr ? message : "");
        lua_settop(m_state, 0);
    }
}

LuaBase::~LuaBase()
{
    if (m_ownsState && m_state != nullptr)
        lua_close(m_state);
    m_state = nullptr;
}

Lua::Lua() : LuaBase()
{
    m_functors = std::make_unique<concurrent::Queue<SharedPtr<LuaFunctor>>>(32, true, false);
    if (m_state != nullptr)
        lua_setallocf(m_state, LuaAllocate, this);
}

Lua::~Lua()
{
    // Queued functors are dropped before the state closes.
    m_functors.reset();
}

bool Lua::PushFunctor(const SharedPtr<LuaFunctor>& functor)
{
    return m_functors != nullptr && functor && m_functors->Push(functor);
}

bool Lua::HasQueuedFunctors()
{
    return m_functors != nullptr && m_functors->GetCount() != 0;
}

void Lua::ExecuteFunctors()
{
    if (m_functors == nullptr)
        return;
    SharedPtr<LuaFunctor> functor;
    while (m_functors->TryPop(&functor))
    {
        if (LuaFunctor* f = functor.Get())
        {
            f->SetLua(this);
            f->Execute();
        }
        functor.Reset(nullptr);
    }
}

bool CreateScriptStates()
{
    if (g_states.elements != nullptr)
        return true;
    void* block = aligned_malloc(sizeof(Lua), 16);
    if (block == nullptr)
        return false;
    Lua* lua = new (block) Lua();
    if (lua->GetState() == nullptr)
    {
        lua->~Lua();
        aligned_free(block);
        return false;
    }
    g_states.elements = lua;
    g_states.count = 1;
    return true;
}

void DestroyScriptStates()
{
    std::int32_t result = 0;
    g_scriptLock.Lock(result);
    Lua* elements = g_states.elements;
    const std::size_t count = g_states.count;
    g_states.elements = nullptr;
    g_states.count = 0;
    g_scriptLock.Unlock(result);
    for (std::size_t i = 0; i < count; ++i)
        elements[i].~Lua();
    aligned_free(elements);
}

Lua* GetScriptState(int index)
{
    if (g_states.elements == nullptr || index < 0 || static_cast<std::size_t>(index) >= g_states.count)
        return nullptr;
    return &g_states.elements[index];
}

RecursiveSpinLock& GetScriptLock()
{
    return g_scriptLock;
}

// ---- Scopes ------------------------------------------------------------------------------------

ScriptScope::ScriptScope(bool saveTop, bool executeFunctorsFirst)
{
    std::int32_t result = 0;
    g_scriptLock.Lock(result);
    m_lua = GetScriptState(0);
    if (m_lua == nullptr)
        return;
    if (executeFunctorsFirst)
        m_lua->ExecuteFunctors();
    if (saveTop)
        m_savedTop = lua_gettop(m_lua->GetState());
}

ScriptScope::~ScriptScope()
{
    if (m_lua != nullptr && m_savedTop >= 0)
        lua_settop(m_lua->GetState(), m_savedTop);
    std::int32_t result = 0;
    g_scriptLock.Unlock(result);
}

lua_State* ScriptScope::GetState() const
{
    return m_lua != nullptr ? m_lua->GetState() : nullptr;
}

void RunWithScriptState(ScriptStateFunction function, void* userValue)
{
    ScriptScope scope(false, false);
    if (function != nullptr && scope.GetLua() != nullptr)
        function(*scope.GetLua(), userValue);
}

bool PostLuaFunctor(const SharedPtr<LuaFunctor>& functor, LuaFunctorPredicate predicate, void* userValue)
{
    ScriptScope scope(false, false);
    Lua* lua = scope.GetLua();
    if (lua == nullptr || !functor)
        return false;
    if (predicate != nullptr && !predicate(*lua, userValue))
        return false;
    return lua->PushFunctor(functor);
}

void ExecutePendingLuaFunctors()
{
    ScriptScope scope(false, true);
}

// ---- Libraries ---------------------------------------------------------------------------------

void RegisterScriptLibrary(lua_State* state, const char* name, const luaL_Reg* functions)
{
    ExtensionDebugScope off(state, false);
    luaL_register(state, name, functions);
}

void RegisterGlobalScriptLibrary(const char* name, const luaL_Reg* functions)
{
    ScriptScope scope(false, false);
    lua_State* state = scope.GetState();
    if (state == nullptr)
        return;
    RegisterScriptLibrary(state, name, functions);
    lua_settop(state, lua_gettop(state) - 1);
}

int PushResultCode(lua_State* state, std::int32_t code, const char* /*format*/, ...)
{
    lua_pushinteger(state, code);
    return 1;
}

ExtensionDebugScope::ExtensionDebugScope(lua_State* state, bool value)
    : m_state(state), m_saved(LuaExtBind::GetDebugSupport(state))
{
    LuaExtBind::SetDebugSupport(state, value);
}

ExtensionDebugScope::~ExtensionDebugScope()
{
    LuaExtBind::SetDebugSupport(m_state, m_saved);
}

int RunScriptText(lua_State* state, const char* text, const char* chunkName)
{
    if (state == nullptr || text == nullptr)
        return 1;
    const int top = lua_gettop(state);
    ExtensionDebugScope off(state, false);
    int status = luaL_loadbuffer(state, text, std::strlen(text), chunkName != nullptr ? chunkName : "=script");
    if (status == 0)
        status = lua_pcall(state, 0, 0, 0);
    if (status != 0)
    {
        const char* message = lua_tostring(state, -1);
        EngineLog("Script error: %s\n", message != nullptr ? message : "(no message)");
    }
    lua_settop(state, top);
    return status == 0 ? 0 : 1;
}
} // namespace zeb
