#pragma once
// The game object's implementation.
#include "vorta/game/input/InputDevicesSeam.h"
#include "vorta/game/util/Game.h"

namespace vorta
{
namespace game
{
namespace util
{
class GameImpl final : public Game
{
public:
    explicit GameImpl(const DispatcherSettings& settings);
    // Empties and releases the registry, ends the registry library, releases the dispatcher.
    ~GameImpl() override;

    // Starts the registry library, makes the registry and asks for the input manager; 0 or the
    // failure (0x7000003 when the registry cannot be made).
    Result Create();

    void Stop() override;
    Result Tick(const RefPtr<core::Queue>& queue, std::uint64_t gameTimeUs) override;
    Result SetupCategories(const CategoryRows& rows) override;
    I** GetRegistryHolder() override { return &m_context.registry; }

    registry::Registry* GetRegistry() const override { return m_registry.Get(); }
    Dispatcher* GetDispatcher() const override { return m_dispatcher.Get(); }
    hid::HidMan* GetInputManager() const { return m_inputManager.Get(); }
    const DispatcherSettings& GetSettings() const { return m_settings; }

private:
    void RequestInputManager();
    void EmptyRegistry();

    RefPtr<registry::Registry> m_registry;
    RefPtr<Dispatcher> m_dispatcher;
    Context m_context;
    RefPtr<hid::HidMan> m_inputManager;
    DispatcherSettings m_settings;
    bool m_registryStarted = false;
};
} // namespace util
} // namespace game
} // namespace vorta
