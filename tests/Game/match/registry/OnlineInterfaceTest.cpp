#include "Game/match/registry/OnlineInterface.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
namespace online = match::registry::online;

TEST(OnlineInterface, TheDefaultAnswersAsOffline)
{
    online::Interface* answer = online::GetInterface();
    ASSERT_NE(answer, nullptr);
    EXPECT_FALSE(answer->IsOnlineMatch()) << "the match code's online test";
    EXPECT_EQ(answer->GetLocalSide(), 255u);
    EXPECT_TRUE(answer->IsSessionReady());
    EXPECT_EQ(answer->GetSession(), nullptr);
    EXPECT_TRUE(answer->Slot15(3));
    EXPECT_TRUE(answer->Slot77(1, 2));
    EXPECT_FALSE(answer->Slot55(1, 2));
    EXPECT_EQ(answer->Slot78(1, 2, 3), 0);
    EXPECT_EQ(answer->Slot70(), 0.0f);
    answer->Slot93(1, 2, 3); // does nothing

    online::Interface::StatusRecord first;
    online::Interface::StatusRecord second;
    EXPECT_EQ(answer->FillStatusRecord(&first), &first);
    answer->FillStatusRecord(&second);
    answer->FillStatusRecord(&second);
    EXPECT_EQ(first.words[0], 0x00020000u);
    EXPECT_EQ(first.words[1], 0x01010100u);
    EXPECT_EQ(first.words[2], 1u);
    EXPECT_EQ(std::memcmp(&first, &second, sizeof first), 0) << "a second fill leaves the same bytes";
    EXPECT_EQ(answer->FillStatusRecord(nullptr), nullptr);
}

TEST(OnlineInterface, InstalledImplementationAnswersUntilTheDefaultReturns)
{
    struct Online : online::Interface
    {
        bool IsOnlineMatch() override { return true; }
        std::uint32_t GetLocalSide() override { return 1; }
    } session;
    online::SetInterface(&session);
    EXPECT_TRUE(online::GetInterface()->IsOnlineMatch());
    EXPECT_EQ(online::GetInterface()->GetLocalSide(), 1u);
    online::SetInterface(nullptr);
    EXPECT_FALSE(online::GetInterface()->IsOnlineMatch());
}

TEST(OnlineInterface, PadAssignmentTable)
{
    for (std::uint32_t n = 0; n < online::kPadAssignments; ++n)
    {
        const online::PadAssignment* entry = online::GetPadAssignment(n);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->owner, -1);
        EXPECT_EQ(entry->member, -1);
        EXPECT_EQ(entry->value, 0);
        EXPECT_EQ(entry->slot, 24);
    }
    EXPECT_EQ(online::GetPadAssignment(24), nullptr);
}
} // namespace
