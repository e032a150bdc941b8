// The library boots once for this whole test program, so that the property module's reports reach
// the capturing console (see BootedLibrary).
#include "sdk/win_lib/ozv2/OzvTestSupport.h"

namespace
{
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new ozvtest::BootedLibrary);
} // namespace
