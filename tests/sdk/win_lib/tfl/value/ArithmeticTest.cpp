// Arithmetic and comparison tables of script values, mixed kinds included.
#include "ValueTestSupport.h"

#include <cmath>
#include <limits>
#include <string>

namespace
{
using namespace tfltest;

// The result as "type:number" for the tables.
std::string Describe(const tfl_variant* v)
{
    char text[96];
    switch (v->type)
    {
    case TFL_VARIANT_INTEGER:
        std::snprintf(text, sizeof text, "integer:%d", v->value.i);
        break;
    case TFL_VARIANT_S64:
        std::snprintf(text, sizeof text, "s64:%lld", static_cast<long long>(*v->value.s64));
        break;
    case TFL_VARIANT_FLOAT:
        std::snprintf(text, sizeof text, "float:%.9g", v->value.f);
        break;
    case TFL_VARIANT_DOUBLE:
        std::snprintf(text, sizeof text, "double:%.17g", *v->value.d);
        break;
    case TFL_VARIANT_NAN:
        return "NaN";
    case TFL_VARIANT_INFINITY:
        return v->value.i < 0 ? "-Infinity" : "+Infinity";
    case TFL_VARIANT_STRING:
        return std::string("string:") + (v->value.string != nullptr ? v->value.string : "(none)");
    default:
        std::snprintf(text, sizeof text, "type %d", v->type);
        break;
    }
    return text;
}

class Arithmetic : public ValueTest
{
};

TEST_F(Arithmetic, Table)
{
    struct Case
    {
        Maker left;
        int op;
        Maker right;
        const char* expected;
    };
    const float big = 3e38f;
    const Case cases[] = {
        {Integer(2147483647), TFL_CALC_ADD, Integer(1), "s64:2147483648"},
        {Integer(-2147483647 - 1), TFL_CALC_SUB, Integer(1), "s64:-2147483649"},
        {Integer(65536), TFL_CALC_MUL, Integer(65536), "s64:4294967296"},
        {S64(5000000001), TFL_CALC_SUB, S64(5000000000), "s64:1"},
        {S64(10), TFL_CALC_MOD, Integer(3), "integer:1"},
        {S64(10), TFL_CALC_DIV, Integer(4), "double:2.5"},
        {S64(10), TFL_CALC_DIV, Integer(0), "+Infinity"},
        {Integer(7), TFL_CALC_DIV, Integer(2), "float:3.5"},
        {Integer(6), TFL_CALC_DIV, Integer(3), "integer:2"},
        {Integer(1), TFL_CALC_DIV, Integer(3), "float:0.333333343"},
        {Integer(100000000), TFL_CALC_DIV, Integer(3), "double:33333333.333333332"},
        {Integer(1), TFL_CALC_DIV, Integer(0), "+Infinity"},
        {Integer(-1), TFL_CALC_DIV, Integer(0), "-Infinity"},
        {Integer(0), TFL_CALC_DIV, Integer(0), "NaN"},
        {Integer(5), TFL_CALC_MOD, Integer(0), "NaN"},
        {Integer(-7), TFL_CALC_MOD, Integer(2), "integer:-1"},
        {Integer(-2147483647 - 1), TFL_CALC_DIV, Integer(-1), "s64:2147483648"},
        {Integer(-2147483647 - 1), TFL_CALC_MOD, Integer(-1), "integer:0"},
        {S64(INT64_MIN), TFL_CALC_DIV, Integer(-1), "s64:-9223372036854775808"},
        {Inf(1), TFL_CALC_ADD, Inf(1), "+Infinity"},
        {Inf(1), TFL_CALC_ADD, Inf(-1), "NaN"},
        {Integer(5), TFL_CALC_SUB, Inf(1), "-Infinity"},
        {Inf(-1), TFL_CALC_SUB, Inf(-1), "NaN"},
        {Inf(1), TFL_CALC_MUL, Integer(0), "NaN"},
        {Inf(-1), TFL_CALC_MUL, Integer(-2), "+Infinity"},
        {Integer(5), TFL_CALC_DIV, Inf(1), "integer:0"},
        {Integer(0), TFL_CALC_DIV, Inf(1), "integer:0"},
        {Double(0.0), TFL_CALC_DIV, Inf(1), "double:0"},
        {Inf(-1), TFL_CALC_DIV, Integer(0), "-Infinity"},
        {Inf(1), TFL_CALC_DIV, Inf(1), "NaN"},
        {Integer(5), TFL_CALC_MOD, Inf(1), "NaN"},
        {Integer(0), TFL_CALC_MOD, Inf(1), "integer:0"},
        {Float(big), TFL_CALC_MUL, Float(10.0f), "+Infinity"},
        {Float(-big), TFL_CALC_MUL, Float(10.0f), "-Infinity"},
        {Double(1e308), TFL_CALC_MUL, Integer(10), "double:inf"},
        {Double(1.0), TFL_CALC_DIV, Double(-0.0), "+Infinity"},
        {Double(-1.0), TFL_CALC_DIV, Double(0.0), "-Infinity"},
        {Double(5.5), TFL_CALC_MOD, Integer(2), "double:1.5"},
        {Float(1.5f), TFL_CALC_ADD, Integer(1), "float:2.5"},
        {Float(1.5f), TFL_CALC_ADD, S64(1), "double:2.5"},
        {Float(7.5f), TFL_CALC_MOD, Float(2.0f), "float:1.5"},
        {Float(1.0f), TFL_CALC_DIV, Float(0.0f), "+Infinity"},
        {Nan(), TFL_CALC_MUL, Integer(0), "NaN"},
        {Undefined(), TFL_CALC_ADD, Integer(1), "NaN"},
        {Bool(true), TFL_CALC_ADD, Bool(true), "integer:2"},
        {Text("5"), TFL_CALC_MUL, Text("4"), "integer:20"},
        {Text("2.5"), TFL_CALC_SUB, Integer(1), "double:1.5"},
        {Text("abc"), TFL_CALC_SUB, Integer(1), "NaN"},
        {Uint(0xFFFFFFFFu), TFL_CALC_ADD, Integer(1), "s64:4294967296"},
        {Int(-3), TFL_CALC_MUL, Int(3), "integer:-9"},
        {Null(), TFL_CALC_ADD, Integer(1), "NaN"},
    };
    int row = 0;
    for (const Case& c : cases)
    {
        Value l, r, out;
        c.left(l.get());
        c.right(r.get());
        tfl_variant_set_string(out.get(), "previous result");
        tfl_variant_calc(out.get(), l.get(), r.get(), c.op);
        EXPECT_EQ(Describe(out.get()), c.expected) << "row " << row;
        ++row;
    }
}

TEST_F(Arithmetic, ResultMayBeAnOperand)
{
    Value acc, one;
    tfl_variant_set_s64(acc.get(), 1);
    tfl_variant_set_integer(one.get(), 1);
    std::int64_t* block = acc->value.s64;
    for (int i = 0; i < 3; ++i)
        tfl_variant_calc(acc.get(), acc.get(), one.get(), TFL_CALC_ADD);
    EXPECT_EQ(Describe(acc.get()), "s64:4");
    EXPECT_EQ(acc->value.s64, block) << "s64 results reuse the block";
    Value inf;
    tfl_variant_set_infinity(inf.get(), 1);
    tfl_variant_calc(inf.get(), one.get(), inf.get(), TFL_CALC_SUB);
    EXPECT_EQ(Describe(inf.get()), "-Infinity");
    Value a, b;
    tfl_variant_calc(a.get(), one.get(), Integer(0) ? one.get() : nullptr == nullptr ? a.get() : a.get(), TFL_CALC_MOD);
    tfl_variant_set_integer(b.get(), 0);
    tfl_variant_calc(a.get(), b.get(), b.get(), TFL_CALC_DIV);
    tfl_variant_calc(b.get(), b.get(), b.get(), TFL_CALC_DIV);
    EXPECT_EQ(static_cast<std::uint16_t>(b->subtype - a->subtype), 2) << "NaN serials step by two";
    Value bad;
    tfl_variant_calc(bad.get(), one.get(), one.get(), 9);
    EXPECT_EQ(Describe(bad.get()), "integer:0");
    EXPECT_TRUE(Logged("unknown calc func(9)"));
}

TEST_F(Arithmetic, ScriptAdditionJoinsTexts)
{
    struct Case
    {
        Maker left;
        Maker right;
        int gen;
        const char* expected;
    };
    const Case cases[] = {
        {Text("a"), Integer(1), 2, "string:a1"},
        {Integer(1), Integer(2), 2, "integer:3"},
        {Const(1088), Double(0.5), 2, "string:stop0.5"},
        {Undefined(), Text("x"), 2, "string:undefinedx"},
        {Text("x"), Raw(TFL_VARIANT_BUILT_IN_FUNCTION, 0, (27u << 16) | 1152u), 2, "string:x[type Function]"},
        {Text("x"), Raw(TFL_VARIANT_BUILT_IN_FUNCTION, 0, (27u << 16) | 1152u), 3, "string:xfunction Function() {}"},
        {Boxed(TFL_OBJ_STRING, Text("s")), Bool(true), 2, "string:strue"},
        {Text("h\xC3\xA9"), Text("\xE2\x82\xAC"), 3, "string:h\xC3\xA9\xE2\x82\xAC"},
    };
    for (const Case& c : cases)
    {
        Value l, r, out;
        c.left(l.get());
        c.right(r.get());
        tfl_variant_calc2(out.get(), l.get(), r.get(), c.gen, TFL_CALC_ADD, nullptr);
        EXPECT_EQ(Describe(out.get()), c.expected);
    }
    // Long joins: 60 + 60 characters through the stack buffer, 62 + 62 through a heap block.
    for (int n : {60, 62, 200})
    {
        std::string a(n, 'a'), b(n, 'b');
        Value l, r, out;
        tfl_variant_set_string(l.get(), a.c_str());
        tfl_variant_set_string(r.get(), b.c_str());
        tfl_variant_calc2(l.get(), l.get(), r.get(), 2, TFL_CALC_ADD, nullptr);
        EXPECT_EQ(std::string(l->value.string), a + b);
    }
    // A result that already holds the joined text keeps its block.
    Value l, r, out;
    tfl_variant_set_string(l.get(), "ab");
    tfl_variant_set_string(r.get(), "cd");
    tfl_variant_set_string(out.get(), "abcd");
    char* block = out->value.string;
    tfl_variant_calc2(out.get(), l.get(), r.get(), 2, TFL_CALC_ADD, nullptr);
    EXPECT_EQ(out->value.string, block);
}

class Comparison : public ValueTest
{
};

// "=" equal, "<" and ">" ordered, "!" no ordering (relational code -18), "x" unequal with an ordering.
std::string Outcome(const tfl_variant* l, const tfl_variant* r, int kind, int gen)
{
    std::int32_t order = 99;
    std::int32_t code = tfl_variant_compare(&order, l, r, kind, gen);
    if (code == -18)
        return "!";
    if (order == 0)
        return "=";
    if (kind == TFL_CMP_EQUALS || kind == TFL_CMP_STRICT_EQUALS || kind == TFL_CMP_NUMBER_EQUALS)
        return "x";
    return order < 0 ? "<" : ">";
}

TEST_F(Comparison, Table)
{
    struct Case
    {
        const char* name;
        Maker left;
        Maker right;
        int kind;
        int gen;
        const char* expected;
    };
    const Case cases[] = {
        {"undefined == undefined", Undefined(), Undefined(), TFL_CMP_EQUALS, 2, "="},
        {"null == undefined", Null(), Undefined(), TFL_CMP_EQUALS, 2, "="},
        {"undefined < undefined", Undefined(), Undefined(), TFL_CMP_LESS, 2, "!"},
        {"1 < 2", Integer(1), Integer(2), TFL_CMP_LESS, 2, "<"},
        {"2.5 > 2", Double(2.5), Integer(2), TFL_CMP_GREATER, 3, ">"},
        {"2 == 2.0", Integer(2), Double(2.0), TFL_CMP_EQUALS, 2, "="},
        {"true == 1", Bool(true), Integer(1), TFL_CMP_EQUALS, 2, "="},
        {"'5' == 5 g2", Text("5"), Integer(5), TFL_CMP_EQUALS, 2, "="},
        {"'abc' == 5 g2", Text("abc"), Integer(5), TFL_CMP_EQUALS, 2, "x"},
        {"'abc' < 5 g2", Text("abc"), Integer(5), TFL_CMP_LESS, 2, "!"},
        {"'a' < 'b'", Text("a"), Text("b"), TFL_CMP_LESS, 2, "<"},
        {"'ab' < 'abc'", Text("ab"), Text("abc"), TFL_CMP_LESS, 2, "<"},
        {"'B' < 'a'", Text("B"), Text("a"), TFL_CMP_LESS, 2, "<"},
        {"high byte after ASCII", Text("\xC3\xA9"), Text("z"), TFL_CMP_GREATER, 2, ">"},
        {"const == its text", Const(1088), Text("stop"), TFL_CMP_EQUALS, 2, "="},
        {"same const names", Const(1088), Const(1088), TFL_CMP_EQUALS, 3, "="},
        {"+Inf > 1e308", Inf(1), Double(1e308), TFL_CMP_GREATER, 2, ">"},
        {"-Inf < -5", Inf(-1), Integer(-5), TFL_CMP_LESS, 2, "<"},
        {"+Inf == +Inf", Inf(1), Inf(1), TFL_CMP_EQUALS, 2, "="},
        {"-Inf < +Inf", Inf(-1), Inf(1), TFL_CMP_LESS, 3, "<"},
        {"const Infinity == +Inf g3", Const(517), Inf(1), TFL_CMP_EQUALS, 3, "="},
        {"abc kind 6 == 0", Text("abc"), Integer(0), TFL_CMP_NUMBER_EQUALS, 2, "="},
        {"undefined kind 6 == 0", Undefined(), Integer(0), TFL_CMP_NUMBER_EQUALS, 2, "="},
        {"Number 7 == 7", Boxed(TFL_OBJ_NUMBER, Integer(7)), Integer(7), TFL_CMP_EQUALS, 3, "="},
        {"Number 7 < 8", Boxed(TFL_OBJ_NUMBER, Integer(7)), Integer(8), TFL_CMP_LESS, 2, "<"},
        {"null < 1 g3", Null(), Integer(1), TFL_CMP_LESS, 3, "<"},
        {"undefined < 1 g3", Undefined(), Integer(1), TFL_CMP_LESS, 3, "!"},
        {"NaN == 1", Nan(), Integer(1), TFL_CMP_EQUALS, 2, "x"},
        {"'10' > '9' texts", Text("10"), Text("9"), TFL_CMP_GREATER, 2, "<"},
    };
    for (const Case& c : cases)
    {
        Value l, r;
        c.left(l.get());
        c.right(r.get());
        EXPECT_EQ(Outcome(l.get(), r.get(), c.kind, c.gen), c.expected) << c.name;
    }
}

TEST_F(Comparison, NanSerialsAndIdentity)
{
    Value a, b;
    tfl_variant_set_nan(a.get());
    tfl_variant_set_nan(b.get());
    EXPECT_EQ(Outcome(a.get(), a.get(), TFL_CMP_EQUALS, 2), "=") << "a NaN equals itself under generation 2";
    EXPECT_EQ(Outcome(a.get(), b.get(), TFL_CMP_EQUALS, 2), "x");
    EXPECT_EQ(Outcome(a.get(), a.get(), TFL_CMP_EQUALS, 3), "x");
    EXPECT_EQ(Outcome(a.get(), a.get(), TFL_CMP_LESS, 2), "!");
    Value o1, o2;
    Boxed(TFL_OBJ_STRING, Text("s"))(o1.get());
    Boxed(TFL_OBJ_STRING, Text("s"))(o2.get());
    EXPECT_EQ(Outcome(o1.get(), o1.get(), TFL_CMP_EQUALS, 2), "=");
    EXPECT_EQ(Outcome(o1.get(), o2.get(), TFL_CMP_STRICT_EQUALS, 2), "x");
}

TEST_F(Comparison, StrictEqualsAndSortOrder)
{
    Value one, d1, t1, p, o;
    tfl_variant_set_integer(one.get(), 1);
    tfl_variant_set_double(d1.get(), 1.0);
    tfl_variant_set_string(t1.get(), "1");
    EXPECT_TRUE(tfl_variant_strict_equals(one.get(), d1.get(), 3));
    EXPECT_FALSE(tfl_variant_strict_equals(t1.get(), one.get(), 3));
    Boxed(TFL_OBJ_STRING, Text("s"))(p.get());
    tfl_variant_set_object(o.get(), p->subtype, p->value.p);
    static_cast<tfl_play_work*>(p->value.p)->ref_count++; // the object value's own reference
    EXPECT_FALSE(tfl_variant_strict_equals(p.get(), o.get(), 3));
    Value abc, three;
    tfl_variant_set_string(abc.get(), "abc");
    tfl_variant_set_integer(three.get(), 3);
    EXPECT_EQ(tfl_variant_compare_double(abc.get(), three.get()), -1);
    EXPECT_EQ(tfl_variant_compare_double(three.get(), abc.get()), -1);
    EXPECT_EQ(tfl_variant_compare_double(three.get(), three.get()), 0);
}

} // namespace
