// Truth values, rounded integers, text access and string references, radix digits and object
// texts of values.
#include "ValueTestSupport.h"

#include <string>

namespace
{
using namespace tfltest;

class ValueAccess : public ValueTest
{
};

TEST_F(ValueAccess, TruthValues)
{
    struct Case
    {
        const char* name;
        Maker make;
        int expected;
    };
    const Case cases[] = {
        {"undefined", Undefined(), 0},          {"NaN", Nan(), 0},
        {"false", Bool(false), 0},              {"integer 0", Integer(0), 0},
        {"uint 7", Uint(7), 1},                 {"s64 2^32", S64(std::int64_t{1} << 32), 1},
        {"float -0", Float(-0.0f), 0},          {"float NaN", Float(Bits(0x7FC00000u)), 1},
        {"double 0.5", Double(0.5), 1},         {"text 0", Text("0"), 1},
        {"text empty", Text(""), 0},            {"null text", Text(nullptr), 0},
        {"const empty", Const(TFL_CONST_EMPTY), 0}, {"const stop", Const(1088), 1},
        {"const own empty", Const(5, ""), 0},   {"+Infinity", Inf(1), 1},
        {"array index", Index(5), 0},           {"class base", Raw(TFL_VARIANT_CLASS_BASE, 0, 194), 0},
        {"activation", Raw(TFL_VARIANT_ACTIVATION, 0, 0), 1},
        {"null", Null(), 0},                    {"class value", Raw(TFL_VARIANT_POINTER, 194, 0), 1},
        {"String empty", Boxed(TFL_OBJ_STRING, Text("")), 0},
        {"Boolean false", Boxed(TFL_OBJ_BOOLEAN, Bool(false)), 0},
        {"Number 0", Boxed(TFL_OBJ_NUMBER, Integer(0)), 0},
        {"Number 2", Boxed(TFL_OBJ_NUMBER, Integer(2)), 1},
    };
    for (const Case& c : cases)
    {
        Value v;
        c.make(v.get());
        EXPECT_EQ(tfl_variant_to_boolean(v.get()) != 0, c.expected != 0) << c.name;
    }
}

TEST_F(ValueAccess, RoundedIntegers)
{
    struct Case
    {
        const char* name;
        Maker make;
        std::int32_t expected;
    };
    const Case cases[] = {
        {"float 2.5", Float(2.5f), 2},       {"float 3.5", Float(3.5f), 4},
        {"double -2.5", Double(-2.5), -2},   {"text 12abc", Text("12abc"), 0},
        {"text 7.5", Text("7.5"), 8},        {"text -12", Text("-12"), -12},
        {"s64 2^32+1", S64(4294967297), 1},  {"const _x", Const(256), 0},
        {"Number s64", Boxed(TFL_OBJ_NUMBER, S64(4294967298)), 2},
        {"Infinity", Inf(1), 0},
    };
    for (const Case& c : cases)
    {
        Value v;
        c.make(v.get());
        EXPECT_EQ(tfl_variant_to_int_rounded(v.get()), c.expected) << c.name;
    }
    Value bad;
    Raw(TFL_VARIANT_CATCH, 0, 0)(bad.get());
    EXPECT_EQ(tfl_variant_to_int_rounded(bad.get()), 0);
    EXPECT_TRUE(Logged("unknown variant type(14) to make s64."));
}

TEST_F(ValueAccess, TextsAndStringReferences)
{
    Value s, c, n;
    tfl_variant_set_string(s.get(), "hello");
    tfl_variant_set_const_string(c.get(), 1089, nullptr);
    tfl_variant_set_integer(n.get(), 42);
    EXPECT_STREQ(tfl_variant_get_text(s.get()), "hello");
    EXPECT_STREQ(tfl_variant_get_text(c.get()), "play");
    EXPECT_EQ(tfl_variant_get_text(n.get()), nullptr);
    tfl_string_ref ref{nullptr, 9, 7};
    tfl_variant_get_string_ref(c.get(), &ref);
    EXPECT_STREQ(ref.text, "play");
    EXPECT_EQ(ref.id, 1089);
    EXPECT_EQ(ref.flag, 0);

    alignas(4) char buffer[8];
    ref = {nullptr, 0, 0};
    tfl_variant_to_string_ref(n.get(), 2, &ref, buffer, sizeof buffer);
    EXPECT_EQ(ref.text, buffer);
    EXPECT_STREQ(buffer, "42");
    tfl_variant_to_string_ref(c.get(), 2, &ref, buffer, sizeof buffer);
    EXPECT_EQ(ref.id, 1089);
    EXPECT_EQ(ref.text, buffer) << "a constant without text leaves the text as it was";
    Value long_text;
    tfl_variant_set_string(long_text.get(), "longer than eight");
    tfl_variant_to_string_ref(long_text.get(), 2, &ref, buffer, sizeof buffer);
    EXPECT_STREQ(ref.text, "longer ");
    tfl_variant_to_string_ref_alloc(long_text.get(), 2, &ref, buffer, sizeof buffer);
    ASSERT_NE(ref.text, buffer);
    EXPECT_STREQ(ref.text, "longer than eight");
    tfl_free(const_cast<char*>(ref.text));
    tfl_variant_to_string_ref_alloc(c.get(), 2, &ref, buffer, sizeof buffer);
    EXPECT_EQ(ref.text, nullptr);
}

TEST_F(ValueAccess, RadixDigitsAndObjectTexts)
{
    struct Case
    {
        Maker make;
        int radix;
        const char* expected;
    };
    const Case cases[] = {
        {Integer(-255), 16, "-ff"},     {Double(16777217.0), 10, "16777216"}, {Integer(0), 2, "0"},
        {Uint(0xFFFFFFFFu), 36, "1z141z3"}, {S64(-5), 2, "-101"},            {Float(-7.9f), 10, "-7"},
        {Boxed(TFL_OBJ_NUMBER, Integer(10)), 8, "12"},
    };
    for (const Case& c : cases)
    {
        Value v;
        c.make(v.get());
        char* text = tfl_variant_to_string_with_radix(v.get(), nullptr, 0, c.radix);
        ASSERT_NE(text, nullptr);
        EXPECT_STREQ(text, c.expected);
        tfl_free(text);
    }
    Value s;
    tfl_variant_set_string(s.get(), "12");
    EXPECT_EQ(tfl_variant_to_string_with_radix(s.get(), nullptr, 0, 10), nullptr);
    Value big;
    tfl_variant_set_integer(big.get(), 123456789);
    alignas(4) char small[8];
    EXPECT_EQ(tfl_variant_to_string_with_radix(big.get(), small, sizeof small, 10), small);
    EXPECT_STREQ(small, "1234567");
    EXPECT_TRUE(Logged("tfl_variant_to_string_with_radix work size error(10/8)"));

    alignas(4) char text[64];
    Value mc;
    Raw(TFL_VARIANT_POINTER, 194, 0)(mc.get());
    EXPECT_EQ(tfl_variant_object_string(mc.get(), text, sizeof text), 0);
    EXPECT_STREQ(text, "[object MovieClip]");
    Value n;
    tfl_variant_set_integer(n.get(), 1);
    EXPECT_EQ(tfl_variant_object_string(n.get(), text, sizeof text), TFL_ERR_NOT_FOUND);
}

} // namespace
