// Flash movies: "flash-movie" compiles a movie source into converted movie data, "flash-dump"
// prints any movie data block.
#include "tools/datatool/Commands.h"
#include "tools/flash/lib/FlashMovie.h"
#include "tools/flash/lib/MovieDump.h"
#include "tools/flash/lib/MovieSource.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>

namespace
{
int CompileMovie(int argc, char** argv)
{
    if (argc < 3)
        return svtools::ReportFault("usage:", argv[0], "<source> <out> [--big-endian <info-out>] [--scramble] [--long-tags]");
    svtools::flash::WriteOptions options;
    const char* infoOut = nullptr;
    for (int i = 3; i < argc; ++i)
    {
        std::string option = argv[i];
        if (option == "--big-endian" && i + 1 < argc)
        {
            options.bigEndian = true;
            infoOut = argv[++i];
        }
        else if (option == "--scramble")
            options.scrambleStrings = true;
        else if (option == "--long-tags")
            options.longTags = true;
        else
            return svtools::ReportFault("unknown option", argv[0], option);
    }
    std::string text;
    if (!svtools::ReadSourceFile(argv[1], text))
        return svtools::ReportFault("cannot read", argv[1], std::strerror(errno));
    svtools::flash::Movie movie;
    std::string error;
    if (!svtools::flash::ParseMovieSource(text, movie, error))
        return svtools::ReportFault("bad source", argv[1], error);
    svtools::flash::WrittenMovie written;
    if (!svtools::flash::WriteMovie(movie, options, written, error))
        return svtools::ReportFault("cannot compile", argv[1], error);
    if (!svtools::WriteDataFile(argv[2], written.bytes))
        return svtools::ReportFault("cannot write", argv[2], std::strerror(errno));
    if (infoOut != nullptr &&
        !svtools::WriteDataFile(infoOut, svtools::flash::ByteOrderInfoBytes(written.byteOrderInfo)))
        return svtools::ReportFault("cannot write", infoOut, std::strerror(errno));
    return 0;
}

int DumpMovie(int argc, char** argv)
{
    if (argc != 2)
        return svtools::ReportFault("usage:", argv[0], "<movie>");
    std::ifstream in(argv[1], std::ios::binary);
    if (!in)
        return svtools::ReportFault("cannot read", argv[1], std::strerror(errno));
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::cout << svtools::flash::DumpMovie(bytes);
    return 0;
}

const svtools::DataCommandRegistrar g_movie("flash-movie", "<source> <out> [--big-endian <info-out>] [--scramble] [--long-tags]",
                                           CompileMovie);
const svtools::DataCommandRegistrar g_dump("flash-dump", "<movie>", DumpMovie);
} // namespace
