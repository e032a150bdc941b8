#include "vorta/rd/seam/RenderDriver.h"

#include "vorta/rd/FileFactory.h"
#include "vorta/rd/TargetContexts.h"
#include "vorta/rs/Log.h"

#include <atomic>

namespace vorta
{
namespace rd
{
namespace
{
RenderDriver* g_driver = nullptr;
std::atomic<bool> g_noCommands{false};
std::atomic<bool> g_otherGroups{false};

const char* const kContextNames[RenderDriver::kContextCount] = {"Main", "Menu0", "Menu1", "Fade", "Menu2", "Menu3"};
} // namespace

RenderDriver::~RenderDriver()
{
    if (g_driver == this)
        g_driver = nullptr;
}

RenderDriver* RenderDriver::GetInstance()
{
    return g_driver;
}

Result RenderDriver::Start()
{
    rs::Renderer* renderer = rs::Renderer::GetInstance();
    if (renderer == nullptr)
        return result::kRenderStartFailed;
    g_driver = this;
    CreateTargetContextLock();
    InstallFileFactory();
    for (std::uint32_t i = 0; i < kContextCount; ++i)
        m_contexts[i] = renderer->CreateRenderContext(kContextNames[i], 0x80000000u, 0x80000000u, i);
    m_grid = new rs::LuminanceGrid();
    if (m_contexts[0] != nullptr)
    {
        m_contexts[0]->SetLuminanceGrid(m_grid);
        if (rs::LightManager* manager = renderer->GetLightManager())
            m_sceneKey = manager->FindOrCreateKey("scene");
        m_contexts[0]->SetLightKey(m_sceneKey);
    }
    return result::kOk;
}

void RenderDriver::Stop()
{
    ReleaseTargetContexts();
    ReleaseAllLights();
    ClearLightKeys();
    rs::Renderer* renderer = rs::Renderer::GetInstance();
    for (rs::RenderContext*& context : m_contexts)
    {
        if (context != nullptr && renderer != nullptr)
        {
            context->SetLuminanceGrid(nullptr);
            context->SetLightKey(nullptr);
            renderer->RemoveRenderContext(context);
        }
        context = nullptr;
    }
    rs::DeleteRender(m_grid);
    m_grid = nullptr;
    m_sceneKey = nullptr;
    m_textures.clear();
    UninstallFileFactory();
}

void RenderDriver::Delete()
{
    rs::DeleteRender(this);
}

void RenderDriver::OnUpdate(float)
{
    rs::LogOnce(g_noCommands, "the render-command layer is not built yet; the render driver's contexts get no commands");
}

void RenderDriver::DispatchPacket(std::uint32_t group, LightCommandPacket& packet)
{
    if (group == kGroupLights)
    {
        ExecuteLightCommands(packet);
        return;
    }
    rs::LogOnce(g_otherGroups, "render-driver packets other than light commands are not handled yet");
}

void RenderDriver::ReplaceSceneKey()
{
    rs::Renderer* renderer = rs::Renderer::GetInstance();
    rs::LightManager* manager = renderer != nullptr ? renderer->GetLightManager() : nullptr;
    if (manager == nullptr)
        return;
    manager->RemoveKey(&m_sceneKey);
    m_sceneKey = manager->FindOrCreateKey("scene");
    if (m_contexts[0] != nullptr)
        m_contexts[0]->SetLightKey(m_sceneKey);
}

zeb::SharedPtr<rs::Texture> RenderDriver::GetTexture(std::uint32_t handle) const
{
    const auto it = m_textures.find(handle);
    return it != m_textures.end() ? it->second : zeb::SharedPtr<rs::Texture>();
}

void RenderDriver::SetTexture(std::uint32_t handle, const zeb::SharedPtr<rs::Texture>& texture)
{
    if (texture)
        m_textures[handle] = texture;
    else
        m_textures.erase(handle);
}
} // namespace rd
} // namespace vorta
