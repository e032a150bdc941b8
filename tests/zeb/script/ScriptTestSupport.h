#pragma once
// The engine's script state for a test, and helpers that run script text in it.
#include "zeb/kernel/module/DebugTrace.h"
#include "zeb/script/LuaState.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <mutex>
#include <string>
#include <vector>

namespace zebtest
{
// Runs a chunk with the debug support off; "" on success, else the error message. The chunk's
// results are left on the stack when `keepResults` is set. Holds the script lock, as every engine
// caller does: the core framework's collector thread steps the same state.
inline std::string RunLua(lua_State* state, const std::string& code, bool keepResults = false)
{
    zeb::ScriptScope lock(false, false);
    zeb::ExtensionDebugScope off(state, false);
    const int top = lua_gettop(state);
    if (luaL_loadbuffer(state, code.data(), code.size(), "=test") != 0 ||
        lua_pcall(state, 0, keepResults ? LUA_MULTRET : 0, 0) != 0)
    {
        std::string message = lua_tostring(state, -1) != nullptr ? lua_tostring(state, -1) : "(error)";
        lua_settop(state, top);
        return message.empty() ? "(empty error)" : message;
    }
    if (!keepResults)
        lua_settop(state, top);
    return "";
}

// The value of an expression as text (tostring), or "error: <message>".
inline std::string Eval(lua_State* state, const std::string& expression)
{
    zeb::ScriptScope lock(false, false);
    const int top = lua_gettop(state);
    const std::string error = RunLua(state, "return tostring(" + expression + ")", true);
    if (!error.empty())
        return "error: " + error;
    std::string text = lua_tostring(state, -1) != nullptr ? lua_tostring(state, -1) : "";
    lua_settop(state, top);
    return text;
}

inline double EvalNumber(lua_State* state, const std::string& expression)
{
    zeb::ScriptScope lock(false, false);
    const int top = lua_gettop(state);
    const std::string error = RunLua(state, "return " + expression, true);
    EXPECT_EQ(error, "") << expression;
    const double value = error.empty() ? lua_tonumber(state, -1) : 0.0;
    lua_settop(state, top);
    return value;
}

// Whether the message contains the text (error messages carry a position prefix).
inline bool Contains(const std::string& message, const std::string& text)
{
    return message.find(text) != std::string::npos;
}

// Creates the engine's script state for the test and destroys it after.
class ScriptStateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(zeb::CreateScriptStates());
        state = zeb::GetScriptState(0)->GetState();
    }
    void TearDown() override { zeb::DestroyScriptStates(); }

    std::string Run(const std::string& code) { return RunLua(state, code); }
    std::string Eval(const std::string& expression) { return zebtest::Eval(state, expression); }
    double Number(const std::string& expression) { return EvalNumber(state, expression); }

    lua_State* state = nullptr;
};

// Collects the lines of the engine log (the debug trace) while it lives.
class LogCapture
{
public:
    LogCapture() { m_previous = zeb::SetDebugTraceSink(&LogCapture::Sink, this, &m_previousUser); }
    ~LogCapture() { zeb::SetDebugTraceSink(m_previous, m_previousUser); }

    std::string Text()
    {
        std::lock_guard<std::mutex> hold(m_lock);
        return m_text;
    }

private:
    static void Sink(const char* text, void* user)
    {
        auto* self = static_cast<LogCapture*>(user);
        std::lock_guard<std::mutex> hold(self->m_lock);
        self->m_text += text;
    }

    std::mutex m_lock;
    std::string m_text;
    zeb::DebugTraceSink m_previous = nullptr;
    void* m_previousUser = nullptr;
};
} // namespace zebtest
