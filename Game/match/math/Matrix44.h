#pragma once
// A row-major 4 x 4 transform: row i holds r(i,0), r(i,1), r(i,2), t(i) for i = 0 to 2 (rotation
// and translation), row 3 is 0, 0, 0, 1 where the operations write it. Angles are radians, turned
// into degrees for the match's table sine.
#include "Game/match/math/MatchMath.h"

namespace math
{
struct Matrix44
{
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    float& At(int row, int column) { return m[row * 4 + column]; }
    float At(int row, int column) const { return m[row * 4 + column]; }

    // R·p + t and R·v.
    Vector3 TransformPoint(const Vector3& p) const;
    Vector3 RotateVector(const Vector3& v) const;
    // R = Rz(z) · Ry(y) · Rx(x); t and row 3 are left alone.
    void SetRotationEuler(float x, float y, float z);
    // Zero translation, row 3 (0, 0, 0, 1), then SetRotationEuler.
    void SetEuler(float x, float y, float z);
    void SetTranslation(float tx, float ty, float tz);
    // Rotation by the angle about the unit axis; t 0, row 3 (0, 0, 0, 1).
    void SetAxisAngle(const Vector3& axis, float angle);
    // Rotation of the quaternion (the identity for a zero quaternion); t 0, row 3 (0, 0, 0, 1).
    void SetQuaternion(const Quaternion& q);

    // out = a × b, all 16 elements.
    static void Multiply(Matrix44& out, const Matrix44& a, const Matrix44& b);
    // out = identity with its 3 x 3 block the product of a's and b's.
    static void MultiplyRotation(Matrix44& out, const Matrix44& a, const Matrix44& b);
    void Assign(const Matrix44& other) { *this = other; }
    void CopyTo(Matrix44& other) const { other = *this; }
};
} // namespace math
