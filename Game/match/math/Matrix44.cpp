#include "Game/match/math/Matrix44.h"

namespace math
{
namespace
{
float Sin(float radians)
{
    return SinDeg(radians * kDegreesPerRadian, 1.0f);
}
float Cos(float radians)
{
    return SinDeg(radians * kDegreesPerRadian + 90.0f, 1.0f);
}
} // namespace

Vector3 Matrix44::TransformPoint(const Vector3& p) const
{
    const Vector3 r = RotateVector(p);
    return {r.x + At(0, 3), r.y + At(1, 3), r.z + At(2, 3)};
}

Vector3 Matrix44::RotateVector(const Vector3& v) const
{
    return {At(0, 0) * v.x + At(0, 1) * v.y + At(0, 2) * v.z, At(1, 0) * v.x + At(1, 1) * v.y + At(1, 2) * v.z,
            At(2, 0) * v.x + At(2, 1) * v.y + At(2, 2) * v.z};
}

void Matrix44::SetRotationEuler(float x, float y, float z)
{
    const float cx = Cos(x), sx = Sin(x), cy = Cos(y), sy = Sin(y), cz = Cos(z), sz = Sin(z);
    At(0, 0) = cy * cz;
    At(0, 1) = sx * sy * cz - cx * sz;
    At(0, 2) = cx * sy * cz + sx * sz;
    At(1, 0) = cy * sz;
    At(1, 1) = sx * sy * sz + cx * cz;
    At(1, 2) = cx * sy * sz - sx * cz;
    At(2, 0) = -sy;
    At(2, 1) = sx * cy;
    At(2, 2) = cx * cy;
}

void Matrix44::SetEuler(float x, float y, float z)
{
    SetTranslation(0.0f, 0.0f, 0.0f);
    At(3, 0) = 0.0f;
    At(3, 1) = 0.0f;
    At(3, 2) = 0.0f;
    At(3, 3) = 1.0f;
    SetRotationEuler(x, y, z);
}

void Matrix44::SetTranslation(float tx, float ty, float tz)
{
    At(0, 3) = tx;
    At(1, 3) = ty;
    At(2, 3) = tz;
}

namespace
{
void ClearTranslationAndLastRow(Matrix44& matrix)
{
    matrix.SetTranslation(0.0f, 0.0f, 0.0f);
    matrix.At(3, 0) = 0.0f;
    matrix.At(3, 1) = 0.0f;
    matrix.At(3, 2) = 0.0f;
    matrix.At(3, 3) = 1.0f;
}
} // namespace

void Matrix44::SetAxisAngle(const Vector3& axis, float angle)
{
    const float k = Cos(angle), s = Sin(angle), m1 = 1.0f - k;
    const float a = axis.x, b = axis.y, c = axis.z;
    At(0, 0) = k + m1 * a * a;
    At(0, 1) = m1 * a * b - s * c;
    At(0, 2) = m1 * a * c + s * b;
    At(1, 0) = m1 * a * b + s * c;
    At(1, 1) = k + m1 * b * b;
    At(1, 2) = m1 * b * c - s * a;
    At(2, 0) = m1 * a * c - s * b;
    At(2, 1) = m1 * b * c + s * a;
    At(2, 2) = k + m1 * c * c;
    ClearTranslationAndLastRow(*this);
}

void Matrix44::SetQuaternion(const Quaternion& q)
{
    const float sum = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
    const float e = sum == 0.0f ? 0.0f : 2.0f / sum;
    At(0, 0) = 1.0f - e * (q.y * q.y + q.z * q.z);
    At(0, 1) = e * (q.x * q.y - q.z * q.w);
    At(0, 2) = e * (q.x * q.z + q.y * q.w);
    At(1, 0) = e * (q.x * q.y + q.z * q.w);
    At(1, 1) = 1.0f - e * (q.x * q.x + q.z * q.z);
    At(1, 2) = e * (q.y * q.z - q.x * q.w);
    At(2, 0) = e * (q.x * q.z - q.y * q.w);
    At(2, 1) = e * (q.y * q.z + q.x * q.w);
    At(2, 2) = 1.0f - e * (q.x * q.x + q.y * q.y);
    ClearTranslationAndLastRow(*this);
}

void Matrix44::Multiply(Matrix44& out, const Matrix44& a, const Matrix44& b)
{
    Matrix44 result;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
        {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k)
                sum += a.At(i, k) * b.At(k, j);
            result.At(i, j) = sum;
        }
    out = result;
}

void Matrix44::MultiplyRotation(Matrix44& out, const Matrix44& a, const Matrix44& b)
{
    Matrix44 result;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
        {
            float sum = 0.0f;
            for (int k = 0; k < 3; ++k)
                sum += a.At(i, k) * b.At(k, j);
            result.At(i, j) = sum;
        }
    out = result;
}
} // namespace math
