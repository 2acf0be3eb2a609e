// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>
#include <random>

#include "External/QOGLKit/C3Math.h"

namespace mixlo {
namespace {

constexpr double kPi = std::numbers::pi;

// A rotation by `angle` about z as a row-major mat4.
template <class T>
void rotationZ(T* m, double angle) {
    T c = T(std::cos(angle)), s = T(std::sin(angle));
    const T r[16] = {c, -s, 0, 0, s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    for (int i = 0; i < 16; ++i) m[i] = r[i];
}

TEST(C3MathTest, EdgeCases) {
    double v[2] = {1, 0}, r2[2], m2[4];
    vec2_rotate_d(r2, v, kPi / 2);
    EXPECT_NEAR(r2[0], 0, 1e-15);
    EXPECT_NEAR(r2[1], 1, 1e-15);
    mat2_rotation_d(m2, kPi / 2);
    double r2b[2];
    vec2_multiply_d(r2b, m2, v);
    EXPECT_NEAR(r2b[0], r2[0], 1e-15);
    EXPECT_NEAR(r2b[1], r2[1], 1e-15);

    float x[3] = {1, 0, 0}, y[3] = {0, 1, 0}, z[3];
    vec3_cross_product_f(z, x, y);
    EXPECT_TRUE(vec3_equal_f(z, std::array<float, 3>{0, 0, 1}.data()));

    const double p[3] = {2, 4, 6};
    double out[3];
    double zeroLast[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0};
    vec3_transform_d(out, zeroLast, p);
    EXPECT_TRUE(vec3_equal_d(out, p)) << "w' = 0: undivided";
    double twoLast[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 2};
    vec3_transform_d(out, twoLast, p);
    EXPECT_TRUE(vec3_equal_d(out, std::array<double, 3>{1, 2, 3}.data()));

    double zeroRow[16] = {1, 2, 3, 4, 0, 0, 0, 0, 5, 6, 7, 8, 1, 0, 0, 1}, inv[16];
    EXPECT_FALSE(mat4_invert_d(inv, zeroRow));
    double identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    ASSERT_TRUE(mat4_invert_d(inv, identity));
    for (int i = 0; i < 16; ++i) EXPECT_EQ(inv[i], identity[i]);
    double diagonal[16] = {2, 0, 0, 0, 0, 4, 0, 0, 0, 0, 8, 0, 0, 0, 0, 1};
    ASSERT_TRUE(mat4_invert_d(inv, diagonal));
    const std::array<double, 4> halves{0.5, 0.25, 0.125, 1};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(inv[i * 5], halves[i]);

    double q[4];
    quat_from_mat4_d(q, identity);
    EXPECT_TRUE(vec4_equal_d(q, std::array<double, 4>{1, 0, 0, 0}.data()));

    double a[4] = {0.5, 0.5, 0.5, 0.5}, minusA[4] = {-0.5, -0.5, -0.5, -0.5};
    quat_slerp_d(q, a, a, 0.3);
    EXPECT_TRUE(vec4_equal_d(q, a));
    quat_slerp_d(q, a, minusA, 0.7);
    EXPECT_TRUE(vec4_equal_d(q, a)) << "q and -q are one turn";

    double zero4[4] = {0, 0, 0, 0};
    quat_normalize_d(q, zero4);
    EXPECT_TRUE(vec4_equal_d(q, zero4));

    double edge[3] = {1, 1, 1}, value[3] = {1, 2, 0}, step[3];
    vec3_step_d(step, edge, value);
    EXPECT_TRUE(vec3_equal_d(step, std::array<double, 3>{0, 1, 0}.data())) << "equal to the edge gives 0";

    double e1[3] = {0, 0, 0}, e2[3] = {0.25, 0, 0};
    EXPECT_TRUE(vec3_equal_epsilon_d(e1, e2, 0.25)) << "exactly epsilon apart";
    EXPECT_FALSE(vec3_equal_epsilon_d(e1, e2, 0.2));

    double rect[4] = {1, 2, 10, 20}, corner[2];
    const double corners[][2] = {{1, 2}, {11, 2}, {11, 22}, {1, 22}, {1, 22}};
    for (int k = 0; k < 5; ++k) {
        rect_corner_d(corner, rect, k);
        EXPECT_EQ(corner[0], corners[k][0]) << k;
        EXPECT_EQ(corner[1], corners[k][1]) << k;
    }
    rect_corner_d(corner, rect, -1);
    EXPECT_EQ(corner[0], 1);

    double incident[3] = {0, -1, 0}, normal[3] = {0, 1, 0}, refracted[3];
    vec3_refract_d(refracted, incident, normal, 1.0);
    EXPECT_TRUE(vec3_equal_d(refracted, incident));

    float smooth[3], lo[3] = {0, 0, 0}, hi[3] = {1, 1, 1}, xs[3] = {-1, 0.5f, 2};
    vec3_smoothstep_f(smooth, lo, hi, xs);
    EXPECT_TRUE(vec3_equal_f(smooth, std::array<float, 3>{0, 0.5f, 1}.data()));
}

// Mended: a zero vector used to leave the result unwritten (whatever was there stayed).
TEST(C3MathTest, NormalizingAZeroVectorGivesZero) {
    double zero[3] = {0, 0, 0}, r[3] = {7, 8, 9};
    vec3_normalize_d(r, zero);
    EXPECT_TRUE(vec3_is_zero_d(r));
    float zf[3] = {0, 0, 0}, rf[3] = {7, 8, 9};
    vec3_normalize_f(rf, zf);
    EXPECT_TRUE(vec3_is_zero_f(rf));
    double v[3] = {3, 0, 4};
    vec3_normalize_d(r, v);
    EXPECT_TRUE(vec3_equal_d(r, std::array<double, 3>{0.6, 0, 0.8}.data()));
}

// Mended: a trace <= 0 (turns of half a revolution and near it) used to give no turn at all.
TEST(C3MathTest, QuaternionOfLargeTurnsIsTheTurn) {
    struct Case {
        double angle;
        double w, z;
    };
    for (auto c : {Case{kPi, 0, 1}, Case{-kPi, 0, 1}, Case{0.9 * kPi, std::cos(0.45 * kPi), std::sin(0.45 * kPi)},
                   Case{kPi / 3, std::cos(kPi / 6), std::sin(kPi / 6)}}) {
        SCOPED_TRACE(c.angle);
        double m[16], q[4];
        rotationZ(m, c.angle);
        quat_from_mat4_d(q, m);
        // q and -q are the same turn: compare with the largest component positive.
        int largest = 0;
        for (int i = 1; i < 4; ++i) largest = std::fabs(q[i]) > std::fabs(q[largest]) ? i : largest;
        double sign = q[largest] < 0 ? -1 : 1;
        EXPECT_NEAR(sign * q[0], c.w, 1e-12);
        EXPECT_NEAR(sign * q[1], 0, 1e-12);
        EXPECT_NEAR(sign * q[2], 0, 1e-12);
        EXPECT_NEAR(sign * q[3], c.z, 1e-12);
    }
    // About x and y too: the other diagonal pivots.
    const double aboutX[16] = {1, 0, 0, 0, 0, -1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1};
    const double aboutY[16] = {-1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1};
    double q[4];
    quat_from_mat4_d(q, aboutX);
    EXPECT_TRUE(vec4_equal_epsilon_d(q, std::array<double, 4>{0, 1, 0, 0}.data(), 1e-12));
    quat_from_mat4_d(q, aboutY);
    EXPECT_TRUE(vec4_equal_epsilon_d(q, std::array<double, 4>{0, 0, 1, 0}.data(), 1e-12));
}

template <class T>
void checkRandomInverses(double tolerance) {
    std::mt19937 rng(42);
    std::uniform_real_distribution<double> dist(-2, 2);
    int checked = 0;
    for (int n = 0; n < 500; ++n) {
        T m[16], inv[16], prod[16];
        for (auto& e : m) e = T(dist(rng));
        for (int i = 0; i < 4; ++i) m[i * 5] += T(4);  // keep them well conditioned
        ASSERT_TRUE(c3::mat4_invert(inv, m));
        c3::mat4_multiply(prod, m, inv);
        for (int i = 0; i < 16; ++i) ASSERT_NEAR(prod[i], i % 5 == 0 ? 1 : 0, tolerance) << n << ", " << i;
        ++checked;
    }
    EXPECT_EQ(checked, 500);
}

TEST(C3MathTest, RandomInvertibleMatricesTimesTheirInverseAreIdentity) {
    checkRandomInverses<float>(1e-5);
    checkRandomInverses<double>(1e-12);
}

TEST(C3MathDeathTest, AliasedResultStopsTheProgram) {
    float a[3] = {1, 0, 0}, b[3] = {0, 1, 0};
    EXPECT_DEATH(vec3_cross_product_f(a, a, b), "res != a && res != b");
    double m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    EXPECT_DEATH(mat4_invert_d(m, m), "res != src");
    EXPECT_DEATH(mat4_multiply_d(m, m, m), "a != res && b != res");
    double v[4] = {1, 2, 3, 4};
    EXPECT_DEATH(vec4_multiply_d(v, m, v), "res != v");
}

}  // namespace
}  // namespace mixlo
