#pragma once
// The engine's one Lua 5.1 interpreter: the wrappers zeb::LuaBase and zeb::Lua, the interpreter's
// memory function, the libraries opened with the state, the process-wide script lock with the scope
// that every engine-side script call runs in, and the queue of deferred script calls (functors) that
// any thread may post and that the holder of the lock executes.
//
// Every engine-side use of the script state holds the script lock: through ScriptScope,
// RunWithScriptState, PostLuaFunctor or ExecutePendingLuaFunctors. The lock is recursive, so a scope
// may be opened inside another on the same thread.
#include "zeb/kernel/concurrent/Queue.h"
#include "zeb/kernel/job/SharedObject.h"
#include "zeb/kernel/thread/SpinLock.h"

#include <cstddef>
#include <cstdint>
#include <memory>

struct lua_State;
struct luaL_Reg;

namespace zeb
{
class Lua;

// One deferred script call. The executor stores the state it runs on just before Execute. A functor
// that may raise a script error protects its own call: the executor does not.
class LuaFunctor : public SharedObject
{
public:
    virtual void Execute() = 0;

    Lua* GetLua() const { return m_lua; }
    void SetLua(Lua* lua) { m_lua = lua; }

protected:
    Lua* m_lua = nullptr;
};

class LuaBase
{
public:
    // Creates a new interpreter state and opens the libraries; the object owns the state.
    LuaBase();
    // Wraps a state it does not own.
    explicit LuaBase(lua_State* state) : m_state(state), m_ownsState(false) {}
    LuaBase(const LuaBase&) = delete;
    LuaBase& operator=(const LuaBase&) = delete;
    // Closes the state only when it owns it.
    virtual ~LuaBase();

    lua_State* GetState() const { return m_state; }
    bool OwnsState() const { return m_ownsState; }

protected:
    lua_State* m_state = nullptr;
    bool m_ownsState = true;
};

class Lua : public LuaBase
{
public:
    // An owned state with its functor queue.
    Lua();
    // A wrapper for the duration of one script call: no state of its own and no queue.
    explicit Lua(lua_State* state) : LuaBase(state) {}
    ~Lua() override;

    operator lua_State*() const { return m_state; }

    // Pops and executes every queued functor, those posted meanwhile included.
    void ExecuteFunctors();
    // False when the state has no queue or memory runs out.
    bool PushFunctor(const SharedPtr<LuaFunctor>& functor);
    bool HasQueuedFunctors();

private:
    std::unique_ptr<concurrent::Queue<SharedPtr<LuaFunctor>>> m_functors;
};

// The interpreter's memory function (the lua_Alloc contract), 16-byte aligned engine blocks.
void* LuaAllocate(void* userValue, void* block, std::size_t oldSize, std::size_t newSize);

// The process-wide script state array: one element, the state of the whole engine. Create leaves the
// pointer null when the state cannot be made.
bool CreateScriptStates();
void DestroyScriptStates();
// Element `index` of the array (only 0 exists); null without states.
Lua* GetScriptState(int index = 0);

RecursiveSpinLock& GetScriptLock();

class ScriptScope
{
public:
    // Takes the script lock, executes the queued functors when asked, and saves the stack top when
    // asked (restored on leaving).
    ScriptScope(bool saveTop, bool executeFunctorsFirst);
    ~ScriptScope();
    ScriptScope(const ScriptScope&) = delete;
    ScriptScope& operator=(const ScriptScope&) = delete;

    // Null when no script state exists.
    Lua* GetLua() const { return m_lua; }
    lua_State* GetState() const;

private:
    Lua* m_lua = nullptr;
    int m_savedTop = -1;
};

using ScriptStateFunction = void (*)(Lua& lua, void* userValue);
using LuaFunctorPredicate = bool (*)(Lua& lua, void* userValue);

// Runs the function under the script lock; nothing without a script state.
void RunWithScriptState(ScriptStateFunction function, void* userValue);
// Under the lock: queues the functor when the predicate (null: always) accepts it. Whether it was
// queued.
bool PostLuaFunctor(const SharedPtr<LuaFunctor>& functor, LuaFunctorPredicate predicate, void* userValue);
void ExecutePendingLuaFunctors();

// luaL_register with the debug support off around it; leaves what luaL_register leaves.
void RegisterScriptLibrary(lua_State* state, const char* name, const luaL_Reg* functions);
// The same on the script state, popping the library table.
void RegisterGlobalScriptLibrary(const char* name, const luaL_Reg* functions);

// Pushes the code as an integer and returns 1; the message never reaches the script.
int PushResultCode(lua_State* state, std::int32_t code, const char* format, ...);

// Sets the debug-support flag (the globals' read-only flag) for a scope.
class ExtensionDebugScope
{
public:
    ExtensionDebugScope(lua_State* state, bool value);
    ~ExtensionDebugScope();
    ExtensionDebugScope(const ExtensionDebugScope&) = delete;
    ExtensionDebugScope& operator=(const ExtensionDebugScope&) = delete;

private:
    lua_State* m_state;
    bool m_saved;
};

// Runs a chunk of script text in a protected call with the debug support off; 0, or 1 with the error
// message reported through the engine log ("<file>:<line>: <message>") and popped. For engine start-up
// code and tests.
int RunScriptText(lua_State* state, const char* text, const char* chunkName);
} // namespace zeb
