#pragma once
// The machine as the start-up check and the "status" boot see it: operating system level,
// shader versions, memory, video memory, colour depth, adapter, language archives, and from
// them a one-line description and a recommended graphics quality (0 low .. 2 high).
//
// On Linux the graphics facts are known only where a display device or a current OpenGL context
// tells them; a fact that is not known is left out of the warnings and ratings instead of being
// taken as 0, so that a machine is not judged by what this platform cannot measure.
#include <cstdint>
#include <string>

namespace main
{
// 0 below Windows 2000 .. 5 anything newer than Windows 7 (every Linux system).
std::int32_t GetOsLevel(std::int32_t major, std::int32_t minor);
// Megabytes of a byte count, rounded up to a multiple of 32 unless bits 20 to 24 of the low
// word are clear.
std::int32_t RoundMegabytes(std::uint64_t bytes);
// Megabytes of a byte count rounded up to a multiple of `step`.
std::int32_t RoundUpMegabytes(std::uint64_t bytes, std::int32_t step);
// Copies up to `limit` characters; every character other than ' ', '!' and '#' to '~' becomes '?'.
std::string SanitizeText(const std::string& text, std::size_t limit);
// The GHz figure directly before "GHz" in a processor brand, when "GHz" stands at position 5 or
// later; -1 otherwise.
double ParseBrandGhz(const std::string& brand);
// DirectX names by diagnostic version, searched from the last row.
struct DirectXName
{
    const char* name;
    const char* version;
};
extern const DirectXName DirectXNames[32];
// The DirectX name of a diagnostic version (last matching row wins); "unknown" when none.
const char* LookupDirectXName(const std::string& diagnosticVersion);
// Shader model standing for an OpenGL shading language version text ("4.50 ..." -> 5.0).
float ShaderVersionFromGlsl(const std::string& glslVersion);

// The game's language codes by index (22).
extern const char* const kLanguageCodes[22];

constexpr std::uint32_t kVendorNvidia = 0x10DE;
constexpr std::uint32_t kVendorAmd = 0x1002;

struct SystemInfo
{
    // Measurements.
    std::int32_t osLevel = 0;
    float pixelShaderVersion = 0.0f;
    float vertexShaderVersion = 0.0f;
    std::int32_t memoryMb = 0;
    std::int32_t videoMemoryMb = 0;
    std::int32_t sharedMemoryMb = 0;
    std::int32_t colourDepth = 0;
    std::string adapterName = "Unknown";
    std::uint32_t vendorId = 0;
    std::uint32_t languageArchiveMask = 0;
    bool shadersKnown = false;     // a context told the shader versions
    bool videoMemoryKnown = false; // the device told its video memory
    bool colourDepthKnown = false; // the desktop told its depth
    bool collected = false;

    // For the description and the ratings.
    std::string osName;
    std::string languageCountry = "--";
    std::string processorName;
    std::int32_t processorCount = 0;
    double processorGhz = -1.0;
    std::string soundDevice;
    std::string directXName = "failed";
    std::string diagnosticVersion;

    // Results of Collect.
    std::string description;
    std::int32_t recommendedQuality = 0;

    // Measures this machine; `dataRoot` holds the language archives ("./Data/").
    void Gather(const std::string& dataRoot = "./Data/");
    // Gather, then the description and the quality. Returns the video memory rating.
    std::int32_t Collect(const std::string& dataRoot = "./Data/");
    // The description and the quality from the measurements as they stand.
    std::int32_t Evaluate();
    // Copies the adapter name and the shader versions into the status record, when it exists.
    void PublishGraphics() const;
};

// Megabytes of video memory rounded up to `step`: the dedicated bytes, plus the desktop surface
// (`desktopBytes`) for NVIDIA adapters on systems below level 3.
std::int32_t VideoMemoryMb(std::uint64_t dedicatedBytes, std::uint32_t vendorId, std::int32_t osLevel,
                           std::uint64_t desktopBytes, std::int32_t step);
// The display device's video memory in megabytes rounded up to `step`; 0 when it does not tell.
std::int32_t GetVideoMemoryMb(std::int32_t step);
// "Linux <release> x64" (or " x86") from the running kernel; "Unknown OS" when it cannot be read.
std::string GetOsName();
// The graphics facts: shader versions and adapter name from the current OpenGL context, vendor and
// video memory from the display device, the desktop's colour depth. What cannot be read stays
// unknown (0, "Unknown", "failed").
void DetectGraphics(SystemInfo& info);

// Ratings: 0 best .. 3 insufficient; -1 when the facts are not known.
std::int32_t RateProcessor(std::int32_t processorCount, double ghz);
std::int32_t RateMemory(std::int32_t memoryMb);
std::int32_t RateGraphics(const SystemInfo& info);
std::int32_t RateVideoMemory(const SystemInfo& info);
std::int32_t RecommendQuality(std::int32_t processor, std::int32_t memory, std::int32_t graphics,
                              std::int32_t videoMemory);
std::string BuildSystemDescription(const SystemInfo& info);

// The process-wide record.
SystemInfo& GetSystemInfo();
} // namespace main
