#include "zeb/reflection/value/MathTypes.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace Vectormath::Aos
{
namespace
{
// Constant-initialised, so it is filled before any static initialiser can ask for it.
constexpr Matrix4 kIdentity = Matrix4::Identity();
} // namespace

const Matrix4* Matrix4::GetIdentity()
{
    return &kIdentity;
}
} // namespace Vectormath::Aos

namespace zeb::math
{
namespace
{
// Whole blocks toward zero; a coordinate beyond the 16-bit block range keeps the last block and the
// rest stays in the part, so nothing is undefined.
void Split(float coordinate, float& part, std::int16_t& offset)
{
    const double blocks = std::trunc(static_cast<double>(coordinate) / WideVector3::kBlockSize);
    if (std::isnan(blocks))
    {
        part = coordinate;
        offset = 0;
        return;
    }
    if (blocks > std::numeric_limits<std::int16_t>::max() ||
        blocks < std::numeric_limits<std::int16_t>::min())
    {
        offset =
            blocks > 0 ? std::numeric_limits<std::int16_t>::max() : std::numeric_limits<std::int16_t>::min();
        part = static_cast<float>(static_cast<double>(coordinate) -
                                  offset * static_cast<double>(WideVector3::kBlockSize));
        return;
    }
    offset = static_cast<std::int16_t>(blocks);
    part = std::fmod(coordinate, WideVector3::kBlockSize);
}
} // namespace

WideVector3 WideVector3::FromAbsolute(float X, float Y, float Z)
{
    WideVector3 v;
    Split(X, v.x, v.x_offset);
    v.y = Y;
    Split(Z, v.z, v.z_offset);
    return v;
}
} // namespace zeb::math
