// The parameter-string parser: typed rows, quoting, argument style and its error codes.
#include "sdk/win_lib/ozv2/ozv-parse-param.h"

#include "sdk/win_lib/ozv2/OzvTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

struct Seen
{
    std::vector<std::string> events;
};

int OnBool(void* user, uint32_t arg, int value)
{
    static_cast<Seen*>(user)->events.push_back(std::to_string(arg) + "=" + (value ? "true" : "false"));
    return 1;
}

int OnString(void* user, uint32_t, const char* value)
{
    static_cast<Seen*>(user)->events.push_back(std::string("s=") + value);
    return 1;
}

int OnFlag(void* user, uint32_t)
{
    static_cast<Seen*>(user)->events.push_back("flag");
    return 1;
}

int OnInt64(void* user, uint32_t, int64_t value)
{
    static_cast<Seen*>(user)->events.push_back("i64=" + std::to_string(value));
    return 1;
}

int Reject(void*, uint32_t, int32_t)
{
    return 0;
}

int OnDefault(void* user, const char* name, const char* value)
{
    static_cast<Seen*>(user)->events.push_back(std::string("default ") + name + "=" + (value ? value : "(null)"));
    return 1;
}

const ozv_param_entry kTable[] = {
    {"posix", reinterpret_cast<void (*)(void)>(OnBool), OZV_PARAM_BOOL, 1},
    {"vf", reinterpret_cast<void (*)(void)>(OnBool), OZV_PARAM_BOOL, 2},
    {"name", reinterpret_cast<void (*)(void)>(OnString), OZV_PARAM_STRING, 0},
    {"sync", reinterpret_cast<void (*)(void)>(OnFlag), OZV_PARAM_FLAG, 0},
    {"size", reinterpret_cast<void (*)(void)>(OnInt64), OZV_PARAM_INT64, 0},
    {"never", reinterpret_cast<void (*)(void)>(Reject), OZV_PARAM_INT, 0},
    {nullptr, nullptr, 0, 0},
};

int32_t Parse(const char* text, Seen* seen, const ozv_param_desc* desc = nullptr)
{
    static const ozv_param_desc kDesc = {nullptr, 64, ",", nullptr};
    const char* argv[1] = {text};
    return ozv_parse_param(kTable, desc != nullptr ? desc : &kDesc, seen, 1, argv);
}

TEST(Param, TypedValues)
{
    Seen s;
    EXPECT_EQ(Parse("posix=1,vf=0", &s), 2);
    EXPECT_EQ(s.events, (std::vector<std::string>{"1=true", "2=false"}));
    Seen t;
    EXPECT_EQ(Parse("  posix = 1 , vf= 0 ", &t), 2);
    EXPECT_EQ(t.events, s.events);
    Seen u;
    EXPECT_EQ(Parse("posix=0x10,size=0x100000000,sync", &u), 3);
    EXPECT_EQ(u.events, (std::vector<std::string>{"1=true", "i64=4294967296", "flag"}));
}

TEST(Param, Errors)
{
    const int32_t kSyntax = static_cast<int32_t>(0x800A2400);
    const int32_t kValue = static_cast<int32_t>(0x800A2402);
    Seen s;
    EXPECT_EQ(Parse("posix", &s), kSyntax);
    EXPECT_EQ(Parse("posix=", &s), kSyntax);
    EXPECT_EQ(Parse("posix=1x", &s), kValue);
    EXPECT_EQ(Parse("sync=1", &s), kSyntax);
    EXPECT_EQ(Parse("posix=1 vf=0", &s), kSyntax);
    EXPECT_EQ(Parse("na\"me=1", &s), kSyntax);
    EXPECT_EQ(Parse("name=\"open", &s), kSyntax);
    EXPECT_EQ(Parse("never=3", &s), kValue);
    EXPECT_EQ(Parse("p\x01=1", &s), kSyntax);
    EXPECT_EQ(ozv_parse_param(nullptr, nullptr, nullptr, 0, nullptr), static_cast<int32_t>(0x800A0016));
    const ozv_param_desc small = {nullptr, 4, ",", nullptr};
    EXPECT_EQ(Parse("name=abcdefghijklmnopqrstuvwxyz", &s, &small), static_cast<int32_t>(0x800A2403));
}

TEST(Param, QuotingAndUnknownNames)
{
    Seen s;
    EXPECT_EQ(Parse("name=\"a,b \\\"c\\\"\"", &s), 1);
    EXPECT_EQ(s.events, std::vector<std::string>{"s=a,b \"c\""});
    Seen t;
    EXPECT_EQ(Parse("other=5,posix=1", &t), 1);
    EXPECT_EQ(t.events, std::vector<std::string>{"1=true"});
    Seen u;
    const ozv_param_desc with_default = {OnDefault, 64, ",", nullptr};
    EXPECT_EQ(Parse("other=5,bare,posix=1", &u, &with_default), 3);
    EXPECT_EQ(u.events, (std::vector<std::string>{"default other=5", "default bare=(null)", "1=true"}));
    Seen v;
    EXPECT_EQ(Parse("", &v), 0);
    EXPECT_EQ(Parse(" ,, , ", &v), 0);
}

TEST(Param, ArgumentStyle)
{
    static const ozv_param_desc kDesc = {nullptr, 64, "", nullptr};
    Seen s;
    const char* argv[] = {"posix", "1", "sync", "name", "xy"};
    EXPECT_EQ(ozv_parse_param(kTable, &kDesc, &s, 5, argv), 3);
    EXPECT_EQ(s.events, (std::vector<std::string>{"1=true", "flag", "s=xy"}));
    Seen t;
    EXPECT_EQ(ozv_parse_param(kTable, &kDesc, &t, 0, argv), 0);
}

} // namespace

namespace
{
TEST(Param, TextAfterAValueNeedsASeparator)
{
    static const ozv_param_desc kDesc = {nullptr, 64, "", nullptr};
    Seen s;
    const char* argv[] = {"name", "x y"};
    EXPECT_EQ(ozv_parse_param(kTable, &kDesc, &s, 2, argv), static_cast<int32_t>(0x800A2400));
}
} // namespace
