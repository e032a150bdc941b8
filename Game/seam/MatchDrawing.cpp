#include "Game/seam/MatchDrawing.h"

#include "Game/seam/SeamNotice.h"
#include "vorta/system/heap/Heap.h"

#include <atomic>
#include <new>

namespace draw
{
namespace
{
std::atomic<bool> g_noticed{false};
std::atomic<bool> g_audienceNoticed{false};
std::atomic<bool> g_modelsNoticed{false};
void Notice()
{
    game_seam::NoticeOnce(g_noticed, "draw", "match drawing is not built; nothing is loaded or drawn for the match");
}
} // namespace

namespace load
{
bool ListManager::IsListLoaded(std::uint32_t) const
{
    return true;
}

bool ListManager::AreAllLoaded() const
{
    return true;
}

void ListManager::ReleaseUnused(std::uint32_t) {}

void ListManager::RequestAll()
{
    Notice();
}

void ListManager::ReleaseList(std::uint32_t, std::uint32_t, bool) {}

ListManager& GetListManager()
{
    static ListManager manager;
    return manager;
}

std::uint32_t AnimationDataList::Request(std::uint32_t)
{
    Notice();
    return 0;
}
} // namespace load

namespace
{
std::atomic<MatchDrawObject*> g_drawObject{nullptr};
} // namespace

MatchDrawObject* MatchDrawObject::Create()
{
    Notice();
    MatchDrawObject* object = new (std::nothrow) MatchDrawObject();
    g_drawObject.store(object, std::memory_order_release);
    return object;
}

void MatchDrawObject::Release(MatchDrawObject* object)
{
    MatchDrawObject* expected = object;
    g_drawObject.compare_exchange_strong(expected, nullptr, std::memory_order_acq_rel);
    delete object;
}

MatchDrawObject* MatchDrawObject::GetCurrent()
{
    return g_drawObject.load(std::memory_order_acquire);
}

void MatchDrawObject::PreCollision() {}

void HavokFileLoader::Queue(const std::string& path)
{
    m_queued.push_back(path);
}

void GetStadiumBoardSetName(std::string&) {}
void SetStadiumScoreboard(std::uint8_t, std::uint8_t) {}

RefereeDescription MakeRefereeDescription(std::uint32_t index, std::uint32_t officialId, std::uint8_t appearanceA,
                                          std::uint8_t appearanceB)
{
    RefereeDescription description;
    description.index = index;
    description.officialId = officialId;
    description.appearance[0] = appearanceA;
    description.appearance[1] = appearanceB;
    return description;
}

const RenderCamera& GetRenderCamera()
{
    static const RenderCamera camera;
    return camera;
}

void GoalNet::ApplyContact(std::uint32_t, std::uint32_t, const math::Vector3&, float, bool) {}
void GoalNet::Update(std::uint32_t, bool) {}

void VisualSetting::Reload() {}

VisualSetting& GetVisualSetting()
{
    static VisualSetting setting;
    return setting;
}

void Object::Setup(const AssetKey& key)
{
    m_firstId = key.firstId;
    m_secondId = key.secondId;
    m_modelPath = key.modelPath != nullptr ? key.modelPath : "";
    game_seam::NoticeOnce(g_modelsNoticed, "match drawing", "not built: drawable objects load no model");
}
} // namespace draw

namespace match
{
namespace mob
{
vorta::game::Listener* CreateListener()
{
    game_seam::NoticeOnce(draw::g_audienceNoticed, "draw", "the audience is not built; the match has no crowd");
    return nullptr;
}
} // namespace mob
} // namespace match
