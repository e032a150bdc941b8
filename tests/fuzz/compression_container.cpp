// The compression service's container, inflated as the file layer hands it over: into a block the
// request sizes itself and into a fixed caller block. A container that inflates gives the size its
// header claims, the same bytes both ways, and deflated again inflates back to them.
#include "vorta/compression/Compression.h"
#include "vorta/system/Result.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
using namespace vorta::compression;

// Runs a request to its end; the output is copied out before the handle goes.
vorta::Result Run(CompressionHandle* handle, std::vector<std::uint8_t>* output)
{
    if (handle == nullptr)
        std::abort();
    handle->Wait();
    const vorta::Result result = handle->GetResult();
    if (result == vorta::result::kOk && output)
        output->assign(handle->GetOutputData(), handle->GetOutputData() + handle->GetOutputSize());
    handle->Release();
    return result;
}

std::uint32_t Big32(const std::uint8_t* p)
{
    return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // One service for the whole run, ended at exit, so no request or thread outlives it.
    if (StartLibrary(StartSettings()) != vorta::result::kOk)
        std::abort();
    std::atexit([] { EndLibrary(); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > 0xFFFFFFFFu)
        return 0;
    const auto n = static_cast<std::uint32_t>(size);
    std::vector<std::uint8_t> sized;
    const vorta::Result own = Run(CreateStaticData(data, n, nullptr, 0, nullptr, nullptr), &sized);
    std::vector<std::uint8_t> block(4096);
    std::vector<std::uint8_t> fixed;
    const vorta::Result given =
        Run(CreateStaticData(data, n, block.data(), static_cast<std::uint32_t>(block.size()), nullptr, nullptr),
            &fixed);
    if (own == vorta::result::kOk)
    {
        if (size < kContainerHeaderSize || sized.size() != Big32(data + 8))
            std::abort();
        if (given == vorta::result::kOk && fixed != sized)
            std::abort();
        std::vector<std::uint8_t> room(sized.size() + sized.size() / 8 + 1024);
        std::vector<std::uint8_t> container;
        std::vector<std::uint8_t> again;
        if (!sized.empty())
        {
            if (Run(CreateStaticDeflate(sized.data(), static_cast<std::uint32_t>(sized.size()), room.data(),
                                        static_cast<std::uint32_t>(room.size()), nullptr, nullptr),
                    &container) != vorta::result::kOk ||
                Run(CreateStaticData(container.data(), static_cast<std::uint32_t>(container.size()), nullptr, 0,
                                     nullptr, nullptr),
                    &again) != vorta::result::kOk ||
                again != sized)
                std::abort();
        }
    }
    else if (given == vorta::result::kOk && fixed.size() <= block.size())
    {
        // A fixed block never makes a bad container good.
        std::abort();
    }
    return 0;
}
