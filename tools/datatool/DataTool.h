#pragma once
namespace svtools
{
// Runs one command of the data tool; the process exit code.
int RunDataTool(int argc, char** argv);
} // namespace svtools
