// Shader packs: any bytes either parse whole, with every entry's code inside the pack, or are
// refused with a reason and leave the pack empty. A parsed pack loads into the generator, whose
// lookups then run over it.
#include "vorta/rs/ShaderGenerator.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    namespace rs = vorta::rs;
    rs::ShaderPack pack;
    if (!pack.Parse(data, size))
    {
        if (pack.GetError().empty() || !pack.GetEntries().empty() || !pack.GetGroups().empty())
            std::abort();
        return 0;
    }
    for (const rs::ShaderPack::Entry& entry : pack.GetEntries())
        if (entry.key.size() != pack.GetParameterNames().size())
            std::abort();
    if (!rs::ShaderGenerator::Load(nullptr, data, size))
        std::abort();
    rs::ShaderGenerator::Parameter key;
    for (std::uint32_t v = 0; v < 4; ++v)
    {
        key.SetById(rs::ShaderGenerator::kPass, v);
        (void)rs::ShaderGenerator::FindShader(key);
    }
    for (std::uint32_t i = 0; i <= rs::ShaderGenerator::GetPassCount(); ++i)
        (void)rs::ShaderGenerator::GetPassName(i);
    rs::ShaderGenerator::Release();
    return 0;
}
