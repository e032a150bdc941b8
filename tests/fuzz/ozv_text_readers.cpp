// Numbers, IPv4 addresses and HTTP and ISO dates read from outside text: any bytes give a value
// and an end position inside the text, or a refusal, never a read past the terminator.
#include "sdk/win_lib/ozv2/ozv-string.h"
#include "sdk/win_lib/ozv2/ozv-tm.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace
{
void CheckEnd(const std::string& text, const char* end)
{
    if (end < text.c_str() || end > text.c_str() + text.size())
        std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string text(reinterpret_cast<const char*>(data), size);
    text = text.substr(0, text.find('\0'));
    char* end = nullptr;
    for (int base : {0, 8, 10, 16})
    {
        ozv_strtol(text.c_str(), &end, base);
        CheckEnd(text, end);
        ozv_strtoll(text.c_str(), &end, base);
        CheckEnd(text, end);
        ozv_strtoull(text.c_str(), &end, base);
        CheckEnd(text, end);
    }
    ozv_strtod(text.c_str(), &end);
    CheckEnd(text, end);
    uint32_t address = 0;
    int32_t port = 0;
    if (ozv_parse_ip4(&address, &port, text.c_str()) && (port < -1 || port > 65535))
        std::abort();
    ozv_tm tm{};
    int32_t offset = 0;
    ozv_parse_iso8601(&tm, text.c_str(), &offset);
    for (ozv_date_reader reader : ozv_date_readers)
        reader(&tm, text.c_str());
    return 0;
}
