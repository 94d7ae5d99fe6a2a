/*
 * Owns the objects, scenes, systems and coroutines, and drives them through one frame at a time. A
 * frame advances the clock, starts waiting behaviours, runs the fixed steps, then update, late
 * update and rendering, and only then carries out deferred destroys and scene loads. User
 * callbacks can create, disable or destroy nearly anything while a list is being walked. The walks
 * therefore go by index, leave null holes to be compacted later, or hold Refs that are tested
 * again after each call. Exceptions from behaviour callbacks and coroutines are logged, and the
 * frame goes on.
 */
#include "engine/core/Runtime.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <map>

#include "engine/core/Behaviour.h"
#include "engine/core/FixedStepBudget.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneRegistry.h"

namespace engine {


namespace {
Runtime* gCurrent = nullptr;

// Keeps a clone context installed for one tree copy, also when a copy constructor throws.
struct CloneScope {
    // The previous context is put back on exit, so a copy made inside another copy leaves the
    // outer one's tracking intact.
    detail::CloneContext context;
    detail::CloneContext* previous;
    CloneScope() : previous(detail::CloneContext::current()) { detail::CloneContext::current() = &context; }
    ~CloneScope() { detail::CloneContext::current() = previous; }
};

// Runs one user callback and logs what it throws, so that one failing behaviour does not stop the
// others.
template <class F>
void guarded(const char* where, const Component* c, F&& f) {
    try {
        f();
    } catch (...) {
        Runtime::reportException(where, c);
    }
}
}  // namespace

Runtime::Runtime(std::unique_ptr<Clock> clock)
    : clock_(clock ? std::move(clock) : std::make_unique<RealClock>()),
      activeScene_(std::make_unique<Scene>("Untitled")),
      persistentScene_(std::make_unique<Scene>("DontDestroyOnLoad")) {
    // Only one runtime may exist at a time, because the free functions and current() reach it
    // through this single pointer.
    if (gCurrent) {
        Log::error("A second engine runtime was created while one runs");
        std::terminate();
    }
    gCurrent = this;
    // The first frame's delta is measured from here rather than from zero.
    time_.lastFrameClock = clock_->now();
}

Runtime::~Runtime() {
    shutdown();
    // Systems go in reverse order while gCurrent is still set, so their destructors can still call
    // Runtime::current().
    for (auto it = systems_.rbegin(); it != systems_.rend(); ++it) it->reset();
    systems_.clear();
    systemIndex_.clear();
    gCurrent = nullptr;
}

Runtime& Runtime::current() {
    if (!gCurrent) {
        Log::error("No engine runtime is running");
        std::terminate();
    }
    return *gCurrent;
}

Runtime* Runtime::currentOrNull() { return gCurrent; }

void Runtime::reportException(const char* where, const Component* c) {
    std::string what = "unknown exception";
    try {
        // Rethrows the exception being handled just to read its text. It must be called from
        // inside a catch block, since a bare throw with no current exception ends the program.
        throw;
    } catch (const std::exception& e) {
        what = e.what();
    } catch (...) {
    }
    if (c) Log::error("Exception in ", c->typeName(), ".", where, " on '", c->name(), "': ", what);
    else Log::error("Exception in ", where, ": ", what);
}

void Runtime::addSystem(std::type_index key, std::unique_ptr<EngineSystem> s) {
    EngineSystem* raw = s.get();
    // Indexed at once, even when the insertion has to wait, so the system is on record under its
    // key during the current walk.
    systemIndex_[key] = raw;
    if (systemWalks_ > 0) {
        // Made from inside another system's step (a sound first played from a collision): joins the
        // list once the walk is over.
        pendingSystems_.push_back(std::move(s));
        return;
    }
    insertSystem(std::move(s));
}

void Runtime::insertSystem(std::unique_ptr<EngineSystem> s) {
    EngineSystem* raw = s.get();
    // upper_bound puts a system after those of equal order, so ties keep the order of their
    // creation: adding a 20 to 10, 20, 30 gives 10, 20, new 20, 30.
    auto pos = std::upper_bound(systems_.begin(), systems_.end(), raw->order(),
                                [](int o, const std::unique_ptr<EngineSystem>& x) { return o < x->order(); });
    systems_.insert(pos, std::move(s));
}

template <class F>
void Runtime::forEachSystem(F&& f) {
    // Counts nested walks. Only when the outermost one ends are pending systems inserted, since
    // inserting earlier would invalidate the iterators of the loops still running.
    ++systemWalks_;
    for (auto& s : systems_) f(*s);
    if (--systemWalks_ == 0 && !pendingSystems_.empty()) {
        auto pending = std::move(pendingSystems_);
        pendingSystems_.clear();
        for (auto& s : pending) insertSystem(std::move(s));
    }
}

// ---- objects ----

GameObject* Runtime::newObject(std::string name, Scene* scene) {
    auto g = std::unique_ptr<GameObject>(new GameObject());
    GameObject* raw = g.get();
    raw->setName(std::move(name));
    raw->scene_ = scene;
    auto t = std::make_unique<Transform>();
    t->gameObject_ = raw;
    raw->transform_ = t.get();
    raw->components_.push_back(std::move(t));
    if (scene) scene->roots_.push_back(raw->transform_);
    // The index lets releaseObject find the slot without a search; whoever moves an entry of
    // objects_ must update it.
    raw->registryIndex_ = objects_.size();
    objects_.push_back(std::move(g));
    ++liveObjects_;
    return raw;
}

// Leaves an empty slot instead of erasing, so the indices of the other objects stay valid.
// runFrame closes the gaps later.
void Runtime::releaseObject(GameObject* o) {
    size_t i = o->registryIndex_;
    if (i < objects_.size() && objects_[i].get() == o) {
        objects_[i].reset();
        --liveObjects_;
        ++freeSlots_;
    }
}

void Runtime::destroyDeferred(Object* o, float delay) {
    if (!o) return;
    if (auto* g = dynamic_cast<GameObject*>(o)) {
        // A second immediate request is dropped, while a delayed one is still queued and does not
        // set the flag.
        if (g->pendingDestroy_ && delay <= 0.0f) return;
        if (delay <= 0.0f) g->pendingDestroy_ = true;
    }
    // Without a delay the time is minus infinity, so the entry is due at the next pass of the
    // queue whatever the game clock reads.
    double at = delay > 0.0f ? time_.time + delay : -std::numeric_limits<double>::infinity();
    destroyQueue_.push_back({Ref<Object>(o), at});
}

void Runtime::destroyNow(Object* o) {
    if (!o || !o->isAlive()) return;
    if (auto* g = dynamic_cast<GameObject*>(o)) {
        destroyTree(g);
        return;
    }
    auto* c = dynamic_cast<Component*>(o);
    if (!c) return;
    if (dynamic_cast<Transform*>(c)) {
        Log::error("A Transform cannot be destroyed; destroy its GameObject: ", c->name());
        return;
    }
    GameObject* g = c->gameObject();
    if (auto* b = dynamic_cast<Behaviour*>(c)) {
        if (b->destroying_) return;
        b->destroying_ = true;
        // onDisable or onDestroy may destroy the whole GameObject and free this behaviour with it,
        // so the Ref is tested before b is touched again.
        Ref<Behaviour> alive(b);
        deactivate(b);
        stopAllCoroutines(b);
        if (alive && b->awoken_) guarded("onDestroy", b, [&] { b->onDestroy(); });
        if (!alive) return;
    }
    if (g) {
        auto& comps = g->components_;
        auto it = std::find_if(comps.begin(), comps.end(), [c](auto& p) { return p.get() == c; });
        if (it != comps.end()) {
            // Taken out of the list before it is freed, so its destructor runs while the list no
            // longer holds it.
            std::unique_ptr<Component> doomed = std::move(*it);
            comps.erase(it);
            doomed.reset();
        }
    }
}

void Runtime::destroyTree(GameObject* root) {
    // Stops re-entry: a callback that destroys an object already marked in this tree returns here.
    if (root->destroying_) return;
    // Keep collecting: callbacks may add children to the dying tree.
    std::vector<GameObject*> done;
    for (;;) {
        // Each round gathers the objects not yet marked and ends the loop when there are none. If
        // onDestroy adds a child under the dying root, the next round finds it and gives it the
        // same treatment.
        std::vector<GameObject*> fresh;
        std::vector<Transform*> stack{root->transform_};
        while (!stack.empty()) {
            Transform* t = stack.back();
            stack.pop_back();
            GameObject* g = t->gameObject();
            if (!g->destroying_) fresh.push_back(g);
            // Children are pushed in reverse so that they pop in sibling order: root A with
            // children B and C is visited as A, B, C.
            for (auto it = t->children_.rbegin(); it != t->children_.rend(); ++it) stack.push_back(*it);
        }
        if (fresh.empty()) break;
        for (auto* g : fresh) g->destroying_ = true;
        std::vector<Ref<Behaviour>> dying;
        for (auto* g : fresh) {
            g->live_ = false;
            for (auto& c : g->components_)
                if (auto* b = dynamic_cast<Behaviour*>(c.get())) dying.emplace_back(b);
        }
        // All behaviours of the round are disabled and lose their coroutines before the first
        // onDestroy, so that callback never finds a sibling of the same round still active.
        for (auto& rb : dying)
            if (Behaviour* b = rb.get()) {
                b->destroying_ = true;
                deactivate(b);
                stopAllCoroutines(b);
            }
        for (auto& rb : dying)
            if (Behaviour* b = rb.get(); b && b->awoken_) guarded("onDestroy", b, [&] { b->onDestroy(); });
        done.insert(done.end(), fresh.begin(), fresh.end());
    }
    // The root leaves its parent or scene only after the callbacks, which can therefore still see
    // it in place.
    Transform* t = root->transform_;
    if (t->parent_) t->parent_->detachChild(t);
    else if (root->scene_) std::erase(root->scene_->roots_, t);
    t->parent_ = nullptr;
    // Every Ref into the tree reads null before any memory goes.
    for (auto* g : done) {
        for (auto& c : g->components_) c->markDestroyed();
        g->markDestroyed();
    }
    // Backwards, so children are freed before their parents: A, B, C goes as C, B, A.
    for (auto it = done.rbegin(); it != done.rend(); ++it) releaseObject(*it);
}

// Copies a tree in four steps: duplicate the objects outside every scene, redirect the Refs,
// attach to parent and scene, then wake. The order matters, because awake must see its final
// parent, pose and references.
GameObject* Runtime::cloneTree(const GameObject* source, Transform* parent, const Vector3* position,
                               const Quaternion* rotation) {
    if (!source) return nullptr;
    GameObject* copy = nullptr;
    {
        CloneScope scope;
        auto copyRec = [&](auto&& self, const GameObject* src) -> GameObject* {
            GameObject* dst = newObject(src->name(), nullptr);
            dst->tag_ = src->tag_;
            dst->layer_ = src->layer_;
            dst->activeSelf_ = src->activeSelf_;
            // Records which copy stands for which source. Refs to the object, its Transform and
            // its other components are redirected separately, so each slot needs its own entry.
            scope.context.map(src->slot(), dst->slot());
            const Transform* st = src->transform_;
            Transform* dt = dst->transform_;
            dt->localPosition_ = st->localPosition_;
            dt->localRotation_ = st->localRotation_;
            dt->localScale_ = st->localScale_;
            scope.context.map(st->slot(), dt->slot());
            for (size_t i = 0; i < src->components_.size(); ++i) {
                const Component* sc = src->components_[i].get();
                // newObject has already made the Transform, and its pose was copied above.
                if (sc == st) continue;
                std::unique_ptr<Component> cc = sc->clone();
                cc->gameObject_ = dst;
                scope.context.map(sc->slot(), cc->slot());
                dst->components_.push_back(std::move(cc));
            }
            for (auto* child : st->children_) {
                GameObject* c = self(self, child->gameObject());
                c->transform_->parent_ = dt;
                dt->children_.push_back(c->transform_);
            }
            return dst;
        };
        copy = copyRec(copyRec, source);
        // Tracking stops first, so Refs made from here on are left as they are. The remap has to
        // wait for the whole tree, since a Ref in the first object may target the last; Refs to
        // objects outside the tree have no entry and stay unchanged.
        detail::CloneContext::current() = scope.previous;
        scope.context.remap();
    }
    // A parent inside a template has no scene, so the copy becomes part of that template.
    Scene* scene = parent ? parent->gameObject()->scene_ : activeScene_.get();
    if (parent) {
        copy->transform_->parent_ = parent;
        parent->attachChild(copy->transform_);
    } else {
        scene->roots_.push_back(copy->transform_);
    }
    copy->setSceneRecursive(scene);
    copy->transform_->dirty_ = false;
    copy->transform_->markDirty();
    // The copy now has its parent: components that place themselves in it (UI rects) hear of it.
    if (parent)
        for (size_t i = 0; i < copy->components_.size(); ++i) copy->components_[i]->onTransformParentChanged();
    // Applied only when both are given; otherwise the copy keeps the source's local pose.
    if (position && rotation) copy->transform_->setPositionAndRotation(*position, *rotation);
    // Only now, with the pose in place, do the copy's components wake.
    copy->refreshActive();
    return copy;
}

void Runtime::dontDestroyOnLoad(GameObject* o) {
    if (!o || !o->scene_) return;
    // Only roots can move between scenes, so for a child the whole tree above it is kept too.
    if (o->transform_->parent_) {
        Log::warning("dontDestroyOnLoad only works for root objects; keeping the root of ", o->name());
        o = o->transform_->root()->gameObject();
    }
    if (o->scene_ == persistentScene_.get()) return;
    std::erase(o->scene_->roots_, o->transform_);
    persistentScene_->roots_.push_back(o->transform_);
    o->setSceneRecursive(persistentScene_.get());
}

// ---- behaviour lifecycle ----

void Runtime::wake(Behaviour* b) {
    if (b->awoken_) return;
    // Set before the call, so awake runs once even if it leads back here or throws.
    b->awoken_ = true;
    guarded("awake", b, [&] { b->awake(); });
}

void Runtime::activate(Behaviour* b) {
    if (b->active_ || b->destroying_) return;
    b->active_ = true;
    // Joins the fixed, update and late lists, apart from those already found to have only the base
    // step. phaseIndex_ holds the place in each list, or -1 for none.
    for (int p = 0; p < 3; ++p) {
        if (b->noPhase_[p] || b->phaseIndex_[p] >= 0) continue;
        b->phaseIndex_[p] = static_cast<int32_t>(phases_[p].size());
        phases_[p].push_back(b);
    }
    if (!b->started_) pendingStart_.emplace_back(b);
    guarded("onEnable", b, [&] { b->onEnable(); });
}

void Runtime::deactivate(Behaviour* b) {
    if (!b->active_) return;
    b->active_ = false;
    for (int p = 0; p < 3; ++p) {
        int32_t i = b->phaseIndex_[p];
        if (i < 0) continue;
        // A hole instead of an erase: a phase may be walking this list, and the stored indices of
        // the others must stay right.
        phases_[p][static_cast<size_t>(i)] = nullptr;
        b->phaseIndex_[p] = -1;
        ++phaseHoles_[p];
    }
    guarded("onDisable", b, [&] { b->onDisable(); });
}

void Runtime::flushStarts() {
    // By index, because start() may activate more behaviours; they are appended and started in
    // this same pass.
    for (size_t i = 0; i < pendingStart_.size(); ++i) {
        Behaviour* b = pendingStart_[i].get();
        if (!b || b->started_ || !b->active_) continue;
        b->started_ = true;
        guarded("start", b, [&] { b->start(); });
    }
    // Those still waiting (disabled before their start) stay in the list only while alive and unstarted.
    std::erase_if(pendingStart_, [](const Ref<Behaviour>& r) {
        Behaviour* b = r.get();
        return !b || b->started_ || !b->active_;
    });
}

void Runtime::runPhase(int phase) {
    static const char* kNames[3] = {"fixedUpdate", "update", "lateUpdate"};
    auto& list = phases_[phase];
    for (size_t i = 0; i < list.size(); ++i) {
        Behaviour* b = list[i];
        // Behaviours that join during the walk are reached too, but an unstarted one is skipped
        // until flushStarts has run its start.
        if (!b || !b->started_) continue;
        guarded(kNames[phase], b, [&] {
            switch (phase) {
                case Behaviour::FixedPhase: b->fixedUpdate(); break;
                case Behaviour::UpdatePhase: b->update(); break;
                default: b->lateUpdate(); break;
            }
        });
        // Still here (not destroyed or disabled meanwhile) and it only has the base step: drop it.
        if (i < list.size() && list[i] == b && b->noPhase_[phase]) {
            list[i] = nullptr;
            b->phaseIndex_[phase] = -1;
            ++phaseHoles_[phase];
        }
    }
    compactPhase(phase);
}

void Runtime::compactPhase(int phase) {
    auto& list = phases_[phase];
    // Compacts only when at least a quarter of the list is holes: with 100 entries, 24 holes stay
    // and 25 are removed. This spreads the cost over many frames.
    if (phaseHoles_[phase] == 0 || phaseHoles_[phase] * 4 < list.size()) return;
    size_t w = 0;
    for (size_t r = 0; r < list.size(); ++r) {
        if (!list[r]) continue;
        list[w] = list[r];
        list[w]->phaseIndex_[phase] = static_cast<int32_t>(w);
        ++w;
    }
    list.resize(w);
    phaseHoles_[phase] = 0;
}

// ---- coroutines ----

CoroutineHandle Runtime::startCoroutine(Behaviour* owner, Coroutine routine) {
    if (!routine.valid() || routine.done()) return {};
    if (!owner->gameObject() || !owner->gameObject()->live_ || owner->destroying_) {
        Log::warning("Routine not started: '", owner->name(), "' is not active");
        return {};
    }
    auto state = std::make_unique<CoroutineState>();
    // The state lives on the heap, so this pointer survives the growth of coroutines_ when the
    // routine starts others.
    CoroutineState* s = state.get();
    s->root = std::move(routine);
    s->leaf = s->root.handle();
    s->leaf.promise().state = s;
    s->owner = owner;
    s->id = nextCoroutineId_++;
    coroutines_.push_back(std::move(state));
    CoroutineHandle handle(s->id);
    resume(*s);
    return handle;
}

void Runtime::resume(CoroutineState& s) {
    // While this is set, stopping the routine only marks it, since a coroutine that is executing
    // must not have its frame destroyed.
    s.running = true;
    // The old wait is cleared before the routine goes on, so that nothing of it remains when the
    // next wait is recorded.
    s.wait = WaitKind::None;
    s.predicate = nullptr;
    s.leaf.resume();
    s.running = false;
    if (s.root.done()) {
        s.finished = true;
        auto& p = s.root.handle().promise();
        if (p.exception) {
            try {
                std::rethrow_exception(std::exchange(p.exception, nullptr));
            } catch (...) {
                // stopAllCoroutines clears the owner, and the behaviour may be gone, so a
                // cancelled routine is reported without one.
                reportException("coroutine", s.cancelled ? nullptr : s.owner);
            }
        }
    }
    if (s.cancelled && !s.finished) s.root = Coroutine{};  // frees the frame now that it is suspended
}

void Runtime::stopCoroutine(Behaviour* owner, uint64_t id) {
    for (auto& s : coroutines_)
        if (s->owner == owner && s->id == id && !s->cancelled) {
            s->cancelled = true;
            if (!s->running) s->root = Coroutine{};
        }
}

void Runtime::stopAllCoroutines(Behaviour* owner) {
    for (auto& s : coroutines_)
        if (s->owner == owner && !s->cancelled) {
            s->cancelled = true;
            // The behaviour may be freed right after this, so the state must not keep its pointer.
            s->owner = nullptr;
            if (!s->running) s->root = Coroutine{};
        }
}

void Runtime::resumeCoroutines(WaitKind phaseKind) {
    // Timed and next-frame waits need a later frame than the one they were recorded in: a wait
    // from frame 10 can end in frame 11 at the earliest, even with zero seconds.
    const int64_t frame = time_.frameCount;
    for (size_t i = 0; i < coroutines_.size(); ++i) {
        CoroutineState* s = coroutines_[i].get();
        if (s->finished || s->cancelled || s->running) continue;
        bool ready = false;
        switch (s->wait) {
            case WaitKind::NextFrame: ready = phaseKind == WaitKind::NextFrame && s->waitFrame < frame; break;
            case WaitKind::Seconds:
                ready = phaseKind == WaitKind::NextFrame && s->waitFrame < frame && time_.time >= s->waitUntil;
                break;
            case WaitKind::UnscaledSeconds:
                ready = phaseKind == WaitKind::NextFrame && s->waitFrame < frame && time_.unscaledTime >= s->waitUntil;
                break;
            case WaitKind::Until:
                if (phaseKind == WaitKind::NextFrame && s->waitFrame < frame && s->predicate) {
                    try {
                        ready = s->predicate();
                    } catch (...) {
                        reportException("coroutine wait", s->owner);
                        // A predicate that throws ends its routine; otherwise it would throw again
                        // in each later frame.
                        s->cancelled = true;
                        s->root = Coroutine{};
                    }
                }
                break;
            case WaitKind::EndOfFrame: ready = phaseKind == WaitKind::EndOfFrame; break;
            case WaitKind::FixedUpdate: ready = phaseKind == WaitKind::FixedUpdate; break;
            default: break;
        }
        if (ready && !s->cancelled) resume(*s);
    }
    // Removed only after the walk, and never while running, because the state is still in use
    // further up the stack.
    std::erase_if(coroutines_, [](const std::unique_ptr<CoroutineState>& s) {
        return !s->running && (s->finished || s->cancelled);
    });
}

// ---- frame ----

void Runtime::runFrame() {
    inFrame_ = true;
    double now = clock_->frameTime();
    // A clock that steps backwards gives a delta of zero, never a negative one.
    double raw = std::max(0.0, now - time_.lastFrameClock);
    time_.lastFrameClock = now;
    time_.unscaledDeltaTime = static_cast<float>(raw);
    // The cap applies before the scale: with a maximum of 0.1 and a timeScale of 2, a frame of 0.5
    // s advances the game by 0.2 s, while unscaledTime still grows by 0.5.
    time_.deltaTime = static_cast<float>(std::min<double>(raw, time_.maximumDeltaTime)) * time_.timeScale;
    time_.frameCount++;
    time_.unscaledTime += raw;
    time_.time += time_.deltaTime;

    forEachSystem([&](EngineSystem& s) { s.beginFrame(); });
    flushStarts();

    time_.fixedAccumulator += time_.deltaTime;
    if (time_.timeScale > 0.0f) {
        const double step = time_.fixedDeltaTime;
        // The small tolerance counts a step that rounding left just short. An accumulator of 0.05
        // with a step of 0.02 gives 2 steps and leaves 0.01 for the next frame.
        const double due = std::floor((time_.fixedAccumulator + 1e-9) / step);
        const int most = maximumFixedStepsPerFrame(step, time_.timeScale);
        if (due > double(most)) {
            // The backlog beyond the budget is dropped from the accumulator and the game clock alike
            // (time stays fixed time plus what is left to step).
            const double dropped = (due - double(most)) * step;
            time_.fixedAccumulator -= dropped;
            time_.time -= dropped;
            time_.deltaTime = std::max(0.0f, time_.deltaTime - static_cast<float>(dropped));
        }
        while (time_.fixedAccumulator >= step - 1e-9) {
            time_.fixedAccumulator -= step;
            time_.fixedTime += step;
            time_.inFixedStep = true;
            runPhase(Behaviour::FixedPhase);
            forEachSystem([&](EngineSystem& s) { s.fixedStep(static_cast<float>(step)); });
            resumeCoroutines(WaitKind::FixedUpdate);
            time_.inFixedStep = false;
            // Behaviours made in this step get their start before the next one, and so can take
            // part in it.
            flushStarts();
        }
    }

    flushStarts();
    runPhase(Behaviour::UpdatePhase);
    resumeCoroutines(WaitKind::NextFrame);
    forEachSystem([&](EngineSystem& s) { s.afterUpdate(); });
    runPhase(Behaviour::LatePhase);
    forEachSystem([&](EngineSystem& s) { s.render(); });
    resumeCoroutines(WaitKind::EndOfFrame);
    // Destroys come after rendering and the end-of-frame coroutines, so an object destroyed during
    // update still exists for the rest of the frame.
    processDestroyQueue();
    processSceneLoad();
    forEachSystem([&](EngineSystem& s) { s.endFrame(); });

    // Compacts the registry once more than 1024 slots are free and they make up over half of it:
    // with 3000 slots, from 1501 free ones on.
    if (freeSlots_ > 1024 && freeSlots_ * 2 > objects_.size()) {
        size_t w = 0;
        for (size_t r = 0; r < objects_.size(); ++r) {
            if (!objects_[r]) continue;
            objects_[w] = std::move(objects_[r]);
            objects_[w]->registryIndex_ = w;
            ++w;
        }
        objects_.resize(w);
        freeSlots_ = 0;
    }
    inFrame_ = false;
}

void Runtime::processDestroyQueue() {
    // Entries are read by index each time, because destroying may queue more and move the vector.
    // Immediate requests added this way are handled in the same pass.
    for (size_t i = 0; i < destroyQueue_.size(); ++i) {
        if (destroyQueue_[i].at > time_.time) continue;
        Object* o = destroyQueue_[i].target.get();
        destroyQueue_[i].target.reset();
        if (o) destroyNow(o);
    }
    // Also drops delayed entries whose target was destroyed in some other way.
    std::erase_if(destroyQueue_, [](const PendingDestroy& p) { return !p.target.alive(); });
}

// ---- scenes ----

bool Runtime::loadScene(const std::string& name) {
    if (!SceneManager::isRegistered(name)) {
        Log::error("Scene '", name, "' is not registered");
        return false;
    }
    // A new request replaces one that is still pending.
    sceneLoad_ = std::make_unique<SceneLoad>();
    sceneLoad_->name = name;
    // Inside a frame the load waits for the frame's end, so the scene is not torn down under
    // running callbacks; outside one it is complete on return.
    if (!inFrame_) processSceneLoad();
    return true;
}

std::shared_ptr<AsyncOperation> Runtime::loadSceneAsync(const std::string& name) {
    if (!SceneManager::isRegistered(name)) {
        Log::error("Scene '", name, "' is not registered");
        return nullptr;
    }
    sceneLoad_ = std::make_unique<SceneLoad>();
    sceneLoad_->name = name;
    sceneLoad_->op = std::make_shared<AsyncOperation>();
    return sceneLoad_->op;
}

void Runtime::unloadScene(Scene& scene) {
    // Systems are told first, while the scene's objects still exist.
    forEachSystem([&](EngineSystem& s) { s.sceneUnloading(scene); });
    // Destroying may create objects in the dying scene (onDestroy handlers); repeat until it is empty.
    for (int pass = 0; pass < 8 && !scene.roots_.empty(); ++pass) {
        // Works on a copy, since each destroyTree removes its root from the list. The Ref below
        // skips roots that an earlier callback has already destroyed.
        auto roots = scene.roots_;
        for (auto* t : roots) {
            Ref<Transform> alive(t);
            if (alive) destroyTree(t->gameObject());
        }
    }
    scene.loaded_ = false;
}

void Runtime::startSceneLoad(SceneLoad& load) {
    load.started = true;
    // The old scene is emptied before the new one replaces it, so onDestroy handlers still find
    // their own scene active.
    unloadScene(*activeScene_);
    activeScene_ = std::make_unique<Scene>(load.name);
    auto& reg = detail::sceneRegistry();
    auto it = reg.find(load.name);
    if (it == reg.end()) return;
    if (it->second.plain) {
        try {
            it->second.plain(*activeScene_);
        } catch (...) {
            reportException(("building scene " + load.name).c_str(), nullptr);
        }
    } else if (it->second.stepped) {
        load.steps = it->second.stepped(*activeScene_);
    }
}

void Runtime::processSceneLoad() {
    while (sceneLoad_) {
        SceneLoad& load = *sceneLoad_;
        if (!load.started) startSceneLoad(load);
        // A synchronous load runs its steps to the end now; an asynchronous one takes one per frame.
        bool more = false;
        do {
            try {
                more = load.steps.next();
            } catch (...) {
                reportException(("building scene " + load.name).c_str(), nullptr);
                more = false;
            }
            // Steps fill only the first nine tenths: a yielded 0.5 shows as 0.45, and 1.0 is kept
            // for the finished load.
            if (more && load.op) load.op->progress_ = std::clamp(load.steps.value(), 0.0f, 1.0f) * 0.9f;
        } while (more && !load.op);
        if (more) return;
        auto op = load.op;
        // Moved out before the callbacks, so that a handler can request the next load without
        // overwriting this one. The outer loop then picks up that request.
        auto finished = std::move(sceneLoad_);
        sceneLoaded.invoke(*activeScene_);
        if (op) {
            op->progress_ = 1.0f;
            op->done_ = true;
            op->completed.invoke();
        }
        if (sceneLoad_ && inFrame_ && sceneLoad_->op) return;  // a new async load requested meanwhile
    }
}

// ---- shutdown ----

void Runtime::shutdown() {
    if (shutDown_) return;
    shutDown_ = true;
    // Collected first and held as Refs, because a quit handler may destroy other behaviours or
    // create objects.
    std::vector<Ref<Behaviour>> quitting;
    for (auto& g : objects_)
        if (g && g->live_)
            for (auto& c : g->components_)
                if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && b->active_) quitting.emplace_back(b);
    for (auto& rb : quitting)
        if (Behaviour* b = rb.get()) guarded("onApplicationQuit", b, [&] { b->onApplicationQuit(); });
    sceneLoad_.reset();
    unloadScene(*activeScene_);
    unloadScene(*persistentScene_);
    // Templates and anything left outside the scenes never woke; they just go.
    for (auto& g : objects_)
        if (g && !g->destroying_ && !g->transform_->parent_) destroyTree(g.get());
    coroutines_.clear();
    destroyQueue_.clear();
    pendingStart_.clear();
    ++systemWalks_;  // a system made while shutting down is never inserted; it just goes with the runtime
    // Reverse order, so a system shuts down before those that precede it in the step order.
    for (auto it = systems_.rbegin(); it != systems_.rend(); ++it) (*it)->shutdown();
}

// ---- free functions ----

void destroy(Object* o, float delay) {
    // Does nothing without a runtime, unlike instantiate, which ends the program through
    // Runtime::current().
    if (Runtime* rt = Runtime::currentOrNull()) rt->destroyDeferred(o, delay);
}

void destroyImmediate(Object* o) {
    if (Runtime* rt = Runtime::currentOrNull()) rt->destroyNow(o);
}

GameObject* instantiate(const GameObject* source, Transform* parent) {
    return Runtime::current().cloneTree(source, parent);
}

GameObject* instantiate(const GameObject* source, Vector3 position, Quaternion rotation, Transform* parent) {
    return Runtime::current().cloneTree(source, parent, &position, &rotation);
}

void dontDestroyOnLoad(GameObject* o) { Runtime::current().dontDestroyOnLoad(o); }

}  // namespace engine
