// The four team appearance tables, each reader fed the same bytes into a small database: they write
// only into the records the database already holds and never grow it.
#include "main/appearance/AppearanceReaders.h"
#include "main/id/PackedId.h"
#include "main/seam/GameServices.h"
#include "main/seam/TeamDatabase.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    tmpdb::Database database;
    // Base teams and variants of the sample files, a team barred without online access among them.
    const std::uint32_t teams[] = {0x1, 0x4001, 0x5, 0x34, 0x4005, 0x3A, 0x18001};
    for (std::uint32_t id : teams)
        database.AddTeam(PackedId(0, id));
    database.SetAppearanceCapacity(4);
    tmpdb::Holder holder(&database);
    // Full online access for some inputs, so both sides of the uniform rule are reached.
    sys::SetOnlineAccessLevel(size % 2 == 0 ? 2 : 0);

    main::ReadUniColor(&holder, data, size);
    main::ReadTeamColor(&holder, data, size);
    main::ReadPlayerAppearance(&holder, data, size);
    main::ReadStadiumEditParam(&holder, data, size);

    if (database.GetAppearanceCapacity() != 4 || !database.IsAppearanceFinished())
        std::abort();
    for (std::uint32_t id : teams)
        if (!database.FindTeam(PackedId(0, id)))
            std::abort();
    sys::SetOnlineAccessLevel(0);
    return 0;
}
