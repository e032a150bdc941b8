#pragma once
// One line per problem with a data file, tagged with the module that read it, on standard error.
namespace main
{
namespace data
{
void Log(const char* module, const char* format, ...) __attribute__((format(printf, 2, 3)));
} // namespace data
} // namespace main
