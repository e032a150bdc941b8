#pragma once
// What the match core needs of the cut-scenes, and no more: the cut-scene resources and the fixed
// demo scene manager. Cut-scenes are not built: the resources have nothing to load (always ready)
// and no demo scene is ever made, so the progress controller never holds one. This moves to the
// cut-scenes, under the same names, when they are written.
#include <cstdint>

class FixDemoResources
{
public:
    static bool AreAllReady();
    static void Update();
    static void Release();
};

class FixDemoManager
{
public:
    virtual ~FixDemoManager() = default;
    // Slot 7: the draw step while a demo scene runs.
    virtual void DrawStep() {}
    virtual void Input(const void*) {}
    // 4 while running.
    virtual std::uint32_t GetSceneState() const { return 0; }
    virtual std::uint32_t GetSceneKind() const { return 0; }
    virtual void OnKickOff() {}
};

namespace fixdemo
{
// The kick-off hook of the fixed-demo code (nothing runs without a scene).
void OnKickOff();
} // namespace fixdemo
