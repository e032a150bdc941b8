#pragma once
// Render jobs: one-off pieces of GPU work posted to a render context and executed there until they
// report finished, and render targets, the off-screen surfaces they draw into. Each class is created
// by type from its own creation block, so that the graphics back end supplies the implementation.
#include "vorta/rs/RenderEntity.h"

#include <cstdint>

namespace vorta
{
namespace rs
{
class RenderContext;

class RenderJob : public RenderEntity
{
    VORTA_RS_DECLARE_TYPE(RenderJob)
public:
    // Allocates the job's device resources for the context it first runs in.
    virtual Result Create(RenderContext& context);
    // Gives those resources back once the job has finished (the job's "Release" slot; the name
    // Release is the count's).
    virtual void ReleaseJob();
    virtual void Execute(RenderContext& context) = 0;
    virtual bool IsFinished() = 0;

    // Set by the render queue once Create succeeded.
    bool IsCreated() const { return m_created != 0; }
    void MarkCreated() { m_created = 1; }

private:
    std::uint8_t m_created = 0;
};
} // namespace rs
} // namespace vorta

namespace vorta
{
namespace rs
{
// Blurs the screen behind a menu; the back end's blur resources live in the holder. Two values for the
// back end (the screen blur manager passes 1024 and 512).
class ScreenBlurBeginCreationContext : public RenderEntityCreationContext
{
public:
    ScreenBlurBeginCreationContext(std::uint32_t first, std::uint32_t second) : first(first), second(second) {}
    std::uint32_t first;
    std::uint32_t second;
};

class ScreenBlurBeginJob : public RenderJob
{
    VORTA_RS_DECLARE_TYPE(ScreenBlurBeginJob)
public:
    static zeb::SharedPtr<ScreenBlurBeginJob> Create(std::uint32_t first, std::uint32_t second);
    void Execute(RenderContext&) override {}

    zeb::SharedPtr<RenderEntity> resources;
};

class ScreenBlurEndJob : public RenderJob
{
    VORTA_RS_DECLARE_TYPE(ScreenBlurEndJob)
public:
    // With the shared empty creation block.
    static zeb::SharedPtr<ScreenBlurEndJob> Create();
    void Execute(RenderContext&) override {}

    zeb::SharedPtr<RenderEntity> resources;
};

// Renders an object's scene into a target.
class SceneRenderCreationContext : public RenderEntityCreationContext
{
public:
    explicit SceneRenderCreationContext(zeb::SharedPtr<RenderEntity> object) : object(std::move(object)) {}
    zeb::SharedPtr<RenderEntity> object;
};

class SceneRenderJob : public RenderJob
{
    VORTA_RS_DECLARE_TYPE(SceneRenderJob)
public:
    static zeb::SharedPtr<SceneRenderJob> Create(const zeb::SharedPtr<RenderEntity>& object);
    void Execute(RenderContext&) override {}
    bool IsFinished() override { return true; }
    virtual bool IsPending() { return false; }

    zeb::SharedPtr<RenderEntity> source;
    std::uint32_t value = 0;
    zeb::SharedPtr<RenderEntity> second;
    std::uint32_t flags[4] = {};
};

class TextureMergeCreationContext : public RenderEntityCreationContext
{
public:
    explicit TextureMergeCreationContext(std::uint32_t parameter) : parameter(parameter) {}
    std::uint32_t parameter;
};

// Merges images into one texture. The API-neutral class has a factory of its own: its job is ready
// to post and finishes at once without merging until the back end binds its own.
class TextureMergeJob : public RenderJob
{
    VORTA_RS_DECLARE_TYPE(TextureMergeJob)
public:
    explicit TextureMergeJob(const TextureMergeCreationContext& context) : value(context.parameter) {}
    static zeb::SharedPtr<TextureMergeJob> Create(std::uint32_t parameter);
    static zeb::SharedPtr<RenderEntity>& Factory(zeb::SharedPtr<RenderEntity>& out,
                                                 const RenderEntityCreationContext& context);
    void Execute(RenderContext&) override {}
    bool IsFinished() override { return true; }
    virtual void Merge() {}

    std::uint32_t value;
    zeb::SharedPtr<RenderEntity> target;
    std::uint32_t word = 0;
    zeb::SharedPtr<RenderEntity> images;
    zeb::SharedPtr<RenderEntity> description;
};

// Receives a screenshot's pixels.
class ScreenShotReceiver
{
public:
    virtual ~ScreenShotReceiver() = default;
    virtual void OnScreenShot(const void* pixels, std::uint32_t width, std::uint32_t height) = 0;
};

class ScreenShotCreationContext : public RenderEntityCreationContext
{
public:
    std::uint32_t rectangle[4] = {};
    ScreenShotReceiver* receiver = nullptr;
    std::uint32_t values[2] = {};
};

class ScreenShotJob : public RenderJob
{
    VORTA_RS_DECLARE_TYPE(ScreenShotJob)
public:
    // Without a rectangle the block's rectangle is all 0.
    static zeb::SharedPtr<ScreenShotJob> Create(ScreenShotReceiver* receiver, std::uint32_t first,
                                                std::uint32_t second, const std::uint32_t* rectangle = nullptr);
    void Execute(RenderContext&) override {}
    bool IsFinished() override { return true; }

    zeb::SharedPtr<RenderEntity> capture;
    std::uint32_t values[3] = {};
};

// An off-screen surface: four parameters the back end interprets.
class RenderTargetCreationContext : public RenderEntityCreationContext
{
public:
    std::uint32_t parameters[4] = {};
};

class RenderTarget : public RenderEntity
{
    VORTA_RS_DECLARE_TYPE(RenderTarget)
public:
    static zeb::SharedPtr<RenderTarget> Create(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d);
    // The back end's release of its surfaces (what a render-target context's Close answers).
    virtual Result ReleaseSurfaces() = 0;
    virtual bool Bind(std::uint32_t) { return false; }

    std::uint32_t parameters[4] = {};
};
} // namespace rs
} // namespace vorta
