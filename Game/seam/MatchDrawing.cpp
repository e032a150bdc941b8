#include "Game/seam/MatchDrawing.h"

#include "Game/seam/SeamNotice.h"

namespace draw
{
namespace
{
std::atomic<bool> g_modelsNoticed{false};
} // namespace

void Object::Setup(const AssetKey& key)
{
    m_firstId = key.firstId;
    m_secondId = key.secondId;
    m_modelPath = key.modelPath != nullptr ? key.modelPath : "";
    game_seam::NoticeOnce(g_modelsNoticed, "match drawing", "not built: drawable objects load no model");
}
} // namespace draw
