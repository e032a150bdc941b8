// Geometry values, component sets, message buffers and the name functions.
#include "zeb/core/ComponentSets.h"
#include "zeb/core/GeometryValues.h"
#include "zeb/core/MessageBuffer.h"
#include "zeb/core/NameFunctions.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace zeb;
using Vectormath::Aos::Quat;
using Vectormath::Aos::Vector3;

namespace
{
Quat AboutZ(float angle)
{
    return Quat(0, 0, std::sin(angle / 2), std::cos(angle / 2));
}

class CountedObject final : public SharedObject
{
};
} // namespace

TEST(GeometryValues, SeedsFollowTheXorshiftOfThePreviousState)
{
    const RandomNumberGenerator first;
    const RandomNumberGenerator second;
    std::uint32_t x = first.seed;
    x ^= x << 13;
    x ^= x >> 7;
    x ^= x << 5;
    EXPECT_EQ(second.seed, x);
    EXPECT_NE(first.seed, second.seed);
}

TEST(GeometryValues, OrientedBoxesGiveTheirBounds)
{
    OrientedBoundingBox box;
    box.center = Vector3(1, 2, 3);
    box.size = Vector3(2, 4, 6);
    box.rotation = Quat(0, 0, 0, 1);
    BoundingBox bounds = box.GetBoundingBox();
    EXPECT_EQ(bounds.min.x, 0.0f);
    EXPECT_EQ(bounds.min.y, 0.0f);
    EXPECT_EQ(bounds.min.z, 0.0f);
    EXPECT_EQ(bounds.max.x, 2.0f);
    EXPECT_EQ(bounds.max.y, 4.0f);
    EXPECT_EQ(bounds.max.z, 6.0f);

    box.rotation = AboutZ(static_cast<float>(M_PI / 2));
    bounds = box.GetBoundingBox();
    EXPECT_NEAR(bounds.max.x - bounds.min.x, 4.0f, 1e-5); // x and y extents swap
    EXPECT_NEAR(bounds.max.y - bounds.min.y, 2.0f, 1e-5);
    EXPECT_NEAR(bounds.max.z - bounds.min.z, 6.0f, 1e-5);
}

TEST(GeometryValues, TransformsComposeAndPivotsTranslate)
{
    Transform t;
    t.scale = Vector3(2, 3, 4);
    t.rotation.quat = AboutZ(0.5f);
    t.translation = Vector3(1, 2, 3);
    for (const Transform& composed : {t.Compose(Transform::GetIdentity()), Transform::GetIdentity().Compose(t)})
    {
        EXPECT_NEAR(composed.scale.y, 3.0f, 1e-6);
        EXPECT_NEAR(composed.rotation.quat.z, t.rotation.quat.z, 1e-6);
        EXPECT_NEAR(composed.rotation.quat.w, t.rotation.quat.w, 1e-6);
        EXPECT_NEAR(composed.translation.x, 1.0f, 1e-6);
        EXPECT_NEAR(composed.translation.z, 3.0f, 1e-6);
    }
    // A child one unit along x under a quarter turn about z lands on y.
    Transform parent;
    parent.rotation.quat = AboutZ(static_cast<float>(M_PI / 2));
    Transform child;
    child.translation = Vector3(1, 0, 0);
    const Transform world = parent.Compose(child);
    EXPECT_NEAR(world.translation.x, 0.0f, 1e-6);
    EXPECT_NEAR(world.translation.y, 1.0f, 1e-6);

    PivotTransform pivot;
    ShearTransform noShear;
    const auto origin = pivot.ComputeTranslation(t, noShear);
    EXPECT_NEAR(origin.x, 1.0f, 1e-6);
    EXPECT_NEAR(origin.y, 2.0f, 1e-6);
    EXPECT_NEAR(origin.z, 3.0f, 1e-6);
    EXPECT_EQ(origin.w, 1.0f);
    // Turning about a pivot keeps the pivot in place.
    pivot.pivot = Vector3(1, 0, 0);
    Transform turn;
    turn.rotation.quat = AboutZ(static_cast<float>(M_PI));
    const auto moved = pivot.ComputeTranslation(turn, noShear);
    EXPECT_NEAR(moved.x, 2.0f, 1e-5);
    EXPECT_NEAR(moved.y, 0.0f, 1e-5);
}

TEST(ComponentSets, LineSetsFlattenTheirSegmentsAndGiveThemBack)
{
    Array<std::uint32_t> indices;
    indices.PushBack(0);
    Array<LineSegment> none;
    EntityPtr empty = LineSegmentComponentSet::Create(String("Line"), indices, String("Line"), indices, none);
    auto& emptySet = static_cast<LineSegmentComponentSet&>(*empty);
    EXPECT_EQ(emptySet.positions.Size(), 0u);
    Array<LineSegment> back;
    back.PushBack(LineSegment{});
    emptySet.GetLineSegments(back);
    EXPECT_EQ(back.Size(), 0u);

    Array<LineSegment> three;
    for (int i = 0; i < 3; ++i)
        three.PushBack(LineSegment{Vector3(float(i), 0, 0), Vector3(0, float(i), 0)});
    EntityPtr line = LineSegmentComponentSet::Create(String("Line"), indices, String("Line"), indices, three);
    auto& lineSet = static_cast<LineSegmentComponentSet&>(*line);
    EXPECT_EQ(lineSet.positions.Size(), 6u);
    lineSet.GetLineSegments(back);
    ASSERT_EQ(back.Size(), 3u);
    EXPECT_EQ(back[2].first.x, 2.0f);
    EXPECT_EQ(back[2].second.y, 2.0f);
    EXPECT_STREQ(lineSet.kind.CStr(), "Line");

    Array<Vector3> points;
    points.PushBack(Vector3(1, 2, 3));
    EntityPtr point = PointComponentSet::Create(String("Point"), indices, String("Point"), indices, points);
    EXPECT_EQ(static_cast<PointComponentSet&>(*point).positions[0].z, 3.0f);
}

TEST(MessageBuffers, AResetEmptiesArgumentsAndTheFirstReferenceOnly)
{
    MessageBuffer buffer;
    ASSERT_NE(buffer.GetRecords(), nullptr);
    EXPECT_EQ(buffer.Reset(), 0);
    EXPECT_EQ(buffer.GetCount(), 0u);

    MessageRecord& record = buffer.GetRecords()[0];
    record.name = String("Kick");
    record.arguments[0] = Value(std::int32_t{5});
    record.argumentWord = 9;
    auto* first = new CountedObject;
    auto* second = new CountedObject;
    record.first = first;
    record.second = second;
    SharedPtr<SharedObject> watchFirst(first);
    buffer.SetCount(1);
    EXPECT_EQ(buffer.Reset(), 0);
    EXPECT_EQ(buffer.GetCount(), 0u);
    EXPECT_FALSE(record.first);
    EXPECT_EQ(first->GetRefCount(), 1);
    EXPECT_EQ(record.second.Get(), second);
    EXPECT_STREQ(record.name.CStr(), "Kick");
    EXPECT_EQ(record.argumentWord, 9u);
    EXPECT_EQ(record.arguments[0].GetInt32(), 0);
}

TEST(NameFunctions, TheLastComponentFollowsTheLastBar)
{
    String out;
    EXPECT_STREQ(GetLastNameComponent(String("a|b|c"), out).CStr(), "c");
    EXPECT_STREQ(GetLastNameComponent(String("a|b|"), out).CStr(), "");
    EXPECT_STREQ(GetLastNameComponent(String("plain"), out).CStr(), "plain");
    EXPECT_STREQ(CopyString(out, String("copy")).CStr(), "copy");
}
