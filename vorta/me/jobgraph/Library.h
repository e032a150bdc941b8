#pragma once
// The job-graph library's counted start and the small result numbers the job graph reports.
#include "vorta/system/Result.h"

#include <cstdint>

namespace vorta
{
namespace me
{
namespace jobgraph
{
// The job graph answers with small numbers rather than framework codes.
namespace result
{
constexpr std::uint32_t kOk = 0;
constexpr std::uint32_t kRefused = 1;
constexpr std::uint32_t kOutOfMemory = 2;
constexpr std::uint32_t kInvalidKind = 3;
constexpr std::uint32_t kNotStarted = 5;
} // namespace result

// Counted start: the first call starts the framework thread library and returns 0; later calls
// return 0x1000002.
vorta::Result Initialize();
// 0x1000003 when not started; the last call ends the framework thread library.
vorta::Result Finalize();
// The start counter: nonzero while the library is started.
std::int32_t IsStarted();
} // namespace jobgraph
} // namespace me
} // namespace vorta
