#pragma once
// The engine's small maths value types as script values: colours, three- and four-component vectors,
// quaternions, 3x3 and 4x4 column matrices and wide vectors. A script value is a full userdata holding
// a copy of the value, with the type's metatable (instance methods and operators) and a global table
// of the type's name (static functions and the constructor). Values are immutable from scripts: every
// operation that yields a value makes a new userdata. Equality is the interpreter's identity.
//
// All arithmetic is single precision. The reciprocal square root of normalisation and the reciprocal
// of the 3x3 inverse are computed exactly (then refined as the hardware estimate would be), so that
// results are the same on every processor.
#include "zeb/reflection/string/String.h"
#include "zeb/reflection/value/MathTypes.h"

#include <cstring>

struct lua_State;

namespace zeb
{
// The metatable names: "zeb.Vector3", "zeb.Vector4", "zeb.Quat", "zeb.Matrix3", "zeb.Matrix4",
// "zeb.WideVector3" as interned strings made before the program's entry; "zeb.Color" as a C string.
const String& GetLuaValueTypeName(int index);

namespace impl
{
// The userdata block at the index when its metatable is the registry's entry of that name (the block
// may be only 8-byte aligned: copy out of it); null otherwise.
void* TestLuaUserData(lua_State* state, int index, const char* metatableName);

template <class T> struct LuaValueName;
template <> struct LuaValueName<Color>
{
    static const char* Get() { return "zeb.Color"; }
};
template <> struct LuaValueName<Vectormath::Aos::Vector3>
{
    static const char* Get() { return GetLuaValueTypeName(0).CStr(); }
};
template <> struct LuaValueName<Vectormath::Aos::Vector4>
{
    static const char* Get() { return GetLuaValueTypeName(1).CStr(); }
};
template <> struct LuaValueName<Vectormath::Aos::Quat>
{
    static const char* Get() { return GetLuaValueTypeName(2).CStr(); }
};
template <> struct LuaValueName<Vectormath::Aos::Matrix3>
{
    static const char* Get() { return GetLuaValueTypeName(3).CStr(); }
};
template <> struct LuaValueName<Vectormath::Aos::Matrix4>
{
    static const char* Get() { return GetLuaValueTypeName(4).CStr(); }
};
template <> struct LuaValueName<math::WideVector3>
{
    static const char* Get() { return GetLuaValueTypeName(5).CStr(); }
};

template <class T> T LuaValueDefault()
{
    return T();
}
template <> inline Vectormath::Aos::Matrix3 LuaValueDefault<Vectormath::Aos::Matrix3>()
{
    return Vectormath::Aos::Matrix3::Identity();
}
template <> inline Vectormath::Aos::Matrix4 LuaValueDefault<Vectormath::Aos::Matrix4>()
{
    return Vectormath::Aos::Matrix4::Identity();
}

// Raises the argument type error naming the metatable; never returns.
[[noreturn]] void RaiseLuaValueTypeError(lua_State* state, int index, const char* metatableName);
void PushLuaValueBlock(lua_State* state, const void* value, std::size_t size, const char* metatableName);

template <class T> struct LuaValue
{
    static void Push(lua_State* state, const T& value)
    {
        PushLuaValueBlock(state, &value, sizeof(T), LuaValueName<T>::Get());
    }
    static bool Is(lua_State* state, int index)
    {
        return TestLuaUserData(state, index, LuaValueName<T>::Get()) != nullptr;
    }
    // Copies out when the value is of the type.
    static bool Get(lua_State* state, int index, T& out)
    {
        const void* block = TestLuaUserData(state, index, LuaValueName<T>::Get());
        if (block == nullptr)
            return false;
        std::memcpy(static_cast<void*>(&out), block, sizeof(T));
        return true;
    }
    static T To(lua_State* state, int index)
    {
        T value = LuaValueDefault<T>();
        Get(state, index, value);
        return value;
    }
    static T Check(lua_State* state, int index)
    {
        T value;
        if (!Get(state, index, value))
            RaiseLuaValueTypeError(state, index, LuaValueName<T>::Get());
        return value;
    }
    static T Opt(lua_State* state, int index, const T& fallback)
    {
        T value = fallback;
        Get(state, index, value);
        return value;
    }
};

// Openers, each called once with no arguments while the script state is created.
int OpenLuaVectorTypes(lua_State* state);
int OpenLuaColor(lua_State* state);

// The single-precision routines behind the bindings (shared with tests and other engine code).
void SinCos(float angle, float& sine, float& cosine);
// The reciprocal square root with one Newton-Raphson step.
float RefinedRsqrt(float s);
Vectormath::Aos::Matrix3 RotationOfQuat(const Vectormath::Aos::Quat& q);
// q (v, 0) q*, q not normalised.
Vectormath::Aos::Vector3 RotateByQuat(const Vectormath::Aos::Quat& q, const Vectormath::Aos::Vector3& v);
Vectormath::Aos::Matrix4 InverseOf(const Vectormath::Aos::Matrix4& m);
} // namespace impl
} // namespace zeb
