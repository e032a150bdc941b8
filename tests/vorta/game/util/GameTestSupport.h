#pragma once
// The game's category table and a started game library with one game object, for the game-object
// tests.
#include "vorta/game/dispatcher/Dispatcher.h"
#include "vorta/game/dispatcher/GameCategories.h"
#include "vorta/game/util/Game.h"
#include "vorta/game/util/GameImpl.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <vector>

namespace game_util_test
{
namespace vg = vorta::game;
namespace gu = vorta::game::util;
using vorta::RefPtr;

// The 17 categories of the game loop, then the two tie-break pairs.
inline vg::CategoryRows GameCategoryTable()
{
    return vg::BuildGameCategoryRows();
}

inline gu::CreateRecord RecordWithWorkers(std::uint32_t workers)
{
    gu::CreateRecord record;
    record.settings.workerCount = workers;
    record.settings.flags = vg::DispatcherSettings::kWorkerCountGiven;
    return record;
}

// A listener whose behaviour a test supplies; counts its destruction.
class FunctionListener final : public vg::Listener
{
public:
    using Body = std::function<std::int32_t(const vg::Context&, const vg::MessageRecord&)>;
    FunctionListener(Body body, std::atomic<int>* destroyed = nullptr)
        : m_body(std::move(body)), m_destroyed(destroyed)
    {
    }
    ~FunctionListener() override
    {
        if (m_destroyed != nullptr)
            m_destroyed->fetch_add(1);
    }
    std::int32_t Execute(const vg::Context& context, const vg::MessageRecord& message) override
    {
        return m_body ? m_body(context, message) : 0;
    }

private:
    Body m_body;
    std::atomic<int>* m_destroyed;
};

class FunctionJob final : public vg::Job
{
public:
    using Body = std::function<void(const vg::Context&)>;
    explicit FunctionJob(Body body, std::atomic<int>* destroyed = nullptr)
        : m_body(std::move(body)), m_destroyed(destroyed)
    {
    }
    ~FunctionJob() override
    {
        if (m_destroyed != nullptr)
            m_destroyed->fetch_add(1);
    }
    void Execute(const vg::Context& context) override
    {
        if (m_body)
            m_body(context);
    }

private:
    Body m_body;
    std::atomic<int>* m_destroyed;
};

// The game library started and one game object set up with the game's table.
class GameFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(vg::Initialize(), vorta::result::kOk);
        game = gu::CreateGame(RecordWithWorkers(2));
        ASSERT_NE(game, nullptr);
        ASSERT_EQ(game->SetupCategories(GameCategoryTable()), vorta::result::kOk);
        ASSERT_NE(game->GetDispatcher(), nullptr);
    }
    void TearDown() override
    {
        gu::DestroyGame();
        EXPECT_EQ(gu::GetGame(), nullptr);
        EXPECT_EQ(vg::Finalize(), vorta::result::kOk);
    }
    void Tick() { game->Tick(nullptr, 0); }

    gu::Game* game = nullptr;
};
} // namespace game_util_test
