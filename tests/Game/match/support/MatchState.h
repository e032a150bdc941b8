#pragma once
// A match state placed by hand on the real registry: both line-ups of 16 players, 22 players on the
// pitch in a 4-4-2 each (home attacking +x, away -x), the ball on the centre spot, two users'
// seats. Tests change the write copies and Publish() makes them this tick's read copies.
#include "Game/match/registry/BlockReads.h"
#include "Game/match/support/MatchTestSupport.h"

#include <gtest/gtest.h>

namespace match_test
{
namespace mr = match::registry;

class MatchStateFixture : public GameFixture
{
protected:
    // x, z of each player index: home 0..10, away 11..21.
    static constexpr float kPlaces[22][2] = {
        {-50, 0},  {-32, -22}, {-35, -8}, {-35, 8}, {-32, 22}, {-12, -20}, {-15, -6}, {-15, 6},
        {-12, 20}, {-2, -5},   {-4, 5},   {50, 0},  {32, 22},  {35, 8},    {35, -8},  {32, -22},
        {12, 20},  {15, 6},    {15, -6},  {12, -20}, {3, 5},   {5, -5}};
    // Position groups by slot: keeper, four defenders, four midfielders, two forwards.
    static constexpr std::uint32_t kGroups[11] = {0, 2, 1, 1, 2, 5, 4, 4, 5, 9, 9};

    void SetUp() override
    {
        GameFixture::SetUp();
        ASSERT_EQ(mr::RefTable::Create(nullptr, "", ""), vorta::result::kOk);
        table = mr::RefTable::GetInstance();
        ASSERT_NE(table, nullptr);
        table->AttachAll();
        Place();
        Publish();
    }

    void TearDown() override
    {
        mr::RefTable::DestroyAll(Registry());
        GameFixture::TearDown();
    }

    mr::MatchInfo& Info() { return *table->matchInfo.GetWrite(); }
    mr::TeamAIInfo& Team(std::uint32_t side) { return *table->teamAI[side].GetWrite(); }
    mr::OrderInfo& Order(std::uint32_t side) { return *table->order[side].GetWrite(); }
    mr::PlayerMove& Move(std::uint32_t character) { return *table->move[character].GetWrite(); }
    mr::PlayerInfo& Player(std::uint32_t player) { return *table->player[player].GetWrite(); }
    mr::AnimeInfo& Anime(std::uint32_t character) { return *table->anime[character].GetWrite(); }
    mr::BallInfo& Ball() { return *table->ball.GetWrite(); }
    mr::CursorInfo& Cursors() { return *table->cursor.GetWrite(); }
    mr::TrainingWork& Training() { return *table->training.GetWrite(); }
    mr::StepupTutorial& Tutorial() { return *table->stepupTutorial.GetWrite(); }
    mr::PkMatch& Pk() { return *table->pkMatch.GetWrite(); }
    // Pointer blocks: one record for readers and writers.
    mr::FieldInfo& Field() { return *table->field.Get(); }
    mr::RecordInfo& Record() { return *table->recordInfo.Get(); }

    void PlacePlayer(std::uint32_t player, float x, float z)
    {
        Move(player).position = {x, 0.0f, z};
    }

    // This tick's write copies become the read copies the queries see.
    void Publish()
    {
        mr::RefTable::ClearCache();
        table->matchInfo.CopyWriteToRead();
        table->ball.CopyWriteToRead();
        table->cursor.CopyWriteToRead();
        table->training.CopyWriteToRead();
        table->stepupTutorial.CopyWriteToRead();
        table->pkMatch.CopyWriteToRead();
        for (std::uint32_t side = 0; side < 2; ++side)
        {
            table->teamAI[side].CopyWriteToRead();
            table->order[side].CopyWriteToRead();
        }
        for (std::uint32_t c = 0; c < mr::kCharacterCount; ++c)
        {
            table->move[c].CopyWriteToRead();
            table->anime[c].CopyWriteToRead();
        }
        for (std::uint32_t p = 0; p < mr::kPlayerCount; ++p)
            table->player[p].CopyWriteToRead();
        mr::RefTable::CacheReadPointers();
    }

    mr::RefTable* table = nullptr;

private:
    void Place()
    {
        for (std::uint32_t side = 0; side < 2; ++side)
        {
            match::PlayerData squad[32];
            for (std::uint32_t m = 0; m < 16; ++m)
            {
                squad[m].ref.id = static_cast<std::int16_t>(100 * (side + 1) + m);
                squad[m].params.abilities[3] = static_cast<std::uint8_t>(50 + m);
                squad[m].params.abilities[23] = 77;
            }
            Order(side).SetupFromTeam(side, squad);
            mr::TeamAIInfo& team = Team(side);
            team.attackDirection = side == 0 ? 1 : -1;
            for (std::uint32_t slot = 0; slot < 11; ++slot)
            {
                team.analysis.positionGroups[slot] = kGroups[slot];
                team.analysis.roles[slot] = slot;
                team.cursorSelectable[slot] = slot == 0 ? 0 : 1;
                team.analysis.participation.players[slot] = side * 11 + slot;
            }
            team.analysis.participation.count = 11;
        }
        for (std::uint32_t p = 0; p < 22; ++p)
        {
            PlacePlayer(p, kPlaces[p][0], kPlaces[p][1]);
            Move(p).heading = p < 11 ? 90.0f : 270.0f;
            Info().SetPlayerActive(p, true);
        }
        Info().situation = 1;
        Info().phase = 1;
        mr::CursorInfo& cursors = Cursors();
        cursors.cursors[0].sideCode = 0;
        cursors.cursors[0].userIndex = 0;
        cursors.cursors[1].sideCode = 2;
        cursors.cursors[1].userIndex = 1;
    }
};
} // namespace match_test
