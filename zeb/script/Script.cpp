#include "zeb/script/Script.h"

#include "zeb/entity/EntityDeclaration.h"
#include "zeb/fs/file/DecodeBlock.h"
#include "zeb/fs/path/PathRecord.h"
#include "zeb/kernel/module/EngineLog.h"
#include "zeb/kernel/module/Framework.h"
#include "zeb/kernel/text/KernelString.h"
#include "zeb/kernel/text/Printf.h"
#include "zeb/script/LuaConvert.h"
#include "zeb/script/ScriptChunk.h"
#include "zeb/script/ScriptClassTable.h"

#include <lua.hpp>

#include <cstring>
#include <map>
#include <mutex>
#include <vector>

namespace zeb
{
namespace
{
std::atomic<std::uint64_t> g_nextInstanceId{1};

struct ScriptRegistry
{
    std::mutex mutex;
    std::map<std::uint64_t, impl::ScriptImpl*> scripts; // by name id
};

ScriptRegistry& Registry()
{
    static auto* registry = new ScriptRegistry;
    return *registry;
}

std::uint64_t NameKey(const String& name)
{
    return name.GetId().value & kStringIdMask;
}

bool SameFile(const Path& a, const Path& b)
{
    const KernelString textA = a.GetText();
    const KernelString textB = b.GetText();
    return fs::PathRecord(textA.GetText(), 0) == fs::PathRecord(textB.GetText(), 0);
}

bool AcceptWhileNotLoaded(Lua&, void* user)
{
    return !static_cast<impl::ScriptImpl*>(user)->IsLoaded();
}

void ReportScriptError(lua_State* state, const char* what)
{
    const char* message = lua_tostring(state, -1);
    EngineLog("Script %s: %s\n", what, message != nullptr ? message : "(no message)");
}

// Runs a script that is not loaded and links its base chain (posted while a load had not finished).
class LuaReloadScriptFunctor final : public LuaFunctor
{
public:
    LuaReloadScriptFunctor(const impl::ScriptImpl::Record& record, impl::ScriptImpl* script)
        : m_record(record), m_script(script)
    {
    }

    void Execute() override
    {
        impl::ScriptImpl* script = m_script.Get();
        if (script == nullptr || script->IsLoaded() || GetLua() == nullptr)
            return;
        Lua& lua = *GetLua();
        const int top = lua_gettop(lua);
        const ErrorCode result = impl::ScriptImpl::RunScript(lua, m_record, nullptr, 0);
        impl::ScriptImpl* derived = script;
        for (impl::ScriptImpl* base = derived->GetBase().Get(); base != nullptr; base = base->GetBase().Get())
        {
            if (!base->IsLoaded())
            {
                impl::ScriptImpl::Record record;
                record.script = base;
                record.name = base->GetScriptName();
                record.path = base->GetPath();
                record.instanceId = m_record.instanceId;
                if (static_cast<std::int32_t>(impl::ScriptImpl::RunScript(lua, record, nullptr, 0)) >= 0)
                    base->MarkLoaded(true);
            }
            impl::ScriptImpl::Inherit(lua, derived->GetScriptName(), base->GetScriptName());
            derived = base;
        }
        if (static_cast<std::int32_t>(result) >= 0)
            script->MarkLoaded(true);
        lua_settop(lua, top);
    }

private:
    impl::ScriptImpl::Record m_record;
    SharedPtr<impl::ScriptImpl> m_script;
};

// Removes the global table of a destroyed script, unless a newer implementation ran it since.
class LuaClearScriptFunctor final : public LuaFunctor
{
public:
    LuaClearScriptFunctor(const String& name, std::uint64_t instanceId) : m_name(name), m_instanceId(instanceId) {}

    void Execute() override
    {
        if (GetLua() == nullptr)
            return;
        lua_State* state = *GetLua();
        const int top = lua_gettop(state);
        LuaGetGlobal(state, m_name);
        bool newer = false;
        if (lua_istable(state, -1))
        {
            lua_getfield(state, -1, "_scriptInstanceId");
            if (lua_isuserdata(state, -1) && !lua_islightuserdata(state, -1) && lua_objlen(state, -1) >= 8)
            {
                std::uint64_t id = 0;
                std::memcpy(&id, lua_touserdata(state, -1), sizeof(id));
                newer = id > m_instanceId;
            }
        }
        if (!newer && !lua_isnil(state, top + 1))
        {
            ExtensionDebugScope off(state, false);
            lua_pushnil(state);
            LuaSetGlobal(state, m_name);
        }
        lua_settop(state, top);
    }

private:
    String m_name;
    std::uint64_t m_instanceId;
};
} // namespace

ErrorCode ScriptResults::Add(const Value& value)
{
    if (values.size() >= capacity)
        return kErrorScriptResultsFull;
    values.push_back(value);
    return kSuccess;
}

namespace impl
{
ScriptImpl::ScriptImpl(const String& name, const Path& path)
    : m_name(name), m_path(path), m_instanceId(g_nextInstanceId.fetch_add(1, std::memory_order_acq_rel))
{
    ScriptRegistry& registry = Registry();
    std::lock_guard<std::mutex> hold(registry.mutex);
    registry.scripts[NameKey(name)] = this;
}

ScriptImpl::~ScriptImpl()
{
    {
        ScriptRegistry& registry = Registry();
        std::lock_guard<std::mutex> hold(registry.mutex);
        const auto found = registry.scripts.find(NameKey(m_name));
        // Only its own entry: a newer implementation of the name keeps its place.
        if (found != registry.scripts.end() && found->second == this)
            registry.scripts.erase(found);
    }
    PostLuaFunctor(SharedPtr<LuaFunctor>(new LuaClearScriptFunctor(m_name, m_instanceId)), nullptr, nullptr);
}

String ScriptImpl::GetName(const Path& path)
{
    const KernelString text = path.GetText();
    const char* begin = text.GetText();
    const char* slash = std::strrchr(begin, '/');
    const char* backslash = std::strrchr(begin, '\\');
    const char* start = slash > backslash ? slash : backslash;
    start = start != nullptr ? start + 1 : begin;
    const char* dot = std::strrchr(start, '.');
    return String(start, dot != nullptr ? static_cast<std::size_t>(dot - start) : std::strlen(start));
}

SharedPtr<ScriptImpl> ScriptImpl::Find(const String& name, const Path& path)
{
    ScriptScope scope(false, false);
    SharedPtr<ScriptImpl> found;
    {
        ScriptRegistry& registry = Registry();
        std::lock_guard<std::mutex> hold(registry.mutex);
        const auto entry = registry.scripts.find(NameKey(name));
        if (entry == registry.scripts.end() || !entry->second->TryAddRef())
            return found;
        found.Reset(entry->second);
        entry->second->Release(); // the pointer holds its own reference now
    }
    if (!SameFile(found->m_path, path))
        return SharedPtr<ScriptImpl>();
    if (found->IsLoaded())
        return found;
    if (static_cast<std::int32_t>(found->Load(nullptr, 0)) < 0)
        return SharedPtr<ScriptImpl>();
    return found;
}

SharedPtr<ScriptImpl> ScriptImpl::GetOrCreate(const String& name, const Path& path, ScriptPostLoad callback)
{
    SharedPtr<ScriptImpl> script = Find(name, path);
    if (script)
        return script;
    script = new ScriptImpl(name, path);
    script->m_callback = callback;
    script->Load(nullptr, 0);
    return script;
}

SharedPtr<ScriptImpl> ScriptImpl::GetOrCreate(const String& name, const Path& path, ScriptPostLoadWithValue callback,
                                              std::uint32_t value)
{
    SharedPtr<ScriptImpl> script = Find(name, path);
    if (script)
        return script;
    script = new ScriptImpl(name, path);
    script->m_callbackWithValue = callback;
    script->m_callbackValue = value;
    script->Load(nullptr, 0);
    return script;
}

SharedPtr<ScriptImpl> ScriptImpl::GetOrCreateFromBuffer(const String& name, const Path& path, const void* buffer,
                                                        std::uint64_t size)
{
    SharedPtr<ScriptImpl> script = Find(name, path);
    if (script)
        return script;
    script = new ScriptImpl(name, path);
    script->Load(buffer, size);
    return script;
}

void ScriptImpl::ForEach(void (*visit)(ScriptImpl& script, void* user), void* user)
{
    ScriptRegistry& registry = Registry();
    std::vector<SharedPtr<ScriptImpl>> scripts;
    {
        std::lock_guard<std::mutex> hold(registry.mutex);
        for (const auto& entry : registry.scripts)
        {
            if (entry.second->TryAddRef())
            {
                scripts.emplace_back(entry.second);
                entry.second->Release();
            }
        }
    }
    for (const SharedPtr<ScriptImpl>& script : scripts)
        visit(*script, user);
}

ScriptImpl::Record ScriptImpl::MakeRecord() const
{
    Record record;
    record.script = const_cast<ScriptImpl*>(this);
    record.name = m_name;
    record.path = m_path;
    record.callback = m_callback;
    record.callbackWithValue = m_callbackWithValue;
    record.callbackValue = m_callbackValue;
    record.instanceId = m_instanceId;
    return record;
}

void ScriptImpl::MarkLoaded(bool loaded)
{
    if (loaded)
        m_flags.fetch_or(kLoaded, std::memory_order_acq_rel);
    else
        m_flags.fetch_and(~kLoaded, std::memory_order_acq_rel);
}

void ScriptImpl::ResetState()
{
    m_flags.store(0, std::memory_order_release);
    m_reserved = 0;
    m_result = kSuccess;
}

ErrorCode ScriptImpl::RunScript(Lua& lua, Record& record, const void* buffer, std::uint64_t size)
{
    lua_State* state = lua;
    ExtensionDebugScope off(state, false);
    const KernelString pathText = record.path.GetText();
    // "@" makes the interpreter name the file as it is in its messages ("<path>:<line>:").
    const std::string chunkName = std::string("@") + pathText.GetText();
    int status = 0;
    if (buffer != nullptr && size != 0)
    {
        std::vector<std::uint8_t> bytes(static_cast<const std::uint8_t*>(buffer),
                                        static_cast<const std::uint8_t*>(buffer) + size);
        // A scrambled data block of the file layer is turned back first.
        const std::uint64_t length = fs::DecodeBlock(bytes.data(), bytes.size());
        status = LoadScriptChunk(state, bytes.data(), static_cast<std::size_t>(length), pathText.GetText(),
                                 chunkName.c_str());
        if (status == 0)
            status = lua_pcall(state, 0, LUA_MULTRET, 0);
    }
    else
    {
        std::string contents;
        if (!ReadScriptFile(pathText.GetText(), contents))
        {
            lua_pushfstring(state, "cannot read %s", pathText.GetText());
            status = LUA_ERRFILE;
        }
        else
        {
            status = LoadScriptChunk(state, contents.data(), contents.size(), pathText.GetText(), chunkName.c_str());
            if (status == 0)
                status = lua_pcall(state, 0, 1, 0);
        }
    }
    if (status != 0)
    {
        ReportScriptError(state, "load");
        return kErrorScriptChunkFailed;
    }

    if (lua_istable(state, -1))
    {
        lua_pushvalue(state, -1);
        LuaSetGlobal(state, record.name);
    }

    ErrorCode result = kSuccess;
    LuaGetGlobal(state, record.name);
    if (lua_istable(state, -1))
    {
        lua_getfield(state, -1, "extend");
        if (lua_type(state, -1) == LUA_TSTRING)
        {
            const Path basePath(lua_tostring(state, -1));
            lua_pop(state, 2);
            const String baseName = GetName(basePath);
            SharedPtr<ScriptImpl> base = GetOrCreate(baseName, basePath, ScriptPostLoad{nullptr});
            if (!base)
                return kErrorScriptNoImplementation;
            if (record.script != nullptr)
                record.script->SetBase(base);
            result = Inherit(state, record.name, baseName);
        }
        else
        {
            lua_pop(state, 2);
        }
    }
    else
    {
        lua_pop(state, 1);
    }

    if (record.callback != nullptr)
        record.callback(lua);
    else if (record.callbackWithValue != nullptr)
        record.callbackWithValue(lua, record.callbackValue);

    LuaGetGlobal(state, record.name);
    if (!lua_istable(state, -1))
    {
        lua_pop(state, 1);
        return kErrorScriptTableMissing;
    }
    LuaPushString(state, record.name);
    lua_setfield(state, -2, GetScriptKeyName(13).CStr());
    auto* id = static_cast<std::uint64_t*>(lua_newuserdata(state, sizeof(std::uint64_t)));
    *id = record.instanceId;
    lua_setfield(state, -2, "_scriptInstanceId");
    lua_pop(state, 1);
    return result;
}

ErrorCode ScriptImpl::Inherit(lua_State* state, const String& name, const String& baseName)
{
    const int top = lua_gettop(state);
    LuaGetGlobal(state, name);
    if (lua_isnil(state, -1))
    {
        lua_settop(state, top);
        return kErrorScriptTableMissing;
    }
    LuaNewMetatable(state, name);
    LuaGetGlobal(state, baseName);
    if (lua_isnil(state, -1))
    {
        lua_settop(state, top);
        return kErrorScriptTableMissing;
    }
    lua_setfield(state, -2, "__index");
    lua_setmetatable(state, -2);
    lua_settop(state, top);
    return kSuccess;
}

ErrorCode ScriptImpl::Load(const void* buffer, std::uint64_t size)
{
    Record record = MakeRecord();
    ScriptScope scope(true, true);
    Lua* lua = scope.GetLua();
    if (lua == nullptr)
    {
        m_result = kErrorScriptChunkFailed;
        return m_result;
    }
    if (!IsLoaded())
    {
        m_result = RunScript(*lua, record, buffer, size);
        if (static_cast<std::int32_t>(m_result) < 0)
            return m_result;
        MarkLoaded(true);
    }
    PostLuaFunctor(SharedPtr<LuaFunctor>(new LuaReloadScriptFunctor(record, this)), AcceptWhileNotLoaded, this);
    return kSuccess;
}

ErrorCode ScriptImpl::LoadNow(Lua& lua)
{
    if (IsLoaded())
        return kSuccess;
    Record record = MakeRecord();
    const int top = lua_gettop(lua);
    m_result = RunScript(lua, record, nullptr, 0);
    lua_settop(lua, top);
    if (static_cast<std::int32_t>(m_result) >= 0)
        MarkLoaded(true);
    return m_result;
}

ErrorCode ScriptImpl::RequestReload()
{
    RunWithScriptState(
        [](Lua& lua, void* user) {
            auto* script = static_cast<ScriptImpl*>(user);
            if (!script->IsLoaded())
                script->LoadNow(lua);
        },
        this);
    return kSuccess;
}

ErrorCode ScriptImpl::HasFunction(lua_State* state, const String& name, const String& function)
{
    const int top = lua_gettop(state);
    LuaGetGlobal(state, name);
    ErrorCode result = kSuccess;
    if (!lua_istable(state, -1))
    {
        result = kErrorScriptNoTable;
    }
    else
    {
        LuaGetField(state, -1, function);
        if (!lua_isfunction(state, -1))
            result = kErrorScriptNotAFunction;
    }
    lua_settop(state, top);
    return result;
}

ErrorCode ScriptImpl::Call(const String& function, ScriptResults& results, const std::vector<Value>& arguments)
{
    if (static_cast<std::int32_t>(m_result) < 0)
        return kErrorScriptNotLoaded;
    ScriptScope scope(true, true);
    Lua* lua = scope.GetLua();
    if (lua == nullptr)
        return kErrorScriptNotLoaded;
    lua_State* state = *lua;
    if (!IsLoaded() && static_cast<std::int32_t>(LoadNow(*lua)) < 0)
        return kErrorScriptNotLoaded;
    const ErrorCode found = HasFunction(state, m_name, function);
    if (static_cast<std::int32_t>(found) < 0)
        return found;
    LuaGetGlobal(state, m_name);
    LuaGetField(state, -1, function);
    lua_remove(state, -2);
    for (const Value& argument : arguments)
        LuaPushValue(state, argument);
    const int wanted = static_cast<int>(results.capacity);
    if (lua_pcall(state, static_cast<int>(arguments.size()), wanted, 0) != 0)
    {
        ReportScriptError(state, "call");
        return kErrorScriptCallFailed;
    }
    const int top = lua_gettop(state);
    for (int i = top - wanted + 1; i <= top; ++i)
        results.Add(LuaToValue(state, i));
    return kSuccess;
}
} // namespace impl

// ---- The entity --------------------------------------------------------------------------------

namespace
{
void BindScriptInState()
{
    BindScriptClassInState(&Script::RegisterScriptFunctions);
}
} // namespace

EntityInfo& Script::ClassInfo()
{
    static EntityInfo info("Script", &Entity::ClassInfo(), static_cast<std::uint16_t>(sizeof(Script)), 0, 1, 0,
                           nullptr, &Script::RegisterScriptFunctions, nullptr, nullptr, &BindScriptInState, 0x40004,
                           &PendingClassSet::GetDefault());
    return info;
}

EntityInfo& SafeScript::ClassInfo()
{
    static EntityInfo info("SafeScript", &Script::ClassInfo(), static_cast<std::uint16_t>(sizeof(SafeScript)), 0, 1, 0,
                           nullptr, nullptr, nullptr, nullptr, nullptr, 0x40004, &PendingClassSet::GetDefault());
    return info;
}

Script::Script(const String& name, const Path& path)
    : m_name(name), m_path(path),
      m_implementation(impl::ScriptImpl::GetOrCreate(name, path, ScriptPostLoad{nullptr}))
{
}

Script::Script(const String& name, const Path& path, ScriptPostLoad callback)
    : m_name(name), m_path(path), m_implementation(impl::ScriptImpl::GetOrCreate(name, path, callback))
{
}

EntityPtr Script::Create(const Path& path)
{
    String name = impl::ScriptImpl::GetName(path);
    if (EntityInfo::FindClass(name) != nullptr)
        name = String("_ErrorScript");
    return EntityPtr(new Script(name, path));
}

ErrorCode Script::Call(const String& function, ScriptResults& results, const std::vector<Value>& arguments)
{
    return m_implementation ? m_implementation->Call(function, results, arguments) : kErrorScriptNoImplementation;
}

ErrorCode Script::RequestReload()
{
    return m_implementation ? m_implementation->RequestReload() : kErrorScriptNoImplementation;
}

void Script::PushMember(lua_State* state, const String& field) const
{
    LuaGetGlobal(state, m_name);
    if (!lua_isnil(state, -1))
    {
        LuaGetField(state, -1, field);
        lua_remove(state, -2);
    }
}

void Script::ReloadAll()
{
    // The script lock before the script mutex, as every other path takes them.
    ScriptScope scope(true, false);
    impl::ScriptImpl::ForEach(
        [](impl::ScriptImpl& script, void*) {
            script.ResetState();
            script.RequestReload();
        },
        nullptr);
}

void Script::RegisterScriptFunctions(Lua& lua)
{
    ScriptClassRegistrar registrar(lua, ClassInfo());
    registrar.RegisterStaticFunction("GetScript", &Script::GetScriptScript)
        .RegisterStaticFunction("ReloadAll", &Script::ReloadAllScript)
        .RegisterStaticFunction("DebugSetAlwaysLoadingFileEnabled", &Script::DebugSetAlwaysLoadingFileEnabledScript);
}

int Script::GetScriptScript(Lua& lua)
{
    const LuaStringView path = LuaCheckStringView(lua, 1);
    const std::string text(path.text, path.length);
    EntityPtr script;
    {
        script = Create(Path(text.c_str()));
    }
    if (!script)
        return luaL_error(lua, "cannot create Script with path \"%s\".", text.c_str());
    LuaPushEntity(lua, script.Get());
    return 1;
}

int Script::ReloadAllScript(Lua& /*lua*/)
{
    ReloadAll();
    return 0;
}

int Script::DebugSetAlwaysLoadingFileEnabledScript(Lua& /*lua*/)
{
    return 0;
}

// ---- Class scripts -----------------------------------------------------------------------------

void BindClassScript(EntityInfo& info, EntityInfo::ScriptRegistrar registrar)
{
    const char* name = info.GetName().CStr();
    char path[512];
    zeb::snprintf(path, sizeof(path), "Zeb/Scripts/Classes/%s.lua", name);
    if (!File::Exists(Path(path)))
    {
        const Framework* framework = Framework::GetCurrent();
        zeb::snprintf(path, sizeof(path), "%s/Scripts/Classes/%s.lua",
                      framework != nullptr ? framework->GetName().GetText() : "", name);
        if (!File::Exists(Path(path)))
            return;
    }
    Script* script = new Script(String(name), Path(path), registrar);
    info.SetScriptClass(script);
    if (!script->GetImplementation())
        EngineLog("Class script %s: no implementation (0x%08x)\n", path,
                  static_cast<std::uint32_t>(kErrorScriptNoImplementation));
}
} // namespace zeb
