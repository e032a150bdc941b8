#include "Game/match/collision/CollisionManager.h"
#include "Game/match/collision/Human.h"
#include "platform/physics/Physics.h"

#include <gtest/gtest.h>

#include <vector>

namespace match_test
{
namespace
{
namespace pp = platform::physics;
using collision::ContactRecord;
using collision::Manager;
using collision::Object;
using collision::RequestParam;
using math::Quaternion;
using math::Vector3;

constexpr float kDt = 1.0f / 48.0f;

class Collisions : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(pp::PhysicsWorld::Create());
        ASSERT_TRUE(Manager::Create());
        manager = Manager::GetInstance();
    }
    void TearDown() override
    {
        for (Object* object : held)
            object->Release();
        Manager::Release();
        EXPECT_EQ(Manager::GetInstance(), nullptr);
        pp::PhysicsWorld::Destroy();
    }
    Object* Keep(Object* object)
    {
        if (object != nullptr)
        {
            object->AddRef();
            held.push_back(object);
        }
        return object;
    }
    Object* Ball(const Vector3& at)
    {
        RequestParam p;
        p.ownerId = collision::kOwnerBall;
        p.layer = collision::kLayerBall;
        p.motionType = 1;
        p.radius = 0.10868593f;
        p.sizeExtra = 0.43f;
        return Keep(manager->AddRequest(p, at, Quaternion{}));
    }
    Object* Ground()
    {
        RequestParam p;
        p.ownerId = collision::kOwnerGround;
        p.layer = collision::kLayerGround;
        p.systemGroup = 1;
        p.shape = collision::kShapeBox;
        p.motionType = 2;
        p.pointA = {200.0f, 1.0f, 200.0f};
        return Keep(manager->AddRequest(p, {0.0f, -1.01f, 0.0f}, Quaternion{}));
    }
    Object* Sphere(std::uint32_t owner, std::uint8_t layer, std::uint8_t part, const Vector3& at, float radius = 0.3f)
    {
        RequestParam p;
        p.ownerId = owner;
        p.layer = layer;
        p.systemGroup = static_cast<std::uint8_t>(owner + 2);
        p.partIndex = part;
        p.partId = part;
        p.radius = radius;
        return Keep(manager->AddRequest(p, at, Quaternion{}));
    }
    void Step(int count = 1)
    {
        for (int i = 0; i < count; ++i)
        {
            manager->Step(kDt);
            manager->CollisionPhase();
        }
    }

    Manager* manager = nullptr;
    std::vector<Object*> held;
};

TEST_F(Collisions, RequestsBecomeBodiesAtTheNextStepInAFixedOrder)
{
    RequestParam none;
    none.ownerId = collision::kOwnerNone;
    EXPECT_EQ(manager->AddRequest(none, {}, {}), nullptr);

    // Filed out of order: the bodies follow owner, layer, part and position.
    Object* far = Sphere(3, 4, 0, {5, 1, 0});
    Object* near = Sphere(3, 4, 0, {-5, 1, 0});
    Object* ball = Ball({0, 5, 0});
    Object* part1 = Sphere(3, 4, 1, {0, 1, 0});
    Object* layer3 = Sphere(3, 3, 9, {0, 1, 0});
    Object* owner0 = Sphere(0, 4, 0, {0, 1, 0});
    EXPECT_EQ(manager->GetPendingCount(), 6u);
    EXPECT_EQ(manager->GetLiveCount(), 0u);
    Step();
    const std::vector<Object*> expected = {owner0, layer3, near, far, part1, ball};
    ASSERT_EQ(manager->GetLiveCount(), expected.size());
    for (std::uint32_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_EQ(manager->GetLiveObject(i), expected[i]) << i;
        ASSERT_NE(manager->GetLiveBody(i), nullptr);
        EXPECT_EQ(manager->GetLiveBody(i)->UserObject(), expected[i]);
    }
    EXPECT_EQ(manager->GetLiveBody(5)->GetProperty(pp::kPropertyResponseClass), 4) << "the ball's class";
    EXPECT_EQ(manager->GetPendingCount(), 0u);
    EXPECT_EQ(ball->GetRefCount(), 2) << "the live entry's and the test's";
}

TEST_F(Collisions, UntilFilterModeOneNoGameLayersCollideAfterwardsTheBallBouncesAndReports)
{
    Object* ground = Ground();
    Object* ball = Ball({0, 0.5f, 0});
    Step(48);
    EXPECT_LT(ball->position.y, -0.5f) << "mode 0: the ball falls through the ground";
    EXPECT_EQ(ground->hasContacts, 0);

    ball->teleport = 1;
    ball->isFree = 0;
    ball->position = {0, 0.5f, 0};
    Step();
    ball->isFree = 1;
    manager->SetFilterMode(1);
    bool touched = false;
    ContactRecord record;
    for (int i = 0; i < 48 && !touched; ++i)
    {
        Step();
        EXPECT_EQ(ball->GetContactCount(), 0u) << "the ball's row lacks the ground";
        if (ground->hasContacts != 0)
        {
            touched = true;
            record = ground->contacts.front();
        }
    }
    ASSERT_TRUE(touched) << "the ground's row holds the ball";
    EXPECT_EQ(manager->GetFilterMode(), 1);
    EXPECT_EQ(record.ownId, collision::kOwnerGround);
    EXPECT_EQ(record.otherId, collision::kOwnerBall);
    EXPECT_EQ(record.otherLayer, collision::kLayerBall);
    EXPECT_EQ(record.flags, 0x1004u) << "the ball's response class 4, and 0x10";
    EXPECT_LT(record.normal.y, -0.9f) << "the ground is pushed down, away from the ball";
    EXPECT_LT(record.otherMotion.y, 0.0f) << "the ball's velocity over one step";
    Step(96);
    EXPECT_GT(ball->position.y, 0.0f) << "resting on the pitch";
    EXPECT_LT(ball->position.y, 0.2f);
}

TEST_F(Collisions, ContactsFollowTheLayerRowsAndNeverJoinPartsOfOneOwner)
{
    manager->SetFilterMode(1);
    // Owner 3's detail part overlaps owner 4's body part, owner 3's own body part and the ball.
    Object* detail = Sphere(3, collision::kLayerHumanDetail, 0, {0, 1, 0});
    Object* ownBody = Sphere(3, collision::kLayerHumanBody, 1, {0.1f, 1, 0});
    Object* otherBody = Sphere(4, collision::kLayerHumanBody, 1, {-0.1f, 1, 0});
    Object* otherProximity = Sphere(4, collision::kLayerProximity, 0, {0, 1, 0.2f});
    Object* ownProximity = Sphere(3, collision::kLayerProximity, 0, {0, 1, -0.2f});
    Object* ball = Sphere(collision::kOwnerBall, collision::kLayerBall, 0, {0, 1.2f, 0}, 0.11f);
    Step();
    std::vector<std::uint32_t> detailSaw;
    for (const ContactRecord& r : detail->contacts)
        detailSaw.push_back(r.otherId);
    EXPECT_EQ(detailSaw, std::vector<std::uint32_t>{collision::kOwnerBall}) << "row 4 records only the ball";
    for (const ContactRecord& r : ownBody->contacts)
        EXPECT_NE(r.otherId, 3u) << "parts of one owner never report each other";
    bool bodiesMet = false;
    for (const ContactRecord& r : otherBody->contacts)
        bodiesMet |= r.otherId == 3 && r.otherLayer == collision::kLayerHumanBody;
    EXPECT_TRUE(bodiesMet) << "row 3 holds layer 3";
    bool capsulesMet = false;
    for (const ContactRecord& r : otherProximity->contacts)
        capsulesMet |= r.otherId == 3 && r.otherLayer == collision::kLayerProximity;
    EXPECT_TRUE(capsulesMet);
    EXPECT_EQ(ownProximity->params.layer, collision::kLayerProximity);
    EXPECT_GT(ball->GetContactCount(), 0u);
}

TEST_F(Collisions, ALayerSevenObjectHasNoBodyButHearsAboutItsContacts)
{
    manager->SetFilterMode(1);
    RequestParam p;
    p.ownerId = 5;
    p.layer = collision::kLayerAnimation;
    p.partId = 12;
    Object* animation = Keep(manager->AddRequest(p, {0, 1, 0}, {}));
    Object* ball = Sphere(collision::kOwnerBall, collision::kLayerBall, 0, {0, 1.05f, 0}, 0.11f);
    Step();
    ASSERT_EQ(manager->GetLiveCount(), 2u);
    EXPECT_EQ(manager->GetLiveBody(0), nullptr) << "layer 7 makes no body";

    // The animation layer's own body carries the object and its bone as second property.
    pp::Body* bone = pp::Body::Create(animation, collision::kLayerAnimation, 7, pp::kMotionDriven);
    bone->SetStartPosition(0, 1, 0);
    bone->SetSphere(0.15f, 0);
    bone->SetProperty(pp::kPropertySecond, 14);
    bone->SetContactReport(&Manager::GeneralReport, manager);
    Step();
    ASSERT_GT(animation->GetContactCount(), 0u);
    EXPECT_EQ(animation->contacts.front().otherId, collision::kOwnerBall);
    EXPECT_EQ(animation->contacts.front().flags >> 8, 14u) << "the receiving bone's value replaces 0x10";
    ASSERT_GT(ball->GetContactCount(), 0u);
    EXPECT_EQ(ball->contacts.front().otherPart, 14) << "a layer-7 other's part comes from its bone";
    pp::Body::Destroy(bone);
}

TEST_F(Collisions, MeshReportsGoIntoTheOtherObjectAndTheGoalFramesFilterByWhereTheyHit)
{
    Object* ball = Sphere(collision::kOwnerBall, collision::kLayerBall, 0, {0, 1, 0}, 0.11f);
    Object* proximity = Sphere(4, collision::kLayerProximity, 0, {0, 1, 0});
    Object* detail = Sphere(4, collision::kLayerHumanDetail, 1, {0, 1, 0});
    Step();
    // The goal frames' report as the physics layer calls it, the mesh being "self".
    RequestParam goal;
    goal.ownerId = collision::kOwnerGoalFrames;
    goal.layer = collision::kLayerGoalFrames;
    goal.shape = collision::kShapeDataFile;
    goal.motionType = 2;
    goal.dataReference = "cpk_dat/common/render/model/bg/hit/goal/goal.hkx";
    Object* frames = Keep(manager->AddRequest(goal, {}, {}));
    Step();
    ASSERT_NE(manager->GetLiveBody(3), nullptr);
    EXPECT_EQ(manager->GetLiveBody(3)->GetShapeKind(), pp::ShapeKind::kMesh) << "the compiled goal frames";

    struct MeshIdentity
    {
        std::uint8_t layer;
        std::uint32_t id;
    } identity{collision::kLayerGoalFrames, collision::kOwnerGoalFrames};
    auto report = [&](Object* other, pp::Vector3 point)
    {
        pp::ContactReport r;
        r.self = frames;
        r.other = other;
        r.point = point;
        r.normal = {0, 0, 1};
        r.distance = -0.01f;
        r.selfResponseClass = 0;
        Manager::MeshReport(r, &identity);
    };
    report(ball, {52.3f, 1.0f, 1.0f});
    EXPECT_EQ(ball->GetContactCount(), 0u) << "inside the pitch, more than 0.12 from the goal line";
    report(ball, {-52.45f, 1.0f, 1.0f});
    ASSERT_EQ(ball->GetContactCount(), 1u);
    const ContactRecord& record = ball->contacts.front();
    EXPECT_EQ(record.otherId, collision::kOwnerGoalFrames);
    EXPECT_EQ(record.otherPart, 19);
    EXPECT_EQ(record.normal.z, -1.0f) << "negated";
    EXPECT_EQ(record.otherPosition, Vector3());
    report(ball, {55.0f, 0.2f, 30.0f});
    EXPECT_EQ(ball->GetContactCount(), 2u) << "behind the goal line anything goes";
    report(proximity, {55.0f, 1.0f, 1.0f});
    EXPECT_EQ(proximity->GetContactCount(), 0u) << "a proximity capsule low down, away from a post";
    report(proximity, {55.0f, 1.0f, 3.75f});
    EXPECT_EQ(proximity->GetContactCount(), 1u) << "near a post";
    report(proximity, {55.0f, 2.5f, 1.0f});
    EXPECT_EQ(proximity->GetContactCount(), 2u) << "above the bar's height";
    report(detail, {55.0f, 1.0f, 1.0f});
    EXPECT_EQ(detail->GetContactCount(), 0u) << "row 4 lacks the goal frames";
    report(nullptr, {55.0f, 1.0f, 1.0f}); // nothing to receive it
}

TEST_F(Collisions, AShotIntoTheNetIsReportedByTheGoalFrames)
{
    manager->SetFilterMode(1);
    RequestParam goal;
    goal.ownerId = collision::kOwnerGoalFrames;
    goal.layer = collision::kLayerGoalFrames;
    goal.systemGroup = 1;
    goal.shape = collision::kShapeDataFile;
    goal.motionType = 2;
    goal.dataReference = "cpk_dat/common/render/model/bg/hit/goal/goal.hkx";
    Keep(manager->AddRequest(goal, {}, {}));
    Object* ball = Ball({53.0f, 1.0f, 0.0f});
    Step();
    ASSERT_EQ(manager->GetLiveCount(), 2u);
    pp::Body* ballBody = manager->GetLiveBody(0); // owner 26 before owner 29
    ASSERT_EQ(ballBody->UserObject(), ball);
    ballBody->SetLinearVelocity({20.0f, 0.0f, 0.0f});
    bool netted = false;
    for (int i = 0; i < 24 && !netted; ++i)
    {
        Step();
        for (const ContactRecord& r : ball->contacts)
            netted |= r.otherId == collision::kOwnerGoalFrames && r.otherPart == 19;
    }
    EXPECT_TRUE(netted) << "the frames' mesh report reaches the ball";
    EXPECT_LT(ball->position.x, 54.5f) << "the net stopped it";
}

TEST_F(Collisions, TheSameContactTwiceInAStepIsKeptOnce)
{
    Object* ball = Ball({0, 1, 0});
    ContactRecord record;
    record.ownId = collision::kOwnerBall;
    record.otherId = 3;
    ball->AddContact(record);
    ball->AddContact(record);
    EXPECT_EQ(ball->GetContactCount(), 1u);
    record.distance = 0.5f;
    ball->AddContact(record);
    EXPECT_EQ(ball->GetContactCount(), 2u);
    EXPECT_EQ(ball->hasContacts, 1);
    Step();
    EXPECT_EQ(ball->GetContactCount(), 0u) << "emptied by the step before the world runs";
}

TEST_F(Collisions, ARemovedObjectLeavesTheLiveListAndItsOwnerKeepsIt)
{
    Object* ball = Ball({0, 3, 0});
    Ground();
    Step();
    ASSERT_EQ(manager->GetLiveCount(), 2u);
    ball->remove = 1;
    Step();
    EXPECT_EQ(manager->GetLiveCount(), 1u);
    EXPECT_EQ(ball->GetRefCount(), 1) << "only the owner's reference is left";
    EXPECT_EQ(manager->GetLiveObject(0)->params.ownerId, collision::kOwnerGround);
}

TEST_F(Collisions, SwitchableBodiesAreDrivenOrFreeAsTheirOwnerSays)
{
    manager->SetFilterMode(1);
    Ground();
    Object* ball = Ball({0, 2, 0});
    Step();
    EXPECT_EQ(ball->isFree, 1) << "switchable bodies start free";
    Step(10);
    const float fallen = ball->position.y;
    EXPECT_LT(fallen, 2.0f) << "read back in the collision phase";
    ball->isFree = 0;
    ball->position = {1, 2, 1};
    Step(24);
    EXPECT_NEAR(ball->position.x, 1.0f, 1e-3f) << "driven to the owner's target";
    EXPECT_NEAR(ball->position.y, 2.0f, 1e-3f);
    ball->isFree = 1;
    Step(24);
    EXPECT_LT(ball->position.y, 1.9f) << "free again, it falls";
}

TEST_F(Collisions, HumanSetsMakeTheirPartsOnceAndAnswerByBone)
{
    // A small table: a sphere and a capsule on one bone, and the proximity capsule's record.
    const collision::HumanPart table[] = {
        {collision::kPartSphere, "Head", 3, {0, 10, 0}, {}, {1, 1, 1}, 12.0f, 0.0f},
        {collision::kPartCapsule, "Chest", 5, {0, 0, 0}, {}, {1, 1, 1}, 15.0f, 30.0f},
        {collision::kPartSphere, "ChestFront", 5, {0, 0, 10}, {}, {1, 1, 1}, 8.0f, 0.0f}};
    collision::Human nobody(25, collision::kLayerHumanDetail);
    ASSERT_TRUE(nobody.Init(table, 3));
    nobody.CreatePart(0, {0, 1, 0}, {}, 1.0f);
    EXPECT_EQ(nobody.GetPartObject(0), nullptr) << "owner ids above 24 are refused";

    {
        collision::Human human(7, collision::kLayerHumanDetail);
        ASSERT_TRUE(human.Init(table, 3));
        human.CreatePart(1, {0, 1, 0}, {}, 2.0f);
        Object* chest = human.GetPartObject(1);
        ASSERT_NE(chest, nullptr);
        human.CreatePart(1, {5, 1, 0}, {}, 1.0f);
        EXPECT_EQ(human.GetPartObject(1), chest) << "the first object stays";
        EXPECT_FLOAT_EQ(chest->params.radius, 0.3f) << "centimetres times the bone's scale";
        EXPECT_FLOAT_EQ(chest->params.pointB.y, 0.3f);
        EXPECT_FLOAT_EQ(chest->params.pointA.y, -0.3f);
        EXPECT_EQ(chest->params.systemGroup, 9);
        EXPECT_EQ(chest->params.partId, 5);
        EXPECT_EQ(chest->noResponse, 0) << "detail parts push";
        human.CreatePart(2, {0, 1, 0}, {}, 1.0f);
        EXPECT_EQ(human.GetBone(2), 5u);
        EXPECT_EQ(human.GetBone(9), 0u);

        // A quarter turn of the base about y carries the bone's offset from +x to -z.
        const Quaternion quarter{0, 0.7071068f, 0, 0.7071068f};
        human.UpdatePart(2, {10, 0, 0}, quarter, {1, 0, 0}, {}, true, 3);
        Object* front = human.GetPartObject(2);
        EXPECT_NEAR(front->position.x, 10.1f, 1e-5f);
        EXPECT_NEAR(front->position.z, -1.0f, 1e-5f);
        EXPECT_EQ(front->teleport, 1);
        EXPECT_EQ(front->responseClass, 3);
        human.UpdatePart(0, {}, {}, {}, {}, false, 0); // no object: nothing happens

        // Queries and layer changes reach only the first part on a bone.
        ContactRecord record;
        record.otherId = 26;
        front->AddContact(record);
        EXPECT_EQ(human.GetContactCount(5), 0u);
        chest->AddContact(record);
        EXPECT_EQ(human.GetContactCount(5), 1u);
        EXPECT_EQ(human.GetContact(5, 0).otherId, 26u);
        EXPECT_EQ(human.GetContact(5, 1), ContactRecord{}) << "past the count: the empty record";
        EXPECT_EQ(human.GetContactCount(99), 0u);
        EXPECT_EQ(human.GetContact(99, 0), ContactRecord{});
        human.SetPartLayer(5, collision::kLayerHumanBody);
        EXPECT_EQ(chest->params.layer, collision::kLayerHumanBody);
        EXPECT_EQ(front->params.layer, collision::kLayerHumanDetail);
        human.ResetPartLayer(5);
        EXPECT_EQ(chest->params.layer, collision::kLayerHumanDetail);
        Step();
        EXPECT_EQ(manager->GetLiveCount(), 2u);
    } // the set gives its parts up
    Step();
    EXPECT_EQ(manager->GetLiveCount(), 0u);

    collision::Human proximity(2, collision::kLayerProximity);
    ASSERT_TRUE(proximity.Init(collision::GetProximityTable(), collision::kProximityTableCount));
    proximity.CreatePart(0, {0, 1, 0}, {}, 1.0f);
    Object* capsule = proximity.GetPartObject(0);
    ASSERT_NE(capsule, nullptr);
    EXPECT_EQ(capsule->noResponse, 1) << "proximity capsules report without pushing";
    EXPECT_FLOAT_EQ(capsule->params.radius, 0.405f);
    EXPECT_FLOAT_EQ(capsule->params.pointB.y, 0.3f);
    EXPECT_EQ(std::string(collision::GetProximityTable()->name), "PlayerVsPlayer");
}
} // namespace
} // namespace match_test
