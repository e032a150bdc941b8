// Surface shader files: any bytes either fail with a result code or fill the shader's tables.
#include "vorta/rs/seam/SurfaceShader.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    namespace rs = vorta::rs;
    const rs::ResourceCreationContext creation(rs::ResourceKey::Named(vorta::String("shader/surfaceShaders/Fuzz.xml")),
                                               nullptr);
    zeb::SharedPtr<rs::SurfaceShaderResource> shader(new rs::SurfaceShaderResource(creation));
    zeb::SharedPtr<rs::ResourceLoadContext> context(new rs::ResourceLoadContext(data, size, 0));
    const vorta::Result r = shader->Setup(*context);
    if ((r == 0) != shader->IsReady())
        std::abort();
    for (std::uint32_t t = 0; t < rs::kTechniqueCount; ++t)
        if (shader->GetTechniques()[t] < -1)
            std::abort();
    return 0;
}
