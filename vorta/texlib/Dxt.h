#pragma once
// DXT1, DXT3 and DXT5 encoders: a principal-axis endpoint fit per 4x4 block, then a nearest
// colour index pass with error diffusion over the whole image; alpha explicit (DXT3) or from an
// interpolated alpha palette (DXT5).
#include <cstdint>

#include "vorta/texlib/Palette.h"
#include "vorta/texlib/Texlib.h"

namespace vorta
{
namespace texlib
{
struct DxtBlock
{
    float palette[4][4]; // R, G, B, A
    std::int32_t colourCount;
    std::uint8_t alphas[8];
};

struct DxtEncodeState;

class DxtEncoder
{
public:
    virtual ~DxtEncoder() = default;
    virtual std::uint32_t BlockBytes() const = 0;
    virtual std::int32_t Format() const = 0;
    // Writes the blocks of the whole image to out; answers 0 (or kOutOfMemory).
    virtual std::int32_t Encode(void* out, std::uint32_t width, std::uint32_t height, const std::uint32_t* pixels,
                                const ColorAccessor& accessor) const;

protected:
    virtual void WriteBlock(std::uint8_t* out, const DxtEncodeState& state, std::uint32_t block) const = 0;
};

class Dxt1Encoder : public DxtEncoder
{
public:
    std::uint32_t BlockBytes() const override { return 8; }
    std::int32_t Format() const override { return kFormatDxt1; }

protected:
    void WriteBlock(std::uint8_t* out, const DxtEncodeState& state, std::uint32_t block) const override;
};

class Dxt3Encoder : public DxtEncoder
{
public:
    std::uint32_t BlockBytes() const override { return 16; }
    std::int32_t Format() const override { return kFormatDxt3; }

protected:
    void WriteBlock(std::uint8_t* out, const DxtEncodeState& state, std::uint32_t block) const override;
};

class Dxt5Encoder : public DxtEncoder
{
public:
    std::uint32_t BlockBytes() const override { return 16; }
    std::int32_t Format() const override { return kFormatDxt5; }

protected:
    void WriteBlock(std::uint8_t* out, const DxtEncodeState& state, std::uint32_t block) const override;
};

// kind 1 or 7: DXT1, 3: DXT3, 5: DXT5. Null for another kind, a source that is not format 2 or
// smaller than 4 x 4.
RawImagePtr CompressDxt(const RawImagePtr& source, std::uint32_t kind);

// The 4-bit value DXT3 stores for an 8-bit alpha.
std::uint32_t Dxt3Alpha(std::uint32_t alpha);
} // namespace texlib
} // namespace vorta
