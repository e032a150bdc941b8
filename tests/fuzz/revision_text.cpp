// The data root's "Revision.txt" as the status stage reads it (at most 1023 bytes): a refused text
// leaves the revision as it was; an accepted one gives the 20-character date and labels that fit.
#include "main/spine/Rows.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::vector<char> text(data, data + std::min<std::size_t>(size, 1023));
    main::Revision revision;
    revision.label = "kept";
    if (!main::ParseRevision(text.data(), text.size(), revision))
    {
        if (revision.label != "kept" || revision.date != main::Revision().date)
            std::abort();
        return 0;
    }
    if (revision.date.size() != 20 || revision.label.size() > 127 || revision.secondLabel.size() > 127)
        std::abort();
    return 0;
}
