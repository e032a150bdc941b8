#include "tools/datatool/ToolFiles.h"

#include <cstdio>
#include <fstream>
#include <iterator>

namespace svtools
{
namespace fs = std::filesystem;

bool ReadFile(const fs::path& path, std::string& out)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

bool WriteFile(const fs::path& path, const std::vector<std::uint8_t>& bytes)
{
    std::error_code ec;
    if (path.has_parent_path())
        fs::create_directories(path.parent_path(), ec);
    const fs::path temporary = path.string() + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out)
            return false;
    }
    fs::rename(temporary, path, ec);
    return !ec;
}

int Report(const char* what, const std::string& where, const std::string& message)
{
    std::fprintf(stderr, "sv_datatool: %s %s: %s\n", what, where.c_str(), message.c_str());
    return 1;
}
} // namespace svtools
