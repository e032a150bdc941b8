#include "main/syscheck/SystemInfo.h"

#include "main/status/GameStatus.h"
#include "platform/SystemInfo.h"
#include "vorta/system/base/Base.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace main
{
const char* const kLanguageCodes[22] = {"eng", "fra", "ger", "ita", "spa", "jpn", "kor", "chi",
                                        "use", "pol", "por", "mex", "rus", "gre", "swe", "nld",
                                        "bra", "tur", "zha", "ara", "ags", "chl"};

const DirectXName DirectXNames[32] = {
    {"1.0", "4.02.0095"},        {"2.0a", "4.03.00.1096"},    {"3.0", "4.04.00.0068"},
    {"3.0", "4.04.00.0069"},     {"3.0a", "4.04.00.0070"},    {"5.0", "4.05.00.0155"},
    {"5.2", "4.05.01.1600"},     {"5.2", "4.05.01.1998"},     {"6.0", "4.06.00.0318"},
    {"6.1", "4.06.02.0436"},     {"6.1a", "4.06.03.0518"},    {"7.0", "4.07.00.0700"},
    {"7.0a", "4.07.00.0716"},    {"7.1", "4.07.01.3000"},     {"8.0a", "4.08.00.0400"},
    {"8.1", "4.08.01.0810"},     {"8.1", "4.08.01.0881"},     {"8.1a", "4.08.01.0901"},
    {"8.2", "4.08.02.0134"},     {"9.0", "4.09.00.0900"},     {"9.0a", "4.09.00.0901"},
    {"9.0b", "4.09.00.0902"},    {"9.0c", "4.09.00.0903"},    {"9.0c", "4.09.00.0904"},
    {"10", "6.00.6000.16386"},   {"10.1", "6.00.6001.18000"}, {"10.1", "6.00.6002.18005"},
    {"11", "6.01.7600.16385"},   {"11", "6.00.6002.18107"},   {"11", "6.01.7601.17514"},
    {"11.1", "6.02.9200.16384"}, {"11.2", "6.03.9600.16384"},
};

namespace
{

std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* format, ...)
{
    char text[256];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof(text), format, arguments);
    va_end(arguments);
    return text;
}
} // namespace

std::int32_t GetOsLevel(std::int32_t major, std::int32_t minor)
{
    if (major < 5)
        return 0;
    if (major == 5)
        return minor == 0 ? 1 : 2;
    if (major == 6 && minor == 0)
        return 3;
    if (major == 6 && minor == 1)
        return 4;
    return 5;
}

std::int32_t RoundMegabytes(std::uint64_t bytes)
{
    const std::int64_t megabytes = static_cast<std::int64_t>(bytes >> 20);
    if (((static_cast<std::uint32_t>(bytes) >> 20) & 0x1F) != 0)
        return static_cast<std::int32_t>((megabytes / 32 + 1) * 32);
    return static_cast<std::int32_t>(megabytes);
}

std::int32_t RoundUpMegabytes(std::uint64_t bytes, std::int32_t step)
{
    const std::int64_t megabytes = static_cast<std::int64_t>(bytes / 1048576);
    if (step <= 1)
        return static_cast<std::int32_t>(megabytes);
    return static_cast<std::int32_t>((megabytes + step - 1) / step * step);
}

std::string SanitizeText(const std::string& text, std::size_t limit)
{
    std::string out;
    for (std::size_t i = 0; i < text.size() && i < limit; ++i)
    {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        out.push_back(c == ' ' || c == '!' || (c >= '#' && c <= '~') ? static_cast<char>(c) : '?');
    }
    return out;
}

double ParseBrandGhz(const std::string& brand)
{
    const std::size_t at = brand.find("GHz");
    if (at == std::string::npos || at < 5)
        return -1.0;
    std::size_t start = at;
    while (start > 0 && ((brand[start - 1] >= '0' && brand[start - 1] <= '9') || brand[start - 1] == '.'))
        --start;
    if (start == at)
        return -1.0;
    return std::strtod(brand.substr(start, at - start).c_str(), nullptr);
}

const char* LookupDirectXName(const std::string& diagnosticVersion)
{
    for (int i = 31; i >= 0; --i)
        if (diagnosticVersion == DirectXNames[i].version)
            return DirectXNames[i].name;
    return "unknown";
}

float ShaderVersionFromGlsl(const std::string& glslVersion)
{
    int major = 0;
    int minor = 0;
    // Widths keep the numbers inside an int: the text comes from the driver, and a longer number
    // means a version far past any of the steps below all the same.
    if (std::sscanf(glslVersion.c_str(), "%4d.%4d", &major, &minor) < 1)
        return 0.0f;
    const int version = major * 100 + minor;
    if (version >= 400)
        return 5.0f; // tessellation and the rest of shader model 5
    if (version >= 150)
        return 4.0f;
    if (version >= 120)
        return 3.0f;
    if (version >= 110)
        return 2.0f;
    return 0.0f;
}

std::int32_t VideoMemoryMb(std::uint64_t dedicatedBytes, std::uint32_t vendorId, std::int32_t osLevel,
                           std::uint64_t desktopBytes, std::int32_t step)
{
    // Older systems leave NVIDIA's desktop surface out of the dedicated figure.
    const std::uint64_t bytes = dedicatedBytes + (vendorId == kVendorNvidia && osLevel < 3 ? desktopBytes : 0);
    return RoundUpMegabytes(bytes, step);
}

std::int32_t GetVideoMemoryMb(std::int32_t step)
{
    platform::sysinfo::DisplayDevice device;
    if (!platform::sysinfo::ReadDisplayDevice(&device))
        return 0;
    // The desktop share only counts below the Linux level, so its size is not needed here.
    return VideoMemoryMb(device.videoMemoryBytes, device.vendorId, GetOsLevel(99, 0), 0, step);
}

std::string GetOsName()
{
    platform::sysinfo::KernelVersion kernel;
    if (!platform::sysinfo::ReadKernelVersion(&kernel))
        return "Unknown OS";
    return kernel.system + " " + kernel.release + (kernel.machine == "x86_64" ? " x64" : " x86");
}

void DetectGraphics(SystemInfo& info)
{
    namespace machine = platform::sysinfo;
    info.pixelShaderVersion = 0.0f;
    info.vertexShaderVersion = 0.0f;
    info.shadersKnown = false;
    info.adapterName = "Unknown";
    // No DirectX diagnostic provider here.
    info.directXName = "failed";
    info.diagnosticVersion.clear();

    machine::GlStrings gl;
    if (machine::ReadCurrentGlStrings(&gl))
    {
        info.adapterName = gl.renderer;
        info.pixelShaderVersion = info.vertexShaderVersion = ShaderVersionFromGlsl(gl.shadingLanguage);
        info.shadersKnown = true;
    }
    machine::DisplayDevice device;
    info.videoMemoryKnown = false;
    info.videoMemoryMb = 0;
    info.sharedMemoryMb = 0;
    if (machine::ReadDisplayDevice(&device))
    {
        info.vendorId = device.vendorId;
        if (device.videoMemoryBytes != 0)
        {
            info.videoMemoryMb = GetVideoMemoryMb(16);
            info.videoMemoryKnown = info.videoMemoryMb != 0;
        }
    }
    info.colourDepth = machine::DesktopBitsPerPixel();
    info.colourDepthKnown = info.colourDepth != 0;
}

void SystemInfo::Gather(const std::string& dataRoot)
{
    namespace machine = platform::sysinfo;
    DetectGraphics(*this);

    // Every Linux system stands above the oldest systems the checks are about.
    osLevel = GetOsLevel(99, 0);
    osName = GetOsName();
    memoryMb = RoundMegabytes(machine::TotalPhysicalMemory());

    std::string language;
    std::string country;
    languageCountry = machine::UserLocale(&language, &country) ? language + "-" + country : "--";
    processorName = machine::ProcessorName();
    processorCount = vorta::base::GetProcessorCount();
    processorGhz = ParseBrandGhz(processorName);
    if (processorGhz < 0.0)
        processorGhz = machine::MeasureTimeStampGhz(100);
    soundDevice = machine::LastAudioDeviceName();

    languageArchiveMask = 0;
    for (std::uint32_t i = 0; i < 22; ++i)
        if (machine::PathExists(dataRoot + "dt20_" + kLanguageCodes[i] + ".cpk"))
            languageArchiveMask |= 1u << i;
    collected = true;
    PublishGraphics();
}

void SystemInfo::PublishGraphics() const
{
    // The renderer and the status screens read these from the status record.
    sys::GameStatus* status = sys::GetGameStatus();
    if (status == nullptr)
        return;
    status->adapterName = adapterName;
    status->pixelShaderVersion = pixelShaderVersion;
    status->vertexShaderVersion = vertexShaderVersion;
}

std::int32_t SystemInfo::Collect(const std::string& dataRoot)
{
    Gather(dataRoot);
    return Evaluate();
}

std::int32_t SystemInfo::Evaluate()
{
    description = BuildSystemDescription(*this);
    const std::int32_t videoMemory = RateVideoMemory(*this);
    recommendedQuality = RecommendQuality(RateProcessor(processorCount, processorGhz), RateMemory(memoryMb),
                                          RateGraphics(*this), videoMemory);
    return videoMemory;
}

std::int32_t RateProcessor(std::int32_t processorCount, double ghz)
{
    if (processorCount < 2)
        return 3;
    const double s = std::sqrt(static_cast<double>(processorCount)) * ghz;
    if (s > 4.0)
        return 0;
    if (s > 3.2)
        return 1;
    if (s > 2.4)
        return 2;
    return 3;
}

std::int32_t RateMemory(std::int32_t memoryMb)
{
    if (memoryMb > 2900)
        return 0;
    if (memoryMb > 1900)
        return 1;
    if (memoryMb > 1000)
        return 2;
    return 3;
}

std::int32_t RateGraphics(const SystemInfo& info)
{
    if (!info.shadersKnown)
        return -1;
    if (info.pixelShaderVersion < 3.0f)
        return 3;
    if (info.videoMemoryKnown && info.vertexShaderVersion >= 3.0f &&
        (info.vendorId == kVendorNvidia || info.vendorId == kVendorAmd))
    {
        const std::int32_t total = info.videoMemoryMb + (info.sharedMemoryMb + 15) / 16 * 16;
        if (total > 1008)
            return 0;
        if (total > 752)
            return 1;
    }
    if (!info.videoMemoryKnown)
        return -1;
    return info.videoMemoryMb > 496 ? 2 : 3;
}

std::int32_t RateVideoMemory(const SystemInfo& info)
{
    if (!info.videoMemoryKnown)
        return -1;
    if (info.videoMemoryMb > 1008)
        return 0;
    if (info.videoMemoryMb > 752)
        return 1;
    if (info.videoMemoryMb > 496)
        return 2;
    return 3;
}

std::int32_t RecommendQuality(std::int32_t processor, std::int32_t memory, std::int32_t graphics,
                              std::int32_t videoMemory)
{
    if (processor == 3 || memory == 3 || graphics == 3 || videoMemory == 3)
        return 0;
    if (processor == 0 && memory == 0)
        return 2;
    if (processor <= 1 && memory <= 1)
        return 1;
    return 0;
}

std::string BuildSystemDescription(const SystemInfo& info)
{
    std::string languages;
    for (std::uint32_t i = 0; i < 22; ++i)
        if ((info.languageArchiveMask & (1u << i)) != 0)
        {
            if (!languages.empty())
                languages += ' ';
            languages += kLanguageCodes[i];
        }
    const std::string fields[12] = {
        SanitizeText(info.osName, 64),
        SanitizeText(info.languageCountry, 8),
        SanitizeText(info.processorName, 66),
        SanitizeText(Format("%d CPU", info.processorCount), 8),
        SanitizeText(Format("RAM %04dMB", info.memoryMb), 12),
        SanitizeText(info.adapterName, 64) +
            Format("(PS:%0.1f VS:%0.1f)", info.pixelShaderVersion, info.vertexShaderVersion),
        SanitizeText(Format("VRAM %04dMB", info.videoMemoryMb), 12),
        SanitizeText(Format("VRAM(Shared) %04dMB", info.sharedMemoryMb), 20),
        SanitizeText(info.soundDevice, 64),
        languages,
        SanitizeText(info.directXName, 16),
        SanitizeText(info.diagnosticVersion, 32),
    };
    std::string line = "\"";
    for (int i = 0; i < 12; ++i)
    {
        if (i != 0)
            line += "\",\"";
        line += fields[i];
    }
    return line + "\"";
}

SystemInfo& GetSystemInfo()
{
    static SystemInfo info;
    return info;
}
} // namespace main
