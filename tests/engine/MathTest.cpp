/*
 * Pins down the conventions of the math types: degrees for angles, a left-handed Y-up space, and
 * Euler angles applied as roll, pitch, then yaw. Rotations are mostly compared by the angle
 * between them or by where they send a vector, because different numbers can describe the same
 * turn. One test is stricter and compares raw bits against reference formulas written out here.
 * The rest check edge results such as clamped factors, zero-length vectors, malformed colours and
 * a matrix that has no inverse.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>

#include "engine/math/Color.hpp"
#include "engine/math/Mathf.hpp"
#include "engine/math/Matrix4x4.hpp"
#include "engine/math/Quat.hpp"
#include "engine/math/Vec3.hpp"

namespace fr {
namespace {

void ExpectVecNear(Vec3 a, Vec3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps) << "x";
    EXPECT_NEAR(a.y, b.y, eps) << "y";
    EXPECT_NEAR(a.z, b.z, eps) << "z";
}

// A quaternion and its negation are the same rotation, so comparing components could fail on equal
// turns. The limit is a hundredth of a degree.
void ExpectSameRotation(const Quat& a, const Quat& b) {
    EXPECT_LT(Quat::Angle(a, b), 0.01f) << "angle " << Quat::Angle(a, b);
}

// Angles compared on the dial: 360 and 0 are the same reading.
void ExpectAngleNear(float a, float b, float eps = 1e-3f) {
    EXPECT_NEAR(Mathf::DeltaAngle(a, b), 0.0f, eps);
}

}  // namespace

TEST(Math, EulerRoundTripsWithinRangeAndReadsBackInZeroTo360) {
    // Pitch stays strictly between -90 and 90, where the Euler spelling is unique up to full
    // turns. Inputs may lie outside the output range: -30 has to read back as 330, and 720 as 0.
    const Vec3 table[] = {{0, 0, 0},     {10, 20, 30},   {-30, 45, 0},    {89, 0, 0},     {0, 180, 0},
                          {45, -90, 15}, {0, 0, 359.5f}, {-80, 300, 200}, {30, 720, -45}, {1, 2, 3}};
    for (const Vec3 e : table) {
        SCOPED_TRACE(testing::Message() << e.x << "," << e.y << "," << e.z);
        const Vec3 back = Quat::FromEuler(e).ToEuler();
        for (float c : {back.x, back.y, back.z}) {
            EXPECT_GE(c, 0.0f);
            // The upper bound is exclusive, so a tiny negative angle that rounds up to 360 would
            // fail here.
            EXPECT_LT(c, 360.0f);
        }
        ExpectAngleNear(back.x, e.x);
        ExpectAngleNear(back.y, e.y);
        ExpectAngleNear(back.z, e.z);
    }
}

TEST(Math, EulerOutsideTheUniqueRangeStillGivesTheSameRotation) {
    // Pitch past 90 and straight up/down have other Euler spellings; the rotation must survive.
    const Vec3 table[] = {{90, 30, 0}, {-90, 10, 20}, {120, 40, 10}, {200, 0, 0}, {270, 15, 75}};
    for (const Vec3 e : table) {
        SCOPED_TRACE(testing::Message() << e.x << "," << e.y << "," << e.z);
        const Quat q = Quat::FromEuler(e);
        ExpectSameRotation(Quat::FromEuler(q.ToEuler()), q);
    }
}

TEST(Math, EulerAppliesZThenXThenY) {
    // The rightmost factor acts first, so this reads as roll 70, then pitch 25, then yaw 40.
    const Quat composed =
        Quat::AngleAxis(40, Vec3::up) * Quat::AngleAxis(25, Vec3::right) * Quat::AngleAxis(70, Vec3::forward);
    ExpectSameRotation(Quat::FromEuler(25, 40, 70), composed);
    // Left-handed, Y-up: turning right 90 degrees sends forward to right; pitching 90 sends it down.
    ExpectVecNear(Quat::FromEuler(0, 90, 0) * Vec3::forward, Vec3::right);
    ExpectVecNear(Quat::FromEuler(90, 0, 0) * Vec3::forward, Vec3::down);
    // x before y: forward pitches down, then yaw leaves down alone (y first would give right).
    ExpectVecNear(Quat::FromEuler(90, 90, 0) * Vec3::forward, Vec3::down);
    // z before y: up rolls to left, then yaws to forward (y first would give left).
    ExpectVecNear(Quat::FromEuler(0, 90, 90) * Vec3::up, Vec3::forward);
}

// The quick paths (no sine for a zero angle, no root for a unit quaternion) must give the very
// bits of the full formulas: the simulation replays a seed exactly.
TEST(Math, QuickPathsGiveTheSameBitsAsTheFullFormulas) {
    // memcpy, not std::bit_cast: the browser build's library has no bit_cast yet.
    auto bits = [](const Quat& q) {
        // Integers are compared rather than floats because 0.0 and -0.0 are equal as floats but
        // differ in their sign bit.
        std::array<uint32_t, 4> out{};
        const float parts[4] = {q.x, q.y, q.z, q.w};
        std::memcpy(out.data(), parts, sizeof parts);
        return out;
    };
    auto fullEuler = [](Vec3 e) {
        // Converts degrees to radians and halves them in one factor, as quaternions use half
        // angles: 90 becomes about 0.785. The work is done in double and rounded to float once per
        // component, which the real code must match to the bit.
        constexpr double k = std::numbers::pi / 360.0;
        const double hx = e.x * k, hy = e.y * k, hz = e.z * k;
        const double sx = std::sin(hx), cx = std::cos(hx), sy = std::sin(hy), cy = std::cos(hy);
        const double sz = std::sin(hz), cz = std::cos(hz);
        return Quat(
            static_cast<float>(cz * cy * sx + cx * sy * sz), static_cast<float>(cz * cx * sy - cy * sx * sz),
            static_cast<float>(cy * cx * sz - cz * sx * sy), static_cast<float>(cx * cy * cz + sx * sy * sz));
    };
    auto fullNormalized = [](const Quat& q) {
        const float len = std::sqrt(Quat::Dot(q, q));
        return Quat(q.x / len, q.y / len, q.z / len, q.w / len);
    };
    // Negative zeros check that a shortcut keeps the sign the full formula gives. The 1e-30 pitch
    // is tiny but not zero: its half angle, about 8.7e-33, still fits a float, so it must not be
    // treated as zero.
    const Vec3 angles[] = {{0, 0, 0},       {-0.0f, 0, 0},  {0, -0.0f, -0.0f}, {12.5f, 0, 0},
                           {0, -37, 0},     {0, 0, 271},    {0, 14, -0.0f},    {-0.0f, 90, 180},
                           {33, 0, -75.5f}, {1e-30f, 0, 0}, {5, 6, 7}};
    for (const Vec3 e : angles) {
        const Quat q = Quat::FromEuler(e);
        EXPECT_EQ(bits(q), bits(fullEuler(e))) << e.x << " " << e.y << " " << e.z;
        // A length of exactly one is the case where the root may be skipped, since the root of 1
        // is 1 and dividing by it changes no bits. Rounding can leave other results slightly off
        // one.
        if (Quat::Dot(q, q) == 1.0f) {
            EXPECT_EQ(bits(q.Normalized()), bits(fullNormalized(q)));
        }
    }
    for (const Quat q : {Quat::Identity(), Quat(0, 0, 0, -1), Quat(0, 1, 0, 0), Quat(-0.0f, 0, -0.0f, 1)})
        EXPECT_EQ(bits(q.Normalized()), bits(fullNormalized(q)));
    // A length of 2 has to go through the real division, giving w = 1.
    EXPECT_EQ(bits(Quat(0, 0, 0, 2).Normalized()), bits(Quat::Identity()));
}

TEST(Math, AngleHelpersTakeTheShortWayRoundZero) {
    struct Case {
        float a, b, t, lerp;
    };
    // Results are not wrapped: 350 towards 10 is a delta of 20, so halfway is 360 rather than 0,
    // and 0 towards 270 goes back 90, giving -45. The factor 2 is clamped to 1 and stops at 30.
    const Case cases[] = {{350, 10, 0.5f, 360},   {10, 350, 0.5f, 0}, {0, 270, 0.5f, -45},
                          {170, -170, 0.5f, 180}, {20, 30, 2.0f, 30}, {359, 1, 0.25f, 359.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << " -> " << c.b);
        EXPECT_NEAR(Mathf::LerpAngle(c.a, c.b, c.t), c.lerp, 1e-3f);
    }
    EXPECT_FLOAT_EQ(Mathf::DeltaAngle(350, 10), 20);
    EXPECT_FLOAT_EQ(Mathf::DeltaAngle(10, 350), -20);
    // Both ways round are equally long here; the positive one is chosen.
    EXPECT_FLOAT_EQ(Mathf::DeltaAngle(0, 180), 180);
    EXPECT_FLOAT_EQ(Mathf::Repeat(-10, 360), 350);
    EXPECT_FLOAT_EQ(Mathf::Repeat(720, 360), 0);
    // Adding 360 to so small a negative rounds to 360 exactly in float, which would break the
    // promise that the result stays below the length.
    EXPECT_LT(Mathf::Repeat(-1e-9f, 360), 360.0f);
    EXPECT_FLOAT_EQ(Mathf::MoveTowardsAngle(350, 10, 5), 355);
    // The step exceeds the 20 degrees left, so the target comes back as given, 10 and not 370.
    EXPECT_FLOAT_EQ(Mathf::MoveTowardsAngle(350, 10, 50), 10);
}

TEST(Math, ScalarHelpers) {
    EXPECT_FLOAT_EQ(Mathf::Lerp(0, 10, 1.5f), 10);
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(10, 20, 15), 0.5f);
    // Equal bounds would divide by zero; the answer is 0 instead.
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(5, 5, 7), 0);
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(0, 10, 3), 3);
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(9, 10, 3), 10);
    // Zero counts as positive, so the result is never 0 for it.
    EXPECT_FLOAT_EQ(Mathf::Sign(0), 1);
    EXPECT_FLOAT_EQ(Mathf::Sign(-2), -1);
    EXPECT_FLOAT_EQ(Mathf::SmoothStep(0, 10, 0.5f), 5);
    EXPECT_TRUE(Mathf::Approximately(0.1f + 0.2f, 0.3f));
    EXPECT_FALSE(Mathf::Approximately(1.0f, 1.001f));
}

TEST(Math, SlerpGoesHalfwayAlongTheShortArc) {
    ExpectSameRotation(Quat::Slerp(Quat::Identity(), Quat::AngleAxis(90, Vec3::up), 0.5f),
                       Quat::AngleAxis(45, Vec3::up));
    // The two headings are 20 degrees apart through zero. Going the long way would end at 180
    // instead.
    ExpectSameRotation(Quat::Slerp(Quat::AngleAxis(10, Vec3::up), Quat::AngleAxis(350, Vec3::up), 0.5f),
                       Quat::Identity());
    // At the halfway point a normalised straight blend meets the arc exactly by symmetry, so this
    // holds for 0.5 but would not for other factors.
    ExpectSameRotation(Quat::Lerp(Quat::Identity(), Quat::AngleAxis(60, Vec3::right), 0.5f),
                       Quat::AngleAxis(30, Vec3::right));
    ExpectSameRotation(Quat::Slerp(Quat::Identity(), Quat::AngleAxis(90, Vec3::up), 3.0f),
                       Quat::AngleAxis(90, Vec3::up));
}

TEST(Math, QuaternionOperations) {
    const Quat q = Quat::FromEuler(20, 130, -40);
    ExpectSameRotation(q * q.Inverse(), Quat::Identity());
    const Vec3 v{1, 2, 3};
    ExpectVecNear(q.Inverse() * (q * v), v);
    EXPECT_NEAR(Quat::Angle(Quat::Identity(), Quat::AngleAxis(70, Vec3::up)), 70, 1e-3f);
    // Steps are capped at 30 of the 90 degrees; the next check shows that a cap larger than the
    // distance lands on the target without overshooting.
    const Quat step = Quat::RotateTowards(Quat::Identity(), Quat::AngleAxis(90, Vec3::up), 30);
    EXPECT_NEAR(Quat::Angle(Quat::Identity(), step), 30, 1e-3f);
    ExpectSameRotation(Quat::RotateTowards(Quat::Identity(), q, 1000), q);
    ExpectVecNear(Quat::LookRotation(Vec3::right) * Vec3::forward, Vec3::right);
    const Quat look = Quat::LookRotation({0, 0, -1}, {1, 0, 0});
    ExpectVecNear(look * Vec3::forward, Vec3::back);
    ExpectVecNear(look * Vec3::up, Vec3::right);
    ExpectVecNear(Quat::LookRotation(Vec3::up) * Vec3::forward, Vec3::up);  // up parallel to forward
    ExpectSameRotation(Quat::LookRotation(Vec3::zero), Quat::Identity());
    // Opposite vectors have a zero cross product and so no unique axis. Only the direction reached
    // is checked, as a half turn about any perpendicular axis is right.
    ExpectVecNear(Quat::FromToRotation(Vec3::forward, Vec3::back) * Vec3::forward, Vec3::back);
}

TEST(Math, VectorOperations) {
    ExpectVecNear(Vec3::Cross(Vec3::right, Vec3::up), Vec3::forward);
    EXPECT_FLOAT_EQ(Vec3::Dot({1, 2, 3}, {4, 5, 6}), 32);
    EXPECT_FLOAT_EQ(Vec3(3, 4, 0).Length(), 5);
    EXPECT_EQ(Vec3::zero.Normalized(), Vec3::zero);
    EXPECT_EQ(Vec3::MoveTowards({0, 0, 0}, {0, 0, 10}, 4), Vec3(0, 0, 4));
    // Only 1 unit remains, less than the step of 4, so it stops on the target.
    EXPECT_EQ(Vec3::MoveTowards({0, 0, 9}, {0, 0, 10}, 4), Vec3(0, 0, 10));
    EXPECT_EQ(Vec3::Lerp({0, 0, 0}, {2, 4, 6}, 0.5f), Vec3(1, 2, 3));
    EXPECT_EQ(Vec3::Scale({1, 2, 3}, {2, 2, -1}), Vec3(2, 4, -3));
    EXPECT_NEAR(Vec3::Angle(Vec3::forward, Vec3::right), 90, 1e-4f);
}

TEST(Math, ColorParsingAndLerp) {
    // Eight digits carry alpha last: hex 80 is 128, hence 128 / 255. Six digits, with or without
    // the hash, leave the colour opaque.
    EXPECT_EQ(Color::FromHtml("#FF000080"), Color(1, 0, 0, 128 / 255.0f));
    EXPECT_EQ(Color::FromHtml("00ff00"), Color::green);
    EXPECT_FALSE(Color::FromHtml("#12345"));
    // Six characters long, so the length check alone does not catch it, and a lenient number
    // parser would read each pair as -1.
    EXPECT_FALSE(Color::FromHtml("#-1-1-1"));
    EXPECT_FALSE(Color::FromHtml("#GG0000"));
    EXPECT_EQ(Color::Lerp(Color::black, Color::white, 0.5f), Color(0.5f, 0.5f, 0.5f, 1));
    EXPECT_EQ(Color::Lerp(Color::black, Color::white, 7.0f), Color::white);
}

TEST(Math, AffineInverseUndoesTheTransform) {
    // Uneven scale under a rotation means the inverse is not simply the transpose, so the scale
    // has to be undone properly.
    const Matrix4x4 m = Matrix4x4::TRS({1, -2, 3}, Quat::FromEuler(10, 70, 30), {2, 0.5f, 3});
    const Vec3 p{4, 5, -6};
    ExpectVecNear(m.InverseAffine().MultiplyPoint(m.MultiplyPoint(p)), p);
    ExpectVecNear((m * m.InverseAffine()).MultiplyPoint(p), p);
    // A zero scale flattens the x axis and cannot be undone; identity is returned rather than
    // infinities from a division by zero.
    EXPECT_EQ(Matrix4x4::TRS({0, 0, 0}, Quat::Identity(), {0, 1, 1}).InverseAffine(), Matrix4x4::Identity());
}

}  // namespace fr
