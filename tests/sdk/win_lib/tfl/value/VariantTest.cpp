// The value record: release by type, NaN serials, the set family and ownership of blocks and
// references (the sanitizer build checks that nothing leaks or is freed twice).
#include "sdk/win_lib/tfl/TflTestSupport.h"
#include "sdk/win_lib/tfl/libcore/tfl-variant.h"

#include <cmath>
#include <cstring>

namespace
{
using tfltest::PlayerTest;

class Variant : public PlayerTest
{
};

TEST_F(Variant, ReleasingUndefinedOrNullLeavesUndefined)
{
    tfl_variant v;
    tfl_variant_init(&v);
    tfl_variant_free(&v);
    EXPECT_EQ(v.type, TFL_VARIANT_UNDEFINED);
    tfl_variant_set_null(&v);
    EXPECT_EQ(v.type, TFL_VARIANT_POINTER);
    EXPECT_EQ(v.value.p, nullptr);
    tfl_variant_free(&v);
    EXPECT_EQ(v.type, TFL_VARIANT_UNDEFINED);
    EXPECT_EQ(v.subtype, 0);
}

TEST_F(Variant, StringsKeepEqualTextsAndFreeOldOnes)
{
    tfl_variant v;
    tfl_variant_init(&v);
    tfl_variant_set_string(&v, "abc");
    char* first = v.value.string;
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(first) % 4, 0u);
    tfl_variant_set_string(&v, "abc");
    EXPECT_EQ(v.value.string, first) << "same text keeps the block";
    tfl_variant_set_string_aligned(&v, tfl_string_def_get(1088));
    EXPECT_STREQ(v.value.string, "stop");
    tfl_variant_set_string(&v, nullptr);
    EXPECT_EQ(v.type, TFL_VARIANT_STRING);
    EXPECT_EQ(v.value.string, nullptr);
    tfl_variant_set_string_ref(&v, tfl_strdup("taken"));
    EXPECT_STREQ(v.value.string, "taken");
    tfl_variant_set_integer(&v, 5);
    EXPECT_EQ(v.value.i, 5);
    tfl_variant_free(&v);
}

TEST_F(Variant, NumbersReuseTheirBlocks)
{
    tfl_variant v;
    tfl_variant_init(&v);
    tfl_variant_set_s64(&v, 1);
    std::int64_t* block = v.value.s64;
    tfl_variant_set_s64(&v, -(std::int64_t{1} << 40));
    EXPECT_EQ(v.value.s64, block);
    EXPECT_EQ(*v.value.s64, -(std::int64_t{1} << 40));
    tfl_variant_set_double(&v, 2.5);
    EXPECT_EQ(v.type, TFL_VARIANT_DOUBLE);
    double* d = v.value.d;
    tfl_variant_set_double(&v, -0.0);
    EXPECT_EQ(v.value.d, d);
    EXPECT_TRUE(std::signbit(*v.value.d));
    tfl_variant_set_string(&v, "x");
    tfl_variant_set_s64(&v, 3);
    EXPECT_EQ(*v.value.s64, 3);
    tfl_variant_free(&v);
}

TEST_F(Variant, FloatPatterns)
{
    struct Case
    {
        std::uint32_t bits;
        std::int16_t type;
        std::int32_t value;
    };
    const Case cases[] = {
        {0x7FC00000u, TFL_VARIANT_NAN, 0},       {0x7F800000u, TFL_VARIANT_INFINITY, 1},
        {0xFF800000u, TFL_VARIANT_INFINITY, -1}, {0x7FC00001u, TFL_VARIANT_FLOAT, 0x7FC00001},
        {0xFFC00000u, TFL_VARIANT_FLOAT, static_cast<std::int32_t>(0xFFC00000u)},
        {0x3F800000u, TFL_VARIANT_FLOAT, 0x3F800000},
    };
    for (const Case& c : cases)
    {
        tfl_variant v;
        tfl_variant_init(&v);
        tfl_variant_set_string(&v, "owned before");
        float f;
        std::memcpy(&f, &c.bits, 4);
        tfl_variant_set_float(&v, f);
        EXPECT_EQ(v.type, c.type) << std::hex << c.bits;
        if (c.type != TFL_VARIANT_NAN)
        {
            EXPECT_EQ(v.value.i, c.value);
        }
        tfl_variant_free(&v);
    }
}

TEST_F(Variant, NanSerialsStepByTwoAndWrap)
{
    tfl_variant a, b;
    tfl_variant_init(&a);
    tfl_variant_init(&b);
    tfl_variant_set_nan(&a);
    tfl_variant_set_nan(&b);
    EXPECT_EQ(static_cast<std::uint16_t>(b.subtype - a.subtype), 2);
    std::uint16_t first = static_cast<std::uint16_t>(a.subtype);
    for (int i = 0; i < 32768 - 1; ++i)
        tfl_variant_set_nan(&b);
    EXPECT_EQ(static_cast<std::uint16_t>(b.subtype), first) << "16-bit serials wrap after 32768 NaNs";
}

TEST_F(Variant, ConstStrings)
{
    tfl_variant v;
    tfl_variant_init(&v);
    tfl_variant_set_string(&v, "freed by the store");
    tfl_string_ref ref{tfl_string_def_get(1089), 1089, 0};
    tfl_variant_set_const_string_ref(&v, &ref);
    EXPECT_EQ(v.type, TFL_VARIANT_CONST_STRING);
    EXPECT_EQ(v.subtype, 1089);
    EXPECT_STREQ(v.value.text, "play");
    tfl_variant_set_const_string(&v, TFL_CONST_EMPTY, nullptr);
    EXPECT_EQ(v.value.text, nullptr);
    tfl_variant_free(&v);
}

TEST_F(Variant, ObjectReleasesByType)
{
    // A counted object with two further references: each release drops one and keeps the block.
    auto* counted = static_cast<tfl_counted_object*>(tfl_malloc(16));
    counted->object_type = 31;
    counted->ref_count = 2;
    tfl_variant v;
    tfl_variant_init(&v);
    tfl_variant_set_object(&v, 31, counted);
    tfl_variant_free(&v);
    EXPECT_EQ(v.type, TFL_VARIANT_UNDEFINED);
    EXPECT_EQ(counted->ref_count, 1);
    tfl_variant_set_object(&v, 31, counted);
    tfl_variant_set_integer(&v, 1);
    EXPECT_EQ(counted->ref_count, 0);
    tfl_variant_set_object(&v, 31, counted);
    tfl_variant_free(&v); // the last reference frees the block

    // Geometry records are reset, then their blocks freed.
    auto* m = static_cast<tfl_matrix*>(tfl_malloc(sizeof(tfl_matrix)));
    *m = tfl_matrix{2, 0, 0, 2, 5, 5};
    tfl_variant_set_object(&v, TFL_OBJ_MATRIX, m);
    tfl_variant_free(&v);
    tfl_variant_set_object(&v, TFL_OBJ_POINT, tfl_malloc(sizeof(tfl_point)));
    tfl_variant_free(&v);
    tfl_variant_set_object(&v, TFL_OBJ_UNNAMED_NATIVE, tfl_malloc(8));
    tfl_variant_free(&v);

    // A vector class object holds one value, released as a value.
    auto* inner = static_cast<tfl_variant*>(tfl_malloc(sizeof(tfl_variant)));
    tfl_variant_init(inner);
    tfl_variant_set_string(inner, "inside");
    tfl_variant_set_object(&v, TFL_OBJ_VECTOR_CLASS, inner);
    tfl_variant_free(&v);

    // A pointer never owns.
    tfl_matrix stack{};
    tfl_variant_set_pointer(&v, TFL_OBJ_MATRIX, &stack);
    tfl_variant_free(&v);
}

TEST_F(Variant, UnknownTypesAreReported)
{
    tfl_variant v;
    tfl_variant_init(&v);
    v.type = 25;
    v.value.i = 7;
    tfl_variant_free(&v);
    EXPECT_TRUE(Logged("unknown variant type(25) to free."));
    EXPECT_EQ(v.type, 25) << "left unchanged";
    tfl_variant_set_boolean(&v, 1);
    EXPECT_EQ(v.type, TFL_VARIANT_BOOLEAN);
    tfl_variant_set_object(&v, 200, tfl_malloc(8));
    tfl_variant_free(&v);
    EXPECT_TRUE(Logged("unknown variant object type(200) to free."));
}

TEST(VariantKinds, ObjectKindTable)
{
    EXPECT_EQ(tfl_variant_object_kind(27), 2);
    EXPECT_EQ(tfl_variant_object_kind(360), 2);
    EXPECT_EQ(tfl_variant_object_kind(0), 1);
    EXPECT_EQ(tfl_variant_object_kind(168), 1);
    EXPECT_EQ(tfl_variant_object_kind(8), 3);
    EXPECT_EQ(tfl_variant_object_kind(359), 3);
    EXPECT_EQ(tfl_variant_object_kind(371), 3);
    EXPECT_EQ(tfl_variant_object_kind(372), 0);
    EXPECT_EQ(tfl_variant_object_kind(-1), 0);
}

} // namespace
