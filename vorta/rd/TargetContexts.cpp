#include "vorta/rd/TargetContexts.h"

#include "vorta/system/thread/CriticalSection.h"

#include <algorithm>
#include <cstring>
#include <map>

namespace vorta
{
namespace rd
{
namespace
{
CriticalSection* g_lock = nullptr;
std::map<std::uint32_t, RenderTargetContext*> g_contexts;
std::vector<TargetCallbackJob*> g_pending;

float ReadFloat(const std::uint8_t* at)
{
    std::uint32_t bits = static_cast<std::uint32_t>(at[0]) | (static_cast<std::uint32_t>(at[1]) << 8) |
                         (static_cast<std::uint32_t>(at[2]) << 16) | (static_cast<std::uint32_t>(at[3]) << 24);
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}

void WriteFloat(std::uint8_t* at, float f)
{
    std::uint32_t bits;
    std::memcpy(&bits, &f, 4);
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<std::uint8_t>(bits >> (8 * i));
}
} // namespace

bool CameraRecord::Read(const void* bytes, std::uint64_t size)
{
    if (bytes == nullptr || size < kSize)
        return false;
    const std::uint8_t* p = static_cast<const std::uint8_t*>(bytes);
    for (int i = 0; i < 3; ++i)
    {
        eye[i] = ReadFloat(p + 4 * i);
        target[i] = ReadFloat(p + 12 + 4 * i);
        up[i] = ReadFloat(p + 24 + 4 * i);
    }
    nearDistance = ReadFloat(p + 36);
    farDistance = ReadFloat(p + 40);
    std::memcpy(&orthographic, p + 44, 4);
    a = ReadFloat(p + 48);
    b = ReadFloat(p + 52);
    for (int i = 0; i < 4; ++i)
        shadowFocus[i] = ReadFloat(p + 56 + 4 * i);
    unread = p[72];
    depthOfField = p[73];
    for (int i = 0; i < 4; ++i)
        depthOfFieldParameters[i] = ReadFloat(p + 76 + 4 * i);
    return true;
}

void CameraRecord::Write(std::uint8_t out[kSize]) const
{
    std::memset(out, 0, kSize);
    for (int i = 0; i < 3; ++i)
    {
        WriteFloat(out + 4 * i, eye[i]);
        WriteFloat(out + 12 + 4 * i, target[i]);
        WriteFloat(out + 24 + 4 * i, up[i]);
    }
    WriteFloat(out + 36, nearDistance);
    WriteFloat(out + 40, farDistance);
    for (int i = 0; i < 4; ++i)
        out[44 + i] = static_cast<std::uint8_t>(orthographic >> (8 * i));
    WriteFloat(out + 48, a);
    WriteFloat(out + 52, b);
    for (int i = 0; i < 4; ++i)
        WriteFloat(out + 56 + 4 * i, shadowFocus[i]);
    out[72] = unread;
    out[73] = depthOfField;
    for (int i = 0; i < 4; ++i)
        WriteFloat(out + 76 + 4 * i, depthOfFieldParameters[i]);
}

RenderTargetContext::RenderTargetContext(const zeb::SharedPtr<rs::RenderTarget>& target,
                                         const zeb::SharedPtr<SceneRenderer>& renderer,
                                         const zeb::SharedPtr<rs::RenderJob>& job, rs::RenderBucket* bucket)
    : m_target(target), m_renderer(renderer), m_job(job), m_bucket(bucket)
{
}

RenderTargetContext::~RenderTargetContext()
{
    ReleaseResources();
}

zeb::SharedPtr<rs::RenderTarget>& RenderTargetContext::GetTarget(zeb::SharedPtr<rs::RenderTarget>& out) const
{
    out = m_target;
    return out;
}

void RenderTargetContext::SetCamera(const CameraRecord& r)
{
    if (m_closed != 0)
        return;
    m_camera.LookAt({r.eye[0], r.eye[1], r.eye[2], 0.0f}, {r.target[0], r.target[1], r.target[2], 0.0f},
                    {r.up[0], r.up[1], r.up[2], 0.0f});
    if (r.orthographic != 0)
        m_camera.SetOrthographic(r.a, r.b, r.nearDistance, r.farDistance);
    else
        m_camera.SetPerspective(r.a, r.b, r.nearDistance, r.farDistance);
    m_camera.SetShadowFocus(r.shadowFocus[0], r.shadowFocus[1], r.shadowFocus[2], r.shadowFocus[3]);
    m_camera.SetDepthOfFieldEnabled(r.depthOfField);
    m_camera.SetDepthOfFieldParameters(r.depthOfFieldParameters[0], r.depthOfFieldParameters[1],
                                       r.depthOfFieldParameters[2], r.depthOfFieldParameters[3]);
}

void RenderTargetContext::SetViewOptions(std::uint32_t value, std::uint8_t s0, std::uint8_t s1, std::uint8_t s2,
                                         std::uint8_t s3, float scale, std::uint32_t last)
{
    if (m_closed != 0)
        return;
    m_options.value = value;
    m_options.switches[0] = s0;
    m_options.switches[1] = s1;
    m_options.switches[2] = s2;
    m_options.switches[3] = s3;
    m_options.scale = scale;
    m_options.last = last;
    if (m_renderer)
        m_renderer->SetViewport(m_options);
}

void RenderTargetContext::SetTexture(const zeb::SharedPtr<rs::Texture>& texture)
{
    m_texture = texture;
}

void RenderTargetContext::AddObject(rs::RenderObject* object)
{
    if (object == nullptr || m_closed != 0)
        return;
    object->AddRef();
    object->AddUse();
    m_objects.push_back(object);
}

void RenderTargetContext::RemoveObject(rs::RenderObject* object)
{
    if (m_closed != 0)
        return;
    const auto it = std::find(m_objects.begin(), m_objects.end(), object);
    if (it == m_objects.end())
        return;
    m_objects.erase(it);
    object->DropUse();
    object->Release();
}

void RenderTargetContext::AssignSceneRendererTexture(const zeb::SharedPtr<rs::Texture>& texture)
{
    if (m_renderer)
        m_renderer->texture = texture;
}

void RenderTargetContext::ReleaseResources()
{
    m_renderer.Reset(nullptr);
    m_job.Reset(nullptr);
    rs::DeleteRender(m_bucket);
    m_bucket = nullptr;
    std::vector<rs::RenderObject*> objects;
    objects.swap(m_objects);
    for (rs::RenderObject* object : objects)
    {
        object->DropUse();
        object->Release();
    }
}

Result RenderTargetContext::Close()
{
    if (m_closed != 0)
        return result::kOk;
    ReleaseResources();
    const Result r = m_target ? m_target->ReleaseSurfaces() : result::kOk;
    m_closed = 1;
    return r;
}

void CreateTargetContextLock()
{
    if (g_lock == nullptr)
        g_lock = new (rs::AllocateRender(sizeof(CriticalSection))) CriticalSection();
}

bool HasTargetContextLock()
{
    return g_lock != nullptr;
}

bool AddTargetContext(std::uint32_t id, RenderTargetContext* context)
{
    if (g_lock == nullptr || context == nullptr)
    {
        rs::DeleteRender(context);
        return false;
    }
    ScopedLock hold(g_lock);
    if (!g_contexts.emplace(id, context).second)
    {
        rs::DeleteRender(context);
        return false;
    }
    return true;
}

RenderTargetContext* FindTargetContext(std::uint32_t id)
{
    if (g_lock == nullptr)
        return nullptr;
    ScopedLock hold(g_lock);
    const auto it = g_contexts.find(id);
    return it != g_contexts.end() ? it->second : nullptr;
}

zeb::SharedPtr<rs::RenderTarget>& GetTargetContextTarget(zeb::SharedPtr<rs::RenderTarget>& out, std::uint32_t id)
{
    out.Reset(nullptr);
    if (g_lock == nullptr)
        return out;
    ScopedLock hold(g_lock);
    const auto it = g_contexts.find(id);
    if (it != g_contexts.end() && it->second != nullptr)
        it->second->GetTarget(out);
    return out;
}

void RemoveTargetContext(std::uint32_t id)
{
    if (g_lock == nullptr)
        return;
    ScopedLock hold(g_lock);
    const auto it = g_contexts.find(id);
    if (it == g_contexts.end())
        return;
    rs::DeleteRender(it->second);
    g_contexts.erase(it);
}

void AddTargetCallbackJob(TargetCallbackJob* job)
{
    if (job != nullptr)
        g_pending.push_back(job);
}

std::size_t GetTargetContextCount()
{
    if (g_lock == nullptr)
        return 0;
    ScopedLock hold(g_lock);
    return g_contexts.size();
}

void ReleaseTargetContexts()
{
    for (TargetCallbackJob* job : g_pending)
        rs::DeleteRender(job);
    g_pending.clear();
    if (g_lock == nullptr)
        return;
    {
        ScopedLock hold(g_lock);
        // Deleting a context is RemoveTargetContext's work; the entries go here.
        while (!g_contexts.empty())
            RemoveTargetContext(g_contexts.begin()->first);
    }
    g_lock->~CriticalSection();
    rs::FreeRender(g_lock);
    g_lock = nullptr;
}
} // namespace rd
} // namespace vorta
