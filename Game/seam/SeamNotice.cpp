#include "Game/seam/SeamNotice.h"

#include <cstdio>

namespace game_seam
{
void NoticeOnce(std::atomic<bool>& flag, const char* subsystem, const char* text)
{
    if (!flag.exchange(true, std::memory_order_acq_rel))
        std::fprintf(stderr, "%s: %s\n", subsystem, text);
}
} // namespace game_seam
