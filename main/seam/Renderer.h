#pragma once
// What the spine needs of the renderer framework, the render command layer and the match scene
// drawing, and no more. None of them is built yet, so this is a null back end: it accepts every
// frame and draws nothing, and its present waits for the next vertical blank of a 60 Hz display (at
// the frame interval) as a real present would, so that the frame loop keeps its pace. Nothing
// waits to be presented, and the draw layer's start-up and end steps have nothing to do. The first
// call says so once in the log. This moves to those subsystems, under the same names, when they are
// written.
#include <cstdint>

#include "platform/Window.h"
#include "vorta/core/dispatcher/Dispatcher.h"

namespace renderer
{
constexpr std::int32_t kResultNoRenderer = -1;
constexpr std::uint32_t kResultNoParameter = 0x8000005;
constexpr std::int32_t kResourceShaderPack = 2;

struct RenderDriverSettings
{
    const vorta::RefPtr<vorta::core::Queue>* queue = nullptr;
    vorta::core::Dispatcher* dispatcher = nullptr;
    std::int32_t level = 1;
};
struct RendererSettings
{
    platform::window::WindowHandle window = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    bool fullScreen = false;
    std::uint32_t commandBufferSize = 0x100000;
    std::uint32_t bufferCount = 1;
    float pixelShaderVersion = 0.0f;
};

// Render command layer: the render driver over the core dispatcher's queue.
void CreateRenderDriver(const RenderDriverSettings& settings);
// Sets a float parameter of a plug-in in one render context: 0, or 0x8000005 when the plug-in or
// the parameter does not exist or is not a float.
std::uint32_t SetPluginFloatParameter(std::int32_t context, const char* plugin, const char* parameter,
                                      float value);

// Renderer framework: creates and registers the renderer and starts the render system; true when
// the render system then reports an error.
bool StartRenderSystem(const RendererSettings& settings);
void EndRenderSystem();
// A negative code when the frame does not draw.
std::int32_t BeginFrame();
// Presents the frame, waiting for the display's next vertical blank (1 to 4 blanks per frame).
void Advance(float seconds);
void EndFrameAndPresent();
void SetFrameInterval(std::int32_t interval);
bool HasPendingWork();
bool IsReady();
// Loads a resource from memory; false when it cannot (no data).
bool LoadResource(std::int32_t kind, const void* data, std::uint64_t size);
// False while there is no renderer: with nothing to load shaders into, start-up does not wait for
// a shader pack.
bool NeedsShaderPack();
void MarkShaderPackLoaded();
bool IsShaderPackLoaded();

// Match scene drawing: the resident draw resources and the draw layer's start-up and end steps.
void CreateResidentDrawResources();
void UpdateResidentDrawResources();
void DestroyResidentDrawResources();
void DrawStartupStep(std::int32_t step);
void DrawEndStep(std::int32_t step);
} // namespace renderer
