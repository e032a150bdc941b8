#pragma once
// Stand-in for the render driver of the render-data layer, which is not built yet: the least the
// renderer framework's light commands and render-target contexts need of it. It is a renderer driver
// that makes the six render contexts ("Main" 0, "Menu0", "Menu1", "Fade", "Menu2", "Menu3" 1 to 5),
// gives "Main" the light key "scene" and a luminance grid, keeps a table of textures by 32-bit handle,
// and hands light packets (group 7) to the light command handler. It reads no render commands: the
// render-command layer that fills the contexts is not built, which the first update says once.
#include "vorta/rd/LightCommands.h"
#include "vorta/rs/Luminance.h"
#include "vorta/rs/Renderer.h"
#include "vorta/rs/Texture.h"

#include <cstdint>
#include <map>

namespace vorta
{
namespace rd
{
class RenderDriver final : public rs::Driver, public rs::RenderAllocated
{
public:
    static constexpr std::uint32_t kContextCount = 6;
    static constexpr std::uint32_t kGroupTargetContexts = 4;
    static constexpr std::uint32_t kGroupLights = 7;

    RenderDriver() = default;
    ~RenderDriver() override;

    // The driver added to the renderer library, or null.
    static RenderDriver* GetInstance();

    Result Start() override;
    void Stop() override;
    void Delete() override;
    bool HasPendingWork() override { return false; }
    void OnUpdate(float step) override;

    // Group 7 goes to the light command handler; other groups are not handled here.
    void DispatchPacket(std::uint32_t group, LightCommandPacket& packet);

    rs::RenderContext* GetContext(std::uint32_t index) const { return index < kContextCount ? m_contexts[index] : nullptr; }
    rs::LuminanceGrid* GetLuminanceGrid() const { return m_grid; }
    rs::LightMatchKey* GetSceneKey() const { return m_sceneKey; }
    // Removes the scene key and gives the main context a new, empty one of the same name.
    void ReplaceSceneKey();

    // The texture of a handle, empty when unknown.
    zeb::SharedPtr<rs::Texture> GetTexture(std::uint32_t handle) const;
    void SetTexture(std::uint32_t handle, const zeb::SharedPtr<rs::Texture>& texture);

private:
    rs::RenderContext* m_contexts[kContextCount] = {};
    rs::LuminanceGrid* m_grid = nullptr;
    rs::LightMatchKey* m_sceneKey = nullptr;
    std::map<std::uint32_t, zeb::SharedPtr<rs::Texture>> m_textures;
};
} // namespace rd
} // namespace vorta
