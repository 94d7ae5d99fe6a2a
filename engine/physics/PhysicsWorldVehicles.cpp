// The wheels of each body, solved together in sub-steps.
#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/physics/PhysicsWorldImpl.h"
#include "engine/physics/WheelBase.h"

namespace engine {

namespace {

// Sprung mass of each wheel: the least-norm split of the body's mass whose moments about the
// centre of mass balance in the body's ground plane.
void splitMass(float mass, const std::vector<Vector3>& local, std::vector<float>& out) {
    // Looks for masses of the form y0 + y1 * x + y2 * z that add up to the body's mass with zero
    // moment. With mass 1200, two wheels at z = 1 and two at z = -2, placed evenly left and right,
    // the front ones get 400 each and the rear ones 200.
    size_t n = local.size();
    // The even split stands as the answer wherever the balance cannot be solved: a single wheel,
    // or wheels all in one place.
    out.assign(n, n ? mass / static_cast<float>(n) : 0.0f);
    if (n < 2) return;
    double a[3][3] = {};
    for (auto& p : local) {
        double r[3] = {1.0, p.x, p.z};
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) a[i][j] += r[i] * r[j];
    }
    // Solve a * y = (mass, 0, 0) by Cramer's rule; give up on a singular layout (all in a line).
    auto det3 = [](double m[3][3]) {
        return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) - m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
               m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
    };
    double det = det3(a);
    double y[3];
    if (std::fabs(det) < 1e-9) {
        // Wheels in a line: balance along the line only.
        double s1 = 0, sx = 0, sxx = 0;
        bool alongX = true;
        // Only a shared z makes the line run along x; any other line is measured by its z
        // coordinates.
        for (auto& p : local) alongX = alongX && std::fabs(p.z - local[0].z) < 1e-4f;
        for (auto& p : local) {
            double x = alongX ? p.x : p.z;
            s1 += 1;
            sx += x;
            sxx += x * x;
        }
        double d2 = s1 * sxx - sx * sx;
        if (std::fabs(d2) < 1e-9) return;
        // The same balance in one dimension. For mass 300 and wheels at 1 and -2, d2 is 9, c0
        // about 166.7 and c1 about 33.3, giving 200 and 100.
        double c0 = mass * sxx / d2, c1 = -mass * sx / d2;
        float total = 0;
        for (size_t i = 0; i < n; ++i) {
            double x = alongX ? local[i].x : local[i].z;
            // A wheel cannot carry negative mass, which balance may ask for when the centre of
            // mass lies outside the wheels. It gets 0 and the others are rescaled to the full
            // mass, so the sum holds but the balance may not.
            out[i] = static_cast<float>(std::max(0.0, c0 + c1 * x));
            total += out[i];
        }
        if (total > 0)
            for (auto& m : out) m *= mass / total;
        return;
    }
    for (int k = 0; k < 3; ++k) {
        // The matrix with column k replaced by the right-hand side (mass, 0, 0).
        double m[3][3];
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) m[i][j] = j == k ? (i == 0 ? mass : 0.0) : a[i][j];
        y[k] = det3(m) / det;
    }
    float total = 0;
    for (size_t i = 0; i < n; ++i) {
        out[i] = static_cast<float>(std::max(0.0, y[0] + y[1] * local[i].x + y[2] * local[i].z));
        total += out[i];
    }
    if (total > 0)
        for (auto& m : out) m *= mass / total;
}

// The impulse along dir, applied at lever r, that changes the velocity of that point by 1. Through
// the centre of mass it is just the mass; off centre it is less, as the body also turns. A body
// that cannot move gives 0 instead of a division by zero.
float effectiveMass(float invMass, const btMatrix3x3& invInertia, const btVector3& r, const btVector3& dir) {
    btVector3 rn = r.cross(dir);
    float k = invMass + dir.dot((invInertia * rn).cross(r));
    return k > 1e-12f ? 1.0f / k : 0.0f;
}

}  // namespace

// For each body: wake it if a wheel asks, share out the mass, find the contacts, add the
// suspension, run the tyres in sub-steps on a local copy of the velocity, then apply the summed
// impulse once.
void PhysicsWorld::stepVehicles(float dt) {
    auto& contacts = impl_->wheelContacts;
    auto& local = impl_->wheelLocal;
    auto& sprung = impl_->wheelSprung;
    auto& solve = impl_->wheelSolve;
    for (Rigidbody* b : bodies_) {
        if (b->wheels_.empty() || !b->inWorld_ || b->kinematic_) continue;
        btRigidBody* rb = b->body_.get();
        bool drive = false;
        // The call stands on the left of the || so that each wheel is asked, even after one has
        // said yes.
        for (auto* w : b->wheels_) drive = w->wantsWake() || drive;
        // Has to come before the isActive test, or a driven body that was asleep would be skipped
        // for this step.
        if (drive) rb->activate(true);
        bool asleep = !rb->isActive();

        // Sprung masses from the wheels' places relative to the centre of mass.
        btTransform comInv = rb->getWorldTransform().inverse();
        local.clear();
        for (auto* w : b->wheels_) local.push_back(fromBt(comInv * toBt(w->transform()->position())));
        // Done for sleeping bodies as well, so their sprung masses stay current.
        splitMass(b->mass_, local, sprung);
        for (size_t i = 0; i < b->wheels_.size(); ++i) b->wheels_[i]->sprungMass_ = sprung[i];
        if (asleep) {
            for (auto* wb : b->wheels_) wb->lastSubsteps_ = 0;
            continue;
        }

        contacts.assign(b->wheels_.size(), {});
        // Only the first 64 wheels are solved; any further ones still get a sprung mass and a
        // sub-step count.
        size_t count = std::min<size_t>(b->wheels_.size(), 64);
        // Scratch space shared by all bodies: resize keeps old entries, so each field must be
        // written again before it is read.
        solve.resize(count);
        for (size_t i = 0; i < count; ++i) solve[i].enabled = b->wheels_[i]->prepare(dt, contacts[i]);

        float invMass = rb->getInvMass();
        btMatrix3x3 invI = rb->getInvInertiaTensorWorld();
        btVector3 com = rb->getCenterOfMassPosition();
        btVector3 v = rb->getLinearVelocity(), w = rb->getAngularVelocity();
        btVector3 dv(0, 0, 0), dw(0, 0, 0);
        btVector3 impulse(0, 0, 0), angularImpulse(0, 0, 0);

        // Suspension: an impulse along each wheel's up axis at its force point.
        for (size_t i = 0; i < count; ++i) {
            auto& c = contacts[i];
            if (!c.active) continue;
            // Force times dt: 4000 over 0.02 is an impulse of 80, which changes the speed of a
            // body of mass 1000 by 0.08.
            btVector3 j = toBt(c.suspensionDir * (c.suspensionForce * dt));
            btVector3 r = toBt(c.applyAt) - com;
            impulse += j;
            angularImpulse += r.cross(j);
            dv += j * invMass;
            dw += invI * r.cross(j);
            // Dynamic ground gets the opposite push at the contact point and is woken, since
            // Bullet doesn't move a sleeping body. Kinematic ground gets none.
            if (c.groundBody && PhysicsAccess::bullet(c.groundBody) && !c.groundBody->isKinematic()) {
                btRigidBody* g = PhysicsAccess::bullet(c.groundBody);
                g->applyImpulse(-j, toBt(c.point) - g->getCenterOfMassPosition());
                g->activate(true);
            }
        }

        // What stays the same through the sub-steps: the body's pose, hence each contact's lever and
        // effective masses, and the tyre's inputs.
        btVector3 v0 = v + dv, w0 = w + dw;
        int needed = 1;
        for (size_t i = 0; i < count; ++i) {
            auto& c = contacts[i];
            auto& ws = solve[i];
            // Copied before the test below, because a wheel in the air still needs its tyre data
            // to spin freely.
            ws.tyre = c.tyre;
            ws.sumForward = ws.sumSide = 0.0f;
            if (!ws.enabled || !c.active) continue;
            ws.r = toBt(c.applyAt) - com;
            ws.forward = toBt(c.forward);
            ws.side = toBt(c.side);
            // With the lever crossed into the direction beforehand, the contact's speed along it
            // is just v.dot(dir) + w.dot(r x dir), so the sub-steps need no cross products.
            ws.rForward = ws.r.cross(ws.forward);
            ws.rSide = ws.r.cross(ws.side);
            ws.turnForward = invI * ws.rForward;
            ws.turnSide = invI * ws.rSide;
            ws.tyre.load = c.load;
            ws.tyre.massForward = effectiveMass(invMass, invI, ws.r, ws.forward);
            ws.tyre.massSide = effectiveMass(invMass, invI, ws.r, ws.side);
            ws.movingGround = c.groundBody && PhysicsAccess::bullet(c.groundBody);
            ws.pushGround = ws.movingGround && !c.groundBody->isKinematic();
            btVector3 vel = v0 + w0.cross(ws.r);
            if (ws.movingGround) vel -= toBt(c.groundBody->getPointVelocity(c.point));
            needed = std::max(needed, TyreModel::substepsNeeded(ws.tyre, vel.dot(ws.forward), vel.dot(ws.side),
                                                                b->wheels_[i]->omega_, dt));
        }

        // Sub-steps: as many as the stiffest tyre needs now, never more than the wheels ask for (more
        // of them at low speed, where the tyres are stiffest).
        float speed = v0.length();
        int most = 1;
        for (size_t i = 0; i < count; ++i) {
            auto* wb = b->wheels_[i];
            most = std::max(most, speed < wb->substepThreshold_ ? wb->stepsBelow_ : wb->stepsAbove_);
        }
        // If the tyres need 12 and the wheels allow 5, 5 are run; if they need 2, 2 are enough.
        int steps = std::clamp(std::min(needed, most), 1, 64);
        for (auto* wb : b->wheels_) wb->lastSubsteps_ = steps;
        float h = dt / static_cast<float>(steps);
        // The step will add gravity and the accumulated forces; the tyres see the velocity they lead to.
        btVector3 external = (b->useGravity_ ? rb->getGravity() : btVector3(0, 0, 0)) + rb->getTotalForce() * invMass;
        btVector3 externalAngular = invI * rb->getTotalTorque();
        // Each sub-step's share of gravity and outside forces. It goes only into the local
        // velocity and not into the impulse applied at the end, or it would count twice.
        const btVector3 pv = external * h, pw = externalAngular * h;
        btVector3 vs = v0, wsum = w0;  // the body's velocity as the sub-steps see it
        for (int s = 0; s < steps; ++s) {
            vs += pv;
            wsum += pw;
            for (size_t i = 0; i < count; ++i) {
                auto& ws = solve[i];
                if (!ws.enabled) continue;
                auto* wb = b->wheels_[i];
                auto& c = contacts[i];
                if (!c.active) {
                    TyreModel::spinFree(ws.tyre, h, wb->omega_);
                    continue;
                }
                float vF = vs.dot(ws.forward) + wsum.dot(ws.rForward);
                float vS = vs.dot(ws.side) + wsum.dot(ws.rSide);
                if (ws.movingGround) {
                    btVector3 g = toBt(c.groundBody->getPointVelocity(c.point));
                    vF -= g.dot(ws.forward);
                    vS -= g.dot(ws.side);
                }
                TyreModel::Result res = TyreModel::step(ws.tyre, vF, vS, h, wb->omega_);
                float jF = res.forwardImpulse, jS = res.sideImpulse;
                // Applied at once, so the next wheel in the same sub-step already sees this one's
                // effect; the order of the wheels therefore has some influence.
                vs += (ws.forward * jF + ws.side * jS) * invMass;
                wsum += ws.turnForward * jF + ws.turnSide * jS;
                ws.sumForward += jF;
                ws.sumSide += jS;
                ws.last = res;
                if (ws.pushGround) {
                    btRigidBody* g = PhysicsAccess::bullet(c.groundBody);
                    g->applyImpulse(-(ws.forward * jF + ws.side * jS), toBt(c.point) - g->getCenterOfMassPosition());
                }
            }
        }
        for (size_t i = 0; i < count; ++i) {
            auto& ws = solve[i];
            if (!ws.enabled || !contacts[i].active) continue;
            // Levers and directions were fixed for the whole step, so the sums can be turned into
            // one impulse and one torque here.
            impulse += ws.forward * ws.sumForward + ws.side * ws.sumSide;
            angularImpulse += ws.rForward * ws.sumForward + ws.rSide * ws.sumSide;
            // The slip reported is that of the last sub-step, not an average.
            b->wheels_[i]->hit_.forwardSlip = ws.last.forwardSlip;
            b->wheels_[i]->hit_.sidewaysSlip = ws.last.sideSlip;
        }
        if (impulse.fuzzyZero() && angularImpulse.fuzzyZero()) continue;
        // A single NaN or infinity would spread into the body's velocity and stay there, so such a
        // result is dropped for this step.
        if (!std::isfinite(impulse.length2()) || !std::isfinite(angularImpulse.length2())) continue;
        // Applied at the centre of mass because angularImpulse already holds the turning effect of
        // each wheel's lever.
        rb->applyCentralImpulse(impulse);
        rb->applyTorqueImpulse(angularImpulse);
    }
}

}  // namespace engine
