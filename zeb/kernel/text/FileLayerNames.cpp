#include "zeb/kernel/text/FileLayerNames.h"

namespace zeb::filenames
{
#define SV_FILE_LAYER_NAME(function, text)                                                                   \
    const KernelString& function()                                                                           \
    {                                                                                                        \
        static const KernelString name(text);                                                                \
        return name;                                                                                         \
    }

SV_FILE_LAYER_NAME(AssetRoot, "/Assets/")
SV_FILE_LAYER_NAME(DriveRoot, "Z:/")
SV_FILE_LAYER_NAME(Workspace, "workspace")
SV_FILE_LAYER_NAME(Public, "public")
SV_FILE_LAYER_NAME(Convert, "convert")
SV_FILE_LAYER_NAME(Develop, "develop")
SV_FILE_LAYER_NAME(Release, "release")

#undef SV_FILE_LAYER_NAME
} // namespace zeb::filenames
