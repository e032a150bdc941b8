#pragma once
// What Linux can say about the machine for the start-up check and the description line:
// processor, memory, kernel, the user's locale, and graphics facts only where they can be had
// without making a context (the DRM device in sysfs) or from a context that is already current.
// Every reader answers "unknown" (0, empty, false) instead of failing.
#include <cstdint>
#include <string>

namespace platform
{
namespace sysinfo
{
// Total physical memory in bytes (sysinfo); 0 when unknown.
std::uint64_t TotalPhysicalMemory();

// The processor's name: "model name" of /proc/cpuinfo, else the CPUID brand string, else
// "x86 Family %d Model %d Stepping %d" from CPUID leaf 1. Leading spaces removed.
std::string ProcessorName();
// Parses "model name" out of /proc/cpuinfo text (the first one); empty when absent.
std::string ProcessorNameFromCpuInfo(const std::string& cpuinfo);
bool HasTimeStampCounter();
// The time-stamp counter's advance over a sleep of `milliseconds`, in GHz; -1 without a counter.
double MeasureTimeStampGhz(std::uint32_t milliseconds);

struct KernelVersion
{
    std::string system;  // "Linux"
    std::string release; // "6.1.0-18-amd64"
    std::string machine; // "x86_64"
};
bool ReadKernelVersion(KernelVersion* version);

// The user's language and country from the locale environment (LC_ALL, LC_MESSAGES, LANG, the
// first one set): "pt_BR.UTF-8" gives "pt" and "BR". False for "C", "POSIX" or nothing usable.
bool UserLocale(std::string* language, std::string* country);
// The same parse on a given locale name.
bool ParseLocaleName(const char* name, std::string* language, std::string* country);

// No remote-desktop session is told apart on Linux: always false.
bool IsRemoteSession();

// The first DRM display device in sysfs: its PCI vendor id and, where the driver reports it
// (amdgpu), its dedicated video memory. False when there is none.
struct DisplayDevice
{
    std::uint32_t vendorId = 0;
    std::uint64_t videoMemoryBytes = 0; // 0: not reported
};
bool ReadDisplayDevice(DisplayDevice* device);

// Strings of the OpenGL context current on the calling thread; false when none is current.
struct GlStrings
{
    std::string vendor;
    std::string renderer;
    std::string version;
    std::string shadingLanguage;
};
bool ReadCurrentGlStrings(GlStrings* strings);

// Bits per pixel of the desktop and the name of the last audio output device, when SDL's
// video or audio subsystem is running; 0 and empty otherwise.
int DesktopBitsPerPixel();
std::string LastAudioDeviceName();

// True when something (file or folder) exists at the path.
bool PathExists(const std::string& path);
} // namespace sysinfo
} // namespace platform
