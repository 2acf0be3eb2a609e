// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The GL kit's vector, matrix, quaternion, plane, ray, rectangle and box
// operations. Records are plain arrays of float (suffix _f) or double (_d),
// results first. Vectors are columns; matrices are row-major and multiply
// from the left, translation in the last column (the transpose of what GL
// takes). Operations that read inputs after writing the result stop the
// program when the result aliases an input.

#include <cmath>
#include <utility>

namespace mixlo::c3 {

[[noreturn]] void aliasingViolation(const char* operation, const char* condition);

#define C3_REQUIRE(op, cond, text)                             \
    do {                                                       \
        if (!(cond)) ::mixlo::c3::aliasingViolation(op, text); \
    } while (0)

template <class T>
inline void vec2_copy(T* r, const T* a) {
    r[0] = a[0], r[1] = a[1];
}
template <class T>
inline void vec3_copy(T* r, const T* a) {
    for (int i = 0; i < 3; ++i) r[i] = a[i];
}
template <class T>
inline void vec4_copy(T* r, const T* a) {
    for (int i = 0; i < 4; ++i) r[i] = a[i];
}
template <class T>
inline void quat_copy(T* r, const T* a) {
    vec4_copy(r, a);
}
template <class T>
inline void plane_copy(T* r, const T* a) {
    vec4_copy(r, a);
}
template <class T>
inline void mat4_copy(T* r, const T* a) {
    for (int i = 0; i < 16; ++i) r[i] = a[i];
}
template <class T>
inline void ray_copy(T* r, const T* a) {
    for (int i = 0; i < 6; ++i) r[i] = a[i];
}
template <class T>
inline void vec3_set(T* r, T x, T y, T z) {
    r[0] = x, r[1] = y, r[2] = z;
}
template <class T>
inline void vec4_set(T* r, T x, T y, T z, T w) {
    r[0] = x, r[1] = y, r[2] = z, r[3] = w;
}
template <class T>
inline void quat_set(T* r, T w, T x, T y, T z) {
    r[0] = w, r[1] = x, r[2] = y, r[3] = z;
}

template <class T>
inline void vec2_add(T* r, const T* a, const T* b) {
    for (int i = 0; i < 2; ++i) r[i] = a[i] + b[i];
}
template <class T>
inline void vec3_add(T* r, const T* a, const T* b) {
    for (int i = 0; i < 3; ++i) r[i] = a[i] + b[i];
}
template <class T>
inline void quat_add(T* r, const T* a, const T* b) {
    for (int i = 0; i < 4; ++i) r[i] = a[i] + b[i];
}
template <class T>
inline void vec2_sub(T* r, const T* a, const T* b) {
    for (int i = 0; i < 2; ++i) r[i] = a[i] - b[i];
}
template <class T>
inline void vec3_sub(T* r, const T* a, const T* b) {
    for (int i = 0; i < 3; ++i) r[i] = a[i] - b[i];
}
template <class T>
inline void quat_sub(T* r, const T* a, const T* b) {
    for (int i = 0; i < 4; ++i) r[i] = a[i] - b[i];
}
template <class T>
inline void vec3_negate(T* r, const T* a) {
    for (int i = 0; i < 3; ++i) r[i] = -a[i];
}
template <class T>
inline void vec3_scale(T* r, const T* a, T s) {
    for (int i = 0; i < 3; ++i) r[i] = a[i] * s;
}
template <class T>
inline void quat_scale(T* r, const T* a, T s) {
    for (int i = 0; i < 4; ++i) r[i] = a[i] * s;
}
template <class T>
inline void vec3_add_scaled(T* r, const T* a, const T* b, T s) {
    for (int i = 0; i < 3; ++i) r[i] = a[i] + b[i] * s;
}
template <class T>
inline void vec2_lerp(T* r, const T* a, const T* b, T t) {
    for (int i = 0; i < 2; ++i) r[i] = (1 - t) * a[i] + t * b[i];
}
template <class T>
inline void vec3_lerp(T* r, const T* a, const T* b, T t) {
    for (int i = 0; i < 3; ++i) r[i] = (1 - t) * a[i] + t * b[i];
}
template <class T>
inline void vec4_lerp(T* r, const T* a, const T* b, T t) {
    for (int i = 0; i < 4; ++i) r[i] = (1 - t) * a[i] + t * b[i];
}
template <class T>
inline void vec3_mix(T* r, const T* a, const T* b, T t) {
    for (int i = 0; i < 3; ++i) r[i] = b[i] + (a[i] - b[i]) * t;
}
template <class T>
inline void vec3_min(T* r, const T* a, const T* b) {
    for (int i = 0; i < 3; ++i) r[i] = b[i] < a[i] ? b[i] : a[i];
}
template <class T>
inline void vec3_max(T* r, const T* a, const T* b) {
    for (int i = 0; i < 3; ++i) r[i] = b[i] > a[i] ? b[i] : a[i];
}
template <class T>
inline void vec3_step(T* r, const T* edge, const T* x) {
    for (int i = 0; i < 3; ++i) r[i] = x[i] > edge[i] ? T(1) : T(0);
}

template <class T>
inline T smoothstep(T e0, T e1, T x) {
    T t = (x - e0) / (e1 - e0);
    t = t < 0 ? T(0) : (t < 1 ? t : T(1));
    return static_cast<T>(double(t) * double(t) * (3.0 - 2.0 * double(t)));
}
template <class T>
inline void vec3_smoothstep(T* r, const T* e0, const T* e1, const T* x) {
    for (int i = 0; i < 3; ++i) r[i] = smoothstep(e0[i], e1[i], x[i]);
}
template <class T>
inline void vec3_smoothpulse(T* r, const T* a, const T* b, const T* c, const T* x) {
    for (int i = 0; i < 3; ++i) {
        T up = smoothstep(a[i], b[i], x[i]), down = T(1) - smoothstep(b[i], c[i], x[i]);
        r[i] = up < down ? up : down;
    }
}

template <class T>
inline bool vec3_equal_epsilon(const T* a, const T* b, T e) {
    for (int i = 0; i < 3; ++i)
        if (!(std::fabs(b[i] - a[i]) <= e)) return false;
    return true;
}
template <class T>
inline bool vec4_equal_epsilon(const T* a, const T* b, T e) {
    for (int i = 0; i < 4; ++i)
        if (!(std::fabs(b[i] - a[i]) <= e)) return false;
    return true;
}
template <class T>
inline bool vec3_equal(const T* a, const T* b) {
    return a[0] == b[0] && a[1] == b[1] && a[2] == b[2];
}
template <class T>
inline bool vec4_equal(const T* a, const T* b) {
    return vec3_equal(a, b) && a[3] == b[3];
}
template <class T>
inline bool vec3_is_zero(const T* a) {
    return a[0] == 0 && a[1] == 0 && a[2] == 0;
}

template <class T>
inline T vec3_dot(const T* a, const T* b) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}
template <class T>
inline void vec3_cross_product(T* r, const T* a, const T* b) {
    C3_REQUIRE("vec3_cross_product", r != a && r != b, "res != a && res != b");
    r[0] = a[1] * b[2] - a[2] * b[1];
    r[1] = a[2] * b[0] - a[0] * b[2];
    r[2] = a[0] * b[1] - a[1] * b[0];
}
template <class T>
inline T vec3_triple_product(const T* a, const T* b, const T* c) {
    T bc[3];
    vec3_cross_product(bc, b, c);
    return vec3_dot(a, bc);
}
template <class T>
inline T vec2_length_squared(const T* a) {
    return a[0] * a[0] + a[1] * a[1];
}
template <class T>
inline T vec3_length_squared(const T* a) {
    return vec3_dot(a, a);
}
template <class T>
inline T vec2_length(const T* a) {
    return std::sqrt(vec2_length_squared(a));
}
template <class T>
inline T vec3_length(const T* a) {
    return std::sqrt(vec3_length_squared(a));
}
template <class T>
inline T quat_length(const T* a) {
    return std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2] + a[3] * a[3]);
}
template <class T>
inline T vec2_distance(const T* a, const T* b) {
    T d[2];
    vec2_sub(d, a, b);
    return vec2_length(d);
}
template <class T>
inline T vec3_distance(const T* a, const T* b) {
    T d[3];
    vec3_sub(d, a, b);
    return vec3_length(d);
}
// A zero vector has no direction: the result is zero rather than left unwritten.
template <class T>
inline void vec3_normalize(T* r, const T* a) {
    T len = vec3_length(a);
    if (len > 0) {
        for (int i = 0; i < 3; ++i) r[i] = a[i] / len;
    } else {
        r[0] = r[1] = r[2] = 0;
    }
}
template <class T>
inline void quat_normalize(T* r, const T* a) {
    T len = quat_length(a);
    if (len > 0)
        quat_scale(r, a, T(1) / len);
    else
        quat_copy(r, a);
}
template <class T>
inline void vec3_x_only(T* r, const T* a) {
    vec3_set(r, a[0], T(0), T(0));
}
template <class T>
inline void vec3_y_only(T* r, const T* a) {
    vec3_set(r, T(0), a[1], T(0));
}
template <class T>
inline void vec3_z_only(T* r, const T* a) {
    vec3_set(r, T(0), T(0), a[2]);
}
template <class T>
inline void vec3_xy_only(T* r, const T* a) {
    vec3_set(r, a[0], a[1], T(0));
}
template <class T>
inline void vec3_yz_only(T* r, const T* a) {
    vec3_set(r, T(0), a[1], a[2]);
}
template <class T>
inline void vec3_xz_only(T* r, const T* a) {
    vec3_set(r, a[0], T(0), a[2]);
}

template <class T>
inline void vec2_rotate(T* r, const T* a, T s) {
    T c = std::cos(s), n = std::sin(s), x = a[0], y = a[1];
    r[0] = c * x - n * y;
    r[1] = n * x + c * y;
}
template <class T>
inline void vec2_multiply(T* r, const T* m, const T* v) {
    C3_REQUIRE("vec2_multiply", r != v, "res != v");
    r[0] = m[0] * v[0] + m[1] * v[1];
    r[1] = m[2] * v[0] + m[3] * v[1];
}
template <class T>
inline void vec2_transform(T* r, const T* m, const T* v) {
    T x = m[0] * v[0] + m[1] * v[1] + m[2], y = m[3] * v[0] + m[4] * v[1] + m[5], w = m[6] * v[0] + m[7] * v[1] + m[8];
    if (w != 0 && !std::isnan(w)) x /= w, y /= w;
    r[0] = x, r[1] = y;
}
template <class T>
inline void vec3_homogenize(T* r, const T* a) {
    if (a[2] != 0 && !std::isnan(a[2]))
        vec3_set(r, a[0] / a[2], a[1] / a[2], T(1));
    else
        vec3_copy(r, a);
}
template <class T>
inline void vec3_multiply(T* r, const T* m, const T* v) {
    C3_REQUIRE("vec3_multiply", r != v, "res != v");
    for (int i = 0; i < 3; ++i) r[i] = m[i * 3] * v[0] + m[i * 3 + 1] * v[1] + m[i * 3 + 2] * v[2];
}
template <class T>
inline void vec3_transform(T* r, const T* m, const T* v) {
    T out[4];
    for (int i = 0; i < 4; ++i) out[i] = m[i * 4] * v[0] + m[i * 4 + 1] * v[1] + m[i * 4 + 2] * v[2] + m[i * 4 + 3];
    if (out[3] != 0 && !std::isnan(out[3]))
        vec3_set(r, out[0] / out[3], out[1] / out[3], out[2] / out[3]);
    else
        vec3_copy(r, out);
}
template <class T>
inline void vec3_transform_direction(T* r, const T* m, const T* v) {
    T out[3];
    for (int i = 0; i < 3; ++i) out[i] = m[i * 4] * v[0] + m[i * 4 + 1] * v[1] + m[i * 4 + 2] * v[2];
    vec3_copy(r, out);
}
template <class T>
inline void vec4_homogenize(T* r, const T* a) {
    if (a[3] != 0 && !std::isnan(a[3]))
        vec4_set(r, a[0] / a[3], a[1] / a[3], a[2] / a[3], T(1));
    else
        vec4_copy(r, a);
}
template <class T>
inline void vec4_multiply(T* r, const T* m, const T* v) {
    C3_REQUIRE("vec4_multiply", r != v, "res != v");
    for (int i = 0; i < 4; ++i)
        r[i] = m[i * 4] * v[0] + m[i * 4 + 1] * v[1] + m[i * 4 + 2] * v[2] + m[i * 4 + 3] * v[3];
}
template <class T>
inline void vec4_transpose_transform(T* r, const T* m, const T* v) {
    C3_REQUIRE("vec4_transpose_transform", r != v, "res != v");
    for (int i = 0; i < 4; ++i) r[i] = m[i] * v[0] + m[4 + i] * v[1] + m[8 + i] * v[2] + m[12 + i] * v[3];
}
template <class T>
inline void vec4_transform_vector(T* r, const T* m, const T* v) {
    T mv[4];
    vec4_multiply(mv, m, v);
    for (int i = 0; i < 3; ++i) r[i] = mv[i] - m[i * 4 + 3];
}

template <class T>
inline void mat2_rotation(T* r, T s) {
    r[0] = std::cos(s), r[1] = -std::sin(s), r[2] = std::sin(s), r[3] = std::cos(s);
}
template <class T>
inline void mat2_scale(T* r, T s1, T s2) {
    r[0] = s1, r[1] = 0, r[2] = 0, r[3] = s2;
}
template <class T>
inline void mat2_multiply(T* r, const T* a, const T* b) {
    C3_REQUIRE("mat2_multiply", a != r && b != r, "a != res && b != res");
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j) r[i * 2 + j] = a[i * 2] * b[j] + a[i * 2 + 1] * b[2 + j];
}
template <class T>
inline void mat4_multiply(T* r, const T* a, const T* b) {
    C3_REQUIRE("mat4_multiply", a != r && b != r, "a != res && b != res");
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            r[i * 4 + j] =
                a[i * 4] * b[j] + a[i * 4 + 1] * b[4 + j] + a[i * 4 + 2] * b[8 + j] + a[i * 4 + 3] * b[12 + j];
}

// Solves A x = b by Gaussian elimination with partial pivoting; false on a zero pivot.
template <class T>
bool solve4(T* x, const T* a, const T* b);
template <class T>
bool mat4_invert(T* r, const T* a) {
    C3_REQUIRE("mat4_invert", r != a, "res != src");
    for (int k = 0; k < 4; ++k) {
        T e[4] = {0, 0, 0, 0}, col[4];
        e[k] = 1;
        if (!solve4(col, a, e)) return false;
        for (int i = 0; i < 4; ++i) r[i * 4 + k] = col[i];
    }
    return true;
}
template <class T>
bool mat4_invert_transpose(T* r, const T* a) {
    C3_REQUIRE("mat4_invert_transpose", r != a, "res != src");
    T t[16];
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) t[i * 4 + j] = a[j * 4 + i];
    return mat4_invert(r, t);
}
template <class T>
inline bool vec3_transform_normal(T* r, const T* m, const T* v) {
    T it[16];
    if (!mat4_invert_transpose(it, m)) return false;
    vec3_transform_direction(r, it, v);
    return true;
}

template <class T>
inline void quat_from_axis_angle(T* r, const T* axis, T s) {
    T h = std::sin(s / 2);
    quat_set(r, std::cos(s / 2), axis[0] * h, axis[1] * h, axis[2] * h);
}
// Uses the largest of the trace and the diagonal as the pivot, so turns near
// and at half a revolution (trace <= 0) come out right rather than as no turn.
template <class T>
inline void quat_from_mat4(T* r, const T* m) {
    auto at = [m](int i, int j) { return m[i * 4 + j]; };
    T m00 = at(0, 0), m11 = at(1, 1), m22 = at(2, 2);
    T trace = m00 + m11 + m22 + at(3, 3);
    if (trace > 0) {
        T w = std::sqrt(trace) / 2;
        quat_set(r, w, (at(2, 1) - at(1, 2)) / (4 * w), (at(0, 2) - at(2, 0)) / (4 * w),
                 (at(1, 0) - at(0, 1)) / (4 * w));
    } else if (m00 >= m11 && m00 >= m22) {
        T s = std::sqrt(T(1) + m00 - m11 - m22) * 2;  // 4x
        if (s == 0) return quat_set(r, T(1), T(0), T(0), T(0));
        quat_set(r, (at(2, 1) - at(1, 2)) / s, s / 4, (at(0, 1) + at(1, 0)) / s, (at(0, 2) + at(2, 0)) / s);
    } else if (m11 >= m22) {
        T s = std::sqrt(T(1) + m11 - m00 - m22) * 2;  // 4y
        quat_set(r, (at(0, 2) - at(2, 0)) / s, (at(0, 1) + at(1, 0)) / s, s / 4, (at(1, 2) + at(2, 1)) / s);
    } else {
        T s = std::sqrt(T(1) + m22 - m00 - m11) * 2;  // 4z
        quat_set(r, (at(1, 0) - at(0, 1)) / s, (at(0, 2) + at(2, 0)) / s, (at(1, 2) + at(2, 1)) / s, s / 4);
    }
}
template <class T>
inline void quat_multiply(T* r, const T* a, const T* b) {
    T out[4] = {
        a[0] * b[0] - a[1] * b[1] - a[2] * b[2] - a[3] * b[3], a[0] * b[1] + a[1] * b[0] + a[2] * b[3] - a[3] * b[2],
        a[0] * b[2] - a[1] * b[3] + a[2] * b[0] + a[3] * b[1], a[0] * b[3] + a[1] * b[2] - a[2] * b[1] + a[3] * b[0]};
    quat_copy(r, out);
}
template <class T>
inline void quat_slerp(T* r, const T* a, const T* b, T t) {
    T start[4], end[4], sum[4], diff[4];
    quat_copy(start, a);
    quat_add(sum, a, b);
    quat_sub(diff, a, b);
    if (quat_length(diff) >= quat_length(sum))
        quat_scale(end, b, T(-1));
    else
        quat_copy(end, b);
    T c = start[0] * end[0] + start[1] * end[1] + start[2] * end[2] + start[3] * end[3];
    if (!(std::fabs(c) <= 1)) return quat_copy(r, start);
    T theta = std::acos(c), s = std::sin(theta);
    if (s == 0 || std::isnan(s)) return quat_copy(r, start);
    T wa = static_cast<T>(std::sin((1.0 - double(t)) * double(theta))) / s, wb = std::sin(t * theta) / s;
    for (int i = 0; i < 4; ++i) r[i] = wa * start[i] + wb * end[i];
}

template <class T>
inline void plane_from_normal_point(T* r, const T* n, const T* p) {
    vec4_set(r, n[0], n[1], n[2], -vec3_dot(n, p));
}
template <class T>
inline void plane_from_points(T* r, const T* p0, const T* p1, const T* p2) {
    T u[3], v[3], n[3];
    vec3_sub(u, p1, p0);
    vec3_sub(v, p2, p1);
    vec3_cross_product(n, u, v);
    vec4_set(r, n[0], n[1], n[2], -vec3_dot(n, p0));
}
template <class T>
inline void plane_multiply(T* r, const T* m, const T* p) {
    vec4_multiply(r, m, p);
}
template <class T>
inline bool plane_transform(T* r, const T* m, const T* p) {
    T it[16];
    if (!mat4_invert_transpose(it, m)) return false;
    T out[4];
    vec4_multiply(out, it, p);
    vec4_copy(r, out);
    return true;
}
template <class T>
inline void vec3_reflect(T* r, const T* a, const T* n) {
    T d = vec3_dot(a, n), out[3];
    for (int i = 0; i < 3; ++i) out[i] = a[i] - 2 * d * n[i];
    vec3_copy(r, out);
}
template <class T>
inline void vec3_refract(T* r, const T* i, const T* n, T ratio) {
    T d = vec3_dot(i, n), e = T(1) / ratio, k = T(1) - e * e * (T(1) - d * d), out[3];
    if (k < 0) return vec3_reflect(r, i, n);
    T q = d <= 0 ? std::sqrt(k) : -std::sqrt(k);
    for (int j = 0; j < 3; ++j) out[j] = e * i[j] - (e * d + q) * n[j];
    vec3_copy(r, out);
}

template <class T>
inline void rect_corner(T* r, const T* rect, int k) {
    T x = rect[0], y = rect[1], w = rect[2], h = rect[3];
    if (k <= 0)
        r[0] = x, r[1] = y;
    else if (k == 1)
        r[0] = x + w, r[1] = y;
    else if (k == 2)
        r[0] = x + w, r[1] = y + h;
    else
        r[0] = x, r[1] = y + h;
}
template <class T>
inline void rect_inset(T* r, const T* rect, T dx, T dy) {
    T out[4] = {rect[0] + dx, rect[1] + dy, rect[2] - 2 * dx, rect[3] - 2 * dy};
    vec4_copy(r, out);
}
template <class T>
inline void ray_set(T* r, const T* origin, const T* direction) {
    vec3_copy(r, origin), vec3_copy(r + 3, direction);
}
template <class T>
inline void ray_x_axis(T* r) {
    vec3_set(r, T(0), T(0), T(0)), vec3_set(r + 3, T(1), T(0), T(0));
}
template <class T>
inline void ray_y_axis(T* r) {
    vec3_set(r, T(0), T(0), T(0)), vec3_set(r + 3, T(0), T(1), T(0));
}
template <class T>
inline void ray_z_axis(T* r) {
    vec3_set(r, T(0), T(0), T(0)), vec3_set(r + 3, T(0), T(0), T(1));
}
template <class T>
inline void ray_origin(T* r, const T* ray) {
    vec3_copy(r, ray);
}
template <class T>
inline void ray_direction(T* r, const T* ray) {
    vec3_copy(r, ray + 3);
}

template <class T>
inline void project_points(T* interval, const T* axis, const T* points, int count, T lo, T hi) {
    for (int i = 0; i < count; ++i) {
        T p = vec3_dot(points + 3 * i, axis);
        lo = p < lo ? p : lo;
        hi = p > hi ? p : hi;
    }
    interval[0] = lo, interval[1] = hi;
}
template <class T>
inline void box_project(T* interval, const T* box, const T* axis) {
    project_points(interval, axis, box, 8, T(3.4028235e38), T(-3.4028235e38));
}
template <class T>
inline void segment_project(T* interval, const T* p0, const T* p1, const T* axis) {
    T a = vec3_dot(p0, axis), b = vec3_dot(p1, axis);
    interval[0] = a < b ? a : b, interval[1] = a < b ? b : a;
}
template <class T>
inline void triangle_project(T* interval, const T* p0, const T* p1, const T* p2, const T* axis) {
    segment_project(interval, p0, p1, axis);
    T c = vec3_dot(p2, axis);
    interval[0] = c < interval[0] ? c : interval[0];
    interval[1] = c > interval[1] ? c : interval[1];
}

}  // namespace mixlo::c3

namespace mixlo {

// The single- and double-precision names of every operation.
#define C3_PRECISIONS(name)                     \
    template <class... A>                       \
    inline decltype(auto) name##_f(A... a) {    \
        return ::mixlo::c3::name<float>(a...);  \
    }                                           \
    template <class... A>                       \
    inline decltype(auto) name##_d(A... a) {    \
        return ::mixlo::c3::name<double>(a...); \
    }

C3_PRECISIONS(vec2_copy)
C3_PRECISIONS(vec3_copy)
C3_PRECISIONS(vec4_copy)
C3_PRECISIONS(quat_copy)
C3_PRECISIONS(plane_copy)
C3_PRECISIONS(mat4_copy)
C3_PRECISIONS(ray_copy)
C3_PRECISIONS(vec3_set)
C3_PRECISIONS(vec4_set)
C3_PRECISIONS(quat_set)
C3_PRECISIONS(vec2_add)
C3_PRECISIONS(vec3_add)
C3_PRECISIONS(quat_add)
C3_PRECISIONS(vec2_sub)
C3_PRECISIONS(vec3_sub)
C3_PRECISIONS(quat_sub)
C3_PRECISIONS(vec3_negate)
C3_PRECISIONS(vec3_scale)
C3_PRECISIONS(quat_scale)
C3_PRECISIONS(vec3_add_scaled)
C3_PRECISIONS(vec2_lerp)
C3_PRECISIONS(vec3_lerp)
C3_PRECISIONS(vec4_lerp)
C3_PRECISIONS(vec3_mix)
C3_PRECISIONS(vec3_min)
C3_PRECISIONS(vec3_max)
C3_PRECISIONS(vec3_step)
C3_PRECISIONS(vec3_smoothstep)
C3_PRECISIONS(vec3_smoothpulse)
C3_PRECISIONS(vec3_equal_epsilon)
C3_PRECISIONS(vec4_equal_epsilon)
C3_PRECISIONS(vec3_equal)
C3_PRECISIONS(vec4_equal)
C3_PRECISIONS(vec3_is_zero)
C3_PRECISIONS(vec3_dot)
C3_PRECISIONS(vec3_cross_product)
C3_PRECISIONS(vec3_triple_product)
C3_PRECISIONS(vec2_length_squared)
C3_PRECISIONS(vec3_length_squared)
C3_PRECISIONS(vec2_length)
C3_PRECISIONS(vec3_length)
C3_PRECISIONS(quat_length)
C3_PRECISIONS(vec2_distance)
C3_PRECISIONS(vec3_distance)
C3_PRECISIONS(vec3_normalize)
C3_PRECISIONS(quat_normalize)
C3_PRECISIONS(vec3_x_only)
C3_PRECISIONS(vec3_y_only)
C3_PRECISIONS(vec3_z_only)
C3_PRECISIONS(vec3_xy_only)
C3_PRECISIONS(vec3_yz_only)
C3_PRECISIONS(vec3_xz_only)
C3_PRECISIONS(vec2_rotate)
C3_PRECISIONS(vec2_multiply)
C3_PRECISIONS(vec2_transform)
C3_PRECISIONS(vec3_homogenize)
C3_PRECISIONS(vec3_multiply)
C3_PRECISIONS(vec3_transform)
C3_PRECISIONS(vec3_transform_direction)
C3_PRECISIONS(vec3_transform_normal)
C3_PRECISIONS(vec4_homogenize)
C3_PRECISIONS(vec4_multiply)
C3_PRECISIONS(vec4_transpose_transform)
C3_PRECISIONS(vec4_transform_vector)
C3_PRECISIONS(mat2_rotation)
C3_PRECISIONS(mat2_scale)
C3_PRECISIONS(mat2_multiply)
C3_PRECISIONS(mat4_multiply)
C3_PRECISIONS(mat4_invert)
C3_PRECISIONS(mat4_invert_transpose)
C3_PRECISIONS(quat_from_axis_angle)
C3_PRECISIONS(quat_from_mat4)
C3_PRECISIONS(quat_multiply)
C3_PRECISIONS(quat_slerp)
C3_PRECISIONS(plane_from_normal_point)
C3_PRECISIONS(plane_from_points)
C3_PRECISIONS(plane_multiply)
C3_PRECISIONS(plane_transform)
C3_PRECISIONS(vec3_reflect)
C3_PRECISIONS(vec3_refract)
C3_PRECISIONS(rect_corner)
C3_PRECISIONS(rect_inset)
C3_PRECISIONS(ray_set)
C3_PRECISIONS(ray_x_axis)
C3_PRECISIONS(ray_y_axis)
C3_PRECISIONS(ray_z_axis)
C3_PRECISIONS(ray_origin)
C3_PRECISIONS(ray_direction)
C3_PRECISIONS(box_project)
C3_PRECISIONS(segment_project)
C3_PRECISIONS(triangle_project)

#undef C3_PRECISIONS

// Single precision from double, component by component.
inline void vec3_from_d_f(float* r, const double* a) {
    for (int i = 0; i < 3; ++i) r[i] = static_cast<float>(a[i]);
}
inline void mat4_from_d_f(float* r, const double* a) {
    for (int i = 0; i < 16; ++i) r[i] = static_cast<float>(a[i]);
}
inline void box_from_d_f(float* r, const double* a) {
    for (int i = 0; i < 24; ++i) r[i] = static_cast<float>(a[i]);
}

}  // namespace mixlo
