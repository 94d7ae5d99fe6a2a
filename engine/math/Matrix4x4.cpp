/*
 * Builds, multiplies, inverts and decomposes 4x4 matrices for column vectors. Storage is column by
 * column, so m[0] to m[3] are the first column and m[12] to m[14] the translation. Builders that
 * set only some elements start from a default-constructed identity, while the perspective ones and
 * the product start from zero(). TRS and the projections produce matrices meant to be chained by
 * operator*, where the right-hand factor acts on a vector first.
 */
#include "engine/math/Matrix4x4.h"

#include <cmath>

namespace engine {

Matrix4x4 Matrix4x4::operator*(const Matrix4x4& b) const {
    Matrix4x4 r = zero();
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row) {
            // Element (row, c) is the row of this matrix times the column of b. Results go to a
            // separate matrix, so multiplying a matrix by itself works.
            float s = 0.0f;
            for (int k = 0; k < 4; ++k) s += (*this)(row, k) * b(k, c);
            r(row, c) = s;
        }
    return r;
}

Vector4 Matrix4x4::operator*(Vector4 v) const {
    return {m[0] * v.x + m[4] * v.y + m[8] * v.z + m[12] * v.w, m[1] * v.x + m[5] * v.y + m[9] * v.z + m[13] * v.w,
            m[2] * v.x + m[6] * v.y + m[10] * v.z + m[14] * v.w, m[3] * v.x + m[7] * v.y + m[11] * v.z + m[15] * v.w};
}

Vector3 Matrix4x4::multiplyPoint(Vector3 p) const {
    Vector4 r = *this * Vector4(p, 1.0f);
    // Perspective divide. A point with w = 0 has no finite image, and the zero vector is returned
    // instead of infinities.
    float w = r.w != 0.0f ? 1.0f / r.w : 0.0f;
    return {r.x * w, r.y * w, r.z * w};
}

Matrix4x4 Matrix4x4::transpose() const {
    Matrix4x4 r;
    for (int row = 0; row < 4; ++row)
        for (int c = 0; c < 4; ++c) r(row, c) = (*this)(c, row);
    return r;
}

float Matrix4x4::determinant() const {
    const auto& a = m;
    // b00 to b05 are the 2x2 determinants from the first two columns, b06 to b11 those from the
    // last two. Pairing each with its complement gives the determinant with far fewer products
    // than a full expansion.
    float b00 = a[0] * a[5] - a[1] * a[4], b01 = a[0] * a[6] - a[2] * a[4];
    float b02 = a[0] * a[7] - a[3] * a[4], b03 = a[1] * a[6] - a[2] * a[5];
    float b04 = a[1] * a[7] - a[3] * a[5], b05 = a[2] * a[7] - a[3] * a[6];
    float b06 = a[8] * a[13] - a[9] * a[12], b07 = a[8] * a[14] - a[10] * a[12];
    float b08 = a[8] * a[15] - a[11] * a[12], b09 = a[9] * a[14] - a[10] * a[13];
    float b10 = a[9] * a[15] - a[11] * a[13], b11 = a[10] * a[15] - a[11] * a[14];
    return b00 * b11 - b01 * b10 + b02 * b09 + b03 * b08 - b04 * b07 + b05 * b06;
}

Matrix4x4 Matrix4x4::inverse() const {
    const auto& a = m;
    // The same twelve 2x2 determinants as in determinant(), kept here because the elements of the
    // inverse reuse them.
    float b00 = a[0] * a[5] - a[1] * a[4], b01 = a[0] * a[6] - a[2] * a[4];
    float b02 = a[0] * a[7] - a[3] * a[4], b03 = a[1] * a[6] - a[2] * a[5];
    float b04 = a[1] * a[7] - a[3] * a[5], b05 = a[2] * a[7] - a[3] * a[6];
    float b06 = a[8] * a[13] - a[9] * a[12], b07 = a[8] * a[14] - a[10] * a[12];
    float b08 = a[8] * a[15] - a[11] * a[12], b09 = a[9] * a[14] - a[10] * a[13];
    float b10 = a[9] * a[15] - a[11] * a[13], b11 = a[10] * a[15] - a[11] * a[14];
    float det = b00 * b11 - b01 * b10 + b02 * b09 + b03 * b08 - b04 * b07 + b05 * b06;
    // A singular matrix yields all zeros, not an identity, which a caller can test for. A NaN or
    // infinite determinant ends here too, before it could spread into the result.
    if (det == 0.0f || !std::isfinite(det)) return zero();
    float inv = 1.0f / det;
    Matrix4x4 r;
    auto& o = r.m;
    // Each element is a signed 3x3 cofactor, transposed and divided by the determinant. The source
    // must stay unmodified until the last one, so they are written to r.
    o[0] = (a[5] * b11 - a[6] * b10 + a[7] * b09) * inv;
    o[1] = (a[2] * b10 - a[1] * b11 - a[3] * b09) * inv;
    o[2] = (a[13] * b05 - a[14] * b04 + a[15] * b03) * inv;
    o[3] = (a[10] * b04 - a[9] * b05 - a[11] * b03) * inv;
    o[4] = (a[6] * b08 - a[4] * b11 - a[7] * b07) * inv;
    o[5] = (a[0] * b11 - a[2] * b08 + a[3] * b07) * inv;
    o[6] = (a[14] * b02 - a[12] * b05 - a[15] * b01) * inv;
    o[7] = (a[8] * b05 - a[10] * b02 + a[11] * b01) * inv;
    o[8] = (a[4] * b10 - a[5] * b08 + a[7] * b06) * inv;
    o[9] = (a[1] * b08 - a[0] * b10 - a[3] * b06) * inv;
    o[10] = (a[12] * b04 - a[13] * b02 + a[15] * b00) * inv;
    o[11] = (a[9] * b02 - a[8] * b04 - a[11] * b00) * inv;
    o[12] = (a[5] * b07 - a[4] * b09 - a[6] * b06) * inv;
    o[13] = (a[0] * b09 - a[1] * b07 + a[2] * b06) * inv;
    o[14] = (a[13] * b01 - a[12] * b03 - a[14] * b00) * inv;
    o[15] = (a[8] * b03 - a[9] * b01 + a[10] * b00) * inv;
    return r;
}

// Column lengths are never negative, so a mirroring scale of -2 is reported as 2.
Vector3 Matrix4x4::lossyScale() const {
    return {getColumn(0).xyz().magnitude(), getColumn(1).xyz().magnitude(), getColumn(2).xyz().magnitude()};
}

Quaternion Matrix4x4::rotation() const {
    // Removes the scale first; the formulas below hold only for unit-length columns.
    Vector3 c0 = getColumn(0).xyz().normalized();
    Vector3 c1 = getColumn(1).xyz().normalized();
    Vector3 c2 = getColumn(2).xyz().normalized();
    float r00 = c0.x, r10 = c0.y, r20 = c0.z;
    float r01 = c1.x, r11 = c1.y, r21 = c1.z;
    float r02 = c2.x, r12 = c2.y, r22 = c2.z;
    float trace = r00 + r11 + r22;
    Quaternion q;
    // Each branch divides by four times the component it computes from a square root, so the case
    // is chosen to keep that component well away from zero. For the identity the trace is 3, s is
    // 4 and w is 1.
    if (trace > 0.0f) {
        float s = std::sqrt(trace + 1.0f) * 2.0f;
        q = {(r21 - r12) / s, (r02 - r20) / s, (r10 - r01) / s, 0.25f * s};
    } else if (r00 > r11 && r00 > r22) {
        // A half turn about x has diagonal 1, -1, -1 and trace -1; w is 0 there, but s is 4 here
        // and x comes out as 1.
        float s = std::sqrt(1.0f + r00 - r11 - r22) * 2.0f;
        q = {0.25f * s, (r01 + r10) / s, (r02 + r20) / s, (r21 - r12) / s};
    } else if (r11 > r22) {
        float s = std::sqrt(1.0f + r11 - r00 - r22) * 2.0f;
        q = {(r01 + r10) / s, 0.25f * s, (r12 + r21) / s, (r02 - r20) / s};
    } else {
        float s = std::sqrt(1.0f + r22 - r00 - r11) * 2.0f;
        q = {(r02 + r20) / s, (r12 + r21) / s, 0.25f * s, (r10 - r01) / s};
    }
    // Takes out the small length error left by rounding.
    return q.normalized();
}

Matrix4x4 Matrix4x4::translate(Vector3 t) {
    Matrix4x4 r;
    r.m[12] = t.x; r.m[13] = t.y; r.m[14] = t.z;
    return r;
}

// Expects a unit quaternion; another length would distort the axes. For 90 degrees about z, z and
// w are about 0.707, so the first column becomes (0, 1, 0) and x turns into y.
Matrix4x4 Matrix4x4::rotate(Quaternion q) {
    float x = q.x, y = q.y, z = q.z, w = q.w;
    Matrix4x4 r;
    r(0, 0) = 1 - 2 * (y * y + z * z); r(0, 1) = 2 * (x * y - w * z);     r(0, 2) = 2 * (x * z + w * y);
    r(1, 0) = 2 * (x * y + w * z);     r(1, 1) = 1 - 2 * (x * x + z * z); r(1, 2) = 2 * (y * z - w * x);
    r(2, 0) = 2 * (x * z - w * y);     r(2, 1) = 2 * (y * z + w * x);     r(2, 2) = 1 - 2 * (x * x + y * y);
    return r;
}

Matrix4x4 Matrix4x4::scale(Vector3 s) {
    Matrix4x4 r;
    r.m[0] = s.x; r.m[5] = s.y; r.m[10] = s.z;
    return r;
}

Matrix4x4 Matrix4x4::TRS(Vector3 t, Quaternion q, Vector3 s) {
    Matrix4x4 r = rotate(q);
    // Scaling the columns of the rotation equals translate * rotate * scale without two full
    // products: the scale acts first, along the local axes.
    for (int i = 0; i < 3; ++i) { r.m[i] *= s.x; r.m[4 + i] *= s.y; r.m[8 + i] *= s.z; }
    r.m[12] = t.x; r.m[13] = t.y; r.m[14] = t.z;
    return r;
}

// The vectors become the columns as given, without normalizing, so their lengths and any skew end
// up in the matrix.
Matrix4x4 Matrix4x4::fromBasis(Vector3 right, Vector3 up, Vector3 forward) {
    Matrix4x4 r;
    r.setColumn(0, Vector4(right, 0.0f));
    r.setColumn(1, Vector4(up, 0.0f));
    r.setColumn(2, Vector4(forward, 0.0f));
    return r;
}

// The view looks along -z and depth maps to -1..1. With near 1 and far 3 the depth row is -2, -3:
// z = -1 gives -1 / 1 = -1, and z = -3 gives 3 / 3 = 1. Equal near and far would divide by zero.
Matrix4x4 Matrix4x4::perspective(float fovDegrees, float aspect, float zNear, float zFar) {
    float f = 1.0f / std::tan(fovDegrees * Mathf::Deg2Rad * 0.5f);
    Matrix4x4 r = zero();
    r(0, 0) = f / aspect;
    r(1, 1) = f;
    r(2, 2) = (zFar + zNear) / (zNear - zFar);
    r(2, 3) = 2.0f * zFar * zNear / (zNear - zFar);
    // Puts -z into w, so the later divide shrinks distant points.
    r(3, 2) = -1.0f;
    return r;
}

Matrix4x4 Matrix4x4::frustum(float l, float rt, float b, float t, float n, float f) {
    Matrix4x4 r = zero();
    r(0, 0) = 2.0f * n / (rt - l);
    r(1, 1) = 2.0f * n / (t - b);
    // These two terms shift an off-centre window and vanish when it is symmetric, as with l = -rt.
    r(0, 2) = (rt + l) / (rt - l);
    r(1, 2) = (t + b) / (t - b);
    r(2, 2) = -(f + n) / (f - n);
    r(2, 3) = -2.0f * f * n / (f - n);
    r(3, 2) = -1.0f;
    return r;
}

Matrix4x4 Matrix4x4::ortho(float l, float rt, float b, float t, float n, float f) {
    // The identity's last row keeps w at 1, so size doesn't change with distance. With l = 0 and
    // rt = 800, x = 0 maps to -1 and x = 800 to 1.
    Matrix4x4 r;
    r(0, 0) = 2.0f / (rt - l);
    r(1, 1) = 2.0f / (t - b);
    r(2, 2) = -2.0f / (f - n);
    r(0, 3) = -(rt + l) / (rt - l);
    r(1, 3) = -(t + b) / (t - b);
    r(2, 3) = -(f + n) / (f - n);
    return r;
}

// Gives the pose of an object standing at from, with that point as its translation; a transform
// into that object's space would be the inverse.
Matrix4x4 Matrix4x4::lookAt(Vector3 from, Vector3 to, Vector3 up) {
    return TRS(from, Quaternion::lookRotation(to - from, up), Vector3::one());
}

}  // namespace engine
