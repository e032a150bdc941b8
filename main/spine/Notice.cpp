#include "main/spine/Notice.h"

#include "main/data/DataLog.h"

namespace main
{
void NoticeOnce(std::atomic<bool>& flag, const char* subsystem, const char* text)
{
    if (!flag.exchange(true, std::memory_order_acq_rel))
        data::Log(subsystem, "%s", text);
}
} // namespace main
