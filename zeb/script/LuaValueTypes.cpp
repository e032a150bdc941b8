#include "zeb/script/LuaValueTypes.h"

#include "zeb/kernel/text/Printf.h"
#include "zeb/script/LuaState.h"

#include <lua.hpp>

#include <cmath>

namespace zeb
{
using Vectormath::Aos::Matrix3;
using Vectormath::Aos::Matrix4;
using Vectormath::Aos::Quat;
using Vectormath::Aos::Vector3;
using Vectormath::Aos::Vector4;
using math::WideVector3;

namespace
{
struct ValueTypeNames
{
    String names[6] = {String(String::Literal, "zeb.Vector3"), String(String::Literal, "zeb.Vector4"),
                       String(String::Literal, "zeb.Quat"),    String(String::Literal, "zeb.Matrix3"),
                       String(String::Literal, "zeb.Matrix4"), String(String::Literal, "zeb.WideVector3")};
    // The table keys of the Vector3 constructor.
    String x{String::Literal, "x"};
    String y{String::Literal, "y"};
    String z{String::Literal, "z"};
};

ValueTypeNames& Names()
{
    static ValueTypeNames names;
    return names;
}

// Made before the program's entry, as the other start-up objects.
[[maybe_unused]] const bool g_namesMade = (Names(), true);
} // namespace

const String& GetLuaValueTypeName(int index)
{
    return Names().names[index];
}

namespace impl
{
void* TestLuaUserData(lua_State* state, int index, const char* metatableName)
{
    void* block = lua_touserdata(state, index);
    if (block == nullptr || lua_islightuserdata(state, index))
        return nullptr;
    if (!lua_getmetatable(state, index))
        return nullptr;
    lua_getfield(state, LUA_REGISTRYINDEX, metatableName);
    const bool same = lua_rawequal(state, -1, -2) != 0;
    lua_pop(state, 2);
    return same ? block : nullptr;
}

void RaiseLuaValueTypeError(lua_State* state, int index, const char* metatableName)
{
    luaL_typerror(state, index, metatableName);
    __builtin_unreachable(); // luaL_typerror raises

}

void PushLuaValueBlock(lua_State* state, const void* value, std::size_t size, const char* metatableName)
{
    void* block = lua_newuserdata(state, size);
    std::memcpy(block, value, size);
    lua_getfield(state, LUA_REGISTRYINDEX, metatableName);
    lua_setmetatable(state, -2);
}

void SinCos(float angle, float& sine, float& cosine)
{
    const float qf = std::nearbyint(angle * 0.63661975f);
    const std::int32_t q = static_cast<std::int32_t>(qf);
    const float r = angle - qf * 1.5707963f - qf * 7.54979e-8f;
    const float u = r * r;
    const float sp = r + r * u * (-0.16666652f + u * (0.008332076f - 0.0001950727f * u));
    const float cp = 1.0f + u * (-0.49999902f + u * (0.041656695f - 0.0013602249f * u));
    sine = (q & 1) != 0 ? cp : sp;
    if ((q & 2) != 0)
        sine = -sine;
    const std::int32_t q1 = q + 1;
    cosine = (q1 & 1) != 0 ? cp : sp;
    if ((q1 & 2) != 0)
        cosine = -cosine;
}

float RefinedRsqrt(float s)
{
    const float e = 1.0f / std::sqrt(s);
    return (3.0f - e * s * e) * (0.5f * e);
}

Vector3 RotateByQuat(const Quat& q, const Vector3& v)
{
    const float tx = q.w * v.x + q.y * v.z - q.z * v.y;
    const float ty = q.w * v.y + q.z * v.x - q.x * v.z;
    const float tz = q.w * v.z + q.x * v.y - q.y * v.x;
    const float tw = q.x * v.x + q.y * v.y + q.z * v.z;
    return Vector3(tw * q.x + tx * q.w - ty * q.z + tz * q.y, tw * q.y + ty * q.w - tz * q.x + tx * q.z,
                   tw * q.z + tz * q.w - tx * q.y + ty * q.x);
}

Matrix3 RotationOfQuat(const Quat& q)
{
    const float x = q.x, y = q.y, z = q.z, w = q.w;
    Matrix3 m;
    m.col[0] = Vector3(1.0f - 2.0f * (y * y + z * z), 2.0f * (x * y + z * w), 2.0f * (x * z - y * w));
    m.col[1] = Vector3(2.0f * (x * y - z * w), 1.0f - 2.0f * (x * x + z * z), 2.0f * (y * z + x * w));
    m.col[2] = Vector3(2.0f * (x * z + y * w), 2.0f * (y * z - x * w), 1.0f - 2.0f * (x * x + y * y));
    return m;
}

Matrix4 InverseOf(const Matrix4& m)
{
    // Element (row r, column c) is m.col[c][r].
    float a[16];
    for (int c = 0; c < 4; ++c)
    {
        a[c * 4 + 0] = m.col[c].x;
        a[c * 4 + 1] = m.col[c].y;
        a[c * 4 + 2] = m.col[c].z;
        a[c * 4 + 3] = m.col[c].w;
    }
    float inv[16];
    inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
             a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
    inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] -
             a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
    inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
             a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
    inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] -
              a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
    inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] -
             a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
    inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
             a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
    inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
             a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
    inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
              a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
    inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
             a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
    inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
             a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
    inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
              a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
    inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
              a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
    inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] -
             a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
    inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
             a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
    inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
              a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
    inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] +
              a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
    const float determinant = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
    const float r = 1.0f / determinant;
    Matrix4 out;
    for (int c = 0; c < 4; ++c)
        out.col[c] = Vector4(inv[c * 4 + 0] * r, inv[c * 4 + 1] * r, inv[c * 4 + 2] * r, inv[c * 4 + 3] * r);
    return out;
}
} // namespace impl

namespace
{
using impl::LuaValue;

// ---- Arithmetic --------------------------------------------------------------------------------

Vector3 Add(const Vector3& a, const Vector3& b)
{
    return Vector3(a.x + b.x, a.y + b.y, a.z + b.z);
}
Vector3 Sub(const Vector3& a, const Vector3& b)
{
    return Vector3(a.x - b.x, a.y - b.y, a.z - b.z);
}
Vector3 Scale(const Vector3& a, float f)
{
    return Vector3(a.x * f, a.y * f, a.z * f);
}
float Dot(const Vector3& a, const Vector3& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
Vector3 Cross(const Vector3& a, const Vector3& b)
{
    return Vector3(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}
Vector4 Add(const Vector4& a, const Vector4& b)
{
    return Vector4(a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w);
}
Vector4 Sub(const Vector4& a, const Vector4& b)
{
    return Vector4(a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w);
}
Vector4 Scale(const Vector4& a, float f)
{
    return Vector4(a.x * f, a.y * f, a.z * f, a.w * f);
}
float Dot(const Vector4& a, const Vector4& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
}
Vector3 MulMV(const Matrix3& m, const Vector3& v)
{
    return Add(Add(Scale(m.col[0], v.x), Scale(m.col[1], v.y)), Scale(m.col[2], v.z));
}
Vector4 MulMV(const Matrix4& m, const Vector4& v)
{
    return Add(Add(Add(Scale(m.col[0], v.x), Scale(m.col[1], v.y)), Scale(m.col[2], v.z)), Scale(m.col[3], v.w));
}
Matrix3 MulMM(const Matrix3& a, const Matrix3& b)
{
    Matrix3 m;
    for (int j = 0; j < 3; ++j)
        m.col[j] = MulMV(a, b.col[j]);
    return m;
}
Matrix4 MulMM(const Matrix4& a, const Matrix4& b)
{
    Matrix4 m;
    for (int j = 0; j < 4; ++j)
        m.col[j] = MulMV(a, b.col[j]);
    return m;
}
Quat QuatProduct(const Quat& p, const Quat& q)
{
    // (pw qv + qw pv + pv x qv, pw qw - pv . qv)
    return Quat(p.w * q.x + q.w * p.x + (p.y * q.z - p.z * q.y), p.w * q.y + q.w * p.y + (p.z * q.x - p.x * q.z),
                p.w * q.z + q.w * p.z + (p.x * q.y - p.y * q.x), p.w * q.w - (p.x * q.x + p.y * q.y + p.z * q.z));
}
Vector3 Normalize(const Vector3& v)
{
    return Scale(v, impl::RefinedRsqrt(Dot(v, v)));
}
Vector4 Normalize(const Vector4& v)
{
    return Scale(v, impl::RefinedRsqrt(Dot(v, v)));
}
Quat Normalize(const Quat& q)
{
    const float r = impl::RefinedRsqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    return Quat(q.x * r, q.y * r, q.z * r, q.w * r);
}

Matrix3 RotationX3(float angle)
{
    float s, c;
    impl::SinCos(angle, s, c);
    return Matrix3{{Vector3(1, 0, 0), Vector3(0, c, s), Vector3(0, -s, c)}};
}
Matrix3 RotationY3(float angle)
{
    float s, c;
    impl::SinCos(angle, s, c);
    return Matrix3{{Vector3(c, 0, -s), Vector3(0, 1, 0), Vector3(s, 0, c)}};
}
Matrix3 RotationZ3(float angle)
{
    float s, c;
    impl::SinCos(angle, s, c);
    return Matrix3{{Vector3(c, s, 0), Vector3(-s, c, 0), Vector3(0, 0, 1)}};
}
Matrix4 From3(const Matrix3& m, const Vector3& translation)
{
    return Matrix4{{Vector4(m.col[0].x, m.col[0].y, m.col[0].z, 0), Vector4(m.col[1].x, m.col[1].y, m.col[1].z, 0),
                    Vector4(m.col[2].x, m.col[2].y, m.col[2].z, 0),
                    Vector4(translation.x, translation.y, translation.z, 1)}};
}

float Number(lua_State* state, int index)
{
    return static_cast<float>(luaL_checknumber(state, index));
}

template <class T> int PushValue(lua_State* state, const T& value)
{
    LuaValue<T>::Push(state, value);
    return 1;
}

int PushNumber(lua_State* state, float value)
{
    lua_pushnumber(state, static_cast<double>(value));
    return 1;
}

template <std::size_t N> int PushText(lua_State* state, const char* format, ...)
{
    char text[N];
    std::va_list args;
    va_start(args, format);
    zeb::vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    lua_pushstring(state, text);
    return 1;
}

// Component n of a table: a number, or the argument error naming the value's negative position.
float TableNumber(lua_State* state, int table, int entry, const char* field)
{
    if (field != nullptr)
        lua_getfield(state, table, field);
    else
        lua_rawgeti(state, table, entry);
    const float value = static_cast<float>(luaL_checknumber(state, -1));
    lua_pop(state, 1);
    return value;
}

// Reads `count` components from a table: entries 1.. when entry 1 is not nil, else the fields.
void TableComponents(lua_State* state, int table, int count, const char* const* fields, float* out)
{
    lua_rawgeti(state, table, 1);
    const bool byEntry = !lua_isnil(state, -1);
    lua_pop(state, 1);
    for (int i = 0; i < count; ++i)
        out[i] = byEntry ? TableNumber(state, table, i + 1, nullptr) : TableNumber(state, table, 0, fields[i]);
}

// ---- Color -------------------------------------------------------------------------------------

Color CheckColor(lua_State* state, int index)
{
    return LuaValue<Color>::Check(state, index);
}

int ColorGetR(lua_State* s) { return PushNumber(s, CheckColor(s, 1).r); }
int ColorGetG(lua_State* s) { return PushNumber(s, CheckColor(s, 1).g); }
int ColorGetB(lua_State* s) { return PushNumber(s, CheckColor(s, 1).b); }
int ColorGetA(lua_State* s) { return PushNumber(s, CheckColor(s, 1).a); }
int ColorAdd(lua_State* s)
{
    const Color a = CheckColor(s, 1), b = CheckColor(s, 2);
    return PushValue(s, Color(a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a));
}
int ColorSub(lua_State* s)
{
    const Color a = CheckColor(s, 1), b = CheckColor(s, 2);
    return PushValue(s, Color(a.r - b.r, a.g - b.g, a.b - b.b, a.a - b.a));
}
int ColorScale(lua_State* s)
{
    const Color a = CheckColor(s, 1);
    const float f = Number(s, 2);
    return PushValue(s, Color(a.r * f, a.g * f, a.b * f, a.a * f));
}
int ColorToString(lua_State* s)
{
    const Color c = CheckColor(s, 1);
    return PushText<512>(s, "%f %f %f %f", double(c.r), double(c.g), double(c.b), double(c.a));
}
int ColorNew(lua_State* s)
{
    const int n = lua_gettop(s) - 1;
    Color c;
    if (n == 1)
    {
        if (lua_istable(s, 2))
        {
            static const char* const kFields[] = {"r", "g", "b", "a"};
            float v[4];
            TableComponents(s, 2, 4, kFields, v);
            c = Color(v[0], v[1], v[2], v[3]);
        }
        else if (lua_isnumber(s, 2))
        {
            const float v = static_cast<float>(lua_tonumber(s, 2));
            c = Color(v, v, v, v);
        }
        else if (!LuaValue<Color>::Get(s, 2, c))
        {
            return luaL_error(s, "cannot create Color");
        }
    }
    else if (n == 2)
        c = Color(Number(s, 2), Number(s, 3), 0, 0);
    else if (n == 3)
        c = Color(Number(s, 2), Number(s, 3), Number(s, 4), 0);
    else if (n >= 4)
        c = Color(Number(s, 2), Number(s, 3), Number(s, 4), Number(s, 5));
    return PushValue(s, c);
}

// ---- Vector3 -----------------------------------------------------------------------------------

Vector3 CheckV3(lua_State* s, int i)
{
    return LuaValue<Vector3>::Check(s, i);
}

int V3GetX(lua_State* s) { return PushNumber(s, CheckV3(s, 1).x); }
int V3GetY(lua_State* s) { return PushNumber(s, CheckV3(s, 1).y); }
int V3GetZ(lua_State* s) { return PushNumber(s, CheckV3(s, 1).z); }
int V3GetLength(lua_State* s)
{
    const Vector3 v = CheckV3(s, 1);
    return PushNumber(s, std::sqrt(Dot(v, v)));
}
int V3GetLengthSqr(lua_State* s)
{
    const Vector3 v = CheckV3(s, 1);
    return PushNumber(s, Dot(v, v));
}
int V3Add(lua_State* s) { return PushValue(s, Add(CheckV3(s, 1), CheckV3(s, 2))); }
int V3Sub(lua_State* s) { return PushValue(s, Sub(CheckV3(s, 1), CheckV3(s, 2))); }
int V3Scale(lua_State* s)
{
    if (lua_isnumber(s, 1))
    {
        const float f = static_cast<float>(lua_tonumber(s, 1));
        return PushValue(s, Scale(CheckV3(s, 2), f));
    }
    const Vector3 v = CheckV3(s, 1);
    return PushValue(s, Scale(v, Number(s, 2)));
}
int V3Unm(lua_State* s)
{
    const Vector3 v = CheckV3(s, 1);
    return PushValue(s, Vector3(0.0f - v.x, 0.0f - v.y, 0.0f - v.z));
}
int V3Dot(lua_State* s) { return PushNumber(s, Dot(CheckV3(s, 1), CheckV3(s, 2))); }
int V3Cross(lua_State* s) { return PushValue(s, Cross(CheckV3(s, 1), CheckV3(s, 2))); }
int V3Normalize(lua_State* s) { return PushValue(s, Normalize(CheckV3(s, 1))); }
int V3ToString(lua_State* s)
{
    const Vector3 v = CheckV3(s, 1);
    return PushText<384>(s, "%f %f %f", double(v.x), double(v.y), double(v.z));
}
int V3New(lua_State* s)
{
    const int n = lua_gettop(s) - 1;
    Vector3 v;
    if (n == 1)
    {
        if (lua_istable(s, 2))
        {
            const char* const fields[] = {Names().x.CStr(), Names().y.CStr(), Names().z.CStr()};
            float c[3];
            TableComponents(s, 2, 3, fields, c);
            v = Vector3(c[0], c[1], c[2]);
        }
        else if (lua_isnumber(s, 2))
        {
            const float f = static_cast<float>(lua_tonumber(s, 2));
            v = Vector3(f, f, f);
        }
        else if (!LuaValue<Vector3>::Get(s, 2, v))
        {
            return luaL_error(s, "cannot create Vector3");
        }
    }
    else if (n == 2)
        v = Vector3(Number(s, 2), Number(s, 3), 0);
    else if (n >= 3)
        v = Vector3(Number(s, 2), Number(s, 3), Number(s, 4));
    return PushValue(s, v);
}

// ---- Vector4 -----------------------------------------------------------------------------------

Vector4 CheckV4(lua_State* s, int i)
{
    return LuaValue<Vector4>::Check(s, i);
}

int V4GetXYZ(lua_State* s)
{
    const Vector4 v = CheckV4(s, 1);
    return PushValue(s, Vector3(v.x, v.y, v.z));
}
int V4GetX(lua_State* s) { return PushNumber(s, CheckV4(s, 1).x); }
int V4GetY(lua_State* s) { return PushNumber(s, CheckV4(s, 1).y); }
int V4GetZ(lua_State* s) { return PushNumber(s, CheckV4(s, 1).z); }
int V4GetW(lua_State* s) { return PushNumber(s, CheckV4(s, 1).w); }
int V4GetLength(lua_State* s)
{
    const Vector4 v = CheckV4(s, 1);
    return PushNumber(s, std::sqrt(Dot(v, v)));
}
int V4GetLengthSqr(lua_State* s)
{
    const Vector4 v = CheckV4(s, 1);
    return PushNumber(s, Dot(v, v));
}
int V4Add(lua_State* s) { return PushValue(s, Add(CheckV4(s, 1), CheckV4(s, 2))); }
int V4Sub(lua_State* s) { return PushValue(s, Sub(CheckV4(s, 1), CheckV4(s, 2))); }
int V4Scale(lua_State* s)
{
    if (lua_isnumber(s, 1))
    {
        const float f = static_cast<float>(lua_tonumber(s, 1));
        return PushValue(s, Scale(CheckV4(s, 2), f));
    }
    const Vector4 v = CheckV4(s, 1);
    return PushValue(s, Scale(v, Number(s, 2)));
}
int V4Unm(lua_State* s)
{
    const Vector4 v = CheckV4(s, 1);
    return PushValue(s, Vector4(0.0f - v.x, 0.0f - v.y, 0.0f - v.z, 0.0f - v.w));
}
int V4Dot(lua_State* s) { return PushNumber(s, Dot(CheckV4(s, 1), CheckV4(s, 2))); }
int V4Normalize(lua_State* s) { return PushValue(s, Normalize(CheckV4(s, 1))); }
int V4ToString(lua_State* s)
{
    const Vector4 v = CheckV4(s, 1);
    return PushText<512>(s, "%f %f %f %f", double(v.x), double(v.y), double(v.z), double(v.w));
}
int V4New(lua_State* s)
{
    const int n = lua_gettop(s) - 1;
    Vector4 v;
    if (n == 1)
    {
        if (lua_istable(s, 2))
        {
            static const char* const kFields[] = {"x", "y", "z", "w"};
            float c[4];
            TableComponents(s, 2, 4, kFields, c);
            v = Vector4(c[0], c[1], c[2], c[3]);
        }
        else if (lua_isnumber(s, 2))
        {
            const float f = static_cast<float>(lua_tonumber(s, 2));
            v = Vector4(f, f, f, f);
        }
        else if (!LuaValue<Vector4>::Get(s, 2, v))
        {
            return luaL_error(s, "cannot create Vector4");
        }
    }
    else if (n == 2)
    {
        Vector3 xyz;
        if (LuaValue<Vector3>::Get(s, 2, xyz))
            v = Vector4(xyz.x, xyz.y, xyz.z, static_cast<float>(lua_tonumber(s, 3)));
        else
            v = Vector4(Number(s, 2), Number(s, 3), 0, 0);
    }
    else if (n == 3)
        v = Vector4(Number(s, 2), Number(s, 3), Number(s, 4), 0);
    else if (n >= 4)
        v = Vector4(Number(s, 2), Number(s, 3), Number(s, 4), Number(s, 5));
    return PushValue(s, v);
}

// ---- Quat --------------------------------------------------------------------------------------

Quat CheckQ(lua_State* s, int i)
{
    return LuaValue<Quat>::Check(s, i);
}

int QMul(lua_State* s)
{
    if (lua_isnumber(s, 1))
    {
        const float f = static_cast<float>(lua_tonumber(s, 1));
        const Quat q = CheckQ(s, 2);
        return PushValue(s, Quat(f * q.x, f * q.y, f * q.z, f * q.w));
    }
    if (lua_isnumber(s, 2))
    {
        const Quat q = CheckQ(s, 1);
        const float f = static_cast<float>(lua_tonumber(s, 2));
        return PushValue(s, Quat(q.x * f, q.y * f, q.z * f, q.w * f));
    }
    return PushValue(s, QuatProduct(CheckQ(s, 1), CheckQ(s, 2)));
}
int QDiv(lua_State* s)
{
    const Quat q = CheckQ(s, 1);
    const float f = Number(s, 2);
    return PushValue(s, Quat(q.x / f, q.y / f, q.z / f, q.w / f));
}
int QRotate(lua_State* s) { return PushValue(s, impl::RotateByQuat(CheckQ(s, 1), CheckV3(s, 2))); }
int QNormalize(lua_State* s) { return PushValue(s, Normalize(CheckQ(s, 1))); }
int QToString(lua_State* s)
{
    const Quat q = CheckQ(s, 1);
    return PushText<512>(s, "%f %f %f %f", double(q.x), double(q.y), double(q.z), double(q.w));
}
int QIdentity(lua_State* s) { return PushValue(s, Quat()); }
int QGetX(lua_State* s) { return PushNumber(s, CheckQ(s, 1).x); }
int QGetY(lua_State* s) { return PushNumber(s, CheckQ(s, 1).y); }
int QGetZ(lua_State* s) { return PushNumber(s, CheckQ(s, 1).z); }
int QGetW(lua_State* s) { return PushNumber(s, CheckQ(s, 1).w); }
Quat AxisAngle(float angle, const Vector3& axis)
{
    float sine, cosine;
    impl::SinCos(angle * 0.5f, sine, cosine);
    return Quat(axis.x * sine, axis.y * sine, axis.z * sine, cosine);
}
int QRotation(lua_State* s)
{
    if (lua_isnumber(s, 1))
    {
        const float angle = static_cast<float>(lua_tonumber(s, 1));
        return PushValue(s, AxisAngle(angle, CheckV3(s, 2)));
    }
    const Vector3 from = CheckV3(s, 1);
    const Vector3 to = CheckV3(s, 2);
    const Vector3 sum = Add(from, to);
    if (Dot(sum, sum) < 1e-6f)
        return PushValue(s, Quat());
    const float f = 2.0f + 2.0f * Dot(from, to);
    const float g = impl::RefinedRsqrt(f);
    const Vector3 axis = Scale(Cross(from, to), g);
    return PushValue(s, Quat(axis.x, axis.y, axis.z, f * g * 0.5f));
}
int QRotationX(lua_State* s) { return PushValue(s, AxisAngle(Number(s, 1), Vector3(1, 0, 0))); }
int QRotationY(lua_State* s) { return PushValue(s, AxisAngle(Number(s, 1), Vector3(0, 1, 0))); }
int QRotationZ(lua_State* s) { return PushValue(s, AxisAngle(Number(s, 1), Vector3(0, 0, 1))); }
int QNew(lua_State* s)
{
    const int n = lua_gettop(s) - 1;
    Quat q;
    if (n == 1)
    {
        if (lua_istable(s, 2))
        {
            static const char* const kFields[] = {"x", "y", "z", "w"};
            float c[4];
            TableComponents(s, 2, 4, kFields, c);
            q = Quat(c[0], c[1], c[2], c[3]);
        }
        else if (lua_isnumber(s, 2))
        {
            const float f = static_cast<float>(lua_tonumber(s, 2));
            q = Quat(f, f, f, f);
        }
        else if (!LuaValue<Quat>::Get(s, 2, q))
        {
            return luaL_error(s, "cannot create Quat");
        }
    }
    else if (n == 2)
        q = Quat(Number(s, 2), Number(s, 3), 0, 1);
    else if (n == 3)
        q = Quat(Number(s, 2), Number(s, 3), Number(s, 4), 1);
    else if (n >= 4)
        q = Quat(Number(s, 2), Number(s, 3), Number(s, 4), Number(s, 5));
    return PushValue(s, q);
}

// ---- Matrix3 -----------------------------------------------------------------------------------

Matrix3 CheckM3(lua_State* s, int i)
{
    return LuaValue<Matrix3>::Check(s, i);
}

int M3GetCol0(lua_State* s) { return PushValue(s, CheckM3(s, 1).col[0]); }
int M3GetCol1(lua_State* s) { return PushValue(s, CheckM3(s, 1).col[1]); }
int M3GetCol2(lua_State* s) { return PushValue(s, CheckM3(s, 1).col[2]); }
int M3Add(lua_State* s)
{
    const Matrix3 a = CheckM3(s, 1), b = CheckM3(s, 2);
    return PushValue(s, Matrix3{{Add(a.col[0], b.col[0]), Add(a.col[1], b.col[1]), Add(a.col[2], b.col[2])}});
}
int M3Sub(lua_State* s)
{
    const Matrix3 a = CheckM3(s, 1), b = CheckM3(s, 2);
    return PushValue(s, Matrix3{{Sub(a.col[0], b.col[0]), Sub(a.col[1], b.col[1]), Sub(a.col[2], b.col[2])}});
}
int M3Mul(lua_State* s)
{
    const Matrix3 m = CheckM3(s, 1);
    Vector3 v;
    if (LuaValue<Vector3>::Get(s, 2, v))
        return PushValue(s, MulMV(m, v));
    return PushValue(s, MulMM(m, CheckM3(s, 2)));
}
int M3ToString(lua_State* s)
{
    const Matrix3 m = CheckM3(s, 1);
    return PushText<1152>(s, "%f %f %f\n%f %f %f\n%f %f %f", double(m.col[0].x), double(m.col[1].x),
                          double(m.col[2].x), double(m.col[0].y), double(m.col[1].y), double(m.col[2].y),
                          double(m.col[0].z), double(m.col[1].z), double(m.col[2].z));
}
int M3Identity(lua_State* s) { return PushValue(s, Matrix3::Identity()); }
int M3RotationX(lua_State* s) { return PushValue(s, RotationX3(Number(s, 1))); }
int M3RotationY(lua_State* s) { return PushValue(s, RotationY3(Number(s, 1))); }
int M3RotationZ(lua_State* s) { return PushValue(s, RotationZ3(Number(s, 1))); }
int M3Inverse(lua_State* s)
{
    const Matrix3 m = CheckM3(s, 1);
    const Vector3 t0 = Cross(m.col[1], m.col[2]);
    const Vector3 t1 = Cross(m.col[2], m.col[0]);
    const Vector3 t2 = Cross(m.col[0], m.col[1]);
    const float r = 1.0f / Dot(t2, m.col[2]);
    return PushValue(s, Matrix3{{Scale(Vector3(t0.x, t1.x, t2.x), r), Scale(Vector3(t0.y, t1.y, t2.y), r),
                                 Scale(Vector3(t0.z, t1.z, t2.z), r)}});
}
int M3New(lua_State* s)
{
    const int n = lua_gettop(s) - 1;
    Matrix3 m = Matrix3::Identity();
    if (n == 0)
        return PushValue(s, m);
    if (n == 1)
    {
        if (!lua_istable(s, 2))
            return luaL_error(s, "Matrix3 creation arg error");
        lua_getfield(s, 2, "col0");
        const bool hasColumns = !lua_isnil(s, -1);
        lua_pop(s, 1);
        if (!hasColumns)
            return luaL_error(s, "Matrix3 creation arg error");
        static const char* const kColumns[] = {"col0", "col1", "col2"};
        for (int c = 0; c < 3; ++c)
        {
            lua_getfield(s, 2, kColumns[c]);
            m.col[c] = CheckV3(s, -1);
            lua_pop(s, 1);
        }
        return PushValue(s, m);
    }
    if (n == 9)
    {
        for (int c = 0; c < 3; ++c)
            m.col[c] = Vector3(Number(s, 2 + c * 3), Number(s, 3 + c * 3), Number(s, 4 + c * 3));
        return PushValue(s, m);
    }
    return luaL_error(s, "Matrix3 creation arg error");
}

// ---- Matrix4 -----------------------------------------------------------------------------------

Matrix4 CheckM4(lua_State* s, int i)
{
    return LuaValue<Matrix4>::Check(s, i);
}

int M4GetCol0(lua_State* s) { return PushValue(s, CheckM4(s, 1).col[0]); }
int M4GetCol1(lua_State* s) { return PushValue(s, CheckM4(s, 1).col[1]); }
int M4GetCol2(lua_State* s) { return PushValue(s, CheckM4(s, 1).col[2]); }
int M4GetCol3(lua_State* s) { return PushValue(s, CheckM4(s, 1).col[3]); }
int M4Add(lua_State* s)
{
    const Matrix4 a = CheckM4(s, 1), b = CheckM4(s, 2);
    Matrix4 m;
    for (int c = 0; c < 4; ++c)
        m.col[c] = Add(a.col[c], b.col[c]);
    return PushValue(s, m);
}
int M4Sub(lua_State* s)
{
    const Matrix4 a = CheckM4(s, 1), b = CheckM4(s, 2);
    Matrix4 m;
    for (int c = 0; c < 4; ++c)
        m.col[c] = Sub(a.col[c], b.col[c]);
    return PushValue(s, m);
}
int M4Mul(lua_State* s)
{
    const Matrix4 m = CheckM4(s, 1);
    Vector4 v;
    if (LuaValue<Vector4>::Get(s, 2, v))
        return PushValue(s, MulMV(m, v));
    return PushValue(s, MulMM(m, CheckM4(s, 2)));
}
int M4GetTranslation(lua_State* s)
{
    const Matrix4 m = CheckM4(s, 1);
    return PushValue(s, Vector3(m.col[3].x, m.col[3].y, m.col[3].z));
}
int M4Translate(lua_State* s)
{
    Matrix4 m = CheckM4(s, 1);
    const Vector3 v = CheckV3(s, 2);
    m.col[3] = Vector4(v.x, v.y, v.z, m.col[3].w);
    return PushValue(s, m);
}
int M4ToString(lua_State* s)
{
    const Matrix4 m = CheckM4(s, 1);
    return PushText<2048>(
        s, "%f %f %f %f\n%f %f %f %f\n%f %f %f %f\n%f %f %f %f", double(m.col[0].x), double(m.col[1].x),
        double(m.col[2].x), double(m.col[3].x), double(m.col[0].y), double(m.col[1].y), double(m.col[2].y),
        double(m.col[3].y), double(m.col[0].z), double(m.col[1].z), double(m.col[2].z), double(m.col[3].z),
        double(m.col[0].w), double(m.col[1].w), double(m.col[2].w), double(m.col[3].w));
}
int M4Identity(lua_State* s) { return PushValue(s, Matrix4::Identity()); }
int M4Translation(lua_State* s) { return PushValue(s, From3(Matrix3::Identity(), CheckV3(s, 1))); }
int M4RotationX(lua_State* s) { return PushValue(s, From3(RotationX3(Number(s, 1)), Vector3())); }
int M4RotationY(lua_State* s) { return PushValue(s, From3(RotationY3(Number(s, 1)), Vector3())); }
int M4RotationZ(lua_State* s) { return PushValue(s, From3(RotationZ3(Number(s, 1)), Vector3())); }
int M4RotationZYX(lua_State* s)
{
    const Vector3 v = CheckV3(s, 1);
    float sx, cx, sy, cy, sz, cz;
    impl::SinCos(v.x, sx, cx);
    impl::SinCos(v.y, sy, cy);
    impl::SinCos(v.z, sz, cz);
    Matrix4 m;
    m.col[0] = Vector4(cz * cy, sz * cy, -sy, 0);
    m.col[1] = Vector4(cz * sy * sx - sz * cx, sz * sy * sx + cz * cx, cy * sx, 0);
    m.col[2] = Vector4(cz * sy * cx + sz * sx, sz * sy * cx - cz * sx, cy * cx, 0);
    m.col[3] = Vector4(0, 0, 0, 1);
    return PushValue(s, m);
}
int M4Rotation(lua_State* s)
{
    return PushValue(s, From3(impl::RotationOfQuat(Normalize(CheckQ(s, 1))), Vector3()));
}
int M4RotTranslation(lua_State* s)
{
    const Quat q = CheckQ(s, 1);
    const Vector3 t = CheckV3(s, 2);
    return PushValue(s, From3(impl::RotationOfQuat(Normalize(q)), t));
}
int M4Scale(lua_State* s)
{
    const Vector3 v = CheckV3(s, 1);
    return PushValue(s, Matrix4{{Vector4(v.x, 0, 0, 0), Vector4(0, v.y, 0, 0), Vector4(0, 0, v.z, 0),
                                 Vector4(0, 0, 0, 1)}});
}
int M4Inverse(lua_State* s) { return PushValue(s, impl::InverseOf(CheckM4(s, 1))); }
int M4New(lua_State* s)
{
    const int n = lua_gettop(s) - 1;
    Matrix4 m = Matrix4::Identity();
    if (n == 0)
        return PushValue(s, m);
    if (n == 1)
    {
        if (!lua_istable(s, 2))
            return luaL_error(s, "Matrix4 creation arg error");
        lua_getfield(s, 2, "col0");
        const bool hasColumns = !lua_isnil(s, -1);
        lua_pop(s, 1);
        if (!hasColumns)
            return luaL_error(s, "Matrix4 creation arg error");
        static const char* const kColumns[] = {"col0", "col1", "col2", "col3"};
        for (int c = 0; c < 4; ++c)
        {
            lua_getfield(s, 2, kColumns[c]);
            m.col[c] = CheckV4(s, -1);
            lua_pop(s, 1);
        }
        return PushValue(s, m);
    }
    if (n == 2)
    {
        Quat q;
        Vector3 t;
        if (!LuaValue<Quat>::Get(s, 2, q) || !LuaValue<Vector3>::Get(s, 3, t))
            return luaL_error(s, "Matrix4 creation arg error");
        return PushValue(s, From3(impl::RotationOfQuat(q), t));
    }
    if (n == 16)
    {
        for (int c = 0; c < 4; ++c)
            m.col[c] = Vector4(Number(s, 2 + c * 4), Number(s, 3 + c * 4), Number(s, 4 + c * 4), Number(s, 5 + c * 4));
        return PushValue(s, m);
    }
    return luaL_error(s, "Matrix4 creation arg error");
}

// ---- WideVector3 -------------------------------------------------------------------------------

WideVector3 CheckW(lua_State* s, int i)
{
    return LuaValue<WideVector3>::Check(s, i);
}

int WGetVector3(lua_State* s)
{
    const WideVector3 w = CheckW(s, 1);
    return PushValue(s, Vector3(static_cast<float>(w.x_offset) * WideVector3::kBlockSize + w.x, w.y,
                                static_cast<float>(w.z_offset) * WideVector3::kBlockSize + w.z));
}
int WToString(lua_State* s)
{
    const WideVector3 w = CheckW(s, 1);
    return PushText<1024>(s, "%f %f %f - %d %d", double(w.x), double(w.y), double(w.z), int(w.x_offset),
                          int(w.z_offset));
}
int WZero(lua_State* s) { return PushValue(s, WideVector3()); }
std::int16_t Cell(lua_State* s, int index)
{
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(luaL_checkinteger(s, index) & 0xFFFF));
}
int WNew(lua_State* s)
{
    const int n = lua_gettop(s) - 1;
    WideVector3 w;
    if (n == 1)
    {
        if (!LuaValue<WideVector3>::Get(s, 2, w))
        {
            const float v = Number(s, 2);
            w = WideVector3::FromAbsolute(v, v, v);
        }
    }
    else if (n == 2)
        w = WideVector3::FromAbsolute(Number(s, 2), Number(s, 3), 0.0f);
    else if (n >= 3)
    {
        w = WideVector3(Number(s, 2), Number(s, 3), Number(s, 4), 0, 0);
        if (n >= 4)
            w.x_offset = Cell(s, 5);
        if (n >= 6)
            w.z_offset = Cell(s, 7);
    }
    return PushValue(s, w);
}

// ---- Registration ------------------------------------------------------------------------------

const luaL_Reg kColorMeta[] = {{"GetR", ColorGetR},     {"GetG", ColorGetG},         {"GetB", ColorGetB},
                               {"GetA", ColorGetA},     {"__add", ColorAdd},         {"__sub", ColorSub},
                               {"__mul", ColorScale},   {"__tostring", ColorToString}, {nullptr, nullptr}};
const luaL_Reg kColorStatic[] = {{"Add", ColorAdd},           {"Sub", ColorSub},   {"Scale", ColorScale},
                                 {"ToString", ColorToString}, {"__call", ColorNew}, {nullptr, nullptr}};

const luaL_Reg kV3Meta[] = {{"GetX", V3GetX},         {"GetY", V3GetY},
                            {"GetZ", V3GetZ},         {"GetLength", V3GetLength},
                            {"GetLengthSqr", V3GetLengthSqr}, {"__add", V3Add},
                            {"__sub", V3Sub},         {"__mul", V3Scale},
                            {"__unm", V3Unm},         {"Dot", V3Dot},
                            {"Cross", V3Cross},       {"Normalize", V3Normalize},
                            {"__tostring", V3ToString}, {nullptr, nullptr}};
const luaL_Reg kV3Static[] = {{"Add", V3Add},     {"Sub", V3Sub},           {"Scale", V3Scale},
                              {"Dot", V3Dot},     {"Cross", V3Cross},       {"Normalize", V3Normalize},
                              {"ToString", V3ToString}, {"__call", V3New}, {nullptr, nullptr}};

const luaL_Reg kV4Meta[] = {{"GetXYZ", V4GetXYZ},     {"GetX", V4GetX},
                            {"GetY", V4GetY},         {"GetZ", V4GetZ},
                            {"GetW", V4GetW},         {"GetLength", V4GetLength},
                            {"GetLengthSqr", V4GetLengthSqr}, {"__add", V4Add},
                            {"__sub", V4Sub},         {"__mul", V4Scale},
                            {"__unm", V4Unm},         {"Dot", V4Dot},
                            {"Normalize", V4Normalize}, {"__tostring", V4ToString},
                            {nullptr, nullptr}};
const luaL_Reg kV4Static[] = {{"Add", V4Add},     {"Sub", V4Sub},           {"Scale", V4Scale},
                              {"Dot", V4Dot},     {"Normalize", V4Normalize}, {"ToString", V4ToString},
                              {"__call", V4New},  {nullptr, nullptr}};

const luaL_Reg kQMeta[] = {{"__mul", QMul},         {"__div", QDiv},           {"Rotate", QRotate},
                           {"Normalize", QNormalize}, {"__tostring", QToString}, {nullptr, nullptr}};
const luaL_Reg kQStatic[] = {{"Normalize", QNormalize}, {"ToString", QToString},   {"Identity", QIdentity},
                             {"GetX", QGetX},           {"GetY", QGetY},           {"GetZ", QGetZ},
                             {"GetW", QGetW},           {"Rotation", QRotation},   {"RotationX", QRotationX},
                             {"RotationY", QRotationY}, {"RotationZ", QRotationZ}, {"__call", QNew},
                             {nullptr, nullptr}};

const luaL_Reg kM3Meta[] = {{"GetCol0", M3GetCol0}, {"GetCol1", M3GetCol1},     {"GetCol2", M3GetCol2},
                            {"__add", M3Add},       {"__sub", M3Sub},           {"__mul", M3Mul},
                            {"__tostring", M3ToString}, {nullptr, nullptr}};
const luaL_Reg kM3Static[] = {{"ToString", M3ToString},   {"Identity", M3Identity},   {"RotationX", M3RotationX},
                              {"RotationY", M3RotationY}, {"RotationZ", M3RotationZ}, {"Inverse", M3Inverse},
                              {"__call", M3New},          {nullptr, nullptr}};

const luaL_Reg kM4Meta[] = {{"GetCol0", M4GetCol0},       {"GetCol1", M4GetCol1},     {"GetCol2", M4GetCol2},
                            {"GetCol3", M4GetCol3},       {"__add", M4Add},           {"__sub", M4Sub},
                            {"__mul", M4Mul},             {"GetTranslation", M4GetTranslation},
                            {"Translate", M4Translate},   {"__tostring", M4ToString}, {nullptr, nullptr}};
const luaL_Reg kM4Static[] = {{"ToString", M4ToString},       {"Identity", M4Identity},
                              {"Translation", M4Translation}, {"RotationX", M4RotationX},
                              {"RotationY", M4RotationY},     {"RotationZ", M4RotationZ},
                              {"RotationZYX", M4RotationZYX}, {"Rotation", M4Rotation},
                              {"RotTranslation", M4RotTranslation}, {"Scale", M4Scale},
                              {"Inverse", M4Inverse},         {"__call", M4New},
                              {nullptr, nullptr}};

const luaL_Reg kWMeta[] = {{"GetVector3", WGetVector3}, {"__tostring", WToString}, {nullptr, nullptr}};
const luaL_Reg kWStatic[] = {{"ToString", WToString}, {"Zero", WZero}, {"__call", WNew}, {nullptr, nullptr}};

void RegisterType(lua_State* state, const char* metatableName, const char* globalName, const luaL_Reg* instance,
                  const luaL_Reg* statics)
{
    luaL_newmetatable(state, metatableName);
    lua_pushvalue(state, -1);
    lua_setfield(state, -2, "__index");
    RegisterScriptLibrary(state, nullptr, instance);
    lua_pop(state, 1);
    RegisterScriptLibrary(state, globalName, statics);
    lua_pushvalue(state, -1);
    lua_setmetatable(state, -2);
}
} // namespace

namespace impl
{
int OpenLuaVectorTypes(lua_State* state)
{
    RegisterType(state, LuaValueName<Vector3>::Get(), "Vector3", kV3Meta, kV3Static);
    RegisterType(state, LuaValueName<Vector4>::Get(), "Vector4", kV4Meta, kV4Static);
    RegisterType(state, LuaValueName<Quat>::Get(), "Quat", kQMeta, kQStatic);
    RegisterType(state, LuaValueName<Matrix3>::Get(), "Matrix3", kM3Meta, kM3Static);
    RegisterType(state, LuaValueName<Matrix4>::Get(), "Matrix4", kM4Meta, kM4Static);
    RegisterType(state, LuaValueName<WideVector3>::Get(), "WideVector3", kWMeta, kWStatic);
    return 1;
}

int OpenLuaColor(lua_State* state)
{
    RegisterType(state, LuaValueName<Color>::Get(), "Color", kColorMeta, kColorStatic);
    return 1;
}
} // namespace impl
} // namespace zeb
