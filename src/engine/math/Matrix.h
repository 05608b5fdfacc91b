// Affine 3D transform matrix (rotation/scale/shear plus translation), column-major 3x4.
#pragma once

#include "engine/math/Vector.h"

namespace engine {

struct Matrix4x4 {
    // Columns 0..2 are the basis vectors, column 3 is the translation.
    float m[3][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};  // m[row][col]

    static Matrix4x4 identity() { return {}; }
    static Matrix4x4 TRS(Vector3 t, Quaternion r, Vector3 s);
    Matrix4x4 operator*(const Matrix4x4& o) const;
    Vector3 MultiplyPoint(Vector3 p) const;
    Vector3 MultiplyVector(Vector3 v) const;
    Vector3 translation() const { return {m[0][3], m[1][3], m[2][3]}; }
    // Inverse of an affine matrix; a singular matrix (zero scale) yields identity.
    Matrix4x4 inverse() const;
};

}  // namespace engine
