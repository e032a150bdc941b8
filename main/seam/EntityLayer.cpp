#include "main/seam/EntityLayer.h"

#include "main/spine/Notice.h"

#include <atomic>

namespace entity
{
namespace
{
std::atomic<bool> g_noticed{false};
}

void EndTickStep()
{
    main::NoticeOnce(g_noticed, "entity",
                     "the entity layer's end-of-tick work is not built; nothing is processed");
}
} // namespace entity
