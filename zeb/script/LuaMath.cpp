#include "zeb/script/LuaMath.h"

#include "zeb/reflection/value/FloatFunctions.h"
#include "zeb/script/LuaState.h"

#include <lua.hpp>

#include <cmath>

namespace zeb::impl
{
namespace
{
constexpr float kPi = 3.14159265358979323846f;
constexpr float kDegreeToRadian = kPi / 180.0f;
constexpr double kRadianToDegree = 180.0 / static_cast<double>(kPi);
constexpr float kRsqrtLimit = 1e30f;

float Arg(lua_State* state, int index)
{
    return static_cast<float>(luaL_checknumber(state, index));
}

int Push(lua_State* state, double value)
{
    lua_pushnumber(state, static_cast<double>(static_cast<float>(value)));
    return 1;
}

template <double (*F)(double)> int Unary(lua_State* state)
{
    return Push(state, F(static_cast<double>(Arg(state, 1))));
}

double Sin(double x) { return std::sin(x); }
double Cos(double x) { return std::cos(x); }
double Tan(double x) { return std::tan(x); }
double Abs(double x) { return std::fabs(x); }
double Asin(double x) { return std::asin(x); }
double Acos(double x) { return std::acos(x); }
double Atan(double x) { return std::atan(x); }
double Exp(double x) { return std::exp(x); }
double Floor(double x) { return std::floor(x); }
double Ceil(double x) { return std::ceil(x); }
double Log(double x) { return std::log(x); }
double Sqrt(double x) { return std::sqrt(x); }

int Atan2(lua_State* state)
{
    const float x = Arg(state, 2);
    const float y = Arg(state, 1);
    return Push(state, std::atan2(static_cast<double>(y), static_cast<double>(x)));
}

int Mod(lua_State* state)
{
    const float b = Arg(state, 2);
    const float a = Arg(state, 1);
    return Push(state, std::fmod(static_cast<double>(a), static_cast<double>(b)));
}

int Pow(lua_State* state)
{
    const float exponent = Arg(state, 2);
    const float base = Arg(state, 1);
    return Push(state, std::pow(static_cast<double>(base), static_cast<double>(exponent)));
}

int Rsqrt(lua_State* state)
{
    const float s = static_cast<float>(std::sqrt(static_cast<double>(Arg(state, 1))));
    // Not-a-number fails the comparison too: the result is never infinite nor not-a-number.
    const float result = s > 0.0f ? static_cast<float>(1.0f / s) : kRsqrtLimit;
    lua_pushnumber(state, static_cast<double>(result));
    return 1;
}

int Saturate(lua_State* state)
{
    return Push(state, math::Saturate(Arg(state, 1)));
}

int FRnd(lua_State* state)
{
    return Push(state, math::RandomFloat());
}

int DegreeToRadian(lua_State* state)
{
    lua_pushnumber(state, luaL_checknumber(state, 1) * static_cast<double>(kDegreeToRadian));
    return 1;
}

int RadianToDegree(lua_State* state)
{
    lua_pushnumber(state, luaL_checknumber(state, 1) * kRadianToDegree);
    return 1;
}

int Min(lua_State* state)
{
    const int n = lua_gettop(state);
    float a = Arg(state, 1);
    for (int i = 2; i <= n; ++i)
    {
        const float b = Arg(state, i);
        if (!(static_cast<float>(b - a) >= 0.0f))
            a = b;
    }
    return Push(state, a);
}

int Max(lua_State* state)
{
    const int n = lua_gettop(state);
    float a = Arg(state, 1);
    for (int i = 2; i <= n; ++i)
    {
        const float b = Arg(state, i);
        if (!(static_cast<float>(a - b) >= 0.0f))
            a = b;
    }
    return Push(state, a);
}

int Clamp(lua_State* state)
{
    const float max = Arg(state, 3);
    const float min = Arg(state, 2);
    const float x = Arg(state, 1);
    return Push(state, math::Clamp(x, min, max));
}

int NormalizeRadian(lua_State* state)
{
    return Push(state, math::NormalizeRadian(Arg(state, 1)));
}

const luaL_Reg kFunctions[] = {
    {"Sin", Unary<Sin>},
    {"Cos", Unary<Cos>},
    {"Tan", Unary<Tan>},
    {"Absf", Unary<Abs>},
    {"Asin", Unary<Asin>},
    {"Acos", Unary<Acos>},
    {"Atan2", Atan2},
    {"Atan", Unary<Atan>},
    {"Exp", Unary<Exp>},
    {"Floor", Unary<Floor>},
    {"Ceil", Unary<Ceil>},
    {"Mod", Mod},
    {"Log", Unary<Log>},
    {"Pow", Pow},
    {"Sqrt", Unary<Sqrt>},
    {"Rsqrt", Rsqrt},
    {"Saturate", Saturate},
    {"FRnd", FRnd},
    {"DegreeToRadian", DegreeToRadian},
    {"RadianToDegree", RadianToDegree},
    {"Min", Min},
    {"Max", Max},
    {"Clamp", Clamp},
    {"NormalizeRadian", NormalizeRadian},
    {nullptr, nullptr},
};
} // namespace

int OpenLuaMathLibrary(lua_State* state)
{
    RegisterScriptLibrary(state, "zebmath", kFunctions);
    lua_pushnumber(state, static_cast<double>(kPi));
    lua_setfield(state, -2, "PI");
    return 1;
}

void LoadLuaMathLibrary(lua_State* state)
{
    lua_pushcclosure(state, OpenLuaMathLibrary, 0);
    lua_pushstring(state, "zebmath");
    lua_call(state, 1, 0);
}
} // namespace zeb::impl
