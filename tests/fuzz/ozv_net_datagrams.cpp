// Datagrams from the network: QBUDP datagrams through the check against a code list and the
// delivery into entries of a size the input chooses, and SNTP replies through the client's check.
// Any bytes give a verdict; a datagram the check accepts decodes within its entries.
#include "OzvFuzzBoot.h"
#include "sdk/win_lib/ozv2/net-internal.h"

#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    OzvFuzzBoot();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2 || size > 4096)
        return 0;
    uint8_t mode = data[0];
    const uint8_t* d = data + 1;
    int32_t n = static_cast<int32_t>(size - 1);
    if (mode & 0x80)
    {
        // An SNTP reply against a request whose transmit time the reply's own bytes may echo.
        std::vector<uint8_t> reply(d, d + n);
        uint32_t seconds =
            n >= 4 ? (uint32_t)d[0] << 24 | (uint32_t)d[1] << 16 | (uint32_t)d[2] << 8 | d[3] : 0;
        int verdict = sntp_check_reply(reply.data(), n, seconds, 0);
        if (verdict < -1 || verdict > 1 || (verdict != 0 && n < 48))
            std::abort();
        return 0;
    }
    // The receiver's codes: ABC and XY1, and the datagram's own code when mode asks.
    uint32_t codes[8] = {'A' | 'B' << 8 | 'C' << 16, 'X' | 'Y' << 8 | '1' << 16};
    if ((mode & 1) && n >= 3)
        codes[2] = d[0] | d[1] << 8 | d[2] << 16;
    // A received datagram is at most 512 bytes: the socket reads no more.
    if (n > 512)
        n = 512;
    uint32_t code = qbudp_check(codes, d, n);
    if (code == 0)
        return 0;
    size_t room = static_cast<size_t>((mode >> 1) & 0x3F) * 9;
    std::vector<uint8_t> a(room / 2), b(room - room / 2);
    ozv_iovec iov[2] = {{a.data(), a.size()}, {b.data(), b.size()}};
    int32_t written = qbudp_deliver(d, n, mode & 0x40, iov, 2);
    if (written < 0 || static_cast<size_t>(written) > room)
        std::abort();
    return 0;
}
