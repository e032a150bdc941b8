#include "main/seam/BootNeighbours.h"

#include "main/seam/GameServices.h"
#include "main/seam/TeamDatabase.h"
#include "main/spine/Notice.h"

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace
{
std::atomic<bool> g_menuNoticed{false};
std::atomic<bool> g_onlineNoticed{false};
std::atomic<bool> g_liveNoticed{false};
std::atomic<bool> g_renderNoticed{false};
std::atomic<bool> g_drawNoticed{false};
std::atomic<bool> g_databaseNoticed{false};
std::atomic<bool> g_inputNoticed{false};
std::atomic<bool> g_queriesNoticed{false};
} // namespace

namespace menusystem
{
void Start(const vorta::game::Context&, std::uint32_t)
{
    main::NoticeOnce(
        g_menuNoticed, "menusystem",
        "the menu system is not built; its start-up steps finish at once and no menu file is loaded");
}

void End() {}
bool BootStep()
{
    return true;
}
bool IsGroupLoaded(std::int32_t)
{
    return true;
}
bool SecondBootStep()
{
    return true;
}
void FinishSecondBootStep() {}
bool SoundBanksStep()
{
    return true;
}
void FinishSoundBanksStep() {}
bool FinalStep()
{
    return true;
}
bool LoadLayout(const char*)
{
    return true;
}
void DropLayout(const char*) {}
bool QueryScreen(const char*)
{
    return false;
}
void SwitchPlate(std::int32_t) {}
} // namespace menusystem

namespace flow
{
namespace
{
struct FactoryTable
{
    std::mutex lock;
    std::map<std::string, StateFactory> factories;
    bool (*screenQuery)(const char*) = nullptr;
    void (*plateSwitch)(std::int32_t) = nullptr;
};

FactoryTable& Table()
{
    static FactoryTable table;
    return table;
}
} // namespace

void RegisterStateFactory(const char* type, StateFactory factory)
{
    if (type == nullptr || factory == nullptr)
        return;
    FactoryTable& table = Table();
    std::lock_guard<std::mutex> guard(table.lock);
    table.factories[type] = factory;
}

void UnregisterStateFactory(const char* type)
{
    if (type == nullptr)
        return;
    FactoryTable& table = Table();
    std::lock_guard<std::mutex> guard(table.lock);
    table.factories.erase(type);
}

bool HasStateFactory(const char* type)
{
    if (type == nullptr)
        return false;
    FactoryTable& table = Table();
    std::lock_guard<std::mutex> guard(table.lock);
    return table.factories.count(type) != 0;
}

void SetScreenQuery(bool (*query)(const char*))
{
    FactoryTable& table = Table();
    std::lock_guard<std::mutex> guard(table.lock);
    table.screenQuery = query;
}

void SetPlateSwitch(void (*plateSwitch)(std::int32_t))
{
    FactoryTable& table = Table();
    std::lock_guard<std::mutex> guard(table.lock);
    table.plateSwitch = plateSwitch;
}
} // namespace flow

namespace onlinesystem
{
namespace
{
void Notice()
{
    main::NoticeOnce(g_onlineNoticed, "onlinesystem",
                     "the online system is not built; the game stays offline");
}
} // namespace

bool CreateParameter()
{
    Notice();
    return false;
}
void EndParameter() {}
void BindWindow(std::uint32_t) {}
sys::TaskUnit* CreateManager()
{
    Notice();
    return nullptr;
}
bool HasManager()
{
    return false;
}
void StopManager() {}
bool CreatePtwManager()
{
    return false;
}
void EndServices() {}
} // namespace onlinesystem

namespace livedata
{
bool CreateLiveDataManager()
{
    main::NoticeOnce(g_liveNoticed, "livedata", "live data is not built; no live data manager runs");
    return false;
}
void EndLiveDataManager() {}
} // namespace livedata

namespace renderer
{
void StartTick()
{
    main::NoticeOnce(g_renderNoticed, "renderer", "the render command layer's tick steps are not built");
}
void EndTick() {}
} // namespace renderer

namespace draw
{
void CreateSharedRig()
{
    main::NoticeOnce(g_drawNoticed, "draw", "the match drawing's shared rig is not built");
}
void LightEndStep() {}
} // namespace draw

namespace tmpdb
{
namespace
{
struct HolderState
{
    std::mutex lock;
    std::unique_ptr<Database> database;
    std::unique_ptr<Holder> holder;
    std::vector<TableCallback> tableCallbacks;
};

HolderState& State()
{
    static HolderState state;
    return state;
}
} // namespace

void CreateHolder()
{
    main::NoticeOnce(g_databaseNoticed, "tmpdb",
                     "the team and player database core is not built; the holder keeps an empty database");
    HolderState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    if (state.holder)
        return;
    state.database = std::make_unique<Database>();
    state.holder = std::make_unique<Holder>(state.database.get());
}

Holder* GetHolder()
{
    HolderState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    return state.holder.get();
}

void SetTableCallback(TableCallback callback)
{
    HolderState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    if (state.holder && callback != nullptr)
        state.tableCallbacks.push_back(callback);
}

std::vector<TableCallback> GetTableCallbacks()
{
    HolderState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    return state.tableCallbacks;
}

bool LoadFile(const char* path, std::uint32_t, FileReader reader)
{
    Holder* holder = GetHolder();
    if (holder == nullptr || reader == nullptr)
        return false;
    sys::File* file = sys::File::Create(path, 0);
    if (file == nullptr)
        return false;
    const bool read = file->StartRead() && file->GetData() != nullptr;
    if (read) // the file service logs why a file could not be read
        reader(holder, file->GetData(), file->GetSize());
    file->Release();
    return read;
}

void InitStringTable() {}

bool IsHolderReady()
{
    return GetHolder() != nullptr;
}

void EndHolder()
{
    HolderState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    state.holder.reset();
    state.database.reset();
    state.tableCallbacks.clear();
}

namespace query
{
namespace
{
void NoticeQueries()
{
    main::NoticeOnce(g_queriesNoticed, "tmpdb",
                     "the database queries are not built; no set-piece roles or line-ups are chosen");
}
} // namespace

void AssignSecondRoleForAllTeams(Holder*)
{
    NoticeQueries();
}

void AutoSelectAllTeams(Holder*)
{
    NoticeQueries();
}
} // namespace query
} // namespace tmpdb

namespace input
{
void SetPadVibration(std::uint32_t, float, float)
{
    main::NoticeOnce(g_inputNoticed, "input",
                     "the game input manager has no vibration yet; pads do not rumble");
}
} // namespace input
