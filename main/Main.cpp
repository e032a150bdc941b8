// Process entry. Until the process spine exists this starts the framework base, reports what the
// start-up settings store holds, and ends it again.
#include <cstdio>

#include "vorta/system/Result.h"
#include "vorta/system/base/Base.h"
#include "vorta/system/base/Info.h"

int main(int argc, char** argv)
{
    const vorta::Result started = vorta::base::Initialize();
    if (!vorta::result::StartSucceeded(started))
    {
        std::fprintf(stderr, "Strikevale 2015: the framework base did not start (0x%08x)\n", started);
        return 1;
    }
    vorta::info::SetCommandLine(argc, argv);

    std::printf("Strikevale 2015: framework base started\n");
    std::printf("  product     %s %s\n", vorta::info::GetString("company_name", 0),
                vorta::info::GetString("product_name", 0));
    std::printf("  screen      %d x %d\n", vorta::info::GetInteger("screen_size", 0),
                vorta::info::GetInteger("screen_size", 1));
    std::printf("  processors  %d (%d cores)\n", vorta::info::GetInteger("cpu_core", 0),
                vorta::info::GetInteger("processor_core_count", 0));
    std::printf("  directory   %s\n", vorta::info::GetString("application_dir", 0));

    const vorta::Result ended = vorta::base::Finalize();
    if (ended != vorta::result::kOk)
    {
        std::fprintf(stderr, "Strikevale 2015: the framework base did not end cleanly (0x%08x)\n", ended);
        return 1;
    }
    return 0;
}
