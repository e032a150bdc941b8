#include "vorta/game/util/GameImpl.h"

#include "vorta/game/dispatcher/Allocation.h"
#include "vorta/system/thread/CriticalSection.h"

#include <atomic>
#include <string>
#include <vector>

namespace vorta
{
namespace game
{
namespace util
{
namespace
{
CriticalSection g_gameSection; // serialises creation and destruction
std::atomic<GameImpl*> g_game{nullptr};
} // namespace

GameImpl::GameImpl(const DispatcherSettings& settings) : m_settings(settings) {}

GameImpl::~GameImpl()
{
    m_inputManager = nullptr;
    if (m_registry)
    {
        EmptyRegistry();
        m_context.registry = nullptr;
        m_registry = nullptr;
    }
    if (m_registryStarted)
        registry::Finalize();
    m_context.dispatcher = nullptr;
    m_dispatcher = nullptr;
}

void GameImpl::EmptyRegistry()
{
    m_registry->Commit();
    // The names are taken first: removals are requests, and the tree changes only at the commit.
    std::vector<std::string> names;
    names.reserve(m_registry->GetKeyCount());
    for (auto it = m_registry->EnumerateKeys(); it && it->Get() != nullptr; it->Next())
        names.emplace_back(it->GetName());
    for (const std::string& name : names)
        m_registry->RemoveKey(name);
    m_registry->Commit();
}

Result GameImpl::Create()
{
    const Result started = registry::Initialize();
    if (!result::StartSucceeded(started))
        return started;
    m_registryStarted = true;
    const Result made = registry::CreateRegistry(&m_registry);
    if (made != result::kOk)
        return made;
    m_context.registry = m_registry.Get();
    RequestInputManager();
    return result::kOk;
}

void GameImpl::RequestInputManager()
{
    // Stays empty while no device module is registered; the ticks ask again.
    hid::GetHidMan(&m_inputManager);
}

void GameImpl::Stop()
{
    OnStop();
    if (m_dispatcher)
        m_dispatcher->RequestShutdown();
    if (m_registry)
        m_registry->Commit();
}

Result GameImpl::Tick(const RefPtr<core::Queue>& queue, std::uint64_t /*gameTimeUs*/)
{
    if (!m_inputManager)
        RequestInputManager();
    if (m_registry)
        m_registry->Commit();
    m_context.commandQueue = queue.Get();
    if (m_dispatcher)
        m_dispatcher->Tick(m_context);
    return result::kOk;
}

Result GameImpl::SetupCategories(const CategoryRows& rows)
{
    CreateDispatcher(&m_dispatcher, rows, m_settings);
    m_context.dispatcher = m_dispatcher.Get();
    return result::kOk;
}

Game* CreateGame(const CreateRecord& record)
{
    ScopedLock lock(g_gameSection);
    if (g_game.load(std::memory_order_acquire) != nullptr)
        return nullptr;
    GameImpl* game = impl::NewOnHeap<GameImpl>(heap::kDefaultHeap, record.settings);
    if (game == nullptr)
        return nullptr;
    if (game->Create() != result::kOk)
    {
        game->Release();
        return nullptr;
    }
    g_game.store(game, std::memory_order_release);
    return game;
}

void DestroyGame()
{
    GameImpl* game = nullptr;
    {
        ScopedLock lock(g_gameSection);
        game = g_game.exchange(nullptr, std::memory_order_acq_rel);
    }
    if (game != nullptr)
        game->Release();
}

Game* GetGame()
{
    return g_game.load(std::memory_order_acquire);
}

registry::Registry* GetRegistry()
{
    Game* game = GetGame();
    return game != nullptr ? game->GetRegistry() : nullptr;
}

void BindReference(std::string_view category, std::string_view name, registry::Reference** holder,
                   PrepareFunction prepare, CreateFunction create, AttachFunction attach,
                   ClassifyFunction belongs)
{
    if (holder == nullptr)
        return;
    if (registry::Reference* old = *holder)
    {
        *holder = nullptr;
        ReleaseReference(old, belongs != nullptr && belongs(old));
    }
    registry::Registry* registry = GetRegistry();
    if (registry == nullptr)
        return;
    if (registry::Reference* existing = registry->GetReference(category, name))
    {
        if (attach != nullptr)
            attach(holder, existing);
        else
        {
            existing->AddRef();
            *holder = existing;
        }
        return;
    }
    if (prepare != nullptr)
        prepare();
    registry::Reference* block = create != nullptr ? create() : nullptr;
    if (block == nullptr)
        return;
    *holder = block;
    registry->SetReference(category, name, block);
}

void ReleaseReference(registry::Reference* block, bool belongsToRegistry)
{
    if (block == nullptr)
        return;
    if (belongsToRegistry)
        if (registry::Registry* registry = GetRegistry())
        {
            registry->ReleaseLater(block);
            return;
        }
    block->Release();
}
} // namespace util
} // namespace game
} // namespace vorta
