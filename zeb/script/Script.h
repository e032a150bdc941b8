#pragma once
// Script entities. A script is a Lua file that defines one global table named after the file (the
// chunk's returned table becomes that global), holding the script's functions. zeb::Script runs it
// in the engine's script state and calls its functions; the loading is done by a shared
// implementation, one per script name and file, which every Script and script file of that name and
// path share. A script extends another through the string field "extend" of its table: the base
// script is loaded and its table becomes the fallback ("__index") of the derived one.
#include "zeb/entity/Entity.h"
#include "zeb/entity/EntityInfo.h"
#include "zeb/kernel/job/SharedObject.h"
#include "zeb/reflection/string/Path.h"
#include "zeb/reflection/string/String.h"
#include "zeb/reflection/value/Value.h"
#include "zeb/script/LuaState.h"

#include <cstdint>
#include <vector>

struct lua_State;

namespace zeb
{
// Result codes of the script entities.
constexpr ErrorCode kErrorScriptResultsFull = static_cast<ErrorCode>(0x84e89009);
constexpr ErrorCode kErrorScriptNotLoaded = static_cast<ErrorCode>(0x84e8900B);
constexpr ErrorCode kErrorScriptNoTable = static_cast<ErrorCode>(0x84e8900C);
constexpr ErrorCode kErrorScriptTableMissing = static_cast<ErrorCode>(0x84e8900F);
constexpr ErrorCode kErrorScriptChunkFailed = static_cast<ErrorCode>(0x84e89010);
constexpr ErrorCode kErrorScriptNoImplementation = static_cast<ErrorCode>(0x84e89012);
constexpr ErrorCode kErrorScriptNotAFunction = static_cast<ErrorCode>(0x84e89013);
constexpr ErrorCode kErrorScriptCallFailed = static_cast<ErrorCode>(0x84e89014);

// A bounded list of call results.
struct ScriptResults
{
    explicit ScriptResults(std::uint32_t capacity = 0) : capacity(capacity) {}
    // kErrorScriptResultsFull (the value dropped) beyond the capacity.
    ErrorCode Add(const Value& value);

    std::uint32_t capacity;
    std::vector<Value> values;
};

using ScriptPostLoad = void (*)(Lua& lua);
using ScriptPostLoadWithValue = void (*)(Lua& lua, std::uint32_t value);

namespace impl
{
class ScriptImpl : public SharedObject
{
public:
    static constexpr std::uint32_t kLoaded = 0x1;

    ScriptImpl(const String& name, const Path& path);
    ~ScriptImpl() override;

    // The base name of the path without its extension.
    static String GetName(const Path& path);
    // The registered implementation of that name when it is of the same file (loading it when it is
    // not loaded); null for a name taken by another file or a load that fails.
    static SharedPtr<ScriptImpl> Find(const String& name, const Path& path);
    static SharedPtr<ScriptImpl> GetOrCreate(const String& name, const Path& path, ScriptPostLoad callback);
    static SharedPtr<ScriptImpl> GetOrCreate(const String& name, const Path& path, ScriptPostLoadWithValue callback,
                                             std::uint32_t value);
    static SharedPtr<ScriptImpl> GetOrCreateFromBuffer(const String& name, const Path& path, const void* buffer,
                                                       std::uint64_t size);
    // Every registered implementation, under the script mutex.
    static void ForEach(void (*visit)(ScriptImpl& script, void* user), void* user);

    ErrorCode Load(const void* buffer, std::uint64_t size);
    ErrorCode LoadNow(Lua& lua);
    ErrorCode RequestReload();
    ErrorCode Call(const String& function, ScriptResults& results, const std::vector<Value>& arguments);
    static ErrorCode HasFunction(lua_State* state, const String& name, const String& function);

    const String& GetScriptName() const { return m_name; }
    const Path& GetPath() const { return m_path; }
    std::uint64_t GetInstanceId() const { return m_instanceId; }
    bool IsLoaded() const { return (m_flags.load(std::memory_order_acquire) & kLoaded) != 0; }
    ErrorCode GetResult() const { return m_result; }
    const SharedPtr<ScriptImpl>& GetBase() const { return m_base; }
    // Loaded flag, reserved word and result back to 0 (a reload of everything).
    void ResetState();

    // The call record of a run (also what the reload functor keeps).
    struct Record
    {
        ScriptImpl* script = nullptr;
        String name;
        Path path;
        ScriptPostLoad callback = nullptr;
        ScriptPostLoadWithValue callbackWithValue = nullptr;
        std::uint32_t callbackValue = 0;
        std::uint64_t instanceId = 0;
    };
    Record MakeRecord() const;

    // Runs the chunk (from the buffer when one is given, else from the file), makes its returned table
    // the global of the script's name, links the base script, calls the post-load callback and stamps
    // the table. The caller restores the stack.
    static ErrorCode RunScript(Lua& lua, Record& record, const void* buffer, std::uint64_t size);
    // Makes the base table the "__index" of the derived table's registry metatable.
    static ErrorCode Inherit(lua_State* state, const String& name, const String& baseName);

    void MarkLoaded(bool loaded);
    void SetResult(ErrorCode result) { m_result = result; }
    void SetBase(const SharedPtr<ScriptImpl>& base) { m_base = base; }

private:
    String m_name;
    Path m_path;
    std::uint64_t m_instanceId;
    std::atomic<std::uint32_t> m_flags{0};
    std::uint32_t m_reserved = 0;
    ErrorCode m_result = kSuccess;
    ScriptPostLoad m_callback = nullptr;
    ScriptPostLoadWithValue m_callbackWithValue = nullptr;
    std::uint32_t m_callbackValue = 0;
    SharedPtr<ScriptImpl> m_base;
};
} // namespace impl

class Script : public Entity
{
public:
    Script(const String& name, const Path& path);
    Script(const String& name, const Path& path, ScriptPostLoad callback);

    static EntityInfo& ClassInfo();
    const EntityInfo* GetClassInfo() const override { return &ClassInfo(); }

    // A script named after the path's base name, or "_ErrorScript" when a class has that name.
    static EntityPtr Create(const Path& path);

    ErrorCode Call(const String& function, ScriptResults& results, const std::vector<Value>& arguments);
    ErrorCode RequestReload();
    // Pushes the field of the script's global table (nil without the table).
    void PushMember(lua_State* state, const String& field) const;
    static void ReloadAll();

    const String& GetName() const { return m_name; }
    const Path& GetPath() const { return m_path; }
    const SharedPtr<impl::ScriptImpl>& GetImplementation() const { return m_implementation; }

    static void RegisterScriptFunctions(Lua& lua);
    static int GetScriptScript(Lua& lua);
    static int ReloadAllScript(Lua& lua);
    static int DebugSetAlwaysLoadingFileEnabledScript(Lua& lua);

private:
    String m_name;
    Path m_path;
    SharedPtr<impl::ScriptImpl> m_implementation;
};

// A script class of its own name; nothing beyond Script.
class SafeScript : public Script
{
public:
    using Script::Script;
    static EntityInfo& ClassInfo();
    const EntityInfo* GetClassInfo() const override { return &ClassInfo(); }
};

// The class-script binder: sets the class's script-class mark and, when its class script exists
// ("Zeb/Scripts/Classes/<class>.lua", else "<framework>/Scripts/Classes/<class>.lua"), loads it as the
// class's script object with the registrar as its post-load callback.
void BindClassScript(EntityInfo& info, EntityInfo::ScriptRegistrar registrar);
} // namespace zeb
