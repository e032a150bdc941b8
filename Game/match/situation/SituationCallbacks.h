#pragma once
// The bridge from the situation data to the running match: each refresh of a situation body posts
// one of these callbacks through the loophole with a snapshot of its entity; at the start of the
// next tick they write the snapshot into the SITUATION block (a pointer block, seen at once) and,
// for players, into the side's TEAMAI block (seen after that tick's commit). Readers compare the
// block's counters with their own copy.
#include "Game/match/math/MatchMath.h"
#include "vorta/game/util/Loophole.h"

#include <cstdint>
#include <string>

namespace match
{
// The setting: restart, score, clock and which slots take part.
class SituationDataCallback final : public vorta::game::util::LoopholeCallback
{
public:
    struct Payload
    {
        std::int32_t mode = 0;
        std::int32_t halfKind = 0;
        std::int32_t playKind = 1;
        std::int32_t restartSide = 0;
        math::Vector3 position;
        std::uint8_t restartMember[2] = {10, 9};
        std::uint8_t homeScore = 0;
        std::uint8_t awayScore = 0;
        std::uint8_t min = 0;
        std::uint8_t lossTime = 0;
        std::uint8_t entry[22] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    };
    explicit SituationDataCallback(const Payload& payload) : m_payload(payload) {}
    void Run(const vorta::game::Context& context) override;

private:
    Payload m_payload;
};

// A scene object: nothing of it reaches the match.
class SituationObjectDataCallback final : public vorta::game::util::LoopholeCallback
{
public:
    explicit SituationObjectDataCallback(const float (&position)[4])
        : m_position{position[0], position[1], position[2], position[3]}
    {
    }
    void Run(const vorta::game::Context&) override {}

private:
    float m_position[4];
};

// The ball: where it starts and its velocity in metres per second.
class SituationBallDataCallback final : public vorta::game::util::LoopholeCallback
{
public:
    SituationBallDataCallback(const math::Vector3& position, const math::Vector3& velocity)
        : m_position(position), m_velocity(velocity)
    {
    }
    void Run(const vorta::game::Context& context) override;

private:
    math::Vector3 m_position;
    math::Vector3 m_velocity;
};

// A player, named by his entity: "A" first for the restart side, the member number 1 to 11 in the
// last two characters. The route data entities are not built, so the route he publishes is
// always the cleared record.
class SituationPlayerDataCallback final : public vorta::game::util::LoopholeCallback
{
public:
    SituationPlayerDataCallback(const math::Vector3& position, std::string name, std::int32_t animeKind, float facing)
        : m_position(position), m_name(std::move(name)), m_animeKind(animeKind), m_facing(facing)
    {
    }
    void Run(const vorta::game::Context& context) override;

private:
    math::Vector3 m_position;
    std::string m_name;
    std::int32_t m_animeKind;
    float m_facing;
};
} // namespace match
