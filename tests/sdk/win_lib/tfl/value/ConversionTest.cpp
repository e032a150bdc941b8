// Conversion tables of script values for both script generations: to integer, s64, float, double,
// numeric type, sign, the number judgements, conversion into a number value, and the text of values.
#include "ValueTestSupport.h"

#include <cmath>
#include <limits>

namespace
{
using namespace tfltest;

constexpr std::uint32_t kNanF = 0x7FC00000u;
constexpr std::uint64_t kNanD = 0x7FF8000000000000ull;
constexpr std::int64_t kS64NotANumber = static_cast<std::int64_t>(kNanD);

TEST(TextTests, IntegerAndNumberTexts)
{
    struct Case
    {
        const char* text;
        int integer;
        int number;       // exponent minus refused
        int number_minus; // exponent minus allowed
    };
    const Case cases[] = {
        {"12", 1, 1, 1},   {"-12", 1, 1, 1},  {"+7", 1, 1, 1},   {"010", 2, 1, 1},   {"0", 1, 1, 1},
        {"", 0, 0, 0},     {"-", 0, 0, 0},    {".", 0, 0, 0},    {"1.5", 0, 1, 1},   {".5", 0, 1, 1},
        {"5.", 0, 1, 1},   {"1e", 0, 1, 1},   {"1e+", 0, 1, 1},  {"1e-", 0, 0, 1},   {"1e5", 0, 1, 1},
        {"1E-5", 0, 1, 1}, {"e5", 0, 0, 0},   {"1.2.3", 0, 0, 0}, {"+-1", 0, 0, 0},  {"0x10", 0, 0, 0},
        {" 1", 0, 0, 0},   {"1 ", 0, 0, 0},   {"1e5.5", 0, 0, 0}, {"1e+-5", 0, 0, 0}, {"-.5e3", 0, 1, 1},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(tfl_string_is_integer(c.text), c.integer) << c.text;
        EXPECT_EQ(tfl_string_is_number(c.text, 0), c.number) << c.text;
        EXPECT_EQ(tfl_string_is_number(c.text, 1), c.number_minus) << c.text;
    }
    EXPECT_EQ(tfl_string_is_integer(nullptr), 0);
    EXPECT_EQ(tfl_string_is_number(nullptr, 1), 0);
}

class Conversion : public ValueTest
{
};

TEST_F(Conversion, ToInteger)
{
    struct Case
    {
        const char* name;
        Maker make;
        int gen;
        std::int32_t expected;
    };
    const Case cases[] = {
        {"undefined", Undefined(), 2, 0},
        {"NaN", Nan(), 2, 0},
        {"-Infinity", Inf(-1), 2, 0},
        {"true", Bool(true), 2, 1},
        {"false", Bool(false), 3, 0},
        {"integer", Integer(-42), 2, -42},
        {"uint max", Uint(0xFFFFFFFFu), 2, -1},
        {"array index", Index(9), 3, 9},
        {"s64 low bits", S64((std::int64_t{1} << 32) + 5), 2, 5},
        {"float 2.5", Float(2.5f), 2, 2},
        {"float -2.5", Float(-2.5f), 2, -2},
        {"float -0", Float(-0.0f), 2, 0},
        {"float 3e9", Float(3e9f), 2, INT32_MIN},
        {"float player NaN", Float(Bits(kNanF)), 2, 0},
        {"float other NaN", Float(Bits(0x7FC00001u)), 2, INT32_MIN},
        {"float inf", Float(std::numeric_limits<float>::infinity()), 2, INT32_MIN},
        {"float tiny", Float(1e-30f), 3, 0},
        {"double 2.5", Double(2.5), 2, 2},
        {"double 4294967297", Double(4294967297.0), 2, 1},
        {"double -0", Double(-0.0), 2, 0},
        {"double huge", Double(1e300), 2, 0},
        {"double inf", Double(-std::numeric_limits<double>::infinity()), 2, 0},
        {"double player NaN", Double(std::numeric_limits<double>::quiet_NaN()), 2, 0},
        {"text 12", Text("12"), 2, 12},
        {"text blank 12", Text(" 12"), 2, 12},
        {"text 12 blanks as2", Text("12  "), 2, 0},
        {"text 12 blanks as3", Text("12  "), 3, 12},
        {"text 2.5 ties even", Text("2.5"), 2, 2},
        {"text 3.5 ties even", Text("3.5"), 2, 4},
        {"text 010", Text("010"), 2, 10},
        {"text hex", Text("0x10"), 2, 0},
        {"text exponent", Text("1e3"), 2, 1000},
        {"text 1e- as2", Text("1e-"), 2, 1},
        {"text 1e- as3", Text("1e-"), 3, 0},
        {"text huge", Text("1e30"), 2, 0},
        {"text empty", Text(""), 3, 0},
        {"text blanks", Text("   "), 2, 0},
        {"null text", Text(nullptr), 2, 0},
        {"const _x", Const(256), 2, 0},
        {"const below 256", Const(7, "33"), 2, 33},
        {"null", Null(), 2, 0},
        {"Number of 7", Boxed(TFL_OBJ_NUMBER, Integer(7)), 2, 7},
        {"Boolean true", Boxed(TFL_OBJ_BOOLEAN, Bool(true)), 2, 1},
        {"String of 21", Boxed(TFL_OBJ_STRING, Text("21")), 2, 21},
    };
    for (const Case& c : cases)
    {
        Generation(c.gen);
        Value v;
        c.make(v.get());
        EXPECT_EQ(tfl_variant_to_integer(v.get()), c.expected) << c.name;
    }
    Value f;
    Raw(TFL_VARIANT_ACTIVATION, 0, 0)(f.get());
    EXPECT_EQ(tfl_variant_to_integer(f.get()), 0);
    EXPECT_TRUE(Logged("unknown variant type(13) to make integer."));
}

TEST_F(Conversion, ToS64)
{
    struct Case
    {
        const char* name;
        Maker make;
        int gen;
        std::int64_t expected;
    };
    const Case cases[] = {
        {"undefined", Undefined(), 2, 0},
        {"true", Bool(true), 2, 1},
        {"integer", Integer(-3), 2, -3},
        {"uint max", Uint(0xFFFFFFFFu), 2, 4294967295},
        {"s64", S64(-5000000000), 2, -5000000000},
        {"float 2.5", Float(2.5f), 2, 2},
        {"float 3.5", Float(3.5f), 2, 4},
        {"float NaN", Float(Bits(kNanF)), 2, INT64_MIN},
        {"double -2.5", Double(-2.5), 2, -2},
        {"double 2^63", Double(9223372036854775808.0), 2, INT64_MIN},
        {"double -inf", Double(-std::numeric_limits<double>::infinity()), 2, INT64_MIN},
        {"text 12", Text("12"), 2, 12},
        {"text blank 12", Text(" 12"), 2, kS64NotANumber},
        {"text 16777217", Text("16777217"), 2, 16777217},
        {"text 16777217.5", Text("16777217.5"), 2, 16777218},
        {"text big", Text("9000000000"), 3, 9000000000},
        {"text abc", Text("abc"), 2, kS64NotANumber},
        {"null text", Text(nullptr), 2, kS64NotANumber},
        {"const _x", Const(256), 2, kS64NotANumber},
        {"null", Null(), 2, 0},
        {"Number s64", Boxed(TFL_OBJ_NUMBER, S64(1) ), 2, 1},
        {"Boolean false", Boxed(TFL_OBJ_BOOLEAN, Bool(false)), 2, 0},
    };
    for (const Case& c : cases)
    {
        Generation(c.gen);
        Value v;
        c.make(v.get());
        EXPECT_EQ(tfl_variant_to_s64(v.get()), c.expected) << c.name;
    }
    Value n;
    tfl_variant_set_nan(n.get());
    EXPECT_EQ(tfl_variant_to_s64(n.get()), 0);
    EXPECT_TRUE(Logged("unknown variant type(1) to make s64."));
}

TEST_F(Conversion, ToFloatAndDouble)
{
    const float inf = std::numeric_limits<float>::infinity();
    struct Case
    {
        const char* name;
        Maker make;
        int gen;
        float f;
        double d;
    };
    const float nanf = Bits(kNanF);
    double nand;
    std::memcpy(&nand, &kNanD, 8);
    const Case cases[] = {
        {"undefined", Undefined(), 2, 0.0f, 0.0},
        {"true", Bool(true), 2, 1.0f, 1.0},
        {"integer", Integer(-7), 2, -7.0f, -7.0},
        {"int", Int(16777217), 3, 16777216.0f, 16777217.0},
        {"uint max", Uint(0xFFFFFFFFu), 2, 4294967296.0f, 4294967295.0},
        {"s64", S64(1) , 2, 1.0f, 1.0},
        {"float -0", Float(-0.0f), 2, -0.0f, -0.0},
        {"float 0.1", Float(0.1f), 2, 0.1f, static_cast<double>(0.1f)},
        {"double 0.1", Double(0.1), 2, 0.1f, 0.1},
        {"double 1e300", Double(1e300), 2, inf, 1e300},
        {"double tiny", Double(1e-300), 2, 0.0f, 1e-300},
        {"text 12", Text("12"), 2, 12.0f, 12.0},
        {"text blank 12", Text(" 12"), 2, 12.0f, nand},
        {"text 1.5e2", Text("1.5e2"), 2, 150.0f, 150.0},
        {"text -0", Text("-0"), 2, 0.0f, 0.0},
        {"text 12 blanks as3", Text("12  "), 3, 12.0f, nand},
        {"text 12 blanks as2", Text("12  "), 2, nanf, nand},
        {"text empty as2", Text(""), 2, nanf, nand},
        {"null text", Text(nullptr), 2, nanf, nand},
        {"const _x", Const(256), 2, nanf, nand},
        {"null", Null(), 2, 0.0f, 0.0},
        {"Number 7", Boxed(TFL_OBJ_NUMBER, Integer(7)), 2, 7.0f, 7.0},
    };
    for (const Case& c : cases)
    {
        Generation(c.gen);
        Value v;
        c.make(v.get());
        EXPECT_EQ(BitsOf(tfl_variant_to_f(v.get())), BitsOf(c.f)) << c.name;
        EXPECT_EQ(BitsOf(tfl_variant_to_double(v.get())), BitsOf(c.d)) << c.name;
    }
    Value i;
    tfl_variant_set_infinity(i.get(), -1);
    EXPECT_EQ(tfl_variant_to_f(i.get()), -inf);
    EXPECT_EQ(tfl_variant_to_double(i.get()), 0.0);
    EXPECT_TRUE(Logged("unknown variant type(-Infinity) to make double."));
    Value n;
    tfl_variant_set_nan(n.get());
    EXPECT_EQ(BitsOf(tfl_variant_to_f(n.get())), kNanF);
}

TEST_F(Conversion, NumericTypeAndSign)
{
    struct Case
    {
        const char* name;
        Maker make;
        std::int32_t type;
        std::int32_t sign;
    };
    const Case cases[] = {
        {"undefined", Undefined(), TFL_VARIANT_NAN, 0},
        {"NaN", Nan(), TFL_VARIANT_NAN, 0},
        {"true", Bool(true), TFL_VARIANT_INTEGER, 1},
        {"int", Int(-4), TFL_VARIANT_INTEGER, -1},
        {"uint small", Uint(5), TFL_VARIANT_INTEGER, 1},
        {"uint big", Uint(0xFFFFFFFFu), TFL_VARIANT_S64, 1},
        {"s64", S64(-5000000000), TFL_VARIANT_S64, -1},
        {"float -0", Float(-0.0f), TFL_VARIANT_FLOAT, 0},
        {"float NaN", Float(Bits(kNanF)), TFL_VARIANT_FLOAT, -1},
        {"double", Double(0.5), TFL_VARIANT_DOUBLE, 1},
        {"-Infinity", Inf(-1), TFL_VARIANT_INFINITY, -1},
        {"text 2", Text("2"), TFL_VARIANT_INTEGER, 1},
        {"text 2.0", Text("2.0"), TFL_VARIANT_DOUBLE, 1},
        {"text 2147483648", Text("2147483648"), TFL_VARIANT_S64, 1},
        {"text -2147483648", Text("-2147483648"), TFL_VARIANT_INTEGER, -1},
        {"text blank 12", Text(" 12"), TFL_VARIANT_NAN, 0},
        {"text -0", Text("-0"), TFL_VARIANT_INTEGER, 0},
        {"text -1e-50", Text("-1e-50"), TFL_VARIANT_DOUBLE, 0},
        {"const _x", Const(256), TFL_VARIANT_NAN, 0},
        {"Number 7", Boxed(TFL_OBJ_NUMBER, Integer(7)), TFL_VARIANT_INTEGER, 1},
        {"Boolean", Boxed(TFL_OBJ_BOOLEAN, Bool(true)), TFL_VARIANT_INTEGER, 1},
        {"null", Null(), TFL_VARIANT_NAN, 0},
    };
    for (const Case& c : cases)
    {
        Value v;
        c.make(v.get());
        EXPECT_EQ(tfl_variant_numeric_type(v.get()), c.type) << c.name;
        EXPECT_EQ(tfl_variant_sign(v.get()), c.sign) << c.name;
    }
}

TEST_F(Conversion, Judgements)
{
    struct Case
    {
        const char* name;
        Maker make;
        int number_type;
        int integral2, integral3;
        int numeric2, numeric3;
    };
    const Case cases[] = {
        {"undefined", Undefined(), 0, 0, 0, 0, 0},
        {"NaN", Nan(), 0, 0, 0, 0, 0},
        {"boolean", Bool(false), 0, 1, 1, 1, 1},
        {"integer", Integer(1), 1, 1, 1, 1, 1},
        {"uint", Uint(1), 1, 1, 1, 1, 1},
        {"double 2.0", Double(2.0), 1, 0, 0, 1, 1},
        {"float NaN", Float(Bits(kNanF)), 1, 0, 0, 1, 1},
        {"Infinity", Inf(1), 0, 0, 0, 0, 0},
        {"text empty", Text(""), 0, 0, 1, 0, 1},
        {"text 1.5", Text("1.5"), 0, 0, 0, 1, 1},
        {"text 12", Text("12"), 0, 1, 1, 1, 1},
        {"text abc", Text("abc"), 0, 0, 0, 0, 0},
        {"const empty", Const(TFL_CONST_EMPTY), 0, 0, 1, 0, 1},
        {"const _x", Const(256), 0, 0, 0, 0, 0},
        {"null", Null(), 0, 0, 0, 0, 1},
        {"Number 7", Boxed(TFL_OBJ_NUMBER, Integer(7)), 1, 0, 0, 1, 1},
        {"Number NaN", Boxed(TFL_OBJ_NUMBER, Nan()), 1, 0, 0, 0, 0},
        {"Boolean", Boxed(TFL_OBJ_BOOLEAN, Bool(true)), 0, 1, 1, 1, 1},
        {"String 12", Boxed(TFL_OBJ_STRING, Text("12")), 0, 1, 1, 1, 1},
    };
    for (const Case& c : cases)
    {
        Value v;
        c.make(v.get());
        EXPECT_EQ(tfl_variant_is_number_type(v.get()), c.number_type) << c.name;
        EXPECT_EQ(tfl_variant_is_integral(v.get(), 2), c.integral2) << c.name;
        EXPECT_EQ(tfl_variant_is_integral(v.get(), 3), c.integral3) << c.name;
        EXPECT_EQ(tfl_variant_is_numeric(v.get(), 2), c.numeric2) << c.name;
        EXPECT_EQ(tfl_variant_is_numeric(v.get(), 3), c.numeric3) << c.name;
    }
    Value index;
    Index(1)(index.get());
    EXPECT_FALSE(tfl_variant_is_number_type(index.get()));
    EXPECT_TRUE(Logged("unknown target type to judge is number(18)"));
}

TEST_F(Conversion, IntoNumberValues)
{
    struct Case
    {
        const char* name;
        Maker make;
        int gen;
        std::int16_t type;
        double number; // integer, s64, float or infinity sign
    };
    const Case cases[] = {
        {"text 010 g2", Text("010"), 2, TFL_VARIANT_INTEGER, 8},
        {"text 010 g3", Text("010"), 3, TFL_VARIANT_INTEGER, 10},
        {"text blank 010 g2", Text(" 010"), 2, TFL_VARIANT_INTEGER, 10},
        {"text 2147483648", Text("2147483648"), 2, TFL_VARIANT_S64, 2147483648.0},
        {"text -2147483648", Text("-2147483648"), 2, TFL_VARIANT_INTEGER, -2147483648.0},
        {"text empty g3", Text(""), 3, TFL_VARIANT_INTEGER, 0},
        {"text empty g2", Text(""), 2, TFL_VARIANT_NAN, 0},
        {"text blanks g3", Text("   "), 3, TFL_VARIANT_INTEGER, 0},
        {"text blanks g2", Text("   "), 2, TFL_VARIANT_NAN, 0},
        {"null text g3", Text(nullptr), 3, TFL_VARIANT_INTEGER, 0},
        {"null text g2", Text(nullptr), 2, TFL_VARIANT_NAN, 0},
        {"undefined g3", Undefined(), 3, TFL_VARIANT_NAN, 0},
        {"text 1.5", Text("1.5"), 2, TFL_VARIANT_FLOAT, 1.5},
        {"text 1e300", Text("1e300"), 2, TFL_VARIANT_INFINITY, 1},
        {"text -1e300", Text("-1e300"), 2, TFL_VARIANT_INFINITY, -1},
        {"text 1e-50", Text("1e-50"), 2, TFL_VARIANT_FLOAT, 0},
        {"text 12 blanks g3", Text("12  "), 3, TFL_VARIANT_INTEGER, 12},
        {"text 12 blanks g2", Text("12  "), 2, TFL_VARIANT_NAN, 0},
        {"text hex", Text("0x1F"), 2, TFL_VARIANT_NAN, 0},
        {"boolean", Bool(true), 2, TFL_VARIANT_INTEGER, 1},
        {"int", Int(-9), 3, TFL_VARIANT_INTEGER, -9},
        {"uint big", Uint(0x80000000u), 3, TFL_VARIANT_S64, 2147483648.0},
        {"double", Double(0.25), 2, TFL_VARIANT_DOUBLE, 0.25},
        {"const empty g3", Const(TFL_CONST_EMPTY), 3, TFL_VARIANT_INTEGER, 0},
        {"const empty g2", Const(TFL_CONST_EMPTY), 2, TFL_VARIANT_NAN, 0},
        {"const stop", Const(1088), 3, TFL_VARIANT_NAN, 0},
        {"const below 256", Const(9, "4"), 2, TFL_VARIANT_INTEGER, 4},
        {"null g3", Null(), 3, TFL_VARIANT_INTEGER, 0},
        {"null g2", Null(), 2, TFL_VARIANT_NAN, 0},
        {"Number of text 7", Boxed(TFL_OBJ_NUMBER, Text("7")), 2, TFL_VARIANT_INTEGER, 7},
        {"Boolean true", Boxed(TFL_OBJ_BOOLEAN, Bool(true)), 2, TFL_VARIANT_INTEGER, 1},
        {"String 2.5", Boxed(TFL_OBJ_STRING, Text("2.5")), 2, TFL_VARIANT_FLOAT, 2.5},
        {"activation", Raw(TFL_VARIANT_ACTIVATION, 0, 0), 2, TFL_VARIANT_NAN, 0},
    };
    for (const Case& c : cases)
    {
        Generation(c.gen);
        Value src, dst;
        c.make(src.get());
        tfl_variant_set_string(dst.get(), "released by the store");
        tfl_variant_to_number(dst.get(), src.get(), c.gen);
        ASSERT_EQ(dst->type, c.type) << c.name;
        switch (c.type)
        {
        case TFL_VARIANT_INTEGER:
            EXPECT_EQ(dst->value.i, static_cast<std::int32_t>(c.number)) << c.name;
            break;
        case TFL_VARIANT_S64:
            EXPECT_EQ(*dst->value.s64, static_cast<std::int64_t>(c.number)) << c.name;
            break;
        case TFL_VARIANT_FLOAT:
            EXPECT_EQ(dst->value.f, static_cast<float>(c.number)) << c.name;
            break;
        case TFL_VARIANT_DOUBLE:
            EXPECT_EQ(*dst->value.d, c.number) << c.name;
            break;
        case TFL_VARIANT_INFINITY:
            EXPECT_EQ(dst->value.i, static_cast<std::int32_t>(c.number)) << c.name;
            break;
        default:
            break;
        }
    }
}

TEST_F(Conversion, IntoNumberInPlace)
{
    Value v;
    tfl_variant_set_string(v.get(), "  42");
    tfl_variant_to_number(v.get(), v.get(), 2);
    EXPECT_EQ(v->type, TFL_VARIANT_INTEGER);
    EXPECT_EQ(v->value.i, 42);
    tfl_variant_to_number(v.get(), v.get(), 2);
    EXPECT_EQ(v->value.i, 42);
    tfl_variant_set_uint(v.get(), 0xFFFFFFFFu);
    tfl_variant_to_number(v.get(), v.get(), 3);
    EXPECT_EQ(v->type, TFL_VARIANT_S64);
    EXPECT_EQ(*v->value.s64, 4294967295);
    Value a, b;
    tfl_variant_to_number(a.get(), Undefined() ? a.get() : a.get(), 2);
    tfl_variant_set_number_from_text(b.get(), "x", 2);
    EXPECT_EQ(a->type, TFL_VARIANT_NAN);
    EXPECT_EQ(b->type, TFL_VARIANT_NAN);
    EXPECT_EQ(static_cast<std::uint16_t>(b->subtype - a->subtype), 2) << "NaN serials step by two";
}

TEST_F(Conversion, Texts)
{
    struct Case
    {
        const char* name;
        Maker make;
        const char* text2;
        const char* text3;
    };
    const Case cases[] = {
        {"undefined", Undefined(), "undefined", "undefined"},
        {"NaN", Nan(), "NaN", "NaN"},
        {"true", Bool(true), "true", "true"},
        {"integer 0", Integer(0), "0", "0"},
        {"int -5", Int(-5), "-5", "-5"},
        {"uint max", Uint(0xFFFFFFFFu), "4294967295", "4294967295"},
        {"integer -1", Integer(-1), "-1", "-1"},
        {"s64", S64(-5000000000), "-5000000000", "-5000000000"},
        {"double 1e21", Double(1e21), "1000000000000000000000", "1000000000000000000000"},
        {"double 1.5e-7", Double(1.5e-7), "0", "0"},
        {"double 0.25", Double(0.25), "0.25", "0.25"},
        {"double 123456789", Double(123456789.0), "123456789", "123456789"},
        {"double -0", Double(-0.0), "-0", "-0"},
        // The platform formatter prints 17 significant digits; "%f" keeps the six decimals.
        {"float 1e20", Float(1e20f), "100000002004087731000.000000", "100000002004087731000.000000"},
        {"float 1.5", Float(1.5f), "1.5", "1.5"},
        {"Infinity 0", Inf(0), "Infinity", "Infinity"},
        {"-Infinity", Inf(-1), "-Infinity", "-Infinity"},
        {"string", Text("h\xC3\xA9llo"), "h\xC3\xA9llo", "h\xC3\xA9llo"},
        {"const stop", Const(1088), "stop", "stop"},
        {"const own", Const(3, "mine"), "mine", "mine"},
        {"built-in function", Raw(TFL_VARIANT_BUILT_IN_FUNCTION, 0, (27u << 16) | 1152u), "[type Function]",
         "function Function() {}"},
        {"activation", Raw(TFL_VARIANT_ACTIVATION, 0, 0), "[Activation]", "[Activation]"},
        {"catch", Raw(TFL_VARIANT_CATCH, 0, 0), "[Catch]", "[Catch]"},
        {"class base", Raw(TFL_VARIANT_CLASS_BASE, 0, 194), "[ClassBase]", "[ClassBase]"},
        {"null", Null(), "null", "null"},
        {"class MovieClip", Raw(TFL_VARIANT_POINTER, 194, 0), "[type Function]", "[class MovieClip]"},
        {"Stage object", Raw(TFL_VARIANT_POINTER, 359, 0), "[type Object]", "[object Stage] "},
        {"Math object", Raw(TFL_VARIANT_POINTER, 360, 0), "[type Object]", "[class Math]"},
        {"global", Raw(TFL_VARIANT_POINTER, 366, 0), "[object Object]", "[object Object]"},
        {"Number 7", Boxed(TFL_OBJ_NUMBER, Integer(7)), "7", "7"},
        {"Boolean false", Boxed(TFL_OBJ_BOOLEAN, Bool(false)), "false", "false"},
    };
    for (const Case& c : cases)
    {
        for (int gen : {2, 3})
        {
            Value v;
            c.make(v.get());
            alignas(4) char buffer[64];
            char* text = tfl_variant_to_string(v.get(), nullptr, gen, buffer, sizeof buffer, TFL_TO_STRING_WARN_TRUNCATE);
            EXPECT_EQ(text, buffer);
            EXPECT_STREQ(text, gen == 2 ? c.text2 : c.text3) << c.name << " generation " << gen;
            char* heap = tfl_variant_to_string(v.get(), nullptr, gen, nullptr, 0, 0);
            ASSERT_NE(heap, nullptr) << c.name;
            EXPECT_STREQ(heap, text);
            std::size_t n = std::strlen(heap);
            for (std::size_t i = n; i < ((n + 4) & ~std::size_t{3}); ++i)
                EXPECT_EQ(heap[i], 0) << "padded";
            tfl_free(heap);
        }
    }
}

TEST_F(Conversion, TextDelivery)
{
    Value undefined;
    alignas(4) char small[8];
    char* text = tfl_variant_to_string(undefined.get(), nullptr, 2, small, 8, TFL_TO_STRING_ALLOW_ALLOC);
    ASSERT_NE(text, small);
    EXPECT_STREQ(text, "undefined");
    tfl_free(text);
    text = tfl_variant_to_string(undefined.get(), nullptr, 2, small, 8, TFL_TO_STRING_WARN_TRUNCATE);
    EXPECT_EQ(text, small);
    EXPECT_STREQ(small, "undefin");
    EXPECT_TRUE(Logged("string is too long(12/8) to copy [undefined]"));
    Value nan;
    tfl_variant_set_nan(nan.get());
    alignas(4) char four[4];
    tfl_variant_to_string(nan.get(), nullptr, 2, four, 4, TFL_TO_STRING_WARN_TRUNCATE);
    EXPECT_STREQ(four, "NaN");
    EXPECT_TRUE(Logged("string is too long(4/4) to copy [NaN]"));
    // No text: an empty padded text in the buffer, null without one.
    Value bad;
    Raw(25, 0, 0)(bad.get());
    alignas(4) char out[8] = {'x', 'x', 'x', 'x', 'x'};
    EXPECT_EQ(tfl_variant_to_string(bad.get(), nullptr, 2, out, 8, 0), out);
    EXPECT_EQ(std::memcmp(out, "\0\0\0\0x", 5), 0);
    EXPECT_TRUE(Logged("unknown variant (0x19:0:0) to make string."));
    Value none;
    tfl_variant_set_string(none.get(), nullptr);
    EXPECT_EQ(tfl_variant_to_string(none.get(), nullptr, 2, nullptr, 0, 0), nullptr);
    Value unnamed;
    Raw(TFL_VARIANT_POINTER, 0, 0)(unnamed.get());
    unnamed->value.p = &out;
    EXPECT_STREQ(tfl_variant_to_string(unnamed.get(), nullptr, 2, out, 8, 0), "");
    bad->type = 0;
    unnamed->type = 0;
}

TEST_F(Conversion, DiagnosticNames)
{
    struct Case
    {
        const char* name;
        Maker make;
        const char* expected;
    };
    const Case cases[] = {
        {"null", Null(), "null"},
        {"undefined", Undefined(), "undefined"},
        {"-Infinity", Inf(-1), "-Infinity"},
        {"true", Bool(true), "boolean(true)"},
        {"integer", Integer(42), "integer(42)"},
        {"built-in", Raw(TFL_VARIANT_BUILT_IN_FUNCTION, 0, (27u << 16) | 1152u), "Object_W.toString"},
        {"class base", Raw(TFL_VARIANT_CLASS_BASE, 0, 194), "ClassBase(MovieClip:194)"},
        {"class base bad", Raw(TFL_VARIANT_CLASS_BASE, 0, 7), "ClassBase(???:7)"},
        {"class", Raw(TFL_VARIANT_POINTER, 194, 0), "MovieClip_C"},
        {"bad type", Raw(30, 2, 0x10), "(???:30:2:0x10)"},
    };
    for (const Case& c : cases)
    {
        Value v;
        c.make(v.get());
        EXPECT_STREQ(tfl_variant_debug_name(v.get()), c.expected) << c.name;
        if (v->type >= TFL_VARIANT_TYPE_COUNT)
            v->type = 0;
    }
    EXPECT_STREQ(tfl_variant_debug_name(nullptr), "NullVariant");
    Value u;
    const char* first = tfl_variant_debug_name(u.get());
    Value i;
    tfl_variant_set_integer(i.get(), 1);
    const char* ring = tfl_variant_debug_name(i.get());
    tfl_variant_set_integer(i.get(), 2);
    for (int k = 0; k < 4; ++k)
        tfl_variant_debug_name(i.get()); // two buffers a call
    EXPECT_STREQ(ring, "integer(2)") << "the ring came round";
    EXPECT_STREQ(first, "undefined") << "fixed names take no buffer";
}

} // namespace
