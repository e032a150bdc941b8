// Render buckets: grouping by class, swap-with-last removal, one-frame entries.
#include "vorta/rs/RenderBucket.h"

#include <gtest/gtest.h>

namespace
{
namespace rs = vorta::rs;

class KindA : public rs::RenderEntity
{
    VORTA_RS_DECLARE_TYPE(KindA)
};
VORTA_RS_DEFINE_TYPE(KindA)
class KindB : public rs::RenderEntity
{
    VORTA_RS_DECLARE_TYPE(KindB)
};
VORTA_RS_DEFINE_TYPE(KindB)

class BucketTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        rs::RenderEntityType::CreateTypeRegistry();
        rs::RegisterClassType(rs::RenderEntity::StaticType(), "RenderEntity", 1, 0);
        rs::RegisterClassType(KindB::StaticType(), "KindB", 1, 1);
        rs::RegisterClassType(KindA::StaticType(), "KindA", 1, 1);
    }
    void TearDown() override { rs::RenderEntityType::DestroyTypeRegistry(); }
    static zeb::SharedPtr<rs::RenderEntity> A() { return zeb::SharedPtr<rs::RenderEntity>(new KindA()); }
    static zeb::SharedPtr<rs::RenderEntity> B() { return zeb::SharedPtr<rs::RenderEntity>(new KindB()); }
    static std::vector<rs::RenderEntity*> Of(rs::RenderBucket& bucket, std::uint32_t id)
    {
        std::vector<rs::RenderEntity*> out;
        for (const auto& e : *bucket.GetEntries(id))
            out.push_back(e.entity.Get());
        return out;
    }
};
} // namespace

TEST_F(BucketTest, EntriesGroupByClassInAscendingIdAndRemovalMovesTheLastForward)
{
    rs::RenderBucket bucket;
    auto a = A(), b = A(), c = A(), other = B();
    bucket.AddLasting(a);
    bucket.AddLasting(other);
    bucket.AddLasting(b);
    bucket.AddLasting(c);
    EXPECT_EQ(bucket.GetTypeIds(), (std::vector<std::uint32_t>{KindB::StaticTypeId(), KindA::StaticTypeId()}));
    bucket.Remove(a);
    EXPECT_EQ(Of(bucket, KindA::StaticTypeId()), (std::vector<rs::RenderEntity*>{c.Get(), b.Get()}));
    EXPECT_EQ(a->GetCount(), 2); // the bucket's reference went
    bucket.Add(0, zeb::SharedPtr<rs::RenderEntity>());
    EXPECT_EQ(Of(bucket, KindA::StaticTypeId()).size(), 2u);
}

TEST_F(BucketTest, AnEntityAddedTwiceLosesOneEntryPerRemove)
{
    rs::RenderBucket bucket;
    auto a = A();
    bucket.AddLasting(a);
    bucket.AddForOneFrame(a);
    bucket.Remove(a);
    EXPECT_EQ(Of(bucket, KindA::StaticTypeId()).size(), 1u);
    bucket.Remove(B()); // not there
    EXPECT_EQ(Of(bucket, KindA::StaticTypeId()).size(), 1u);
}

TEST_F(BucketTest, OneFrameEntriesGoEverywhereAndLastingOnesStay)
{
    rs::RenderBucket bucket;
    auto l1 = A(), f1 = A(), l2 = A(), f2 = A(), l3 = A(), fb = B(), lb = B();
    bucket.AddLasting(l1);
    bucket.AddForOneFrame(f1);
    bucket.AddLasting(l2);
    bucket.AddForOneFrame(f2);
    bucket.AddLasting(l3);
    bucket.AddForOneFrame(fb);
    bucket.AddLasting(lb);
    bucket.RemoveTagged(rs::RenderBucket::kOneFrameTag);
    // f1's place takes the last entry (l3), f2's then holds the new last (l3 moved): l1, l3, l2.
    EXPECT_EQ(Of(bucket, KindA::StaticTypeId()), (std::vector<rs::RenderEntity*>{l1.Get(), l3.Get(), l2.Get()}));
    EXPECT_EQ(Of(bucket, KindB::StaticTypeId()), (std::vector<rs::RenderEntity*>{lb.Get()}));
    EXPECT_EQ(f1->GetCount(), 2);
}

TEST_F(BucketTest, AClassNeverAddedGetsAnEmptyVectorWithRoomFor256)
{
    rs::RenderBucket bucket;
    rs::RenderBucket::Entries* entries = bucket.GetEntries(77);
    ASSERT_NE(entries, nullptr);
    EXPECT_TRUE(entries->empty());
    EXPECT_GE(entries->capacity(), 256u);
    EXPECT_EQ(bucket.GetTypeIds(), (std::vector<std::uint32_t>{77}));
}

TEST_F(BucketTest, CollectionsAddAndRemoveTheirElements)
{
    struct Two final : rs::RenderEntityCollection
    {
        zeb::SharedPtr<rs::RenderEntity> items[3];
        std::size_t GetEntityCount() const override { return 3; }
        zeb::SharedPtr<rs::RenderEntity> GetEntity(std::size_t i) const override { return items[i]; }
    } collection;
    collection.items[0] = A();
    collection.items[2] = B(); // the empty one between is skipped
    rs::RenderBucket bucket;
    bucket.AddAll(collection);
    EXPECT_EQ(Of(bucket, KindA::StaticTypeId()).size(), 1u);
    EXPECT_EQ(Of(bucket, KindB::StaticTypeId()).size(), 1u);
    bucket.RemoveAll(collection);
    EXPECT_EQ(Of(bucket, KindA::StaticTypeId()).size(), 0u);
    bucket.Clear();
    EXPECT_TRUE(bucket.GetTypeIds().empty());
}
