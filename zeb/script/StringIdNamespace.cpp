#include "zeb/script/StringIdNamespace.h"

#include "zeb/kernel/stream/StringIdScript.h"
#include "zeb/script/LuaExtBind.h"

#include <lua.hpp>

namespace zeb
{
namespace
{
// The number and the text of the call, whichever order they came in; false for any other pair.
bool NumberAndText(LuaExtBind::Context* context, double& number, const char*& text, std::size_t& length)
{
    static const int kNumberFirst[] = {0, LUA_TNUMBER, LUA_TSTRING};
    static const int kTextFirst[] = {0, LUA_TSTRING, LUA_TNUMBER};
    int numberIndex = 0;
    if (context->CheckArgTypes(3, kNumberFirst))
        numberIndex = 1;
    else if (context->CheckArgTypes(3, kTextFirst))
        numberIndex = 2;
    else
        return false;
    const int textIndex = 3 - numberIndex;
    number = context->GetNumber(numberIndex);
    text = lua_tolstring(context->state, textIndex, &length);
    return text != nullptr;
}

// Pushes the comparison of the call's number and text; nothing for any other pair of arguments.
template <bool (*Compare)(double, const char*, std::size_t)> void CompareNumberAndText(LuaExtBind::Context* context)
{
    double number = 0.0;
    const char* text = nullptr;
    std::size_t length = 0;
    if (NumberAndText(context, number, text, length))
        context->PushBoolean(Compare(number, text, length));
}
} // namespace

void OpenScriptStringId(lua_State* state)
{
    LuaExtBind::Namespace* builder = LuaExtBind::OpenNamespace(state, script::kStringIdTableName);
    if (builder != nullptr)
    {
        LuaExtBind::AddFunction(builder, "IsEqual", CompareNumberAndText<script::StringIdIsEqual>);
        LuaExtBind::AddFunction(builder, "IsEqual32", CompareNumberAndText<script::StringIdIsEqual32>);
        LuaExtBind::AddConstant(builder, "Null", static_cast<double>(script::kStringIdNull));
    }
    LuaExtBind::CloseAll();
}
} // namespace zeb
