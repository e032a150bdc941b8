// Makes the framework's service start (vorta::system::Initialize, vorta::time::Initialize) start
// this timer library with its default factory. Linked into every program so that the entry points
// are in place before anything starts the timer library.
#include "vorta/system/base/ServiceStart.h"
#include "vorta/timetick/TimeTick.h"

namespace
{
vorta::Result StartWithDefaultFactory()
{
    return vorta::timetick::Initialize(nullptr);
}

vorta::Result End()
{
    return vorta::timetick::Finalize();
}

const bool g_installed = []
{
    vorta::system::impl::SetTimerLibrary({StartWithDefaultFactory, End});
    return true;
}();
} // namespace
