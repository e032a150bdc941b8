#include "zeb/seam/StandardEntities.h"

#include "zeb/entity/EntityDeclaration.h"
#include "zeb/entity/EntityInfo.h"
#include "zeb/seam/DataSets.h"

#include <mutex>
#include <set>
#include <shared_mutex>

namespace zeb
{
EntityInfo& ScriptFile::ClassInfo()
{
    static EntityInfo info("ScriptFile", &File::ClassInfo(), static_cast<std::uint16_t>(sizeof(ScriptFile)), 0, 1, 0,
                           nullptr, nullptr, nullptr, nullptr, nullptr, 0x40004, &PendingClassSet::GetDefault());
    return info;
}

void ScriptFile::Create(FilePtr<File>& out, const FileCreationContext& context)
{
    auto* file = new ScriptFile(context);
    out = FilePtr<File>(file);
    file->BeginLoading();
    file->UpdateLoading();
}

void ScriptFile::TakeText(File& file, const std::string& text)
{
    auto& script = static_cast<ScriptFile&>(file);
    const String name = impl::ScriptImpl::GetName(file.GetPath());
    if (script.m_script)
    {
        // A reload runs the new text again under the same implementation.
        script.m_script->ResetState();
        script.m_script->Load(text.data(), text.size());
        return;
    }
    script.m_script = impl::ScriptImpl::GetOrCreateFromBuffer(name, file.GetPath(), text.data(), text.size());
}

ErrorCode ScriptFile::Reload()
{
    NotifyUnloaded();
    SetNotLoaded();
    const ErrorCode result = AsyncFileRead::ReadWhole(GetPath(), m_text);
    if (result != kSuccess)
    {
        SetFailed(result);
        return result;
    }
    TakeText(*this, m_text);
    SetLoaded();
    NotifyLoaded();
    return kSuccess;
}

bool ScriptFile::UpdateLoading()
{
    return !FinishFileRead(*this, m_read, m_text, &ScriptFile::TakeText);
}

FrameTimer::FrameTimer(std::uint32_t parameter, float frameRate)
    : parameter(parameter), frameRate(frameRate), period(frameRate > 0.0f ? 1.0 / frameRate : 0.0)
{
}
} // namespace zeb

namespace zeb::ActorPauseRegistry
{
namespace
{
struct Registry
{
    std::shared_mutex lock;
    bool exists = false;
    std::set<std::uint64_t> paused; // tag ids
};

Registry& GetRegistry()
{
    static auto* registry = new Registry;
    return *registry;
}

std::uint64_t TagId(const String& tag)
{
    return tag.GetId().value & kStringIdMask;
}
} // namespace

void EnsureExists()
{
    Registry& registry = GetRegistry();
    std::unique_lock<std::shared_mutex> hold(registry.lock);
    registry.exists = true;
}

void Destroy()
{
    Registry& registry = GetRegistry();
    std::unique_lock<std::shared_mutex> hold(registry.lock);
    registry.exists = false;
    registry.paused.clear();
}

void PauseTag(const String& tag)
{
    Registry& registry = GetRegistry();
    std::unique_lock<std::shared_mutex> hold(registry.lock);
    registry.paused.insert(TagId(tag));
}

void ResumeTag(const String& tag)
{
    Registry& registry = GetRegistry();
    std::unique_lock<std::shared_mutex> hold(registry.lock);
    registry.paused.erase(TagId(tag));
}

bool IsAnyTagPaused(const StringMap<std::uint8_t>& tags)
{
    Registry& registry = GetRegistry();
    std::shared_lock<std::shared_mutex> hold(registry.lock);
    if (!registry.exists || registry.paused.empty())
        return false;
    for (auto it = tags.Begin(); it != tags.End(); ++it)
    {
        if (registry.paused.count(TagId(it.Key())) != 0)
            return true;
    }
    return false;
}
} // namespace zeb::ActorPauseRegistry
