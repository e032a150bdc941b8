// Mount-option strings through the runtime's parameter parser: any bytes give a count or one of
// the parser's codes, never a crash or a read past the text. The first byte chooses the
// separators and whether the text is split into argument strings at NUL bytes.
#include "OzvFuzzBoot.h"
#include "sdk/win_lib/ozv2/ozv-boot.h"
#include "sdk/win_lib/ozv2/ozv-parse-param.h"
#include "sdk/win_lib/ozv2/ozv-property.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
int AcceptBool(void*, uint32_t, int) { return 1; }
int AcceptInt(void*, uint32_t, int32_t value) { return value != 13; }
int AcceptInt64(void*, uint32_t, int64_t) { return 1; }
int AcceptString(void*, uint32_t, const char* value) { return value != nullptr; }
int AcceptFlag(void*, uint32_t) { return 1; }
int AcceptLow(void*, uint32_t, uint32_t) { return 1; }
int AcceptDefault(void*, const char* name, const char*) { return name != nullptr; }

const ozv_param_entry kTable[] = {
    {"posix", reinterpret_cast<void (*)(void)>(AcceptBool), OZV_PARAM_BOOL, 0},
    {"size", reinterpret_cast<void (*)(void)>(AcceptInt), OZV_PARAM_INT, 0},
    {"count", reinterpret_cast<void (*)(void)>(AcceptInt), OZV_PARAM_INT_ALT, 0},
    {"limit", reinterpret_cast<void (*)(void)>(AcceptInt64), OZV_PARAM_INT64, 0},
    {"path", reinterpret_cast<void (*)(void)>(AcceptString), OZV_PARAM_STRING, 0},
    {"sync", reinterpret_cast<void (*)(void)>(AcceptFlag), OZV_PARAM_FLAG, 0},
    {"low", reinterpret_cast<void (*)(void)>(AcceptLow), OZV_PARAM_INT64_LOW, 0},
    {nullptr, nullptr, 0, 0},
};
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // The parser takes its token buffer from the library's heap.
    OzvFuzzBoot();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    uint8_t mode = data[0];
    std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    std::vector<std::string> parts;
    if (mode & 1)
    {
        size_t start = 0;
        for (;;)
        {
            size_t end = text.find('\0', start);
            parts.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
            if (end == std::string::npos)
                break;
            start = end + 1;
        }
    }
    else
        parts.push_back(text.substr(0, text.find('\0')));
    std::vector<const char*> argv;
    for (const std::string& p : parts)
        argv.push_back(p.c_str());
    const ozv_param_desc desc = {(mode & 2) ? AcceptDefault : nullptr, static_cast<uint16_t>(8 + (mode >> 2) * 4),
                                 (mode & 4) ? ",;" : ",", (mode & 8) ? " " : nullptr};
    int32_t r = ozv_parse_param(kTable, &desc, nullptr, static_cast<int32_t>(argv.size()), argv.data());
    if (r < 0 && r != static_cast<int32_t>(0x800A2400) && r != static_cast<int32_t>(0x800A2402) &&
        r != static_cast<int32_t>(0x800A2403))
        std::abort();
    return 0;
}
