// The texture library's DXT1 encoder against a straightforward reference encoder (bounding-box
// endpoints, nearest of four colours, no error diffusion), and its PNG reader against libpng's
// simplified API, on the same 256 x 256 image.
#include <png.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "vorta/texlib/Dxt.h"
#include "vorta/texlib/Readers.h"

namespace
{
using namespace vorta::texlib;
constexpr std::int32_t kSize = 256;

std::vector<std::uint32_t> Pixels()
{
    std::vector<std::uint32_t> words(kSize * kSize);
    std::uint32_t state = 7;
    for (std::int32_t y = 0; y < kSize; ++y)
        for (std::int32_t x = 0; x < kSize; ++x)
        {
            state = state * 1664525u + 1013904223u;
            const std::uint32_t noise = state >> 28;
            words[y * kSize + x] = 0xFF000000u | ((x + noise) & 0xFF) << 16 | ((y * 2 + noise) & 0xFF) << 8 |
                                   ((x ^ y) & 0xFF);
        }
    return words;
}

RawImagePtr Image()
{
    static const std::vector<std::uint32_t> words = Pixels();
    return RawImagePtr(new RawImage(kFormatA8R8G8B8, kSize, kSize, kSize * 4, words.data(),
                                    static_cast<std::uint32_t>(words.size() * 4), 1, RawImage::kOwned, false));
}

// One block at a time: the bounding box of the block's colours as the endpoints.
void ReferenceDxt1(const std::uint32_t* pixels, std::uint8_t* out)
{
    for (std::int32_t by = 0; by < kSize / 4; ++by)
        for (std::int32_t bx = 0; bx < kSize / 4; ++bx, out += 8)
        {
            int lo[3] = {255, 255, 255}, hi[3] = {0, 0, 0};
            for (int j = 0; j < 4; ++j)
                for (int i = 0; i < 4; ++i)
                {
                    const std::uint32_t p = pixels[(by * 4 + j) * kSize + bx * 4 + i];
                    const int c[3] = {static_cast<int>(p >> 16 & 0xFF), static_cast<int>(p >> 8 & 0xFF),
                                      static_cast<int>(p & 0xFF)};
                    for (int k = 0; k < 3; ++k)
                        lo[k] = std::min(lo[k], c[k]), hi[k] = std::max(hi[k], c[k]);
                }
            auto pack = [](const int* c) { return (c[0] >> 3) << 11 | (c[1] >> 2) << 5 | (c[2] >> 3); };
            const int c0 = pack(hi), c1 = pack(lo);
            int palette[4][3];
            for (int k = 0; k < 3; ++k)
            {
                palette[0][k] = hi[k];
                palette[1][k] = lo[k];
                palette[2][k] = (2 * hi[k] + lo[k]) / 3;
                palette[3][k] = (hi[k] + 2 * lo[k]) / 3;
            }
            out[0] = static_cast<std::uint8_t>(c0), out[1] = static_cast<std::uint8_t>(c0 >> 8);
            out[2] = static_cast<std::uint8_t>(c1), out[3] = static_cast<std::uint8_t>(c1 >> 8);
            for (int j = 0; j < 4; ++j)
            {
                std::uint8_t bits = 0;
                for (int i = 0; i < 4; ++i)
                {
                    const std::uint32_t p = pixels[(by * 4 + j) * kSize + bx * 4 + i];
                    const int c[3] = {static_cast<int>(p >> 16 & 0xFF), static_cast<int>(p >> 8 & 0xFF),
                                      static_cast<int>(p & 0xFF)};
                    int best = 0, bestDistance = 1 << 30;
                    for (int e = 0; e < 4; ++e)
                    {
                        int d = 0;
                        for (int k = 0; k < 3; ++k)
                            d += (c[k] - palette[e][k]) * (c[k] - palette[e][k]);
                        if (d < bestDistance)
                            bestDistance = d, best = e;
                    }
                    bits = static_cast<std::uint8_t>(bits | best << (2 * i));
                }
                out[4 + j] = bits;
            }
        }
}

void Dxt1Texlib(benchmark::State& state)
{
    const RawImagePtr image = Image();
    for (auto _ : state)
    {
        RawImagePtr out = CompressDxt(image, 1);
        benchmark::DoNotOptimize(out.Get());
    }
    state.SetBytesProcessed(state.iterations() * kSize * kSize * 4);
}

void Dxt1Reference(benchmark::State& state)
{
    const RawImagePtr image = Image();
    std::vector<std::uint8_t> out(kSize * kSize / 2);
    for (auto _ : state)
    {
        ReferenceDxt1(reinterpret_cast<const std::uint32_t*>(image->GetData()), out.data());
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(state.iterations() * kSize * kSize * 4);
}

std::vector<std::uint8_t> EncodedPng()
{
    TextureSet set;
    set.SetSize(kSize, kSize, 1);
    set.SetImage(0, Image());
    std::vector<std::uint8_t> out(kSize * kSize * 8);
    const std::int32_t n = PngTextureReader::Write(set, out.data(), static_cast<std::uint32_t>(out.size()), true);
    out.resize(static_cast<std::size_t>(std::max(0, n)));
    return out;
}

void PngTexlib(benchmark::State& state)
{
    const std::vector<std::uint8_t> png = EncodedPng();
    for (auto _ : state)
    {
        PngTextureReader reader;
        TextureSet set;
        benchmark::DoNotOptimize(reader.Read(&set, png.data(), png.size()));
    }
    state.SetBytesProcessed(state.iterations() * kSize * kSize * 4);
}

void SimplifiedRead(const std::vector<std::uint8_t>& png, std::uint8_t* pixels)
{
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    png_image_begin_read_from_memory(&image, png.data(), png.size());
    image.format = PNG_FORMAT_BGRA;
    png_image_finish_read(&image, nullptr, pixels, 0, nullptr);
}

void PngSimplified(benchmark::State& state)
{
    const std::vector<std::uint8_t> png = EncodedPng();
    std::vector<std::uint8_t> pixels(kSize * kSize * 4);
    for (auto _ : state)
    {
        SimplifiedRead(png, pixels.data());
        benchmark::DoNotOptimize(pixels.data());
    }
    state.SetBytesProcessed(state.iterations() * kSize * kSize * 4);
}

// The same, into a new buffer each time, as a reader that hands out a new image must.
void PngSimplifiedFreshBuffer(benchmark::State& state)
{
    const std::vector<std::uint8_t> png = EncodedPng();
    for (auto _ : state)
    {
        std::vector<std::uint8_t> pixels(kSize * kSize * 4);
        SimplifiedRead(png, pixels.data());
        benchmark::DoNotOptimize(pixels.data());
    }
    state.SetBytesProcessed(state.iterations() * kSize * kSize * 4);
}

BENCHMARK(Dxt1Texlib)->Unit(benchmark::kMicrosecond);
BENCHMARK(Dxt1Reference)->Unit(benchmark::kMicrosecond);
BENCHMARK(PngTexlib)->Unit(benchmark::kMicrosecond);
BENCHMARK(PngSimplified)->Unit(benchmark::kMicrosecond);
BENCHMARK(PngSimplifiedFreshBuffer)->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
