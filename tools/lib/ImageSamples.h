#pragma once
// Sample image files for the texture library's readers: DDS, PNG, BMP and JPEG written from a
// short readable description, with pixels from a fixed pattern the readers' tests recompute.
//
// Source lines ('#' comments):
//   container dds|png|bmp|jpg
//   size <width> <height> [depth]
//   dds:  format dxt1|dxt2|dxt3|dxt4|dxt5|a8r8g8b8|x8r8g8b8|r8g8b8|a8|f16|f32|bc6h|bc7; mips <n>;
//         cube; volume; pitch <bytes> (a DDSD_PITCH field); truncate <bytes> (cut from the end)
//   png:  colour rgba|rgb|grey|grey-alpha|palette; depth <bits>; trns <entries>; gamma <1/100000>
//   bmp:  bits 1|4|8|16|24|32; bitfields <r> <g> <b> <a> (a 56-byte info header, BI_BITFIELDS)
//   jpg:  colour rgb|grey; quality <n>
#include <cstdint>
#include <string>
#include <vector>

namespace svtools
{
// The pattern colour 0xAARRGGBB of pixel (x, y) of a w x h sample.
inline std::uint32_t SamplePixel(std::uint32_t x, std::uint32_t y, std::uint32_t w, std::uint32_t h)
{
    const std::uint32_t r = w > 1 ? x * 255 / (w - 1) : 0;
    const std::uint32_t g = h > 1 ? y * 255 / (h - 1) : 0;
    const std::uint32_t b = ((x * 7 + y * 13) * 9) & 0xFF;
    const std::uint32_t a = 255 - (((x + y) * 16) & 0xFF);
    return a << 24 | r << 16 | g << 8 | b;
}

// Palette samples: entry i of n, and the index of pixel (x, y).
inline std::uint32_t SamplePaletteEntry(std::uint32_t i)
{
    return 0xFF000000u | ((i * 40) & 0xFF) << 16 | ((i * 90) & 0xFF) << 8 | ((255 - i * 17) & 0xFF);
}
inline std::uint32_t SamplePaletteIndex(std::uint32_t x, std::uint32_t y, std::uint32_t entries)
{
    return (x + 2 * y) % entries;
}
// Alpha of palette entry i when the first `trns` entries carry one.
inline std::uint32_t SamplePaletteAlpha(std::uint32_t i, std::uint32_t trns)
{
    return i < trns ? (i * 25) & 0xFF : 255;
}
// Byte k of DDS surface s (surfaces numbered in file order).
inline std::uint8_t SampleSurfaceByte(std::uint32_t s, std::uint32_t k)
{
    return static_cast<std::uint8_t>(k * 31 + s * 7 + (k >> 8));
}

// Writes the file the source describes; false with a message naming the line on a fault.
bool WriteImageSample(const std::string& source, std::vector<std::uint8_t>& out, std::string& error);
} // namespace svtools
