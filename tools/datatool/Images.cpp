// "image": sample image files for the texture library's readers.
#include <cerrno>
#include <cstring>
#include <string>

#include "tools/datatool/Commands.h"
#include "tools/lib/ImageSamples.h"

namespace
{
int WriteImage(int argc, char** argv)
{
    if (argc != 3)
        return 2;
    std::string text, error;
    if (!svtools::ReadSourceFile(argv[1], text))
        return svtools::ReportFault("cannot read", argv[1], std::strerror(errno));
    std::vector<std::uint8_t> bytes;
    if (!svtools::WriteImageSample(text, bytes, error))
        return svtools::ReportFault("bad source", argv[1], error);
    if (!svtools::WriteDataFile(argv[2], bytes))
        return svtools::ReportFault("cannot write", argv[2], std::strerror(errno));
    return 0;
}

const svtools::DataCommandRegistrar g_image("image", "<source> <out>", &WriteImage);
} // namespace
