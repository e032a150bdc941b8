// Message digests against the published test vectors (RFC 1321, FIPS 180-4 examples), RC4
// against its published vectors, and the random generators.
#include "sdk/win_lib/ozv2/ozv-arcfour.h"
#include "sdk/win_lib/ozv2/ozv-mdigest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace
{

std::string Hex(const uint8_t* bytes, size_t n)
{
    static const char kDigits[] = "0123456789abcdef";
    std::string s;
    for (size_t i = 0; i < n; ++i)
    {
        s.push_back(kDigits[bytes[i] >> 4]);
        s.push_back(kDigits[bytes[i] & 15]);
    }
    return s;
}

std::string Digest(uint32_t algorithm, const std::string& message)
{
    uint8_t out[64];
    uint32_t n = ozv_mdigest_calc(algorithm, message.data(), message.size(), out, sizeof out);
    return Hex(out, n);
}

const std::string kTwoBlock = "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq";
const std::string kFourBlock = "abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrsmnopqrstnopqrstu";

TEST(Digest, PublishedVectors)
{
    EXPECT_EQ(Digest(OZV_MDIGEST_MD5, ""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(Digest(OZV_MDIGEST_MD5, "abc"), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(Digest(OZV_MDIGEST_MD5, "message digest"), "f96b697d7cb7938d525a2f31aaf161d0");
    EXPECT_EQ(Digest(OZV_MDIGEST_MD5, "12345678901234567890123456789012345678901234567890123456789012345678901234567890"),
              "57edf4a22be3c955ac49da2e2107b67a");
    EXPECT_EQ(Digest(OZV_MDIGEST_SHA1, ""), "da39a3ee5e6b4b0d3255bfef95601890afd80709");
    EXPECT_EQ(Digest(OZV_MDIGEST_SHA1, "abc"), "a9993e364706816aba3e25717850c26c9cd0d89d");
    EXPECT_EQ(Digest(OZV_MDIGEST_SHA1, kTwoBlock), "84983e441c3bd26ebaae4aa1f95129e5e54670f1");
    EXPECT_EQ(Digest(OZV_MDIGEST_SHA224, "abc"), "23097d223405d8228642a477bda255b32aadbce4bda0b3f7e36c9da7");
    EXPECT_EQ(Digest(OZV_MDIGEST_SHA224, ""), "d14a028c2a3a2bc9476102bb288234c415a2b01f828ea62ac5b3e42f");
    EXPECT_EQ(Digest(OZV_MDIGEST_SHA256, ""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(Digest(OZV_MDIGEST_SHA256, "abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(Digest(OZV_MDIGEST_SHA256, kTwoBlock),
              "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
    EXPECT_EQ(Digest(OZV_MDIGEST_SHA384, "abc"),
              "cb00753f45a35e8bb5a03d699ac65007272c32ab0eded1631a8b605a43ff5bed8086072ba1e7cc2358baeca134c825a7");
    EXPECT_EQ(Digest(OZV_MDIGEST_SHA384, ""),
              "38b060a751ac96384cd9327eb1b1e36a21fdb71114be07434c0cc7bf63f6e1da274edebfe76f65fbd51ad2f14898b95b");
    EXPECT_EQ(Digest(OZV_MDIGEST_SHA512, "abc"),
              "ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a2192992a274fc1a836ba3c23a3feebbd"
              "454d4423643ce80e2a9ac94fa54ca49f");
    EXPECT_EQ(Digest(OZV_MDIGEST_SHA512, kFourBlock),
              "8e959b75dae313da8cf4f72814fc143f8f7779c6eb9f7fa17299aeadb6889018501d289e4900f7e4331b99dec4b5433a"
              "c7d329eeb6dd26545e96e55b874be909");
    EXPECT_EQ(Digest(OZV_MDIGEST_SHA512, ""),
              "cf83e1357eefb8bdf1542850d66d8007d620e4050b5715dc83f4a921d36ce9ce47d0d13c5d85f2b0ff8318d2877eec2f"
              "63b931bd47417a81a538327af927da3e");
}

TEST(Digest, MillionAs)
{
    std::string a(1000000, 'a');
    EXPECT_EQ(Digest(OZV_MDIGEST_SHA1, a), "34aa973cd4c4daa4f61eeb2bdbad27316534016f");
    EXPECT_EQ(Digest(OZV_MDIGEST_SHA256, a), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
}

TEST(Digest, PaddingBoundariesAndPieces)
{
    // 55/56 bytes pad within one or two 64-byte blocks, 111/112 within 128-byte blocks; feeding
    // the message in pieces must give the same digest as one update.
    for (uint32_t algorithm = 0; algorithm < 6; ++algorithm)
        for (size_t length : {0u, 1u, 55u, 56u, 63u, 64u, 65u, 111u, 112u, 127u, 128u, 129u, 300u})
        {
            std::string message(length, '\0');
            for (size_t i = 0; i < length; ++i)
                message[i] = static_cast<char>(i * 7 + 3);
            alignas(16) uint8_t buffer[256];
            ozv_mdigest* context = ozv_mdigest_create_local(algorithm, buffer, sizeof buffer);
            ASSERT_NE(context, nullptr);
            size_t at = 0;
            for (size_t step = 1; at < length; step = step * 2 + 1)
            {
                size_t n = std::min(step, length - at);
                ozv_mdigest_update(context, message.data() + at, n);
                at += n;
            }
            uint8_t out[64];
            uint32_t n = ozv_mdigest_finish(context, out, sizeof out);
            EXPECT_EQ(Hex(out, n), Digest(algorithm, message)) << algorithm << " " << length;
        }
}

TEST(Digest, ResultRules)
{
    uint8_t out[32];
    std::memset(out, 0xAA, sizeof out);
    EXPECT_EQ(ozv_mdigest_calc(OZV_MDIGEST_SHA256, "abc", 3, out, 32), 32u);
    std::memset(out, 0xAA, sizeof out);
    EXPECT_EQ(ozv_mdigest_calc(OZV_MDIGEST_SHA256, "abc", 3, out, 31), 0u);
    EXPECT_EQ(out[0], 0xAA);
    uint8_t small[100];
    EXPECT_EQ(ozv_mdigest_create_local(OZV_MDIGEST_SHA512, small, sizeof small), nullptr);
    EXPECT_EQ(ozv_mdigest_create_local(6, small, sizeof small), nullptr);

    // A finished context starts a new message.
    alignas(16) uint8_t buffer[256];
    ozv_mdigest* context = ozv_mdigest_create_local(OZV_MDIGEST_MD5, buffer, sizeof buffer);
    ozv_mdigest_update(context, "junk", 4);
    EXPECT_EQ(ozv_mdigest_finish(context, nullptr, 16), 16u);
    ozv_mdigest_update(context, "abc", 3);
    uint8_t md5[16];
    ozv_mdigest_finish(context, md5, sizeof md5);
    EXPECT_EQ(Hex(md5, 16), "900150983cd24fb0d6963f7d28e17f72");
}

std::string Rc4(const std::string& key, const std::string& plain)
{
    ozv_arc4 state;
    ozv_arc4_init(&state, key.data(), static_cast<int32_t>(key.size()));
    std::vector<uint8_t> out(plain.size());
    ozv_arc4_crypt(&state, out.data(), plain.data(), plain.size());
    return Hex(out.data(), out.size());
}

TEST(Rc4, PublishedVectors)
{
    EXPECT_EQ(Rc4("Key", "Plaintext"), "bbf316e8d940af0ad3");
    EXPECT_EQ(Rc4("Wiki", "pedia"), "1021bf0420");
    EXPECT_EQ(Rc4("Secret", "Attack at dawn"), "45a01f645fc35b383552544b9bf5");
    // RFC 6229, 40-bit key 0x0102030405: the first 16 bytes of the key stream.
    EXPECT_EQ(Rc4(std::string("\x01\x02\x03\x04\x05", 5), std::string(16, '\0')), "b2396305f03dc027ccc3524a0a1118a8");
}

TEST(Rc4, PiecesSkipAndEmptyKey)
{
    const std::string plain = "0123456789";
    ozv_arc4 whole, parts, skipped;
    ozv_arc4_init(&whole, "k", 1);
    ozv_arc4_init(&parts, "k", 1);
    ozv_arc4_init(&skipped, "k", 1);
    uint8_t a[10], b[10], c[7];
    ozv_arc4_crypt(&whole, a, plain.data(), 10);
    uint8_t* end = static_cast<uint8_t*>(ozv_arc4_crypt(&parts, b, plain.data(), 3));
    EXPECT_EQ(end, b + 3);
    ozv_arc4_crypt(&parts, b + 3, plain.data() + 3, 7);
    EXPECT_EQ(std::memcmp(a, b, 10), 0);
    ozv_arc4_skip(&skipped, 3);
    ozv_arc4_crypt(&skipped, c, plain.data() + 3, 7);
    EXPECT_EQ(std::memcmp(a + 3, c, 7), 0);

    ozv_arc4 empty, zero;
    ozv_arc4_init(&empty, "", 0);
    const uint8_t zero_key = 0;
    ozv_arc4_init(&zero, &zero_key, 1);
    EXPECT_EQ(std::memcmp(&empty, &zero, sizeof empty), 0);
}

TEST(Random, Generators)
{
    uint32_t x = 1;
    EXPECT_EQ(ozv_random_next(0, &x), 270369u);
    uint32_t state5[9] = {1, 2, 3, 4, 5, 6, 7, 8, 99};
    ozv_random_kinds[5].seed(state5);
    EXPECT_EQ(state5[8], 0u);
    uint32_t first = ozv_random_next(5, state5);
    EXPECT_EQ(state5[0], first);
    EXPECT_EQ(state5[8], 1u);
    ozv_random_record record{};
    EXPECT_EQ(ozv_random_reseed(&record, 0), 0u);
    EXPECT_EQ(record.seed, OZV_RANDOM_DEFAULT_SEED);
    uint32_t s[2] = {0, OZV_RANDOM_DEFAULT_SEED};
    EXPECT_EQ(record.values[0], ozv_random_next(1, s));
    EXPECT_EQ(record.values[1], ozv_random_next(1, s));
    EXPECT_EQ(ozv_random_reseed(&record, 77), OZV_RANDOM_DEFAULT_SEED);
}

} // namespace
