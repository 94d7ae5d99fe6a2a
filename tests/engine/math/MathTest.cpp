/*
 * Checks the math library against values worked out by hand: rotations, vectors, rounding,
 * matrices, curves, gradients, random numbers, noise and simple geometry. Tests share no state of
 * their own, apart from the library's global random generator, which is reseeded before use. Float
 * results are mostly compared with a tolerance, while exact comparison is kept for results that
 * must come out the same, such as guarded conversions and replayed seeds. Many cases pin down edge
 * behaviour, such as zero vectors, NaN, singular matrices and empty curves.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/math/AnimationCurve.h"
#include "engine/math/Bounds.h"
#include "engine/math/Color.h"
#include "engine/math/Gradient.h"
#include "engine/math/Mathf.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Perlin.h"
#include "engine/math/Plane.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Random.h"
#include "engine/math/VectorInt.h"

using namespace engine;

namespace {
// The tolerance is absolute and applies to each component. The checks do not stop the test, so a
// bad vector reports all its wrong axes at once; results in degrees pass a wider eps.
void expectNear(Vector3 a, Vector3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps) << "x";
    EXPECT_NEAR(a.y, b.y, eps) << "y";
    EXPECT_NEAR(a.z, b.z, eps) << "z";
}
}  // namespace

TEST(QuaternionTest, RotationsOfTheLeftHandedFrame) {
    struct Case {
        Vector3 euler;
        Vector3 in;
        Vector3 out;
    };
    const Case cases[] = {
        {{90, 0, 0}, Vector3::forward(), {0, -1, 0}},  // pitch +90: forward turns down
        {{0, 90, 0}, Vector3::forward(), {1, 0, 0}},   // yaw +90: forward turns right
        {{0, 0, 90}, Vector3::right(), {0, 1, 0}},     // roll +90: right turns up
        {{0, 180, 0}, Vector3::right(), {-1, 0, 0}},
        {{90, 90, 0}, Vector3::forward(), {0, -1, 0}},  // Z, then X, then Y
        {{0, 90, 90}, Vector3::right(), {0, 1, 0}},
    };
    // The two-angle cases fix the order. For {90, 90, 0}, pitch sends forward down and yaw then
    // leaves it there, giving (0, -1, 0). With yaw first, forward would turn right and pitch would
    // leave it at (1, 0, 0).
    for (const auto& c : cases) expectNear(Quaternion::euler(c.euler) * c.in, c.out);
}

TEST(QuaternionTest, EulerRoundTrip) {
    const Vector3 cases[] = {{10, 20, 30}, {0, 359, 0}, {80, 200, 10}, {300, 45, 170}, {0, 0, 0}, {89, 10, 0}};
    for (Vector3 e : cases) {
        Quaternion q = Quaternion::euler(e);
        Quaternion back = Quaternion::euler(q.eulerAngles());
        // Different angle triples can describe one rotation, so the rotations are compared, not
        // the angles.
        EXPECT_NEAR(Quaternion::angle(q, back), 0.0f, 0.05f) << e.x << "," << e.y << "," << e.z;
        Vector3 r = q.eulerAngles();
        for (int i = 0; i < 3; ++i) {
            // Angles must come back in 0 to 360 with 360 left out. A yaw of 359 may not return as
            // -1.
            EXPECT_GE(r[i], 0.0f);
            EXPECT_LT(r[i], 360.0f);
        }
    }
    expectNear(Quaternion::euler(10, 20, 30).eulerAngles(), {10, 20, 30}, 1e-3f);
    // Gimbal lock still gives a rotation that does the same.
    Quaternion lock = Quaternion::euler(90, 30, 20);
    // At pitch 90, yaw and roll turn about the same line and only their difference counts: (90,
    // 30, 20) is the same rotation as (90, 10, 0). The original angles cannot be recovered, so
    // only the resulting rotation is compared.
    EXPECT_NEAR(Quaternion::angle(lock, Quaternion::euler(lock.eulerAngles())), 0.0f, 0.1f);
}

TEST(QuaternionTest, LookRotationAndFromTo) {
    Quaternion q = Quaternion::lookRotation({1, 0, 0});
    expectNear(q * Vector3::forward(), {1, 0, 0});
    expectNear(q * Vector3::up(), {0, 1, 0});
    expectNear(q.eulerAngles(), {0, 90, 0}, 1e-3f);
    // Looking straight down is parallel to the usual up axis, so the caller passes another up
    // vector to fix the roll.
    Quaternion down = Quaternion::lookRotation({0, -1, 0}, {0, 0, 1});
    expectNear(down * Vector3::forward(), {0, -1, 0});
    expectNear(down * Vector3::up(), {0, 0, 1});
    // Up parallel to forward still looks the right way.
    expectNear(Quaternion::lookRotation({0, 1, 0}) * Vector3::forward(), {0, 1, 0});
    // A zero direction has nothing to look at and gives the identity rotation.
    EXPECT_TRUE(Quaternion::lookRotation(Vector3::zero()) == Quaternion::identity());
    expectNear(Quaternion::fromToRotation({1, 0, 0}, {0, 0, 1}) * Vector3(1, 0, 0), {0, 0, 1});
    // Opposite vectors have a zero cross product, so it yields no axis and any perpendicular one
    // will do. The test therefore checks only where the vector ends up.
    expectNear(Quaternion::fromToRotation({1, 0, 0}, {-1, 0, 0}) * Vector3(1, 0, 0), {-1, 0, 0});
    Quaternion half = Quaternion::slerp(Quaternion::identity(), Quaternion::euler(0, 90, 0), 0.5f);
    EXPECT_NEAR(Quaternion::angle(half, Quaternion::euler(0, 45, 0)), 0.0f, 1e-2f);
    EXPECT_NEAR(Quaternion::angle(Quaternion::identity(), Quaternion::euler(0, 90, 0)), 90.0f, 1e-2f);
    // The turn is limited to 30 of the 90 degrees, so it stops at 30.
    Quaternion towards = Quaternion::rotateTowards(Quaternion::identity(), Quaternion::euler(0, 90, 0), 30);
    EXPECT_NEAR(Quaternion::angle(Quaternion::identity(), towards), 30.0f, 1e-2f);
}

TEST(VectorTest, AnglesProjectionAndDamping) {
    EXPECT_NEAR(Vector3::angle({1, 0, 0}, {0, 0, 1}), 90.0f, 1e-4f);
    // The sign follows the given axis. Forward to right about up is positive, in agreement with
    // yaw +90 above.
    EXPECT_NEAR(Vector3::signedAngle(Vector3::forward(), Vector3::right(), Vector3::up()), 90.0f, 1e-4f);
    EXPECT_NEAR(Vector3::signedAngle(Vector3::forward(), Vector3::left(), Vector3::up()), -90.0f, 1e-4f);
    // A zero vector has no direction; the angle is defined as 0 so that no NaN gets out.
    EXPECT_EQ(Vector3::angle(Vector3::zero(), Vector3::up()), 0.0f);
    expectNear(Vector3::cross(Vector3::forward(), Vector3::right()), Vector3::up());
    expectNear(Vector3::projectOnPlane({1, 1, 0}, Vector3::up()), {1, 0, 0});
    // A vector this short becomes zero instead of being scaled up to unit length.
    EXPECT_EQ(Vector3(0, 0, 1e-7f).normalized(), Vector3::zero());
    Vector3 vel;
    Vector3 p;
    // The velocity is carried from call to call through the reference, so it must outlive the loop
    // body. 200 steps of 0.02 make 4 seconds, more than 13 times the smoothing time of 0.3.
    for (int i = 0; i < 200; ++i) p = Vector3::smoothDamp(p, {10, 0, 0}, vel, 0.3f, 0.02f);
    expectNear(p, {10, 0, 0}, 1e-2f);
    float v = 0;
    float x = 0;
    for (int i = 0; i < 200; ++i) x = Mathf::smoothDamp(x, 5.0f, v, 0.2f, 0.02f);
    EXPECT_NEAR(x, 5.0f, 1e-3f);
}

TEST(MathfTest, RoundingAndGuardedConversions) {
    struct Case {
        float in;
        int out;
    };
    // Ties go to the even neighbour: both 1.5 and 2.5 give 2. Rounding halves away from zero would
    // give 3 for 2.5 and fail.
    const Case halfEven[] = {{0.5f, 0}, {1.5f, 2}, {2.5f, 2}, {-0.5f, 0}, {-1.5f, -2}, {-2.5f, -2}, {2.4f, 2}, {2.6f, 3}};
    for (auto c : halfEven) EXPECT_EQ(Mathf::roundToInt(c.in), c.out) << c.in;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Converting NaN or an out-of-range float to int is undefined in C++, so these functions must
    // catch such input first. NaN becomes 0; infinities and values like 3e9 are held at the int
    // limits.
    EXPECT_EQ(Mathf::roundToInt(nan), 0);
    EXPECT_EQ(Mathf::floorToInt(nan), 0);
    EXPECT_EQ(Mathf::ceilToInt(inf), std::numeric_limits<int>::max());
    EXPECT_EQ(Mathf::floorToInt(-inf), std::numeric_limits<int>::min());
    EXPECT_EQ(Mathf::roundToInt(3e9f), std::numeric_limits<int>::max());
    EXPECT_EQ(Mathf::floorToInt(-1.5f), -2);
    EXPECT_EQ(Mathf::ceilToInt(-1.5f), -1);
    EXPECT_FLOAT_EQ(Mathf::round(2.5f), 2.0f);
}

TEST(MathfTest, AnglesAndInterpolation) {
    // The difference takes the short way round with its sign: 350 to 10 is +20 through 360, not
    // -340.
    EXPECT_FLOAT_EQ(Mathf::deltaAngle(350, 10), 20);
    EXPECT_FLOAT_EQ(Mathf::deltaAngle(10, 350), -20);
    EXPECT_FLOAT_EQ(Mathf::repeat(370, 360), 10);
    EXPECT_FLOAT_EQ(Mathf::repeat(-10, 360), 350);
    // The value climbs to 2 and comes back, so 3 lands on 1.
    EXPECT_FLOAT_EQ(Mathf::pingPong(3, 2), 1);
    EXPECT_FLOAT_EQ(Mathf::inverseLerp(10, 20, 15), 0.5f);
    // Equal ends would divide by zero; the result is set to 0.
    EXPECT_FLOAT_EQ(Mathf::inverseLerp(10, 10, 15), 0.0f);
    EXPECT_FLOAT_EQ(Mathf::moveTowards(0, 10, 3), 3);
    EXPECT_FLOAT_EQ(Mathf::moveTowards(9, 10, 3), 10);
    // The short way from 350 to 10 is +20, and half of it gives 360. The result is not wrapped
    // back to 0.
    EXPECT_FLOAT_EQ(Mathf::lerpAngle(350, 10, 0.5f), 360);
    EXPECT_FLOAT_EQ(Mathf::sign(0.0f), 1.0f);
    // The factor is clamped, so 2 gives the end value and not 20.
    EXPECT_FLOAT_EQ(Mathf::lerp(0, 10, 2), 10);
}

TEST(MatrixTest, InverseProjectionAndTRS) {
    // Unequal scales matter here: rotation() must divide them out before it reads the angles, and
    // lossyScale() must return each on its own axis.
    Matrix4x4 m = Matrix4x4::TRS({1, 2, 3}, Quaternion::euler(10, 50, 20), {2, 3, 4});
    Matrix4x4 id = m * m.inverse();
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_NEAR(id(r, c), r == c ? 1.0f : 0.0f, 1e-5f);
    EXPECT_NEAR(Quaternion::angle(m.rotation(), Quaternion::euler(10, 50, 20)), 0.0f, 0.05f);
    expectNear(m.lossyScale(), {2, 3, 4});
    // The origin is unaffected by scale and rotation, so only the translation remains.
    expectNear(m.multiplyPoint3x4({0, 0, 0}), {1, 2, 3});
    EXPECT_EQ(Matrix4x4::scale({0, 1, 1}).inverse(), Matrix4x4::zero()) << "singular gives zero";
    // Perspective maps the near and far planes (view looks down -Z) to -1 and 1.
    Matrix4x4 p = Matrix4x4::perspective(60, 16.0f / 9.0f, 0.3f, 1000);
    // The -1 to 1 range holds only after division by w, which multiplyPoint has to do.
    EXPECT_NEAR(p.multiplyPoint({0, 0, -0.3f}).z, -1.0f, 1e-4f);
    EXPECT_NEAR(p.multiplyPoint({0, 0, -1000}).z, 1.0f, 1e-4f);
    Matrix4x4 o = Matrix4x4::ortho(-2, 2, -1, 1, 0.1f, 100);
    expectNear(o.multiplyPoint({2, 1, -0.1f}), {1, 1, -1});
    // Rotation has determinant 1 and translation adds nothing, so 2 * 3 * 4 = 24 remains.
    EXPECT_NEAR(m.determinant(), 24.0f, 1e-3f);
}

TEST(CurveTest, HermiteStepsAndWrapping) {
    AnimationCurve lin = AnimationCurve::linear(0, 0, 2, 10);
    EXPECT_FLOAT_EQ(lin.evaluate(1), 5);
    EXPECT_FLOAT_EQ(lin.evaluate(-1), 0) << "clamped before the first key";
    EXPECT_FLOAT_EQ(lin.evaluate(5), 10);
    // Flat tangents ease in and out: the midpoint of 0..1 over 0..1 is 0.5, a quarter is below 0.25.
    AnimationCurve ease{Keyframe(0, 0, 0, 0), Keyframe(1, 1, 0, 0)};
    EXPECT_FLOAT_EQ(ease.evaluate(0.5f), 0.5f);
    // With flat tangents the Hermite curve is 3t² - 2t³, which at 0.25 gives 0.15625.
    EXPECT_LT(ease.evaluate(0.25f), 0.25f);
    // An infinite tangent turns the segment into a step: the left value 1 holds until the next key
    // is reached.
    AnimationCurve step{Keyframe(0, 1, 0, INFINITY), Keyframe(1, 3, INFINITY, 0)};
    EXPECT_FLOAT_EQ(step.evaluate(0.9f), 1);
    AnimationCurve loop = AnimationCurve::linear(0, 0, 1, 1);
    loop.postWrapMode = WrapMode::Loop;
    // Time 1.25 is a quarter into the second pass. With the default mode the curve would hold its
    // last value, 1.
    EXPECT_NEAR(loop.evaluate(1.25f), 0.25f, 1e-5f);
    EXPECT_EQ(AnimationCurve().evaluate(3), 0.0f);
    AnimationCurve k;
    // addKey returns the index where the key landed, or -1 if that time is taken. Adding time 0
    // after time 1 therefore returns 0 and moves the older key up.
    EXPECT_EQ(k.addKey(1, 2), 0);
    EXPECT_EQ(k.addKey(0, 1), 0) << "inserted in time order";
    EXPECT_EQ(k.addKey(1, 5), -1) << "one key per time";
    // NaN compares false with every time, so it needs an answer of its own: the first key's value,
    // here 1.
    EXPECT_FLOAT_EQ(k.evaluate(std::nanf("")), 1);
}

TEST(GradientTest, BlendsKeys) {
    Gradient g;
    // Colour and alpha have separate key lists. Alpha falls from 1 to 0 while the colour rises
    // from black to white, so both are 0.5 in the middle.
    g.setKeys({{Color::black(), 0}, {Color::white(), 1}}, {{1, 0}, {0, 1}});
    Color mid = g.evaluate(0.5f);
    EXPECT_NEAR(mid.r, 0.5f, 1e-5f);
    EXPECT_NEAR(mid.a, 0.5f, 1e-5f);
    g.mode = GradientMode::Fixed;
    // Fixed mode does not blend. Between two keys it takes the colour of the later one, here
    // white.
    EXPECT_NEAR(g.evaluate(0.5f).r, 1.0f, 1e-5f);
}

TEST(RandomTest, SeededRangesAndBounds) {
    Random::State a(42), b(42);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(a.nextUInt(), b.nextUInt());
    Random::State r(7);
    bool sawTop = false;
    // Enough draws that a missing top value or a range slip would show. The float ranges include
    // their upper end, unlike the int range.
    for (int i = 0; i < 20000; ++i) {
        int v = r.range(0, 3);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 3) << "the top of an int range is exclusive";
        float f = r.value();
        ASSERT_GE(f, 0.0f);
        ASSERT_LE(f, 1.0f);
        float g = r.range(2.0f, 4.0f);
        ASSERT_GE(g, 2.0f);
        ASSERT_LE(g, 4.0f);
        if (v == 2) sawTop = true;
    }
    EXPECT_TRUE(sawTop);
    // An empty int range returns its start.
    EXPECT_EQ(r.range(5, 5), 5);
    // With reversed ends the first is still included and the second still left out, so range(5, 2)
    // gives 3, 4 or 5.
    int rev = r.range(5, 2);
    EXPECT_GT(rev, 2);
    EXPECT_LE(rev, 5);
    EXPECT_NEAR(r.onUnitSphere().magnitude(), 1.0f, 1e-4f);
    // The static functions share one generator. Setting the same seed again must replay the first
    // value exactly.
    Random::initState(99);
    float first = Random::value();
    Random::initState(99);
    EXPECT_EQ(Random::value(), first);
}

TEST(PerlinTest, ContinuousAndInRange) {
    float prev = Perlin::noise(0.0f, 0.3f);
    // The extremes start swapped so that the first sample replaces both.
    float mn = 1, mx = 0;
    for (int i = 1; i < 5000; ++i) {
        float x = i * 0.01f;
        float v = Perlin::noise(x, 0.3f + x * 0.5f);
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
        // Samples lie 0.01 apart in x and 0.005 in y, so smooth noise can change only a little; a
        // break at a cell edge would exceed the limit.
        EXPECT_LT(std::fabs(v - prev), 0.05f) << "no jumps between close points";
        prev = v;
        mn = std::min(mn, v);
        mx = std::max(mx, v);
    }
    // The samples must also spread out. A constant 0.5 would pass the range and smoothness checks
    // above.
    EXPECT_LT(mn, 0.35f);
    EXPECT_GT(mx, 0.65f);
    // The pattern repeats every 256 units.
    EXPECT_FLOAT_EQ(Perlin::noise(3.7f, 1.2f), Perlin::noise(3.7f + 256, 1.2f));
    EXPECT_FLOAT_EQ(Perlin::noise(NAN, 1), 0.5f);
    EXPECT_GE(Perlin::noise(-1e9f, 1e9f), 0.0f);
}

TEST(GeometryTest, BoundsRaysPlanesAndCellKeys) {
    // The second argument is the full size, so the box spans -1 to 1. A ray from x = -5 meets it
    // after 4 units, and one that starts inside reports 0.
    Bounds b({0, 0, 0}, {2, 2, 2});
    float d = 0;
    EXPECT_TRUE(b.intersectRay(Ray({-5, 0, 0}, {1, 0, 0}), d));
    EXPECT_NEAR(d, 4.0f, 1e-5f);
    EXPECT_FALSE(b.intersectRay(Ray({-5, 3, 0}, {1, 0, 0}), d));
    EXPECT_TRUE(b.intersectRay(Ray({0, 0, 0}, {0, 1, 0}), d));
    EXPECT_EQ(d, 0.0f);
    b.encapsulate(Vector3(5, 0, 0));
    expectNear(b.max(), {5, 1, 1});
    Bounds t = Bounds({0, 0, 0}, {2, 2, 2}).transformed(Matrix4x4::TRS({1, 0, 0}, Quaternion::euler(0, 45, 0), Vector3::one()));
    // The box around a turned box has to grow. At 45 degrees its half width is cos 45 + sin 45 =
    // √2.
    EXPECT_NEAR(t.extents.x, std::sqrt(2.0f), 1e-4f);
    Plane ground(Vector3::up(), Vector3::zero());
    float enter = 0;
    EXPECT_TRUE(ground.raycast(Ray({0, 10, 0}, {0, -1, 0}), enter));
    EXPECT_NEAR(enter, 10.0f, 1e-5f);
    // The key is y * 100000 + z * 100 + x, here 200301.
    EXPECT_EQ(VectorInt(1, 2, 3).hashCode(), 2 * 100000 + 3 * 100 + 1);
    EXPECT_EQ(VectorInt(1, 2, 3), VectorInt(1, 2, 3));
    float h, s, v;
    Color::RGBToHSV(Color(1, 0, 0), h, s, v);
    EXPECT_FLOAT_EQ(h, 0);
    EXPECT_FLOAT_EQ(s, 1);
    Color c = Color::HSVToRGB(1.0f / 3.0f, 1, 1);
    EXPECT_NEAR(c.g, 1.0f, 1e-5f);
    EXPECT_NEAR(c.r, 0.0f, 1e-5f);
    // Packing rounds 0.5 to a byte step, so the float colours may differ. Packed values are
    // compared instead, as these must survive the round trip.
    EXPECT_EQ(Color::fromRGBA32(Color(1, 0.5f, 0, 1).toRGBA32()).toRGBA32(), Color(1, 0.5f, 0, 1).toRGBA32());
}
