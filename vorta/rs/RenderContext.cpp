#include "vorta/rs/RenderContext.h"

#include "vorta/rs/Plugins.h"
#include "vorta/rs/Renderer.h"
#include "vorta/rs/RenderBucket.h"
#include "vorta/rs/seam/VisibilitySet.h"

#include <string>

namespace vorta
{
namespace rs
{
namespace
{
const StringPoolGuard g_renderContextStrings;
constexpr std::string_view kBackupKey = "BACKUP";

// Writes every value of a saved key into the values of the same name under the registry path, where
// such a value exists and is present, then does the same for each saved sub-key.
void CopyBack(registry::Registry& parameters, registry::RegistryKey& saved, const std::string& path)
{
    registry::RegistryKey* target = parameters.FindKey(path);
    if (target == nullptr)
        return;
    for (auto values = saved.EnumerateValues(); values && values->Get() != nullptr; values->Next())
    {
        registry::Value* into = target->GetValue(values->GetName());
        if (into != nullptr && (into->GetFlags() & registry::Value::kStoragePresent) != 0)
            into->CopyFrom(*values->Get());
    }
    for (auto keys = saved.EnumerateKeys(); keys && keys->Get() != nullptr; keys->Next())
        CopyBack(parameters, *keys->Get(), path + "/" + keys->GetName());
}
} // namespace

// ---- Job queues -----------------------------------------------------------------------------------

void RenderQueue::Push(const zeb::SharedPtr<RenderJob>& job)
{
    if (!job)
        return;
    m_contextLock.Lock();
    const std::uint32_t index = m_current;
    m_contextLock.Unlock();
    ScopedLock hold(m_listLocks[index]);
    m_lists[index].push_back(job);
}

void RenderQueue::Run(RenderContext& context)
{
    m_contextLock.Lock();
    const std::uint32_t index = m_current;
    m_current ^= 1u;
    m_contextLock.Unlock();
    ScopedLock hold(m_listLocks[index]);
    Execute(m_lists[index], context);
}

void RenderQueue::Execute(std::vector<zeb::SharedPtr<RenderJob>>& list, RenderContext& context)
{
    std::size_t i = 0;
    while (i < list.size())
    {
        RenderJob* job = list[i].Get();
        if (!job->IsCreated())
        {
            if (job->Create(context) != 0)
            {
                list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
                continue;
            }
            job->MarkCreated();
        }
        job->Execute(context);
        if (job->IsFinished())
        {
            job->ReleaseJob();
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        ++i;
    }
}

std::size_t RenderQueue::GetPendingCount()
{
    std::size_t n = 0;
    for (std::uint32_t i = 0; i < 2; ++i)
    {
        ScopedLock hold(m_listLocks[i]);
        n += m_lists[i].size();
    }
    return n;
}

// ---- The context ----------------------------------------------------------------------------------

VORTA_RS_DEFINE_TYPE(RenderContext)

RenderContext::RenderContext(const RenderContextParameter& parameter)
    : m_name(parameter.name), m_order(parameter.order), m_width(parameter.width), m_height(parameter.height)
{
    registry::CreateRegistry(&m_parameters);
    m_root = CreateAs<RenderPlugin>(PluginRoot::StaticType(), GetEmptyCreationContext());
    SetLoadState(LoadState::Requested);
}

RenderContext::~RenderContext()
{
    if (m_root)
        m_root->Release(*this, RenderPlugin::kFromParent);
    m_root.Reset(nullptr);
    m_parameters = nullptr;
}

void RenderContext::Lock()
{
    m_lock.Lock();
}

void RenderContext::Unlock()
{
    m_lock.Unlock();
}

zeb::SharedPtr<RenderContext> RenderContext::Create(const char* name, std::uint32_t width, std::uint32_t height,
                                                    std::uint32_t order)
{
    RenderContextParameter parameter;
    parameter.name = name;
    parameter.width = width;
    parameter.height = height;
    parameter.order = order;
    return CreateAs<RenderContext>(StaticType(), parameter);
}

void RenderContext::SetClear(std::uint32_t flags, std::uint32_t color, float depth, std::uint32_t stencil)
{
    m_clearFlags = flags;
    if ((flags & kClearColor) != 0)
        m_clearColor = color;
    if ((flags & kClearDepth) != 0)
        m_clearDepth = depth;
    if ((flags & kClearStencil) != 0)
        m_clearStencil = stencil;
}

RenderBucket* RenderContext::GetBucket(std::uint32_t kind) const
{
    Renderer* renderer = Renderer::GetInstance();
    if (renderer != nullptr && renderer->GetVisibilitySet() != nullptr)
    {
        if (RenderBucket* bucket = renderer->GetVisibilitySet()->GetViewBucket(kind >= 3 ? 0 : kind))
            return bucket;
    }
    return m_bucket;
}

std::int32_t RenderContext::FindBinding(const String& name) const
{
    const auto it = m_bindings.find(name);
    return it != m_bindings.end() ? it->second : -1;
}

Result RenderContext::AddPlugin(std::uint32_t order, const char* /*name*/, const zeb::SharedPtr<RenderPlugin>& plugin)
{
    if (!plugin)
        return result::kRenderInvalidArgument;
    ScopedLock hold(m_lock);
    if (!m_root)
        return result::kRenderInvalidArgument;
    return m_root->AddChild(order, plugin.Get());
}

Result RenderContext::RemoveParameterGroup(const char* name)
{
    ScopedLock hold(m_lock);
    const std::string_view key = name != nullptr ? std::string_view(name) : std::string_view();
    if (!m_parameters || m_parameters->FindKey(key) == nullptr)
        return result::kRenderInvalidArgument;
    m_parameters->RemoveKey(key);
    m_parameters->Commit();
    return result::kOk;
}

void RenderContext::RequestReset()
{
    ScopedLock hold(m_lock);
    if (m_root)
        m_root->RequestReinitialize();
    m_parametersDirty = 1;
}

void RenderContext::Resize(std::uint32_t width, std::uint32_t height)
{
    m_width = width;
    m_height = height;
    RequestReset();
}

void RenderContext::Prepare()
{
    ScopedLock hold(m_lock);
    const bool dirty = m_parametersDirty != 0;
    if (m_parameters)
        m_parameters->Commit();
    if (dirty)
        BackupParameters();
    if (m_root)
        m_root->Update(*this);
    if (dirty)
        RestoreParameters();
    m_parametersDirty = 0;
}

void RenderContext::DrawPasses()
{
    ScopedLock hold(m_lock);
    if (m_root)
    {
        m_root->PrepareTree(*this);
        m_root->RenderTree(*this);
        m_root->FinishTree(*this);
    }
    if (m_bucket != nullptr)
        m_bucket->RemoveTagged(RenderBucket::kOneFrameTag);
}

void RenderContext::BackupParameters()
{
    if (!m_parameters)
        return;
    if (m_parameters->FindKey(kBackupKey) == nullptr)
        m_parameters->CreateKey(kBackupKey);
    m_parameters->Commit();
    for (auto keys = m_parameters->EnumerateKeys(); keys && keys->Get() != nullptr; keys->Next())
    {
        const std::string name = keys->GetName();
        if (name == kBackupKey)
            continue;
        m_parameters->CopyKey(name, std::string(kBackupKey) + "/" + name);
    }
    m_parameters->Commit();
}

void RenderContext::RestoreParameters()
{
    if (!m_parameters)
        return;
    registry::RegistryKey* backup = m_parameters->FindKey(kBackupKey);
    if (backup == nullptr)
        return;
    for (auto keys = backup->EnumerateKeys(); keys && keys->Get() != nullptr; keys->Next())
        CopyBack(*m_parameters, *keys->Get(), keys->GetName());
    m_parameters->Commit();
    m_parameters->RemoveKey(kBackupKey);
    m_parameters->Commit();
}
} // namespace rs
} // namespace vorta
