// The named conversions for result codes, descriptor ids, addresses, digests and vectors.
#include "sdk/win_lib/ozv2/ozv-printf.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{

template <typename... Args>
std::string Ozv(const char* format, Args... args)
{
    char buffer[512];
    ozv_snprintf(buffer, sizeof buffer, format, args...);
    return buffer;
}

TEST(Diagnostics, ResultCodes)
{
    EXPECT_EQ(Ozv("%{err}|%{err}", 0, 5), "[--:----]|[--:----]");
    EXPECT_EQ(Ozv("%{err}", static_cast<int32_t>(0x80020010)), "[ERR  2:0010]");
    EXPECT_EQ(Ozv("%{err}", static_cast<int32_t>(0x807B0001)), "[ERR 23:0001]");
    EXPECT_EQ(Ozv("%{errstr}", 0), "[VALID]");
    EXPECT_EQ(Ozv("%{errstr}", static_cast<int32_t>(0x800B2481)), "[HEAP:HEAP_TOO_FEW_BLOCK]");
    EXPECT_EQ(Ozv("%{errstr}", static_cast<int32_t>(0x800D0001)), "[0D:SC_PERM]");
    EXPECT_EQ(Ozv("%{errstr}", static_cast<int32_t>(0x80091234)), "[PROPERTY:1234]");
    EXPECT_EQ(Ozv("%{errstr}", static_cast<int32_t>(0x80092105)), "[PROPERTY:PROP_PERM_READ_ATTR]");
    EXPECT_EQ(Ozv("%{errstr}", static_cast<int32_t>(0x8007007C)), "[VFS:SC_MEDIUMTYPE]");
    EXPECT_EQ(Ozv("%{errstr}", static_cast<int32_t>(0x80081000)), "[NET:NET_TIMEOUT]");
    EXPECT_EQ(Ozv("%{errstr}", static_cast<int32_t>(0x800A2404)), "[PARAM:PARAM_NOMEM]");
    EXPECT_EQ(Ozv("%{errstr}", static_cast<int32_t>(0x800C257F)), "[SHARE:SHARE_OTHER]");
    EXPECT_STREQ(ozv_result_code_name(0x2245), "PROP_JSON_DUPNAME");
    EXPECT_EQ(ozv_result_code_name(0x0100), nullptr);
}

TEST(Diagnostics, DescriptorIds)
{
    // type 2, sequence 0x5a, index 7
    int32_t id = (2 << 17) | (0x5a << 23) | 7;
    EXPECT_EQ(Ozv("%{desc}", id), "[ 2:5a:00007]");
    EXPECT_EQ(Ozv("%{desc}", (12 << 17) | 0x1ffff), "[12:00:1ffff]");
    EXPECT_EQ(Ozv("%{desc}", static_cast<int32_t>(0x80020010)), "[ERR  2:0010]");
}

TEST(Diagnostics, Addresses)
{
    uint32_t address;
    const uint8_t bytes[4] = {1, 2, 3, 4};
    std::memcpy(&address, bytes, 4);
    EXPECT_EQ(Ozv("%{ip4}", address), "1.2.3.4");
    EXPECT_EQ(Ozv("[%-9{ip4}]", address), "[1.2.3.4  ]");
    const uint8_t mac[6] = {0x00, 0x1b, 0xAC, 0xde, 0x0f, 0xFF};
    EXPECT_EQ(Ozv("%{mac}|%{MAC}", mac, mac), "00:1b:ac:de:0f:ff|00:1B:AC:DE:0F:FF");
    EXPECT_EQ(Ozv("%{mac}", static_cast<const void*>(nullptr)), "(NULL)");
    EXPECT_EQ(Ozv("%{mac}", reinterpret_cast<const void*>(100)), "(INV:0x00000064)");
}

TEST(Diagnostics, DigestsAbbreviateEvenly)
{
    uint8_t digest[64];
    for (int i = 0; i < 64; ++i)
        digest[i] = static_cast<uint8_t>(i * 17);
    EXPECT_EQ(Ozv("%{md5}", digest), "00112233445566778899aabbccddeeff");
    EXPECT_EQ(Ozv("%{MD5}", digest), "00112233445566778899AABBCCDDEEFF");
    EXPECT_EQ(Ozv("%11{md5}", digest), "0011...eeff");
    EXPECT_EQ(Ozv("%{sha1}", digest).size(), 40u);
    EXPECT_EQ(Ozv("%{sha224}", digest).size(), 56u);
    EXPECT_EQ(Ozv("%{SHA256}", digest).size(), 64u);
    EXPECT_EQ(Ozv("%{sha384}", digest).size(), 96u);
    EXPECT_EQ(Ozv("%{sha512}", digest).size(), 128u);
    EXPECT_EQ(Ozv("%{sha1}", static_cast<const void*>(nullptr)), "(NULL)");
}

TEST(Diagnostics, Vectors)
{
    const float three[3] = {1.0f, 2.5f, -3.0f};
    EXPECT_EQ(Ozv("%.1{vec_3f}", three), "1.0 2.5 -3.0");
    const float four[4] = {0.5f, 1.0f, 1.5f, 2.0f};
    EXPECT_EQ(Ozv("%.2{vec_4f}|%.0{vector_float}", four, four), "0.50 1.00 1.50 2.00|1 1 2 2");
    const uint8_t bytes[4] = {0, 16, 255, 7};
    EXPECT_EQ(Ozv("%#{vec_3u8x}", bytes), "0 0x10 0xff");
    EXPECT_EQ(Ozv("%{vec_3u8}|%3{vec_4u8}", bytes, bytes), "0 16 255|  0  16 255   7");
    EXPECT_EQ(Ozv("%{vec_4u8x}", bytes), "0 10 ff 7");
}

TEST(Diagnostics, NamedTableLookup)
{
    EXPECT_NE(ozv_format_lookup_name("vec_3u8x", 8), nullptr);
    EXPECT_EQ(ozv_format_lookup_name("vec_3u", 6), nullptr);
    EXPECT_NE(ozv_format_lookup_name("BIN", 3), nullptr);
    EXPECT_EQ(ozv_format_lookup_name("bi", 2), nullptr);
    EXPECT_EQ(ozv_format_lookup_char('%'), nullptr);
    EXPECT_NE(ozv_format_lookup_char('d'), nullptr);
}

} // namespace
