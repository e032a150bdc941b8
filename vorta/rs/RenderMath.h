#pragma once
// The renderer's maths: 4 x 4 single-precision matrices stored row by row, points as row vectors
// multiplied from the left (translation in row 3), planes (a, b, c, d) with the inner side positive.
// Normalisation takes the reciprocal square root and refines it by one Newton step,
// (3 - r·s·r)·r/2; the estimate here is the exact 1/sqrt, so results do not depend on the
// processor's approximation.
#include <cmath>
#include <cstdint>

namespace vorta
{
namespace rs
{
struct Vector4
{
    float x = 0.0f, y = 0.0f, z = 0.0f, w = 0.0f;

    friend bool operator==(const Vector4& a, const Vector4& b)
    {
        return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
    }
    friend Vector4 operator+(const Vector4& a, const Vector4& b) { return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w}; }
    friend Vector4 operator-(const Vector4& a, const Vector4& b) { return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w}; }
    friend Vector4 operator*(const Vector4& a, float s) { return {a.x * s, a.y * s, a.z * s, a.w * s}; }
    Vector4 operator-() const { return {-x, -y, -z, -w}; }
};

inline Vector4 MakeVector(float x, float y, float z, float w = 0.0f)
{
    return Vector4{x, y, z, w};
}

inline float Dot3(const Vector4& a, const Vector4& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

inline Vector4 Cross3(const Vector4& a, const Vector4& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x, 0.0f};
}

// 1/sqrt(s) refined by one Newton step; a zero s gives a non-finite result.
inline float ReciprocalSqrt(float s)
{
    const float r = 1.0f / std::sqrt(s);
    return (3.0f - r * s * r) * r * 0.5f;
}

// x, y, z scaled to unit length; w is set to 0.
inline Vector4 Normalize3(const Vector4& v)
{
    const float r = ReciprocalSqrt(Dot3(v, v));
    return {v.x * r, v.y * r, v.z * r, 0.0f};
}

inline float Length3(const Vector4& v)
{
    return std::sqrt(Dot3(v, v));
}

struct Matrix44
{
    float m[4][4] = {};

    static Matrix44 Identity()
    {
        Matrix44 out;
        for (int i = 0; i < 4; ++i)
            out.m[i][i] = 1.0f;
        return out;
    }
    Vector4 Row(int i) const { return {m[i][0], m[i][1], m[i][2], m[i][3]}; }
    void SetRow(int i, const Vector4& v)
    {
        m[i][0] = v.x;
        m[i][1] = v.y;
        m[i][2] = v.z;
        m[i][3] = v.w;
    }
    friend bool operator==(const Matrix44& a, const Matrix44& b)
    {
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j)
                if (a.m[i][j] != b.m[i][j])
                    return false;
        return true;
    }
};

// a × b (apply a first, then b, for row vectors).
Matrix44 Multiply(const Matrix44& a, const Matrix44& b);
// The general inverse by cofactors; a singular matrix gives the identity.
Matrix44 Inverse(const Matrix44& a);
// (x, y, z, w) · M.
Vector4 Transform(const Vector4& v, const Matrix44& m);
// (x, y, z, 1) · M.
Vector4 TransformPoint(const Vector4& p, const Matrix44& m);
// (x, y, z, 0) · M: the 3 × 3 part only.
Vector4 TransformDirection(const Vector4& d, const Matrix44& m);
} // namespace rs
} // namespace vorta
