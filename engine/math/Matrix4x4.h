#pragma once
#include <array>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector4.h"

namespace engine {

// 4x4 matrix stored column-major: m[column * 4 + row].
struct Matrix4x4 {
    std::array<float, 16> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    static Matrix4x4 identity() { return {}; }
    static Matrix4x4 zero() {
        Matrix4x4 r;
        r.m.fill(0.0f);
        return r;
    }

    float operator()(int row, int col) const { return m[col * 4 + row]; }
    float& operator()(int row, int col) { return m[col * 4 + row]; }

    Vector4 getColumn(int c) const { return {m[c * 4], m[c * 4 + 1], m[c * 4 + 2], m[c * 4 + 3]}; }
    Vector4 getRow(int r) const { return {m[r], m[4 + r], m[8 + r], m[12 + r]}; }
    void setColumn(int c, Vector4 v) { m[c * 4] = v.x; m[c * 4 + 1] = v.y; m[c * 4 + 2] = v.z; m[c * 4 + 3] = v.w; }
    void setRow(int r, Vector4 v) { m[r] = v.x; m[4 + r] = v.y; m[8 + r] = v.z; m[12 + r] = v.w; }

    Matrix4x4 operator*(const Matrix4x4& b) const;
    Vector4 operator*(Vector4 v) const;
    bool operator==(const Matrix4x4& o) const = default;

    // Full projective transform of a point (divides by w).
    Vector3 multiplyPoint(Vector3 p) const;
    // Affine transform of a point (ignores the bottom row).
    Vector3 multiplyPoint3x4(Vector3 p) const {
        return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
                m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
    }
    Vector3 multiplyVector(Vector3 v) const {
        return {m[0] * v.x + m[4] * v.y + m[8] * v.z, m[1] * v.x + m[5] * v.y + m[9] * v.z,
                m[2] * v.x + m[6] * v.y + m[10] * v.z};
    }

    Matrix4x4 transpose() const;
    Matrix4x4 inverse() const;  // zero matrix when singular
    float determinant() const;
    bool isIdentity() const { return *this == Matrix4x4{}; }
    Vector3 position() const { return {m[12], m[13], m[14]}; }
    Vector3 lossyScale() const;
    Quaternion rotation() const;  // of the upper 3x3, scale removed

    static Matrix4x4 translate(Vector3 t);
    static Matrix4x4 rotate(Quaternion q);
    static Matrix4x4 scale(Vector3 s);
    static Matrix4x4 TRS(Vector3 t, Quaternion r, Vector3 s);
    static Matrix4x4 fromBasis(Vector3 right, Vector3 up, Vector3 forward);
    // OpenGL clip conventions (depth -1..1, view space looking down -Z).
    static Matrix4x4 perspective(float fovDegrees, float aspect, float zNear, float zFar);
    static Matrix4x4 ortho(float left, float right, float bottom, float top, float zNear, float zFar);
    static Matrix4x4 frustum(float left, float right, float bottom, float top, float zNear, float zFar);
    // A matrix placing an object at `from` looking at `to` (as TRS with lookRotation).
    static Matrix4x4 lookAt(Vector3 from, Vector3 to, Vector3 up);
};

}  // namespace engine
