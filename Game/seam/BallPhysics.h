#pragma once
// What the match core needs of the ball physics, and no more: the ball body that ball control owns,
// its state record, and the flight prediction of a situation's ball. Ball physics is not built: the
// body keeps the position and velocity it is given (a placed ball stays placed, a free ball does
// not fly), knows no contacts and predicts nothing; the prediction record stays empty. This moves
// to the ball physics, under the same names, when it is written.
#include "Game/match/math/MatchMath.h"
#include "Game/match/math/Matrix44.h"

#include <cstdint>

namespace match
{
// The ball physics' state record; the reset operations are the match core's.
struct BallState
{
    math::Vector3 position;
    // Velocity, heading and the other motion values.
    math::Vector3 velocity;
    float heading = 0.0f;
    math::Vector3 spin;
    float motion[4] = {};
    std::int32_t value = 0;
    std::int32_t mode = 0;
    float factor = 0.0f;
    math::Matrix44 matrixA;
    math::Matrix44 matrixB;

    // The ball resting on the ground at the centre: position (0, 0.10868593, 0), motion 0, mode 5,
    // factor 1, both matrices identity.
    void Reset();
    // As Reset, with the two matrices given and the mode value given.
    void SetFromMatrices(const math::Matrix44& a, const math::Matrix44& b, std::int32_t modeValue);
};

// The ball physics' two standard matrices and the prediction of a flight from a state.
const math::Matrix44& GetStandardBallMatrix(std::uint32_t which);
struct BallPrediction
{
    std::int8_t modeByte = 0;
    std::uint32_t frames = 0; // 0: nothing predicted
    math::Vector3 landing;
    math::Vector3 apex;
};
void PredictBallFlight(const BallState& start, BallPrediction& out);

class BallBody
{
public:
    static constexpr std::uint32_t kModeFree = 1;
    static constexpr std::uint32_t kModePlaced = 2;
    static constexpr std::uint32_t kModeAttached = 4;

    explicit BallBody(std::uint32_t mode) : m_mode(mode) {}
    void Start();
    // One tick of simulation with the time scale and whether an actor touched the ball last.
    void Simulate(float timeScale, bool actor);
    void KeepPrevious()
    {
        m_previousPosition = m_position;
        m_previousVelocity = m_velocity;
    }
    void PreCollision() {}
    void PostCollision() {}
    void Place(const math::Vector3& position, const math::Quaternion& rotation)
    {
        m_position = position;
        m_rotation = rotation;
        m_velocity = {};
    }
    void Refresh() {}
    void SetMode(std::uint32_t mode) { m_mode = mode; }
    std::uint32_t GetMode() const { return m_mode; }
    void Update() {}
    void UpdateView() {}
    void Reset();
    // Ignored while bit 1 of the body's flags is set.
    void SetFree(bool free)
    {
        if ((m_flags & 0x2u) == 0)
            m_free = free;
    }
    bool IsFree() const { return m_free; }
    std::uint8_t GetTouchByte() const { return m_touch; }
    void SetToucher(std::uint32_t player) { m_toucher = player; }
    std::uint32_t GetToucher() const { return m_toucher; }
    std::uint32_t GetGoalState() const { return m_goalState; }
    void SetGoalState(std::uint32_t state) { m_goalState = state; }
    void SetNetContact(std::uint32_t kind) { m_netContact = kind; }
    std::uint32_t GetNetContact() const { return m_netContact; }
    void SetState(const math::Vector3& position, const math::Vector3& velocity, const math::Vector3& spin)
    {
        m_position = position;
        m_velocity = velocity;
        m_spin = spin;
    }
    // A contact: the player, the ball's velocity and spin after it.
    void ApplyContact(std::uint32_t player, const math::Vector3& velocity, const math::Vector3& spin)
    {
        m_toucher = player;
        m_velocity = velocity;
        m_spin = spin;
    }
    void SetContactValues(const std::int32_t (&values)[6]);
    std::uint32_t GetHolder() const { return m_holder; }
    const math::Vector3& GetPosition() const { return m_position; }
    const math::Vector3& GetVelocity() const { return m_velocity; }
    const math::Vector3& GetPreviousPosition() const { return m_previousPosition; }
    const math::Vector3& GetSpin() const { return m_spin; }
    math::Vector3& Position() { return m_position; }
    math::Vector3& Velocity() { return m_velocity; }

private:
    std::uint32_t m_mode;
    std::uint32_t m_flags = 0;
    bool m_free = true;
    std::uint8_t m_touch = 0;
    std::uint32_t m_toucher = 255;
    std::uint32_t m_holder = 255;
    std::uint32_t m_goalState = 0;
    std::uint32_t m_netContact = 0;
    math::Vector3 m_position{0.0f, 0.10868593f, 0.0f};
    math::Vector3 m_velocity;
    math::Vector3 m_spin;
    math::Quaternion m_rotation;
    math::Vector3 m_previousPosition{0.0f, 0.10868593f, 0.0f};
    math::Vector3 m_previousVelocity;
    std::int32_t m_contactValues[6] = {};
};
} // namespace match
