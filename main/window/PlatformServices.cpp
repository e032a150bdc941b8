#include "main/window/PlatformServices.h"

#include <atomic>
#include <cstdio>

namespace main
{
namespace
{
void SayOnce(std::atomic<bool>& said, const char* what)
{
    if (!said.exchange(true))
        std::fprintf(stderr, "platform: %s is not built yet; running without it\n", what);
}

bool StandInSystemCheck(const char*, bool* rightToLeft)
{
    static std::atomic<bool> said{false};
    SayOnce(said, "the start-up system check");
    if (rightToLeft != nullptr)
        *rightToLeft = false;
    return true;
}

std::atomic<bool> g_storeSaid{false};

bool StandInStoreStart()
{
    SayOnce(g_storeSaid, "the store platform");
    return true;
}

bool StandInStoreRunCallbacks()
{
    SayOnce(g_storeSaid, "the store platform");
    return true;
}

void StandInStoreEnd() {}

PlatformServices& Services()
{
    static PlatformServices services = StandInPlatformServices();
    return services;
}
} // namespace

PlatformServices StandInPlatformServices()
{
    PlatformServices services;
    services.systemCheck = StandInSystemCheck;
    services.storeStart = StandInStoreStart;
    services.storeRunCallbacks = StandInStoreRunCallbacks;
    services.storeEnd = StandInStoreEnd;
    return services;
}

void SetPlatformServices(const PlatformServices& services)
{
    const PlatformServices standIn = StandInPlatformServices();
    PlatformServices& current = Services();
    current.systemCheck = services.systemCheck != nullptr ? services.systemCheck : standIn.systemCheck;
    current.storeStart = services.storeStart != nullptr ? services.storeStart : standIn.storeStart;
    current.storeRunCallbacks =
        services.storeRunCallbacks != nullptr ? services.storeRunCallbacks : standIn.storeRunCallbacks;
    current.storeEnd = services.storeEnd != nullptr ? services.storeEnd : standIn.storeEnd;
}

const PlatformServices& GetPlatformServices()
{
    return Services();
}
} // namespace main
