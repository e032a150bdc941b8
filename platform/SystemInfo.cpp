#include "platform/SystemInfo.h"

#include <SDL.h>
#include <cpuid.h>
#include <sys/stat.h>
#include <sys/sysinfo.h>
#include <sys/utsname.h>
#include <x86intrin.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

namespace platform
{
namespace sysinfo
{
namespace
{
std::string TrimLeft(std::string text)
{
    const std::size_t first = text.find_first_not_of(" \t");
    return first == std::string::npos ? std::string() : text.substr(first);
}

std::string TrimRight(std::string text)
{
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\n'))
        text.pop_back();
    return text;
}

std::string ReadSmallFile(const std::string& path)
{
    std::ifstream in(path);
    if (!in)
        return {};
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string CpuidBrand()
{
    unsigned a = 0, b = 0, c = 0, d = 0;
    if (__get_cpuid(0x80000000u, &a, &b, &c, &d) == 0 || a < 0x80000004u)
        return {};
    char brand[49] = {};
    for (unsigned leaf = 0; leaf < 3; ++leaf)
    {
        unsigned regs[4] = {};
        __get_cpuid(0x80000002u + leaf, &regs[0], &regs[1], &regs[2], &regs[3]);
        std::memcpy(brand + leaf * 16, regs, sizeof(regs));
    }
    return TrimRight(TrimLeft(brand));
}
} // namespace

std::uint64_t TotalPhysicalMemory()
{
    struct sysinfo info;
    if (::sysinfo(&info) != 0)
        return 0;
    return static_cast<std::uint64_t>(info.totalram) * (info.mem_unit != 0 ? info.mem_unit : 1);
}

std::string ProcessorNameFromCpuInfo(const std::string& cpuinfo)
{
    std::istringstream lines(cpuinfo);
    std::string line;
    while (std::getline(lines, line))
    {
        if (line.compare(0, 10, "model name") != 0)
            continue;
        const std::size_t colon = line.find(':');
        if (colon == std::string::npos)
            continue;
        return TrimRight(TrimLeft(line.substr(colon + 1)));
    }
    return {};
}

std::string ProcessorName()
{
    std::string name = ProcessorNameFromCpuInfo(ReadSmallFile("/proc/cpuinfo"));
    if (!name.empty())
        return name;
    name = CpuidBrand();
    if (!name.empty())
        return name;
    unsigned a = 0, b = 0, c = 0, d = 0;
    if (__get_cpuid(1, &a, &b, &c, &d) == 0)
        return "unknown";
    char text[64];
    std::snprintf(text, sizeof(text), "x86 Family %u Model %u Stepping %u", (a >> 8) & 0xF, (a >> 4) & 0xF,
                  a & 0xF);
    return text;
}

bool HasTimeStampCounter()
{
    unsigned a = 0, b = 0, c = 0, d = 0;
    return __get_cpuid(1, &a, &b, &c, &d) != 0 && (d & (1u << 4)) != 0;
}

double MeasureTimeStampGhz(std::uint32_t milliseconds)
{
    if (!HasTimeStampCounter())
        return -1.0;
    const auto start = std::chrono::steady_clock::now();
    const std::uint64_t ticks = __rdtsc();
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    const std::uint64_t advance = __rdtsc() - ticks;
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return seconds > 0.0 ? static_cast<double>(advance) / seconds / 1e9 : -1.0;
}

bool ReadKernelVersion(KernelVersion* version)
{
    struct utsname name;
    if (uname(&name) != 0)
        return false;
    version->system = name.sysname;
    version->release = name.release;
    version->machine = name.machine;
    return true;
}

bool ParseLocaleName(const char* name, std::string* language, std::string* country)
{
    language->clear();
    country->clear();
    if (name == nullptr || name[0] == '\0' || std::strcmp(name, "C") == 0 || std::strcmp(name, "POSIX") == 0)
        return false;
    std::string text(name);
    const std::size_t cut = text.find_first_of(".@");
    if (cut != std::string::npos)
        text.resize(cut);
    if (text == "C" || text == "POSIX")
        return false;
    const std::size_t separator = text.find_first_of("_-");
    *language = text.substr(0, separator);
    if (separator != std::string::npos)
        *country = text.substr(separator + 1);
    if (language->empty() || language->size() > 8 || country->size() > 8)
    {
        language->clear();
        country->clear();
        return false;
    }
    return !country->empty();
}

bool UserLocale(std::string* language, std::string* country)
{
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"})
    {
        const char* value = std::getenv(variable);
        if (value != nullptr && value[0] != '\0')
            return ParseLocaleName(value, language, country);
    }
    language->clear();
    country->clear();
    return false;
}

bool IsRemoteSession()
{
    return false;
}

bool ReadDisplayDevice(DisplayDevice* device)
{
    for (int card = 0; card < 8; ++card)
    {
        const std::string base = "/sys/class/drm/card" + std::to_string(card) + "/device/";
        const std::string vendor = TrimRight(ReadSmallFile(base + "vendor"));
        if (vendor.empty())
            continue;
        device->vendorId = static_cast<std::uint32_t>(std::strtoul(vendor.c_str(), nullptr, 16));
        const std::string memory = TrimRight(ReadSmallFile(base + "mem_info_vram_total"));
        device->videoMemoryBytes = memory.empty() ? 0 : std::strtoull(memory.c_str(), nullptr, 10);
        return true;
    }
    return false;
}

bool ReadCurrentGlStrings(GlStrings* strings)
{
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0 || SDL_GL_GetCurrentContext() == nullptr)
        return false;
    using GetString = const unsigned char* (*)(unsigned int);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    if (getString == nullptr)
        return false;
    auto read = [getString](unsigned int name)
    {
        const unsigned char* text = getString(name);
        return text != nullptr ? std::string(reinterpret_cast<const char*>(text)) : std::string();
    };
    // GL_VENDOR, GL_RENDERER, GL_VERSION, GL_SHADING_LANGUAGE_VERSION.
    strings->vendor = read(0x1F00);
    strings->renderer = read(0x1F01);
    strings->version = read(0x1F02);
    strings->shadingLanguage = read(0x8B8C);
    return !strings->renderer.empty();
}

int DesktopBitsPerPixel()
{
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0)
        return 0;
    SDL_DisplayMode mode;
    if (SDL_GetDesktopDisplayMode(0, &mode) != 0)
        return 0;
    return static_cast<int>(SDL_BITSPERPIXEL(mode.format));
}

std::string LastAudioDeviceName()
{
    if (SDL_WasInit(SDL_INIT_AUDIO) == 0)
        return {};
    const int count = SDL_GetNumAudioDevices(0);
    if (count <= 0)
        return {};
    const char* name = SDL_GetAudioDeviceName(count - 1, 0);
    return name != nullptr ? std::string(name) : std::string();
}

bool PathExists(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}
} // namespace sysinfo
} // namespace platform
