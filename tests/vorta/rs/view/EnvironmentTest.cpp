// The context's parameter record, the environment settings and the 2D packing.
#include "vorta/rs/Environment.h"
#include "vorta/rs/seam/RenderObjects.h"

#include <gtest/gtest.h>

namespace rs = vorta::rs;

TEST(AccessorTest, DefaultsAndTheSettersRules)
{
    rs::Accessor a;
    EXPECT_FALSE(a.IsVectorBValid());
    EXPECT_FLOAT_EQ(a.GetScale(), 1.0f);
    EXPECT_FLOAT_EQ(a.GetInverse(), 1.8f);
    EXPECT_EQ(*a.GetVectorG(), (rs::Vector4{1, 1, 1, 1}));
    EXPECT_EQ(a.GetSwitchD(), 1u);
    a.SetRange(0.0f, 5.0f);
    EXPECT_EQ(a.GetRangeA(), 0.0f);
    EXPECT_EQ(a.GetRangeB(), 1.0f);
    a.SetRange(2.0f, 5.0f);
    EXPECT_EQ(a.GetRangeA(), 2.0f);
    a.SetRange(-1.0f, 5.0f);
    EXPECT_EQ(a.GetRangeB(), 1.0f);
    a.SetInverse(0.0f);
    EXPECT_EQ(a.GetInverse(), 0.0f);
    a.SetInverse(4.0f);
    EXPECT_EQ(a.GetInverse(), 0.25f);
    a.SetRequestBit(3);
    a.SetRequestBit(5);
    EXPECT_EQ(a.GetRequestBits(), 0x28u);
    a.SetRequestBit(12);
    EXPECT_EQ(a.GetRequestBits(), 0u);
    a.SetIndexedVector(2, {1, 2, 3, 0});
    a.SetIndexedVector(4, {9, 9, 9, 9});
    EXPECT_TRUE(a.IsIndexedVectorValid(2));
    EXPECT_FALSE(a.IsIndexedVectorValid(4));
    a.ClearIndexedVectors();
    EXPECT_FALSE(a.IsIndexedVectorValid(2));
    a.SetVectorI(2, {5, 5, 5, 5}); // ignored
    EXPECT_EQ(a.GetVectorI(0), (rs::Vector4{}));
    for (int i = 0; i < 70; ++i)
        a.AppendItem({});
    EXPECT_EQ(a.GetItemCount(), 61u);
    // Without a renderer enabling the feature, the switch is 0.
    a.SetFeatureSwitch(1);
    EXPECT_EQ(a.GetFeatureSwitch(), 0);
}

TEST(EnvTest, ModesSetTheSwitchGroupsAndNoRendererMeansNoCapability)
{
    rs::Env env;
    EXPECT_EQ(env.GetFirstGroup(), (std::array<std::uint8_t, 4>{1, 1, 0, 0}));
    env.SetMode(2);
    EXPECT_EQ(env.GetFirstGroup(), (std::array<std::uint8_t, 4>{0, 0, 1, 1}));
    EXPECT_EQ(env.GetSecondGroup(), (std::array<std::uint8_t, 4>{1, 0, 1, 0}));
    EXPECT_EQ(env.GetCapability(), 0);
    env.SetMode(0);
    EXPECT_EQ(env.GetSecondGroup(), (std::array<std::uint8_t, 4>{0, 1, 0, 1}));
    EXPECT_EQ(env.GetSingleSwitch(), 1);
    env.SetMode(7);
    EXPECT_EQ(env.GetFirstGroup(), (std::array<std::uint8_t, 4>{1, 1, 0, 0}));
    EXPECT_EQ(env.GetSecondGroup(), (std::array<std::uint8_t, 4>{0, 0, 0, 0}));
    EXPECT_EQ(env.GetSingleSwitch(), 0);
}

TEST(PackingTest, PairsColoursAndSortKeys)
{
    EXPECT_EQ(rs::PackPair(3, 0x12345), 0x32345u);
    EXPECT_EQ(rs::UnpackPair(0x00070009u).a, 7u);
    EXPECT_EQ(rs::UnpackPair(0x00070009u).b, 9u);
    EXPECT_EQ(rs::PackColor(0x1FF, 0x80, 0x01), 0xFF8001u);
    EXPECT_EQ(rs::UnpackColor(0xFF8001u).g, 0x80);
    rs::Render2D object;
    object.SetSortKeyHigh(70000);
    object.SetSortKeyLow(5);
    EXPECT_EQ(object.GetSortKeyHigh(), 0xFFFFu);
    EXPECT_EQ(object.GetSortKeyLow(), 5u);
    object.SetSortKeyHigh(12);
    EXPECT_EQ(object.GetSortKey(), 0x000C0005u);
}
