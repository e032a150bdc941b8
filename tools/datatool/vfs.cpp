// The runtime's file data: "vfs-image" builds an image file of the image filesystem from its
// manifest, "property-form" writes a property document in the form its output's extension names.
#include "tools/datatool/Commands.h"
#include "tools/lib/VfsImage.h"

#include <cerrno>
#include <cstring>

namespace
{
int BuildVfsImage(int argc, char** argv)
{
    if (argc != 3)
        return svtools::ReportFault("usage:", argv[0], "<manifest> <out>");
    svtools::ImageSpec spec;
    std::string error;
    if (!svtools::ReadImageManifest(argv[1], spec, error))
        return svtools::ReportFault("bad manifest", argv[1], error);
    std::vector<std::uint8_t> bytes;
    if (!svtools::BuildImage(spec, bytes, error))
        return svtools::ReportFault("cannot build", argv[1], error);
    if (!svtools::WriteDataFile(argv[2], bytes))
        return svtools::ReportFault("cannot write", argv[2], std::strerror(errno));
    return 0;
}

int WritePropertyForm(int argc, char** argv)
{
    if (argc != 3)
        return svtools::ReportFault("usage:", argv[0], "<source> <out.bin|out.xml|out.json>");
    std::string text;
    if (!svtools::ReadSourceFile(argv[1], text))
        return svtools::ReportFault("cannot read", argv[1], std::strerror(errno));
    std::vector<std::uint8_t> bytes;
    std::string error;
    if (!svtools::ConvertPropertyDocument(text, std::filesystem::path(argv[2]).extension().string(), bytes, error))
        return svtools::ReportFault("bad document", argv[1], error);
    if (!svtools::WriteDataFile(argv[2], bytes))
        return svtools::ReportFault("cannot write", argv[2], std::strerror(errno));
    return 0;
}

const svtools::DataCommandRegistrar g_vfsImage("vfs-image", "<manifest> <out>", BuildVfsImage);
const svtools::DataCommandRegistrar g_propertyForm("property-form", "<source> <out.bin|out.xml|out.json>",
                                                   WritePropertyForm);
} // namespace
