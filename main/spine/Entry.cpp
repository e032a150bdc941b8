#include "main/spine/Entry.h"

#include "main/spine/Boot.h"
#include "main/spine/Frame.h"
#include "main/spine/ModuleTable.h"

#include <cstdint>
#include <cstdlib>

namespace
{
// 0 when unset or unusable: no limit.
std::int64_t QuitAfterFrames()
{
    const char* text = std::getenv("STRIKEVALE_QUIT_AFTER_FRAMES");
    if (text == nullptr || *text == '\0')
        return 0;
    char* end = nullptr;
    const long long value = std::strtoll(text, &end, 10);
    return end != nullptr && *end == '\0' && value > 0 ? value : 0;
}
} // namespace

int RunStrikevale(int argc, char** argv)
{
    const std::int64_t limit = QuitAfterFrames();
    main::Boot(argc, argv);
    // Frames are counted once start-up staging has finished, so a slow or loaded machine still
    // stages every row before the limit ends the run; a stage that never finishes is cut off
    // after twenty times the limit (at least 600 frames) in all.
    const std::int64_t backstop = limit * 20 > 600 ? limit * 20 : 600;
    for (std::int64_t frames = 0, total = 1; main::Frame(); ++total)
    {
        if (main::GetStageCursor() >= main::kModuleCount)
            ++frames;
        if (limit > 0 && (frames >= limit || total >= backstop))
            break;
    }
    main::Shutdown();
    main::ShutdownModules();
    return 0;
}
