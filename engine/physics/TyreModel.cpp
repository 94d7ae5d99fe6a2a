#include "engine/physics/TyreModel.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/math/Mathf.h"

namespace engine {

float WheelFrictionCurve::evaluate(float slip) const {
    float s = std::fabs(slip);
    if (!std::isfinite(s)) s = asymptoteSlip;
    float value;
    if (extremumSlip <= 0.0f) {
        value = s > 0.0f ? extremumValue : 0.0f;
    } else if (s <= extremumSlip) {
        float t = s / extremumSlip;
        value = extremumValue * t * (2.0f - t);  // rises steeply, flat at the extremum
    } else if (s < asymptoteSlip) {
        float t = (s - extremumSlip) / (asymptoteSlip - extremumSlip);
        value = extremumValue + (asymptoteValue - extremumValue) * t * t * (3.0f - 2.0f * t);
    } else {
        value = asymptoteValue;
    }
    return std::max(0.0f, value * stiffness);
}

float WheelFrictionCurve::peak() const { return std::max(0.0f, std::max(extremumValue, asymptoteValue) * stiffness); }

namespace {
float finiteOr(float v, float fallback) { return std::isfinite(v) ? v : fallback; }

// Viscous damping and the brake on the spin; returns the brake's unused angular impulse.
float brakeAndDamp(const TyreModel::Input& in, float h, float& omega) {
    omega /= 1.0f + std::max(0.0f, in.dampingRate) * h / in.inertia;
    float brake = std::max(0.0f, in.brakeTorque) * h;
    float stop = std::fabs(omega) * in.inertia;
    if (brake >= stop) {
        omega = 0.0f;
        return brake - stop;
    }
    omega -= Mathf::sign(omega) * brake / in.inertia;
    return 0.0f;
}
}  // namespace

void TyreModel::spinFree(const Input& in, float h, float& omega) {
    if (!(in.inertia > 0.0f) || !(in.radius > 0.0f)) {
        omega = 0.0f;
        return;
    }
    omega += in.motorTorque / in.inertia * h;
    brakeAndDamp(in, h, omega);
    omega = finiteOr(omega, 0.0f);
}

int TyreModel::substepsNeeded(const Input& in, float vF, float vS, float omega, float dt) {
    constexpr int most = 64;
    if (!(in.inertia > 0.0f) || !(in.radius > 0.0f) || !in.forward || !in.sideways || !(dt > 0.0f)) return 1;
    if (!(in.load > 0.0f) || !std::isfinite(in.load)) return 1;
    vF = finiteOr(vF, 0.0f);
    vS = finiteOr(vS, 0.0f);
    omega = finiteOr(omega, 0.0f);
    const float R = in.radius;
    // Half the stick speed: a step's own acceleration cannot carry the contact onto the curves.
    if (std::sqrt(vF * vF + vS * vS) < 0.5f * stickSpeed) return groundedSubsteps;
    // The curves' steepest slope is at zero slip: 2 x extremum / extremum slip (a step curve is as
    // stiff as it gets, a curve without grip not stiff at all).
    auto slope = [](const WheelFrictionCurve& c, float grip) {
        float top = std::max(0.0f, c.extremumValue * c.stiffness) * std::max(0.0f, grip);
        if (!(top > 0.0f)) return 0.0f;
        if (!(c.extremumSlip > 0.0f)) return std::numeric_limits<float>::infinity();
        return 2.0f * top / c.extremumSlip;
    };
    float mF = in.massForward > 0.0f ? in.massForward : 0.0f, mS = in.massSide > 0.0f ? in.massSide : 0.0f;
    float rateF = 0.0f, rateS = 0.0f;
    if (mF > 0.0f) {
        float denom = std::max({std::fabs(vF), std::fabs(omega * R), 0.1f});
        rateF = in.load * slope(*in.forward, in.forwardGrip) * (R * R / in.inertia + 1.0f / mF) / denom;
    }
    if (mS > 0.0f) rateS = in.load * slope(*in.sideways, in.sideGrip) / (mS * std::max(std::fabs(vF), 0.1f));
    float n = std::ceil(std::max(rateF, rateS) * dt);
    if (!(n < static_cast<float>(most))) return most;  // also NaN and infinity
    return std::max(groundedSubsteps, static_cast<int>(n));
}

TyreModel::Result TyreModel::step(const Input& in, float vF, float vS, float h, float& omega) {
    Result r;
    if (!(in.inertia > 0.0f) || !(in.radius > 0.0f) || !(h > 0.0f) || !in.forward || !in.sideways) {
        omega = 0.0f;
        return r;
    }
    vF = finiteOr(vF, 0.0f);
    vS = finiteOr(vS, 0.0f);
    const float R = in.radius, I = in.inertia;
    omega += in.motorTorque / I * h;
    float held = brakeAndDamp(in, h, omega);

    float slipVel = omega * R - vF;
    float denom = std::max({std::fabs(vF), std::fabs(omega * R), 0.1f});
    r.forwardSlip = -slipVel / denom;
    r.sideSlip = vS / std::max(std::fabs(vF), 0.1f);

    float mF = std::max(in.massForward, 0.0f), mS = std::max(in.massSide, 0.0f);
    float jF = 0.0f;
    if (mF > 0.0f) {
        float k = 1.0f / mF + R * R / I;
        if (omega == 0.0f && held > 0.0f) {
            float lock = slipVel * mF;  // stops the contact with the wheel held still
            jF = std::fabs(lock) * R <= held ? lock : (slipVel + Mathf::sign(slipVel) * held * R / I) / k;
        } else {
            jF = slipVel / k;
        }
    }
    float jS = -vS * mS;

    // Grip: the curves' peak while nearly at rest (static friction), the curves of the slip above.
    float speed = std::sqrt(vF * vF + vS * vS);
    float moving = Mathf::clamp01((speed - stickSpeed) / stickSpeed);
    float load = std::max(0.0f, in.load);
    float peakF = in.forward->peak() * std::max(0.0f, in.forwardGrip);
    float peakS = in.sideways->peak() * std::max(0.0f, in.sideGrip);
    float muF = peakF + (in.forward->evaluate(r.forwardSlip) * std::max(0.0f, in.forwardGrip) - peakF) * moving;
    float muS = peakS + (in.sideways->evaluate(r.sideSlip) * std::max(0.0f, in.sideGrip) - peakS) * moving;
    float limF = muF * load * h, limS = muS * load * h;
    jF = Mathf::clamp(jF, -limF, limF);
    jS = Mathf::clamp(jS, -limS, limS);
    // Both directions share the grip (friction ellipse).
    float pF = peakF * load * h, pS = peakS * load * h;
    float e = (pF > 0.0f ? (jF / pF) * (jF / pF) : 0.0f) + (pS > 0.0f ? (jS / pS) * (jS / pS) : 0.0f);
    if (e > 1.0f) {
        float k = 1.0f / std::sqrt(e);
        jF *= k;
        jS *= k;
    }

    // The ground's push turns back on the wheel; a held brake takes it up to its capacity.
    float reaction = jF * R;
    if (omega == 0.0f && held > 0.0f) {
        if (std::fabs(reaction) > held) omega = -(reaction - Mathf::sign(reaction) * held) / I;
    } else {
        omega -= reaction / I;
    }
    omega = finiteOr(omega, 0.0f);
    r.forwardImpulse = finiteOr(jF, 0.0f);
    r.sideImpulse = finiteOr(jS, 0.0f);
    return r;
}

}  // namespace engine
