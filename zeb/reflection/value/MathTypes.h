#pragma once
// The vector, matrix and colour values that reflected properties hold, in the Vectormath layout:
// 16-byte aligned groups of four floats, matrices as columns. Only storage and construction live here;
// the arithmetic belongs to the math library.
#include <cstdint>

namespace Vectormath::Aos
{
struct alignas(16) Vector3
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float unused = 0.0f;

    constexpr Vector3() = default;
    constexpr Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
};

struct alignas(16) Vector4
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;

    constexpr Vector4() = default;
    constexpr Vector4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
};

struct alignas(16) Quat
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;

    constexpr Quat() = default;
    constexpr Quat(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    static constexpr Quat Identity() { return Quat(); }
};

struct alignas(16) Matrix3
{
    Vector3 col[3];

    static constexpr Matrix3 Identity()
    {
        return Matrix3{{Vector3(1, 0, 0), Vector3(0, 1, 0), Vector3(0, 0, 1)}};
    }
};

struct alignas(16) Matrix4
{
    Vector4 col[4];

    static constexpr Matrix4 Identity()
    {
        return Matrix4{{Vector4(1, 0, 0, 0), Vector4(0, 1, 0, 0), Vector4(0, 0, 1, 0), Vector4(0, 0, 0, 1)}};
    }
    // The one shared identity matrix.
    static const Matrix4* GetIdentity();
};

static_assert(sizeof(Vector3) == 16 && sizeof(Vector4) == 16 && sizeof(Quat) == 16);
static_assert(sizeof(Matrix3) == 48 && sizeof(Matrix4) == 64);

// Exact equality of the components with the processor's float comparison: -0 equals +0 and a NaN
// component never compares equal. A Vector3, and each column of a Matrix3, ignores its fourth lane.
constexpr bool operator==(const Vector3& a, const Vector3& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z;
}
constexpr bool operator==(const Vector4& a, const Vector4& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}
constexpr bool operator==(const Quat& a, const Quat& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}
constexpr bool operator==(const Matrix3& a, const Matrix3& b)
{
    return a.col[0] == b.col[0] && a.col[1] == b.col[1] && a.col[2] == b.col[2];
}
constexpr bool operator==(const Matrix4& a, const Matrix4& b)
{
    return a.col[0] == b.col[0] && a.col[1] == b.col[1] && a.col[2] == b.col[2] && a.col[3] == b.col[3];
}
constexpr bool operator!=(const Vector3& a, const Vector3& b)
{
    return !(a == b);
}
constexpr bool operator!=(const Vector4& a, const Vector4& b)
{
    return !(a == b);
}
constexpr bool operator!=(const Quat& a, const Quat& b)
{
    return !(a == b);
}
constexpr bool operator!=(const Matrix3& a, const Matrix3& b)
{
    return !(a == b);
}
constexpr bool operator!=(const Matrix4& a, const Matrix4& b)
{
    return !(a == b);
}
} // namespace Vectormath::Aos

namespace zeb
{
struct alignas(16) Color
{
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;

    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_) : r(r_), g(g_), b(b_), a(a_) {}
};
static_assert(sizeof(Color) == 16);

namespace math
{
// A position on a large horizontal plane: x and z are split into whole blocks of 100 units and the
// part below one block, so far-away positions keep float precision. The absolute coordinate is
// offset * 100 + part.
struct alignas(16) WideVector3
{
    static constexpr float kBlockSize = 100.0f;

    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    std::int16_t x_offset = 0;
    std::int16_t z_offset = 0;

    constexpr WideVector3() = default;
    constexpr WideVector3(float x_, float y_, float z_, std::int16_t xOffset, std::int16_t zOffset)
        : x(x_), y(y_), z(z_), x_offset(xOffset), z_offset(zOffset)
    {
    }
    // From absolute coordinates: the offsets are X / 100 and Z / 100 truncated toward zero, the parts
    // what remains (with the coordinate's sign); y is kept whole.
    static WideVector3 FromAbsolute(float X, float Y, float Z);
};
static_assert(sizeof(WideVector3) == 16);
} // namespace math
} // namespace zeb
