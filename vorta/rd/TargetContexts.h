#pragma once
// Render-target contexts: the game draws scenes into textures through contexts it numbers itself.
// The process-wide table maps a 32-bit id (compared unsigned) to its context under one lock; the
// render driver's target-context commands reach the operations here. A closed context has released
// its resources and ignores later camera, option and object commands.
#include "vorta/rs/RenderBucket.h"
#include "vorta/rs/RenderJob.h"
#include "vorta/rs/Texture.h"
#include "vorta/rs/ViewProjection.h"
#include "vorta/rs/seam/RenderObjects.h"

#include <cstdint>
#include <vector>

namespace vorta
{
namespace rd
{
// The set-camera command's parameter block: 92 bytes, little-endian.
struct CameraRecord
{
    static constexpr std::uint32_t kSize = 92;

    float eye[3] = {};
    float target[3] = {};
    float up[3] = {};
    float nearDistance = 0.0f;
    float farDistance = 0.0f;
    std::uint32_t orthographic = 0;
    float a = 0.0f; // field of view, or width
    float b = 0.0f; // aspect, or height
    float shadowFocus[4] = {};
    std::uint8_t unread = 0;
    std::uint8_t depthOfField = 0;
    float depthOfFieldParameters[4] = {};

    // False for fewer than 92 bytes.
    bool Read(const void* bytes, std::uint64_t size);
    void Write(std::uint8_t out[kSize]) const;
};

// What the scene renderer of a context keeps of the view options.
struct ViewOptions
{
    std::uint32_t value = 0;
    std::uint8_t switches[4] = {};
    float scale = 0.0f;
    std::uint32_t last = 0;
};

// The object that renders a context's scene into its target (the match scene's renderer): it stores
// the view options it is given and the texture it is handed.
class SceneRenderer : public rs::SharedObject
{
public:
    virtual void SetViewport(const ViewOptions& options) { viewport = options; }
    ViewOptions viewport;
    zeb::SharedPtr<rs::Texture> texture;
};

class RenderTargetContext : public rs::RenderAllocated
{
public:
    // Takes the bucket; the direction starts at (0, -1, 0, 0).
    RenderTargetContext(const zeb::SharedPtr<rs::RenderTarget>& target, const zeb::SharedPtr<SceneRenderer>& renderer,
                        const zeb::SharedPtr<rs::RenderJob>& job, rs::RenderBucket* bucket);
    ~RenderTargetContext();

    zeb::SharedPtr<rs::RenderTarget>& GetTarget(zeb::SharedPtr<rs::RenderTarget>& out) const;
    void SetCamera(const CameraRecord& record);
    void SetViewOptions(std::uint32_t value, std::uint8_t s0, std::uint8_t s1, std::uint8_t s2, std::uint8_t s3,
                        float scale, std::uint32_t last);
    void SetTexture(const zeb::SharedPtr<rs::Texture>& texture);
    // The object list: each entry holds a reference and a use mark.
    void AddObject(rs::RenderObject* object);
    void RemoveObject(rs::RenderObject* object);
    void AssignSceneRendererTexture(const zeb::SharedPtr<rs::Texture>& texture);
    void ReleaseResources();
    // 0 when already closed; otherwise the resources go and the target's release answers.
    Result Close();

    bool IsClosed() const { return m_closed != 0; }
    const rs::ViewProjection& GetCamera() const { return m_camera; }
    const ViewOptions& GetViewOptions() const { return m_options; }
    rs::Texture* GetTexture() const { return m_texture.Get(); }
    SceneRenderer* GetSceneRenderer() const { return m_renderer.Get(); }
    rs::RenderJob* GetJob() const { return m_job.Get(); }
    rs::RenderBucket* GetBucket() const { return m_bucket; }
    std::size_t GetObjectCount() const { return m_objects.size(); }

private:
    zeb::SharedPtr<rs::RenderTarget> m_target;
    zeb::SharedPtr<SceneRenderer> m_renderer;
    rs::ViewProjection m_camera;
    zeb::SharedPtr<rs::RenderJob> m_job;
    rs::RenderBucket* m_bucket;
    ViewOptions m_options;
    std::vector<rs::RenderObject*> m_objects;
    zeb::SharedPtr<rs::Texture> m_texture;
    std::uint8_t m_closed = 0;
    rs::Vector4 m_direction{0.0f, -1.0f, 0.0f, 0.0f};
};

// A render-target callback job waiting in the table's pending list.
class TargetCallbackJob : public rs::RenderAllocated
{
public:
    virtual ~TargetCallbackJob() = default;
};

// The render driver's start: the table's lock (null when it cannot be allocated).
void CreateTargetContextLock();
bool HasTargetContextLock();
// The context creation command: takes the context; an id already present keeps its context and the
// new one is deleted. False without a table lock.
bool AddTargetContext(std::uint32_t id, RenderTargetContext* context);
RenderTargetContext* FindTargetContext(std::uint32_t id);
zeb::SharedPtr<rs::RenderTarget>& GetTargetContextTarget(zeb::SharedPtr<rs::RenderTarget>& out, std::uint32_t id);
void RemoveTargetContext(std::uint32_t id);
void AddTargetCallbackJob(TargetCallbackJob* job);
std::size_t GetTargetContextCount();
// The render driver's stop: pending callback jobs deleted, every entry removed, the lock deleted.
void ReleaseTargetContexts();
} // namespace rd
} // namespace vorta
