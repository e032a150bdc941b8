#pragma once
// The game object: the one process-wide owner of the game loop's state (the game registry, the
// game dispatcher and a reference to the framework input manager), ticked by the game thread.
// Around it: the game library's start, and typed registry blocks bound by (category, name).
#include "vorta/core/driver/Game.h"
#include "vorta/game/dispatcher/Dispatcher.h"
#include "vorta/registry/Registry.h"
#include "vorta/system/Result.h"

#include <cstdint>
#include <string_view>

namespace vorta
{
namespace game
{
// Counted start of the game library: the first start starts the core library and the game
// utility library; 0x1000002 from either counts as success. The last end ends them in reverse.
// Each answers the first failure of its steps.
Result Initialize();
Result Finalize();

namespace util
{
// Counted start of the game utility library: the core library again (counted), the game-loop name
// pool, the job-graph library and the message block pool. The last end ends them in reverse.
Result Initialize();
Result Finalize();

class Game : public core::Game
{
public:
    // Creates the game dispatcher from the category rows and the settings given at creation.
    // Answers 0 whatever the creation did; without a dispatcher the ticks only commit the registry.
    virtual Result SetupCategories(const CategoryRows& rows) = 0;
    // The context template's first word, which holds the registry.
    virtual I** GetRegistryHolder() = 0;
    // Called first by Stop; does nothing here.
    virtual void OnStop() {}

    virtual registry::Registry* GetRegistry() const = 0;
    virtual Dispatcher* GetDispatcher() const = 0;
};

// What CreateGame is given: six words it does not read, then the job-graph and job-queue settings.
struct CreateRecord
{
    std::uint32_t reserved[6] = {};
    DispatcherSettings settings;
};

// The new game object, which becomes the process-wide one; null when one exists already (nothing
// changes then), when memory is short, or when its registry cannot be made.
Game* CreateGame(const CreateRecord& record);
// Releases the game object (when there is one) and forgets it.
void DestroyGame();
// The game object or null.
Game* GetGame();
// The running game object's registry, or null.
registry::Registry* GetRegistry();

// The typed block reference's operations for BindReference. `prepare` runs before `create`;
// `attach` stores an existing block in the holder (taking its own reference); `belongs` says
// whether a block is one of the registry's.
using PrepareFunction = void (*)();
using CreateFunction = registry::Reference* (*)();
using AttachFunction = void (*)(registry::Reference** holder, registry::Reference* block);
using ClassifyFunction = bool (*)(registry::Reference* block);

// Game thread. Drops the block the holder held; then binds it to the registry's block under
// (category, name), attaching the existing one or creating one that the registry takes from its
// next commit on. Without a running game object or registry only the old block is dropped.
void BindReference(std::string_view category, std::string_view name, registry::Reference** holder,
                   PrepareFunction prepare, CreateFunction create, AttachFunction attach,
                   ClassifyFunction belongs);
// A block of the registry is let go at the end of its next commit; any other block (or any block
// when no registry runs) drops one count, the last one deleting it with heap 6 current.
void ReleaseReference(registry::Reference* block, bool belongsToRegistry);
} // namespace util
} // namespace game
} // namespace vorta
