// The platform runtime boots once for this test program: the player writes its version nodes
// into the runtime's /env tree.
#include "sdk/win_lib/ozv2/OzvTestSupport.h"

namespace
{
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new ozvtest::BootedLibrary);
} // namespace
