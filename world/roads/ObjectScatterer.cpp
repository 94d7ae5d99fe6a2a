/*
 * Places a definition's templates along a chain of linked lines and later spawns them as child
 * objects. Placement covers the whole chain: rebuildFromStart finds the first line, then
 * regenerateChain joins the points, picks templates and hands one cursor from line to line, each
 * keeping its share in `instances`. Spawning is separate: slicedUpdate notices an outdated
 * probability and applyInstances queues a dispatcher action per kept entry. Placement and load set
 * lastAppliedProbability to -1 to trigger this, and the generation counter cancels spawns queued
 * for an older pass.
 */
#include "world/roads/ObjectScatterer.h"

#include <cmath>
#include <set>

#include "core/persistence/GameSettings.h"
#include "core/runtime/GameUtils.h"
#include "core/runtime/MainThreadDispatcher.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/io/BinaryReader.h"
#include "engine/io/BinaryWriter.h"
#include "engine/io/MemoryStream.h"
#include "engine/math/Random.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/MeshRenderer.h"
#include "world/roads/ControlPointsGizmo.h"

using engine::Log;
using engine::Quaternion;
using engine::Vector3;

// With prob 0.8, a setting of 1 and optionMax 2 the result is 0.4. Without a settings object, a
// definition that names an option gives 1 and ignores prob.
float ScatterDefinition::currentProbability() const {
    if (option.empty()) return prob;
    GameSettings* settings = GameSettings::instance;
    if (!settings) return 1.0f;
    return prob * float(settings->getInt(option, 1)) / float(optionMax);
}

namespace {
constexpr int maxChain = 999;
}

// ---- chains ----

ObjectScatterer* ObjectScatterer::step(ObjectScatterer* from, bool forward) const {
    // An inverted line runs against its chain, so going forward from it means taking its previous
    // line. The flag is read from the line being left, so lines of one chain may differ in it.
    RoadLine* next = forward != from->invert ? from->getNextLine() : from->getPreviousLine();
    if (!next) return nullptr;
    auto* s = dynamic_cast<ObjectScatterer*>(next);
    if (!s) throw std::invalid_argument("a line linked to a scatterer is not a scatterer");
    return s;
}

void ObjectScatterer::rebuildFromStart() {
    try {
        ObjectScatterer* first = this;
        std::set<ObjectScatterer*> seen{this};
        for (int i = 0; i < maxChain; ++i) {
            // In a closed ring A, B, C rebuilt from A, the walk visits C and B and stops on
            // meeting A again, so the chain starts at B and ends with A.
            ObjectScatterer* previous = step(first, false);
            if (!previous || !seen.insert(previous).second) break;
            first = previous;
        }
        first->regenerateChain();
    } catch (const std::exception& e) {
        Log::error("Scatter line ", uid, ": ", e.what());
    }
}

void ObjectScatterer::regenerateChain() {
    ScatterDefinition* d = def.get();
    if (!d || d->objs.empty()) return;
    chainLines.clear();
    chainLines.push_back(this);
    std::set<ObjectScatterer*> seen{this};
    while (static_cast<int>(chainLines.size()) < maxChain) {
        ObjectScatterer* next = step(chainLines.back(), true);
        if (!next || !seen.insert(next).second) break;
        chainLines.push_back(next);
    }
    std::vector<Vector3> points, forwards, rights;
    std::vector<int> ends;
    for (ObjectScatterer* line : chainLines) {
        auto held = line->lock();
        const engine::Transform* t = line->transform();
        for (Vector3 p : line->vs()) points.push_back(t->transformPoint(p));
        for (Vector3 f : line->fws()) forwards.push_back(t->transformVector(f));
        for (Vector3 r : line->rs()) rights.push_back(t->transformVector(r));
        // Running totals: lines with 4 and 3 points give 4 and 7, the exclusive point index at
        // which each line's share stops.
        ends.push_back(static_cast<int>(points.size()));
    }
    if (points.empty()) return;
    if (forwards.size() != points.size()) forwards.clear();
    if (rights.size() != points.size()) rights.clear();
    GameUtils::PathWalk walk;
    GameUtils::beginPathWalk(points, forwards, rights, walk);
    GameUtils::walkPolyline(points, forwards, rights, walk, d->padding);
    float total = 0.0f;
    for (std::size_t i = 1; i < points.size(); ++i) total += Vector3::distance(points[i - 1], points[i]);
    const float L = total - 2.0f * d->padding;
    std::vector<int> picks;
    float picked = 0.0f;
    if (L > 0.0f) {
        // With L 10, templates 3 long and minSpace 0.5, S reaches 3 and 6.5 (two picks), then 10,
        // which is not below L, so the third is left out.
        float S = 0.0f;
        for (int i = 0; i < maxChain && S < L; ++i) {
            const int k = engine::Random::range(0, static_cast<int>(d->objs.size()));
            const float h = 2.0f * localMeshBounds(d->objs[std::size_t(k)].get()).extents.z;
            S += h;
            if (S < L) {
                picks.push_back(k);
                picked += h;
            }
            S += d->minSpace;
        }
    }
    // For L 10 and two picks of length 3, fitLength widens the gap to (10 - 6) / 1 = 4, so the
    // last one ends at the padding. A single pick has no gap to share out and keeps minSpace.
    const float gap = d->fitLength && picks.size() > 1 ? (L - picked) / float(picks.size() - 1) : d->minSpace;
    ScatterCursor cursor{walk.index, 0, walk.position, walk.forward, walk.right};
    for (std::size_t c = 0; c < chainLines.size(); ++c) {
        ObjectScatterer* line = chainLines[c];
        line->placeInElement(points, forwards, rights, picks, ends[c], gap, cursor);
        line->lastAppliedProbability = -1.0f;
        ++line->spawnGeneration_;
        if (c == 0) continue;
        ObjectScatterer* before = chainLines[c - 1];
        // The marker is this line's first entry, moved through world space into the frame of the
        // line before, so that the last object there can aim its wires across the joint. It has to
        // be in that frame because load assigns each entry to the line that reads it. It is taken
        // before this line receives its own marker, which could otherwise pass for a first
        // instance.
        GenObjEntry marker;
        if (!line->instances.empty() && line->instances.front()) {
            const GenObjInfo& first = *line->instances.front();
            GenObjInfo copy = first;
            copy.gen = before;
            copy.pos = before->transform()->inverseTransformPoint(line->transform()->transformPoint(first.pos));
            copy.rot = before->transform()->rotation().inverse() * line->transform()->rotation() * first.rot;
            marker = copy;
        }
        before->instances.push_back(marker);
    }
    chainLines.back()->instances.push_back(std::nullopt);
}

void ObjectScatterer::placeInElement(const std::vector<Vector3>& points, const std::vector<Vector3>& forwards,
                                     const std::vector<Vector3>& rights, const std::vector<int>& picks, int endIndex, float gap,
                                     ScatterCursor& cursor) {
    instances.clear();
    ScatterDefinition* d = def.get();
    if (!d) return;
    GameUtils::PathWalk walk{cursor.segmentIndex, cursor.position, cursor.forward, cursor.right};
    // A line takes the templates that start before endIndex, even if they reach past it, so a
    // short line may get none. The cursor carries the remaining picks to the next line.
    while (cursor.pickIndex < static_cast<int>(picks.size()) && walk.index < endIndex) {
        const int pick = picks[std::size_t(cursor.pickIndex)];
        engine::GameObject* tpl = pick < static_cast<int>(d->objs.size()) ? d->objs[std::size_t(pick)].get() : nullptr;
        cursor = {walk.index, cursor.pickIndex, walk.position, walk.forward, walk.right};
        instances.push_back(tpl ? placeInstance(cursor, pick, tpl) : std::nullopt);
        // The walk moves on even when the spot was refused, so an obstacle leaves a hole and the
        // spacing of the others is unchanged.
        GameUtils::walkPolyline(points, forwards, rights, walk, 2.0f * localMeshBounds(tpl).extents.z + gap);
        ++cursor.pickIndex;
    }
    cursor = {walk.index, cursor.pickIndex, walk.position, walk.forward, walk.right};
}

GenObjEntry ObjectScatterer::placeInstance(ScatterCursor& cursor, int pick, engine::GameObject* tpl) {
    ScatterDefinition& d = *def.get();
    const engine::Bounds b = localMeshBounds(tpl);
    const float u1 = engine::Random::range(-1.0f, 1.0f), u2 = engine::Random::range(-1.0f, 1.0f),
                u3 = engine::Random::range(-1.0f, 1.0f);
    const Vector3 c = b.center, e = b.extents;
    Vector3 p = cursor.position + cursor.right * (d.offset.x + u1 * d.offsetVar.x);
    // Subtracting the centre rests an upright mesh on the offset height wherever its pivot is:
    // with e.y 1, a pivot at the base (c.y 1) is lifted by 0 and a central one (c.y 0) by 1. The
    // next step does the same along the line with z, so the mesh begins at the cursor.
    p = p + Vector3::up() * (d.offset.y + u2 * d.offsetVar.y + e.y - c.y);
    p = p + cursor.forward * (e.z - c.z);
    Quaternion rotation = tpl->transform()->localRotation();
    if (d.align) {
        const Vector3 upDir = d.alignY ? Vector3::cross(cursor.forward, cursor.right).normalized() : Vector3::up();
        rotation = Quaternion::lookRotation(cursor.right, upDir) * tpl->transform()->localRotation();
    }
    rotation = rotation * Quaternion::angleAxis(d.rotVar * u3, Vector3::up());
    // With a mask of 0, its default until start() fills it, or without a physics world, no spot is
    // refused.
    if (overlapMask != 0)
        if (engine::PhysicsWorld* world = engine::PhysicsWorld::find())
            if (world->checkBox(p, b.size() * 0.5f, rotation, overlapMask)) return std::nullopt;
    GenObjInfo info;
    info.gen = this;
    info.idi = pick;
    info.pos = transform()->inverseTransformPoint(p);
    info.rot = transform()->rotation().inverse() * rotation;
    return info;
}

engine::Bounds ObjectScatterer::localMeshBounds(engine::GameObject* tpl) {
    if (!tpl) return {};
    bool any = false;
    engine::Bounds world;
    for (engine::MeshRenderer* r : tpl->getComponentsInChildren<engine::MeshRenderer>(false)) {
        const engine::Bounds rb = r->bounds();
        if (!any) world = rb;
        else world.encapsulate(rb);
        any = true;
    }
    if (!any) return {};
    const Vector3 lo = tpl->transform()->inverseTransformPoint(world.min());
    const Vector3 hi = tpl->transform()->inverseTransformPoint(world.max());
    // Growing a zero-size box from the midpoint accepts the corners in either order, since a
    // turned or mirrored template can swap low and high on an axis.
    engine::Bounds local((lo + hi) * 0.5f, Vector3());
    local.encapsulate(lo);
    local.encapsulate(hi);
    return local;
}

// ---- spawning ----

void ObjectScatterer::applyInstances() {
    const float p = def ? def->currentProbability() : 1.0f;
    for (engine::Transform* child : std::vector<engine::Transform*>(transform()->children()))
        GameUtils::destroySafe(engine::Ref<engine::Object>(child->gameObject()));
    const std::uint64_t generation = ++spawnGeneration_;
    engine::Ref<ObjectScatterer> self(this);
    for (std::size_t i = 0; i + 1 < instances.size(); ++i) {
        // A probability of 0.25 keeps about a quarter of the entries, drawn anew on each pass. A
        // skipped entry still serves as `next` for the one before it. The loop stops one short
        // because the last element is the end marker, which is not spawned here.
        if (p < engine::Random::value()) continue;
        GenObjEntry entry = instances[i], next = instances[i + 1];
        // A spawn for a line that has been placed again or destroyed since is dropped.
        MainThreadDispatcher::postAction(
            [self, generation, entry, next] {
                ObjectScatterer* s = self.get();
                if (s && s->spawnGeneration_ == generation) s->spawnInstance(entry, next);
            },
            true, 100);
    }
    lastAppliedProbability = p;
}

engine::GameObject* ObjectScatterer::spawnInstance(const GenObjEntry& entry, const GenObjEntry& next) {
    if (!entry || !entry->gen) return nullptr;
    ScatterDefinition* d = def.get();
    if (!d || entry->idi < 0 || entry->idi >= static_cast<int>(d->objs.size())) {
        Log::error("Scatter line ", uid, ": no template ", entry ? entry->idi : -1);
        return nullptr;
    }
    engine::GameObject* tpl = d->objs[std::size_t(entry->idi)].get();
    if (!tpl) return nullptr;
    ObjectScatterer* gen = entry->gen.get();
    engine::GameObject* o = engine::instantiate(tpl);
    o->transform()->setPosition(gen->transform()->transformPoint(entry->pos));
    o->transform()->setRotation(gen->transform()->rotation() * entry->rot);
    // The template's own local position acts as an offset in the instance's turned frame, so the
    // rotation must be set first. Parenting follows and keeps the world pose reached here.
    o->transform()->setPosition(o->transform()->position() + o->transform()->transformDirection(tpl->transform()->localPosition()));
    o->transform()->setParent(transform(), true);
    o->setActive(true);
    if (auto* gizmo = o->getComponent<ControlPointsGizmo>(); gizmo && next && next->gen) {
        ObjectScatterer* ng = next->gen.get();
        gizmo->buildCurves(ng->transform()->transformPoint(next->pos), ng->transform()->rotation() * next->rot);
    }
    return o;
}

void ObjectScatterer::slicedUpdate() {
    const float p = def ? def->currentProbability() : 1.0f;
    if (p != lastAppliedProbability && !instances.empty()) applyInstances();
}

// ---- record ----

void ObjectScatterer::save(engine::BinaryWriter& w, std::int32_t) {
    // The count includes the end marker: two instances and an empty marker take 4 + 32 + 32 + 4 =
    // 72 bytes. `gen` is not written, and the float order must match readEntries.
    w.writeInt32(static_cast<std::int32_t>(instances.size()));
    for (const GenObjEntry& e : instances) {
        if (!e) {
            w.writeInt32(-1);
            continue;
        }
        w.writeInt32(e->idi);
        if (e->idi < 0) continue;
        for (float f : {e->pos.x, e->pos.y, e->pos.z, e->rot.x, e->rot.y, e->rot.z, e->rot.w}) w.writeFloat(f);
    }
}

std::vector<ObjectScatterer::StoredEntry> ObjectScatterer::readEntries(engine::BinaryReader& r) {
    const std::int32_t n = r.readLength(4);
    std::vector<StoredEntry> out;
    out.reserve(static_cast<std::size_t>(n));
    for (std::int32_t i = 0; i < n; ++i) {
        StoredEntry e;
        e.idi = r.readInt32();
        if (e.idi >= 0) {
            e.pos.x = r.readFloat();
            e.pos.y = r.readFloat();
            e.pos.z = r.readFloat();
            e.rot.x = r.readFloat();
            e.rot.y = r.readFloat();
            e.rot.z = r.readFloat();
            e.rot.w = r.readFloat();
        } else {
            e.idi = -1;
        }
        out.push_back(e);
    }
    return out;
}

// A stored count of zero gives an empty vector, while truncated data gives nullopt. Bytes after
// the last entry are not looked at.
std::optional<std::vector<ObjectScatterer::StoredEntry>> ObjectScatterer::entriesFromBytes(std::span<const std::uint8_t> bytes) {
    try {
        engine::MemoryStream m(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
        engine::BinaryReader r(m);
        return readEntries(r);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

void ObjectScatterer::load(engine::BinaryReader& r, std::int32_t) {
    std::vector<GenObjEntry> read;
    // Entries are collected in a local list first, so a read that throws leaves `instances` as it
    // was.
    for (const StoredEntry& e : readEntries(r)) {
        if (e.idi < 0) {
            read.emplace_back();
            continue;
        }
        read.push_back(GenObjInfo{this, e.idi, e.pos, e.rot});
    }
    instances = std::move(read);
    lastAppliedProbability = -1.0f;
}

void ObjectScatterer::start() { overlapMask = engine::LayerMask::getMask({"Entity", "Extern", "Intern"}); }

void ObjectScatterer::onEnable() {
    // The updater is what drives slicedUpdate; a line enabled while there is none is not
    // registered and does not follow density changes through it.
    if (TimeSlicedUpdater* u = TimeSlicedUpdater::instance) registration_ = u->add(this);
}

void ObjectScatterer::onDisable() {
    if (TimeSlicedUpdater* u = TimeSlicedUpdater::instance) u->remove(registration_);
}
