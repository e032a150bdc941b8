// The renderer's data: the shader pack from its readable source and its GLSL files, and solid-colour
// DDS images for the sample material sets.
#include "tools/datatool/Commands.h"
#include "tools/lib/RenderWriters.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace
{
namespace fs = std::filesystem;

int BuildShaderPack(int argc, char** argv)
{
    if (argc != 3)
        return svtools::ReportFault("usage:", "shader-pack", "<source> <out>");
    const fs::path source = argv[1];
    std::string text;
    if (!svtools::ReadSourceFile(source.string(), text))
        return svtools::ReportFault("cannot read", source.string(), std::strerror(errno));
    svtools::ShaderPackSource pack;
    std::string error;
    const auto readCode = [&](const std::string& name, std::string& out)
    { return svtools::ReadSourceFile((source.parent_path() / name).string(), out); };
    if (!svtools::ParseShaderPackSource(text, readCode, pack, error))
        return svtools::ReportFault("bad source", source.string(), error);
    svtools::Bytes bytes;
    if (!svtools::WriteShaderPack(pack, bytes, error))
        return svtools::ReportFault("cannot build", source.string(), error);
    if (!svtools::WriteDataFile(argv[2], bytes))
        return svtools::ReportFault("cannot write", argv[2], std::strerror(errno));
    return 0;
}

int BuildSolidDds(int argc, char** argv)
{
    if (argc != 3)
        return svtools::ReportFault("usage:", "solid-dds", "<source> <out>");
    std::string text;
    if (!svtools::ReadSourceFile(argv[1], text))
        return svtools::ReportFault("cannot read", argv[1], std::strerror(errno));
    std::uint32_t width = 0, height = 0, argb = 0;
    std::string error;
    if (!svtools::ParseSolidImageSource(text, width, height, argb, error))
        return svtools::ReportFault("bad source", argv[1], error);
    if (!svtools::WriteDataFile(argv[2], svtools::WriteSolidDds(width, height, argb)))
        return svtools::ReportFault("cannot write", argv[2], std::strerror(errno));
    return 0;
}

const svtools::DataCommandRegistrar g_shaderPack("shader-pack", "<source> <out>", &BuildShaderPack);
const svtools::DataCommandRegistrar g_solidDds("solid-dds", "<source> <out>", &BuildSolidDds);
} // namespace
