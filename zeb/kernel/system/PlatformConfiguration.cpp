#include "zeb/kernel/system/PlatformConfiguration.h"

#include <new>

namespace zeb
{
zeb::PlatformConfiguration* CreatePlatformConfiguration()
{
    return new (std::nothrow) impl::PlatformConfiguration;
}

void DestroyPlatformConfiguration(zeb::PlatformConfiguration* configuration)
{
    delete configuration;
}

namespace script
{
void PlatformConfigurationSetShareScreenEnabled(zeb::PlatformConfiguration* configuration, bool enabled)
{
    if (configuration != nullptr)
    {
        configuration->SetShareScreenEnabled(enabled);
    }
}
} // namespace script
} // namespace zeb
