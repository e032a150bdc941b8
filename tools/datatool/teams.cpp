// Match data: "teams" compiles a team source into a team data file.
#include "tools/datatool/Commands.h"
#include "tools/lib/TeamFiles.h"

#include <cerrno>
#include <cstring>

namespace
{
int BuildTeams(int argc, char** argv)
{
    if (argc != 3)
        return svtools::ReportFault("usage:", argv[0], "<source> <out>");
    std::string text;
    if (!svtools::ReadSourceFile(argv[1], text))
        return svtools::ReportFault("cannot read", argv[1], std::strerror(errno));
    std::vector<match::TeamRecord> teams;
    std::string error;
    if (!svtools::ParseTeamSource(text, teams, error))
        return svtools::ReportFault("bad source", argv[1], error);
    std::vector<std::uint8_t> bytes;
    match::WriteTeamData(teams, bytes);
    if (!svtools::WriteDataFile(argv[2], bytes))
        return svtools::ReportFault("cannot write", argv[2], std::strerror(errno));
    return 0;
}

const svtools::DataCommandRegistrar g_teams("teams", "<source> <out>", BuildTeams);
} // namespace
