// Match data: "situation" compiles a situation source into a situation position file.
#include "tools/datatool/Commands.h"
#include "tools/lib/SituationFiles.h"

#include <cerrno>
#include <cstring>
#include <memory>

namespace
{
int BuildSituation(int argc, char** argv)
{
    if (argc != 3)
        return svtools::ReportFault("usage:", argv[0], "<source> <out>");
    std::string text;
    if (!svtools::ReadSourceFile(argv[1], text))
        return svtools::ReportFault("cannot read", argv[1], std::strerror(errno));
    auto record = std::make_unique<match::situation::Record>();
    std::string error;
    if (!svtools::ParseSituationSource(text, *record, error))
        return svtools::ReportFault("bad source", argv[1], error);
    std::vector<std::uint8_t> bytes;
    match::situation::WriteRecord(*record, bytes);
    if (!svtools::WriteDataFile(argv[2], bytes))
        return svtools::ReportFault("cannot write", argv[2], std::strerror(errno));
    return 0;
}

const svtools::DataCommandRegistrar g_situation("situation", "<source> <out>", BuildSituation);
} // namespace
