// Material set files: any bytes either fail the set with a result code or build its prototypes;
// nothing else may happen. Without a running renderer the surface shaders and textures it names
// resolve to nothing, so only the reading of the file itself is exercised.
#include "vorta/rs/Material.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    namespace rs = vorta::rs;
    const rs::ResourceCreationContext creation(rs::ResourceKey::Named(vorta::String("material/fuzz.mtl")), nullptr);
    zeb::SharedPtr<rs::MaterialResource> set(new rs::MaterialResource(creation));
    zeb::SharedPtr<rs::ResourceLoadContext> context(new rs::ResourceLoadContext(data, size, 0));
    set->SetLoadState(rs::LoadState::Loading);
    const vorta::Result loaded = set->Load(*context);
    const vorta::Result r = loaded != 0 ? loaded : set->Setup(*context);
    if ((r == 0) != set->IsReady())
        std::abort();
    if (r != 0 && set->GetMaterialCount() != 0)
        std::abort();
    // Every prototype can be copied.
    (void)set->GetMaterial(vorta::String("Body"), true);
    return 0;
}
