// The library boots once for this whole test program (see BootedLibrary).
#include "sdk/win_lib/ozv2/OzvTestSupport.h"

namespace
{
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new ozvtest::BootedLibrary);
} // namespace
