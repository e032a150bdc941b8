#include "zeb/kernel/string/CityHash.h"

#include <cstring>
#include <utility>

namespace zeb
{
namespace
{
constexpr std::uint64_t k0 = 0xc3a5c85c97cb3127ULL;
constexpr std::uint64_t k1 = 0xb492b66fbe98f273ULL;
constexpr std::uint64_t k2 = 0x9ae16a3b2f90404fULL;
constexpr std::uint64_t k3 = 0xc949d7c7509e6557ULL;

// memcpy loads compile to plain moves on x86-64 and are correct at any alignment, so one path
// serves aligned and unaligned texts alike.
inline std::uint64_t Fetch64(const char* p)
{
    std::uint64_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

inline std::uint32_t Fetch32(const char* p)
{
    std::uint32_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

inline std::uint64_t Rotate(std::uint64_t val, int shift)
{
    return shift == 0 ? val : ((val >> shift) | (val << (64 - shift)));
}

// Callers guarantee 1 <= shift <= 63.
inline std::uint64_t RotateByAtLeast1(std::uint64_t val, int shift)
{
    return (val >> shift) | (val << (64 - shift));
}

inline std::uint64_t ShiftMix(std::uint64_t val)
{
    return val ^ (val >> 47);
}

inline std::uint64_t HashLen16(std::uint64_t u, std::uint64_t v)
{
    return CityHash128to64(u, v);
}

std::uint64_t HashLen0to16(const char* s, std::size_t len)
{
    if (len > 8)
    {
        const std::uint64_t a = Fetch64(s);
        const std::uint64_t b = Fetch64(s + len - 8);
        return HashLen16(a, RotateByAtLeast1(b + len, static_cast<int>(len))) ^ b;
    }
    if (len >= 4)
    {
        const std::uint64_t a = Fetch32(s);
        return HashLen16(len + (a << 3), Fetch32(s + len - 4));
    }
    if (len > 0)
    {
        const std::uint8_t a = static_cast<std::uint8_t>(s[0]);
        const std::uint8_t b = static_cast<std::uint8_t>(s[len >> 1]);
        const std::uint8_t c = static_cast<std::uint8_t>(s[len - 1]);
        const std::uint32_t y = static_cast<std::uint32_t>(a) + (static_cast<std::uint32_t>(b) << 8);
        const std::uint32_t z = static_cast<std::uint32_t>(len) + (static_cast<std::uint32_t>(c) << 2);
        return ShiftMix(y * k2 ^ z * k3) * k2;
    }
    return k2;
}

std::uint64_t HashLen17to32(const char* s, std::size_t len)
{
    const std::uint64_t a = Fetch64(s) * k1;
    const std::uint64_t b = Fetch64(s + 8);
    const std::uint64_t c = Fetch64(s + len - 8) * k2;
    const std::uint64_t d = Fetch64(s + len - 16) * k0;
    return HashLen16(Rotate(a - b, 43) + Rotate(c, 30) + d, a + Rotate(b ^ k3, 20) - c + len);
}

std::pair<std::uint64_t, std::uint64_t> WeakHashLen32WithSeeds(std::uint64_t w, std::uint64_t x,
                                                               std::uint64_t y, std::uint64_t z,
                                                               std::uint64_t a, std::uint64_t b)
{
    a += w;
    b = Rotate(b + a + z, 21);
    const std::uint64_t c = a;
    a += x;
    a += y;
    b += Rotate(a, 44);
    return {a + z, b + c};
}

std::pair<std::uint64_t, std::uint64_t> WeakHashLen32WithSeeds(const char* s, std::uint64_t a,
                                                               std::uint64_t b)
{
    return WeakHashLen32WithSeeds(Fetch64(s), Fetch64(s + 8), Fetch64(s + 16), Fetch64(s + 24), a, b);
}

std::uint64_t HashLen33to64(const char* s, std::size_t len)
{
    std::uint64_t z = Fetch64(s + 24);
    std::uint64_t a = Fetch64(s) + (len + Fetch64(s + len - 16)) * k0;
    std::uint64_t b = Rotate(a + z, 52);
    std::uint64_t c = Rotate(a, 37);
    a += Fetch64(s + 8);
    c += Rotate(a, 7);
    a += Fetch64(s + 16);
    const std::uint64_t vf = a + z;
    const std::uint64_t vs = b + Rotate(a, 31) + c;
    a = Fetch64(s + 16) + Fetch64(s + len - 32);
    z = Fetch64(s + len - 8);
    b = Rotate(a + z, 52);
    c = Rotate(a, 37);
    a += Fetch64(s + len - 24);
    c += Rotate(a, 7);
    a += Fetch64(s + len - 16);
    const std::uint64_t wf = a + z;
    const std::uint64_t ws = b + Rotate(a, 31) + c;
    const std::uint64_t r = ShiftMix((vf + ws) * k2 + (wf + vs) * k0);
    return ShiftMix(r * k0 + vs) * k2;
}
} // namespace

std::uint64_t CityHash128to64(std::uint64_t low, std::uint64_t high)
{
    constexpr std::uint64_t kMul = 0x9ddfea08eb382d69ULL;
    std::uint64_t a = (low ^ high) * kMul;
    a ^= (a >> 47);
    std::uint64_t b = (high ^ a) * kMul;
    b ^= (b >> 47);
    b *= kMul;
    return b;
}

std::uint64_t CityHash64(const char* s, std::size_t len)
{
    if (len <= 32)
    {
        return len <= 16 ? HashLen0to16(s, len) : HashLen17to32(s, len);
    }
    if (len <= 64)
    {
        return HashLen33to64(s, len);
    }

    // Longer texts: hash the tail first, then keep 56 bytes of state over 64-byte chunks.
    std::uint64_t x = Fetch64(s);
    std::uint64_t y = Fetch64(s + len - 16) ^ k1;
    std::uint64_t z = Fetch64(s + len - 56) ^ k0;
    std::pair<std::uint64_t, std::uint64_t> v = WeakHashLen32WithSeeds(s + len - 64, len, y);
    std::pair<std::uint64_t, std::uint64_t> w = WeakHashLen32WithSeeds(s + len - 32, len * k1, k0);
    z += ShiftMix(v.second) * k1;
    x = Rotate(z + x, 39) * k1;
    y = Rotate(y, 33) * k1;

    len = (len - 1) & ~static_cast<std::size_t>(63);
    do
    {
        x = Rotate(x + y + v.first + Fetch64(s + 16), 37) * k1;
        y = Rotate(y + v.second + Fetch64(s + 48), 42) * k1;
        x ^= w.second;
        y ^= v.first;
        z = Rotate(z ^ w.first, 33);
        v = WeakHashLen32WithSeeds(s, v.second * k1, x + w.first);
        w = WeakHashLen32WithSeeds(s + 32, z + w.second, y);
        std::swap(z, x);
        s += 64;
        len -= 64;
    } while (len != 0);
    return HashLen16(HashLen16(v.first, w.first) + ShiftMix(y) * k1 + z, HashLen16(v.second, w.second) + x);
}

std::uint64_t CityHash64WithSeed(const char* s, std::size_t len, std::uint64_t seed)
{
    return CityHash64WithSeeds(s, len, k2, seed);
}

std::uint64_t CityHash64WithSeeds(const char* s, std::size_t len, std::uint64_t seed0, std::uint64_t seed1)
{
    return HashLen16(CityHash64(s, len) - seed0, seed1);
}
} // namespace zeb
