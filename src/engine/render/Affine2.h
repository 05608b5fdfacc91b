// A 2D affine transform (rotation, scale, shear and translation) for draw commands.
#pragma once

#include <cmath>

#include "engine/math/Matrix.h"
#include "engine/math/Vector.h"

namespace engine {

// Maps (x, y) to (a*x + c*y + tx, b*x + d*y + ty).
struct Affine2 {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    constexpr Vector2 Apply(Vector2 p) const {
        return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty};
    }
    constexpr Vector2 ApplyVector(Vector2 v) const {
        return {a * v.x + c * v.y, b * v.x + d * v.y};
    }
    // This transform applied after `o`.
    constexpr Affine2 operator*(const Affine2& o) const {
        return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
                b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }
    constexpr float determinant() const { return a * d - b * c; }
    // Area scale's square root: how much lengths grow on average (for line widths and fonts).
    float lengthScale() const { return std::sqrt(std::fabs(determinant())); }
    // The inverse; false (and identity) when the transform squashes everything to a line.
    bool Invert(Affine2& out) const {
        const float det = determinant();
        if (!(std::fabs(det) > 1e-12f) || !std::isfinite(det)) {
            out = {};
            return false;
        }
        const float inv = 1.0f / det;
        out = {
            d * inv, -b * inv, -c * inv, a * inv, (c * ty - d * tx) * inv, (b * tx - a * ty) * inv};
        return true;
    }

    static constexpr Affine2 Translate(float x, float y) { return {1, 0, 0, 1, x, y}; }
    static constexpr Affine2 Scale(float sx, float sy) { return {sx, 0, 0, sy, 0, 0}; }
    // The x/y part of a 3D transform (z is dropped: the camera is orthographic).
    static constexpr Affine2 FromMatrix(const Matrix4x4& m) {
        return {m.m[0][0], m.m[1][0], m.m[0][1], m.m[1][1], m.m[0][3], m.m[1][3]};
    }
};

}  // namespace engine
