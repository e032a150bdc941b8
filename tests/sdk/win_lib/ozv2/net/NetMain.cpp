// The library boots once for this whole test program with its full boot, which boots the network
// layer: TCP, UDP, raw, the LZ77 and multi-socket streams and QBUDP are registered.
#include "sdk/win_lib/ozv2/NetTestSupport.h"

#include <cstdlib>

namespace
{

class NetLibrary : public ::testing::Environment
{
public:
    static constexpr std::size_t kHeapSize = 96u << 20;

    void SetUp() override
    {
        ozvtest::FillTestConfig(config_, root_.Path());
        nettest::FillNetConfig(config_);
        heap_ = std::malloc(kHeapSize);
        ASSERT_EQ(ozv_boot_main(OZV_BOOT_FULL, config_.Config(), heap_, kHeapSize, nullptr, ozvtest::CaptureConsole,
                                nullptr),
                  OZV_BOOT_FULL);
    }

    void TearDown() override
    {
        if (ozv_is_booted())
            ozv_shutdown();
        std::free(heap_);
    }

private:
    ozvtest::ConfigTree config_;
    ozvtest::TempDir root_;
    void* heap_ = nullptr;
};

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new NetLibrary);

} // namespace
