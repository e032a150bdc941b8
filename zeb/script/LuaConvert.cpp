#include "zeb/script/LuaConvert.h"

#include "zeb/entity/EntityInfo.h"
#include "zeb/kernel/stream/StringIdScript.h"
#include "zeb/kernel/text/KernelString.h"
#include "zeb/kernel/text/Printf.h"
#include "zeb/script/LuaProperty.h"
#include "zeb/script/LuaValueTypes.h"
#include "zeb/script/ScriptAdditions.h"

#include <lua.hpp>

#include <atomic>
#include <cmath>

namespace zeb
{
using Vectormath::Aos::Matrix3;
using Vectormath::Aos::Matrix4;
using Vectormath::Aos::Quat;
using Vectormath::Aos::Vector3;
using Vectormath::Aos::Vector4;

namespace
{
std::atomic<EntityKeepAliveList*> g_processList{nullptr};
thread_local EntityKeepAliveList* t_scopedList = nullptr;

bool IsHandleText(lua_State* state, int index)
{
    if (lua_type(state, index) != LUA_TSTRING)
        return false;
    const char* text = lua_tostring(state, index);
    return text[0] == '0' && text[1] == 'x';
}

// The live entity a handle text names, kept alive for the script; null when none.
Entity* ResolveHandleText(lua_State* state, int index)
{
    std::size_t length = 0;
    const char* text = lua_tolstring(state, index, &length);
    const EntityPtr entity = EntityHandle::Lookup(KernelString(text)).Lock();
    if (!entity)
        return nullptr;
    KeepEntityAlive(entity.Get());
    return entity.Get();
}
} // namespace

// ---- Strings -----------------------------------------------------------------------------------

StringId LuaStringView::GetId() const
{
    return StringId(HashString64(text, length));
}

LuaStringView LuaToStringView(lua_State* state, int index, bool* notAString)
{
    LuaStringView view;
    if (lua_isstring(state, index))
    {
        std::size_t length = 0;
        view.text = lua_tolstring(state, index, &length);
        view.length = static_cast<std::uint32_t>(length);
        if (notAString != nullptr)
            *notAString = false;
    }
    else if (notAString != nullptr)
    {
        *notAString = true;
    }
    return view;
}

LuaStringView LuaCheckStringView(lua_State* state, int index)
{
    if (!lua_isstring(state, index))
        luaL_typerror(state, index, "string");
    return LuaToStringView(state, index);
}

LuaStringView LuaOptStringView(lua_State* state, int index, const String& fallback)
{
    if (!lua_isstring(state, index))
        return LuaStringView{fallback.CStr(), fallback.GetLength()};
    return LuaToStringView(state, index);
}

void LuaPushString(lua_State* state, const String& text)
{
    lua_pushlstring(state, text.CStr(), text.GetLength());
}

void LuaGetField(lua_State* state, int index, const String& key)
{
    lua_getfield(state, index, key.CStr());
}

void LuaSetField(lua_State* state, int index, const String& key)
{
    lua_setfield(state, index, key.CStr());
}

void LuaGetGlobal(lua_State* state, const String& name)
{
    lua_getfield(state, LUA_GLOBALSINDEX, name.CStr());
}

void LuaSetGlobal(lua_State* state, const String& name)
{
    lua_setfield(state, LUA_GLOBALSINDEX, name.CStr());
}

void LuaGetRegistryField(lua_State* state, const String& name)
{
    lua_getfield(state, LUA_REGISTRYINDEX, name.CStr());
}

bool LuaNewMetatable(lua_State* state, const String& name)
{
    return luaL_newmetatable(state, name.CStr()) != 0;
}

bool LuaIsString(lua_State* state, int index)
{
    return lua_isstring(state, index) != 0;
}

String LuaToString(lua_State* state, int index)
{
    const LuaStringView view = LuaToStringView(state, index);
    return String(view.text, view.length);
}

Path LuaToPath(lua_State* state, int index)
{
    return Path(LuaToStringView(state, index).text);
}

// ---- Numbers -----------------------------------------------------------------------------------

std::int64_t LuaToInt64(lua_State* state, int index)
{
    return script::NumberToInt64(lua_tonumber(state, index));
}

float LuaToFloat(lua_State* state, int index)
{
    return static_cast<float>(lua_tonumber(state, index));
}

bool LuaToBool(lua_State* state, int index)
{
    return lua_toboolean(state, index) != 0;
}

// ---- Entities ----------------------------------------------------------------------------------

void LuaPushEntity(lua_State* state, Entity* entity)
{
    if (entity != nullptr)
        KeepEntityAlive(entity);
    lua_pushlightuserdata(state, entity);
}

void LuaPushNullEntity(lua_State* state)
{
    lua_pushlightuserdata(state, nullptr);
}

bool LuaIsEntity(lua_State* state, int index)
{
    if (lua_islightuserdata(state, index))
        return true;
    return IsHandleText(state, index) && ResolveHandleText(state, index) != nullptr;
}

Entity* LuaToEntity(lua_State* state, int index)
{
    if (lua_islightuserdata(state, index))
        return static_cast<Entity*>(lua_touserdata(state, index));
    if (IsHandleText(state, index))
        return ResolveHandleText(state, index);
    return nullptr;
}

Entity* LuaCheckEntity(lua_State* state, int index)
{
    if (lua_islightuserdata(state, index))
        return static_cast<Entity*>(lua_touserdata(state, index));
    if (IsHandleText(state, index))
    {
        if (Entity* entity = ResolveHandleText(state, index))
            return entity;
    }
    luaL_typerror(state, index, "Entity");
    return nullptr;
}

int LuaEntityToString(lua_State* state)
{
    char text[512];
    Entity* entity = LuaToEntity(state, 1);
    if (entity == nullptr)
    {
        lua_pushstring(state, "NULL ENTITY");
        return 1;
    }
    const EntityInfo* info = entity->GetClassInfo();
    zeb::snprintf(text, sizeof(text), "%s: 0x%p", info != nullptr ? info->GetName().CStr() : "",
                  static_cast<void*>(entity));
    lua_pushstring(state, text);
    return 1;
}

void RegisterLightUserDataMetatable(lua_State* state)
{
    const int top = lua_gettop(state);
    lua_pushlightuserdata(state, nullptr);
    luaL_newmetatable(state, "LightUserData");
    lua_pushcfunction(state, LuaEntityIndex);
    lua_setfield(state, -2, "__index");
    lua_pushcfunction(state, LuaEntityNewIndex);
    lua_setfield(state, -2, "__newindex");
    lua_pushcfunction(state, LuaEntityToString);
    lua_setfield(state, -2, "__tostring");
    lua_setmetatable(state, -2);
    lua_settop(state, top);
}

// ---- Keep-alive lists --------------------------------------------------------------------------

EntityKeepAliveList::EntityKeepAliveList(Kind kind) : m_kind(kind), m_queue(128, true, false)
{
    if (kind == kScoped)
    {
        m_previous = t_scopedList;
        t_scopedList = this;
    }
}

EntityKeepAliveList::~EntityKeepAliveList()
{
    Drain();
    if (m_kind == kScoped && t_scopedList == this)
        t_scopedList = m_previous;
}

void EntityKeepAliveList::Add(Entity* entity)
{
    m_queue.Push(EntityPtr(entity));
}

void EntityKeepAliveList::Drain()
{
    while (m_queue.TryPop(nullptr))
    {
    }
}

void KeepEntityAlive(Entity* entity)
{
    if (entity == nullptr)
        return;
    EntityKeepAliveList* list = t_scopedList != nullptr ? t_scopedList : g_processList.load(std::memory_order_acquire);
    if (list != nullptr)
        list->Add(entity);
}

void ReleaseKeptEntities()
{
    if (EntityKeepAliveList* list = g_processList.load(std::memory_order_acquire))
        list->Drain();
}

void CreateEntityKeepAliveList()
{
    auto* list = new EntityKeepAliveList(EntityKeepAliveList::kProcess);
    delete g_processList.exchange(list, std::memory_order_acq_rel);
}

void DestroyEntityKeepAliveList()
{
    delete g_processList.exchange(nullptr, std::memory_order_acq_rel);
}

EntityKeepAliveList* GetEntityKeepAliveList()
{
    return g_processList.load(std::memory_order_acquire);
}

// ---- Typed values ------------------------------------------------------------------------------

namespace
{
double UInt64ToNumber(std::uint64_t value)
{
    // Through a signed conversion, the top bit added back as 2^63.
    const double low = static_cast<double>(static_cast<std::int64_t>(value & 0x7FFFFFFFFFFFFFFFull));
    return (value >> 63) != 0 ? low + 9223372036854775808.0 : low;
}

void PushHandleEntity(lua_State* state, const EntityHandle& handle)
{
    const EntityPtr entity = handle.Lock();
    LuaPushEntity(state, entity.Get());
}

bool PushCommon(lua_State* state, const Value& value)
{
    switch (value.GetKind())
    {
    case kTypeInt8:
    case kTypeInt16:
    case kTypeInt32:
        lua_pushnumber(state, static_cast<double>(value.GetInt32()));
        return true;
    case kTypeUInt8:
    case kTypeUInt16:
    case kTypeUInt32:
        lua_pushnumber(state, static_cast<double>(value.GetUInt32()));
        return true;
    case kTypeInt64:
        lua_pushnumber(state, static_cast<double>(value.GetInt64()));
        return true;
    case kTypeUInt64:
        lua_pushnumber(state, UInt64ToNumber(static_cast<std::uint64_t>(value.GetInt64())));
        return true;
    case kTypeFloat:
    case kTypeDouble:
        lua_pushnumber(state, value.GetDouble());
        return true;
    case kTypeBool:
        lua_pushboolean(state, value.GetBool() ? 1 : 0);
        return true;
    case kTypeString:
        LuaPushString(state, value.GetString());
        return true;
    case kTypePath: {
        const KernelString text = value.GetPath().GetText();
        lua_pushstring(state, text.GetText());
        return true;
    }
    case kTypeEntityPtr: {
        const EntityPtr entity = value.GetEntityPtr();
        LuaPushEntity(state, entity.Get());
        return true;
    }
    case kTypeVector3:
        impl::LuaValue<Vector3>::Push(state, value.GetVector3());
        return true;
    case kTypeVector4:
        impl::LuaValue<Vector4>::Push(state, value.GetVector4());
        return true;
    case kTypeQuat:
        impl::LuaValue<Quat>::Push(state, value.GetQuat());
        return true;
    case kTypeMatrix3:
        impl::LuaValue<Matrix3>::Push(state, value.GetMatrix3());
        return true;
    case kTypeMatrix4:
        impl::LuaValue<Matrix4>::Push(state, value.GetMatrix4());
        return true;
    case kTypeColor:
        impl::LuaValue<Color>::Push(state, value.GetColor());
        return true;
    case kTypeEntityHandle:
        PushHandleEntity(state, value.GetEntityHandle());
        return true;
    case kTypeWideVector3:
        impl::LuaValue<math::WideVector3>::Push(state, value.GetWideVector3());
        return true;
    default:
        return false;
    }
}
} // namespace

bool LuaPushPropertyValue(lua_State* state, const Value& value)
{
    switch (value.GetKind())
    {
    case kTypeFilePtr: {
        const FilePtr<File> file = value.GetFilePtr();
        LuaPushEntity(state, file.GetFile());
        return true;
    }
    case kTypeEntityLink:
        PushHandleEntity(state, value.GetEntityLink().handle);
        return true;
    default:
        return PushCommon(state, value);
    }
}

void LuaPushValue(lua_State* state, const Value& value)
{
    switch (value.GetKind())
    {
    case kTypeFilePtr: {
        const FilePtr<File> file = value.GetFilePtr();
        if (file.GetFile() == nullptr)
        {
            lua_pushstring(state, "Null File");
            return;
        }
        const KernelString text = file.GetFile()->GetPath().GetText();
        lua_pushstring(state, text.GetText());
        return;
    }
    case kTypeEntityLink: {
        EntityLink link = value.GetEntityLink();
        const EntityPtr entity = link.Resolve();
        LuaPushEntity(state, entity.Get());
        return;
    }
    default:
        PushCommon(state, value);
        return;
    }
}

LuaStackTopGuard::LuaStackTopGuard(lua_State* state) : m_state(state), m_top(lua_gettop(state)) {}

LuaStackTopGuard::~LuaStackTopGuard()
{
    lua_settop(m_state, m_top);
}

Value LuaToValue(lua_State* state, int index)
{
    const LuaStackTopGuard guard(state);
    Value value;
    switch (lua_type(state, index))
    {
    case LUA_TBOOLEAN:
        value = Value(lua_toboolean(state, index) != 0);
        break;
    case LUA_TNUMBER:
        value = Value(static_cast<double>(lua_tonumber(state, index)));
        break;
    case LUA_TSTRING:
        value = Value(LuaToString(state, index));
        break;
    case LUA_TLIGHTUSERDATA:
        value = Value(EntityPtr(static_cast<Entity*>(lua_touserdata(state, index))));
        break;
    default: {
        Vector3 v3;
        Vector4 v4;
        Quat q;
        Matrix3 m3;
        Matrix4 m4;
        Color c;
        if (impl::LuaValue<Vector3>::Get(state, index, v3))
            value = Value(v3);
        else if (impl::LuaValue<Vector4>::Get(state, index, v4))
            value = Value(v4);
        else if (impl::LuaValue<Quat>::Get(state, index, q))
            value = Value(q);
        else if (impl::LuaValue<Matrix3>::Get(state, index, m3))
            value = Value(m3);
        else if (impl::LuaValue<Matrix4>::Get(state, index, m4))
            value = Value(m4);
        else if (impl::LuaValue<Color>::Get(state, index, c))
            value = Value(c);
        break;
    }
    }
    return value;
}

Value LuaToTypedValue(lua_State* state, int index, std::uint32_t type)
{
    const std::int64_t integer = type <= kTypeUInt64 ? LuaToInt64(state, index) : 0;
    switch (type)
    {
    case kTypeInt8:
        return Value(static_cast<std::int8_t>(integer));
    case kTypeUInt8:
        return Value(static_cast<std::uint8_t>(integer));
    case kTypeInt16:
        return Value(static_cast<std::int16_t>(integer));
    case kTypeUInt16:
        return Value(static_cast<std::uint16_t>(integer));
    case kTypeInt32:
        return Value(static_cast<std::int32_t>(integer));
    case kTypeUInt32:
        return Value(static_cast<std::uint32_t>(integer));
    case kTypeInt64:
        return Value(integer);
    case kTypeUInt64:
        return Value(static_cast<std::uint64_t>(integer));
    case kTypeFloat:
        return Value(LuaToFloat(state, index));
    case kTypeDouble:
        return Value(static_cast<double>(lua_tonumber(state, index)));
    case kTypeBool:
        return Value(LuaToBool(state, index));
    case kTypeString:
        return Value(LuaToString(state, index));
    case kTypePath:
        return Value(LuaToPath(state, index));
    case kTypeEntityPtr:
        return Value(EntityPtr(LuaToEntity(state, index)));
    case kTypeVector3:
        return Value(impl::LuaValue<Vector3>::To(state, index));
    case kTypeVector4:
        return Value(impl::LuaValue<Vector4>::To(state, index));
    case kTypeQuat:
        return Value(impl::LuaValue<Quat>::To(state, index));
    case kTypeMatrix3:
        return Value(impl::LuaValue<Matrix3>::To(state, index));
    case kTypeMatrix4:
        return Value(impl::LuaValue<Matrix4>::To(state, index));
    case kTypeColor:
        return Value(impl::LuaValue<Color>::To(state, index));
    case kTypeFilePtr:
        return Value(LuaToFilePtr(state, index));
    case kTypeEntityHandle: {
        Entity* entity = LuaToEntity(state, index);
        return Value(entity != nullptr ? entity->GetHandle() : EntityHandle::GetNull());
    }
    case kTypeEntityLink: {
        Entity* entity = LuaToEntity(state, index);
        return Value(entity != nullptr ? EntityLink(entity) : EntityLink());
    }
    case kTypeWideVector3:
        return Value(impl::LuaValue<math::WideVector3>::To(state, index));
    default:
        return Value();
    }
}

FilePtr<File> LuaToFilePtr(lua_State* state, int index)
{
    return LuaToFile(state, index);
}
} // namespace zeb
