#pragma once
// Stand-ins for what the entity model uses of the standard entity library (not built yet): the
// process-wide set of paused actor tags, the script file class and the frame timer. Each moves to
// that library, under the same names, when it is written.
#include "zeb/core/AsyncFileRead.h"
#include "zeb/entity/Entity.h"
#include "zeb/reflection/container/StringMap.h"
#include "zeb/reflection/string/String.h"
#include "zeb/script/Script.h"

#include <cstdint>
#include <string>

namespace zeb
{
// A script file (".lua"): its text is read on the asynchronous I/O thread, then it becomes the
// script implementation of its name and path; a reload reads and runs it again.
class ScriptFile : public File
{
public:
    explicit ScriptFile(const FileCreationContext& context) : File(context) {}
    static EntityInfo& ClassInfo();
    const EntityInfo* GetClassInfo() const override { return &ClassInfo(); }

    static void Create(FilePtr<File>& out, const FileCreationContext& context);

    ErrorCode Reload() override;
    bool UpdateLoading() override;

    const SharedPtr<impl::ScriptImpl>& GetScript() const { return m_script; }

private:
    static void TakeText(File& file, const std::string& text);

    std::string m_text;
    SharedPtr<AsyncFileRead> m_read;
    SharedPtr<impl::ScriptImpl> m_script;
};

// The frame period of the core framework's frame timer.
struct FrameTimer
{
    FrameTimer(std::uint32_t parameter, float frameRate);

    std::uint32_t parameter;
    float frameRate;
    double period; // seconds, 1 / rate
};
} // namespace zeb

namespace zeb::ActorPauseRegistry
{
// Creates the set when it does not exist (the actor collector asks at its creation).
void EnsureExists();
void Destroy();
void PauseTag(const String& tag);
void ResumeTag(const String& tag);
// Whether one of the actor's tags is paused, under the set's reader lock.
bool IsAnyTagPaused(const StringMap<std::uint8_t>& tags);
} // namespace zeb::ActorPauseRegistry
