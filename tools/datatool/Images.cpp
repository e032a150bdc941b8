// "image": sample image files for the texture library's readers.
#include <cstdio>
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
    {
        std::fprintf(stderr, "sv_datatool: cannot read %s\n", argv[1]);
        return 1;
    }
    std::vector<std::uint8_t> bytes;
    if (!svtools::WriteImageSample(text, bytes, error))
    {
        std::fprintf(stderr, "sv_datatool: %s: %s\n", argv[1], error.c_str());
        return 1;
    }
    if (!svtools::WriteDataFile(argv[2], bytes))
    {
        std::fprintf(stderr, "sv_datatool: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}

const svtools::DataCommandRegistrar g_image("image", "<source> <out>", &WriteImage);
} // namespace
