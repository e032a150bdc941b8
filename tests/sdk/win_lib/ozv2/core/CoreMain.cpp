// The core tests run without a booted library; the logger's early output feeds the capturing
// console so that reports can be checked.
#include "sdk/win_lib/ozv2/OzvTestSupport.h"
#include "sdk/win_lib/ozv2/ozv-log.h"

namespace
{
class EarlyLogger : public ::testing::Environment
{
public:
    void SetUp() override { logger_system_preboot(ozvtest::CaptureConsole, nullptr, 5); }
};

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new EarlyLogger);
} // namespace
