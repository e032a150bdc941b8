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

void IsEqual(LuaExtBind::Context* context)
{
    double number = 0.0;
    const char* text = nullptr;
    std::size_t length = 0;
    if (NumberAndText(context, number, text, length))
        context->PushBoolean(script::StringIdIsEqual(number, text, length));
}

void IsEqual32(LuaExtBind::Context* context)
{
    double number = 0.0;
    const char* text = nullptr;
    std::size_t length = 0;
    if (NumberAndText(context, number, text, length))
        context->PushBoolean(script::StringIdIsEqual32(number, text, length));
}
} // namespace

void OpenScriptStringId(lua_State* state)
{
    LuaExtBind::Namespace* builder = LuaExtBind::OpenNamespace(state, script::kStringIdTableName);
    if (builder != nullptr)
    {
        LuaExtBind::AddFunction(builder, "IsEqual", IsEqual);
        LuaExtBind::AddFunction(builder, "IsEqual32", IsEqual32);
        LuaExtBind::AddConstant(builder, "Null", static_cast<double>(script::kStringIdNull));
    }
    LuaExtBind::CloseAll();
}
} // namespace zeb
