// sv_match: plays one headless match of the sample teams and prints its progress.
//   sv_match [--seed N] [--minutes M] [--workers N] [--teams FILE] [--hash] [--blocks] [--quiet]
// Run from the build folder (the data root is ./Data/). --hash prints every tick's combined block
// hash, --blocks every block's hash on every tick (to find the first block two runs differ in).
#include "tools/match/HeadlessMatch.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{
int Usage()
{
    std::fprintf(stderr, "usage: sv_match [--seed N] [--minutes M] [--workers N] [--teams FILE] [--hash] [--blocks] [--quiet]\n");
    return 2;
}
} // namespace

int main(int argc, char** argv)
{
    svtools::MatchDriverOptions options;
    bool printHashes = false;
    bool printBlocks = false;
    bool quiet = false;
    for (int i = 1; i < argc; ++i)
    {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--seed" && hasValue)
            options.seed = std::atoi(argv[++i]);
        else if (arg == "--minutes" && hasValue)
            options.realMinutes = static_cast<float>(std::atof(argv[++i]));
        else if (arg == "--workers" && hasValue)
            options.workerCount = static_cast<std::uint32_t>(std::atoi(argv[++i]));
        else if (arg == "--teams" && hasValue)
            options.teamsFile = argv[++i];
        else if (arg == "--hash")
            printHashes = true;
        else if (arg == "--blocks")
            printBlocks = true;
        else if (arg == "--quiet")
            quiet = true;
        else
            return Usage();
    }
    if (!(options.realMinutes > 0.0f) || options.seed < 0)
        return Usage();

    const auto start = std::chrono::steady_clock::now();
    const svtools::MatchDriverSummary summary = svtools::MatchDriver(options).Run(
        [printHashes, printBlocks](const svtools::MatchTickReport& report)
        {
            if (printHashes)
                std::printf("%u %016llx\n", report.tick, static_cast<unsigned long long>(report.blockHash));
            if (printBlocks)
                for (std::size_t i = 0; i < report.blocks.size(); ++i)
                    std::printf("%u %zu %s %016llx\n", report.tick, i, report.blocks[i].name,
                                static_cast<unsigned long long>(report.blocks[i].hash));
        });
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!quiet)
        for (const std::string& line : summary.log)
            std::printf("%s\n", line.c_str());
    std::printf("result 0x%x: %u ticks, set-up done at tick %u, %u set-up steps, %u stoppages, %u restarts taken, "
                "%u situations loaded, score %u-%u, %.2f s\n",
                summary.result, summary.ticks, summary.setupDoneTick, static_cast<unsigned>(summary.setupSteps.size()), summary.stoppages,
                summary.restartsTaken, summary.situationsLoaded, summary.homeGoals, summary.awayGoals, seconds);
    return summary.result == 0 && summary.matchOverTick != 0 ? 0 : 1;
}
