/*
 * Builds objects, attaches components, and keeps the hierarchy, scene membership and active state
 * consistent. Changes of parent or of the active flag end in refreshActive, which recomputes
 * activeInHierarchy_ down the subtree and then wakes, activates or deactivates behaviours where
 * live_ has to change. Those steps can run component code that destroys or alters objects, so Refs
 * and repeated state checks guard the work that follows them. An object without a scene, such as a
 * template, never becomes live.
 */
#include "engine/core/GameObject.h"

#include <algorithm>

#include "engine/core/Behaviour.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"

namespace engine {

GameObject::GameObject() = default;

GameObject::~GameObject() {
    // Components go first (their slots read null from here on), then the object itself.
    for (auto& c : components_)
        if (c) c->gameObject_ = nullptr;
    components_.clear();
}

GameObject* GameObject::create(std::string name, Transform* parent) {
    Runtime& rt = Runtime::current();
    GameObject* g = rt.newObject(std::move(name), &rt.activeScene());
    // reparent refreshes the active state itself and gives the new object its parent's scene, so a
    // child created under a template leaves the active scene and stays dormant.
    if (parent) g->reparent(parent, false);
    else g->refreshActive();
    return g;
}

GameObject* GameObject::createTemplate(std::string name) {
    GameObject* g = Runtime::current().newObject(std::move(name), nullptr);
    g->refreshActive();
    return g;
}

// A plain name matches any active object, while a path such as "Hud/Score" must start at a
// parentless object. The first match in the runtime's iteration order wins.
GameObject* GameObject::find(std::string_view path) {
    Runtime* rt = Runtime::currentOrNull();
    if (!rt) return nullptr;
    GameObject* found = nullptr;
    size_t slash = path.find('/');
    if (slash == std::string_view::npos) {
        rt->forEachObject([&](GameObject* g) {
            if (!found && g->activeInHierarchy() && g->name() == path) found = g;
        });
        return found;
    }
    std::string_view rootName = path.substr(0, slash), rest = path.substr(slash + 1);
    rt->forEachObject([&](GameObject* g) {
        if (found || g->transform()->parent() || g->name() != rootName) return;
        // A root with the right name but no active match below it does not end the search, so
        // another root of the same name still gets its turn.
        if (Transform* t = g->transform()->find(rest))
            if (t->gameObject()->activeInHierarchy()) found = t->gameObject();
    });
    return found;
}

std::vector<GameObject*> GameObject::findGameObjectsWithTag(std::string_view tag) {
    std::vector<GameObject*> out;
    if (Runtime* rt = Runtime::currentOrNull())
        rt->forEachObject([&](GameObject* g) {
            if (g->activeInHierarchy() && g->tag_ == tag) out.push_back(g);
        });
    return out;
}

GameObject* GameObject::parentObject() const {
    Transform* p = transform_ ? transform_->parent() : nullptr;
    return p ? p->gameObject() : nullptr;
}

void GameObject::setLayer(int layer) {
    if (layer < 0 || layer > 31) {
        Log::error("Layer ", layer, " is out of range for ", name());
        return;
    }
    if (layer_ == layer) return;
    layer_ = layer;
    for (size_t i = 0; i < components_.size(); ++i) components_[i]->onLayerChanged();
}

void GameObject::setLayerRecursively(int layer) {
    setLayer(layer);
    auto children = transform_->children();
    for (auto* c : children) c->gameObject()->setLayerRecursively(layer);
}

void GameObject::setActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    refreshActive();
}

Component* GameObject::attach(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    if (auto* t = dynamic_cast<Transform*>(raw)) {
        if (transform_) {
            Log::error("An object has one Transform: ", name());
            // The caller gets the existing Transform, and the rejected one is destroyed with its
            // unique_ptr on return.
            return transform_;
        }
        transform_ = t;
    }
    c->gameObject_ = this;
    components_.push_back(std::move(c));
    if (auto* b = dynamic_cast<Behaviour*>(raw); b && live_) {
        Runtime& rt = Runtime::current();
        // Waking can run code that destroys or disables this component or deactivates its object,
        // so the Ref is tested before b is read again.
        Ref<Behaviour> alive(b);
        rt.wake(b);
        if (alive && b->enabled_ && live_ && !b->destroying_) rt.activate(b);
    }
    return raw;
}

// Gives 0 for an object without a scene, and the number of roots for one that is in a scene but
// has a parent.
int GameObject::rootIndex() const {
    if (!scene_) return 0;
    auto& r = scene_->roots_;
    return static_cast<int>(std::find(r.begin(), r.end(), transform_) - r.begin());
}

void GameObject::setRootIndex(int index) {
    if (!scene_ || transform_->parent()) return;
    auto& r = scene_->roots_;
    auto it = std::find(r.begin(), r.end(), transform_);
    if (it == r.end()) return;
    r.erase(it);
    // The index counts positions after the removal. With roots A, B, C, moving A to 2 leaves B, C
    // and inserts at the end, giving B, C, A; a larger index ends up in the same place.
    index = std::clamp(index, 0, static_cast<int>(r.size()));
    r.insert(r.begin() + index, transform_);
}

// Only rewrites the scene pointers; live_ still reflects the old scene until refreshActive runs.
void GameObject::setSceneRecursive(Scene* scene) {
    scene_ = scene;
    for (auto* c : transform_->children()) c->gameObject()->setSceneRecursive(scene);
}

void GameObject::reparent(Transform* newParent, bool worldPositionStays) {
    Transform* t = transform_;
    if (newParent == t->parent_) return;
    // A cycle in the hierarchy would keep the recursive walks over children from ever ending.
    if (newParent && newParent->isChildOf(t)) {
        Log::error("Cannot parent ", name(), " under its own child");
        return;
    }
    for (size_t i = 0; i < components_.size(); ++i) components_[i]->onBeforeTransformParentChanged();
    // The world pose has to be read while the old parent is still linked, because the local values
    // are rebuilt from it further down.
    Vector3 worldPos = t->position();
    Quaternion worldRot = t->rotation();
    Vector3 worldScale = t->lossyScale();

    if (t->parent_) t->parent_->detachChild(t);
    else if (scene_) std::erase(scene_->roots_, t);

    Scene* newScene = scene_;
    if (newParent) {
        t->parent_ = newParent;
        newParent->attachChild(t);
        newScene = newParent->gameObject()->scene_;
    } else {
        t->parent_ = nullptr;
        // An object that loses its parent stays in its scene and becomes the last root.
        if (newScene) newScene->roots_.push_back(t);
    }
    if (newScene != scene_) setSceneRecursive(newScene);

    if (worldPositionStays) {
        if (newParent) {
            Vector3 ps = newParent->lossyScale();
            // World scale 6 under a parent scale of 2 becomes local 3. A parent axis of 0 cannot
            // be divided out, so the world value is kept.
            auto div = [](float a, float b) { return b != 0.0f ? a / b : a; };
            t->localPosition_ = newParent->inverseTransformPoint(worldPos);
            t->localRotation_ = (newParent->rotation().inverse() * worldRot).normalized();
            t->localScale_ = {div(worldScale.x, ps.x), div(worldScale.y, ps.y), div(worldScale.z, ps.z)};
        } else {
            t->localPosition_ = worldPos;
            t->localRotation_ = worldRot;
            t->localScale_ = worldScale;
        }
    }
    t->dirty_ = false;  // force the walk below to mark the whole subtree
    t->markDirty();

    // The subtree is gathered before any hook runs, since a hook may move or destroy objects while
    // the links are being walked.
    std::vector<Ref<GameObject>> subtree;
    std::vector<Transform*> stack{t};
    while (!stack.empty()) {
        Transform* x = stack.back();
        stack.pop_back();
        subtree.emplace_back(x->gameObject());
        for (auto* c : x->children_) stack.push_back(c);
    }
    for (auto& g : subtree)
        if (g)
            for (size_t i = 0; i < g->components_.size(); ++i) g->components_[i]->onTransformParentChanged();
    if (Ref<GameObject> self(this); self) refreshActive();
}

void GameObject::refreshActive() {
    // First every flag below this object, then the lifecycle for the objects whose state changed, so a
    // component's onEnable already sees its children's active state.
    std::vector<Ref<GameObject>> changed;
    auto walk = [&](auto&& self, GameObject* g) -> void {
        GameObject* p = g->parentObject();
        // Parents are visited before their children, so the parent's flag is already up to date
        // here. An object with activeSelf_ true under an inactive parent gets false.
        g->activeInHierarchy_ = g->activeSelf_ && (!p || p->activeInHierarchy_);
        bool wantLive = g->activeInHierarchy_ && g->scene_ && !g->destroying_;
        if (wantLive != g->live_) changed.emplace_back(g);
        for (auto* c : g->transform_->children_) self(self, c->gameObject());
    };
    walk(walk, this);
    if (changed.empty()) return;
    Runtime& rt = Runtime::current();
    for (auto& ref : changed) {
        GameObject* g = ref.get();
        if (!g) continue;
        // Worked out again because callbacks for an earlier object may have toggled this one, and
        // a nested refreshActive may already have dealt with it.
        bool wantLive = g->activeInHierarchy_ && g->scene_ && !g->destroying_;
        if (wantLive == g->live_) continue;
        // Set before the callbacks, so a refreshActive started from one of them does not handle
        // this object a second time.
        g->live_ = wantLive;
        for (size_t i = 0; i < g->components_.size() && ref; ++i) {
            auto* b = dynamic_cast<Behaviour*>(g->components_[i].get());
            if (!b || b->destroying_) continue;
            if (wantLive) {
                Ref<Behaviour> rb(b);
                if (!b->awoken_) rt.wake(b);
                if (rb && ref && g->live_ && b->enabled_ && !b->destroying_) rt.activate(b);
            } else {
                rt.deactivate(b);
                // Deactivating the object also ends its behaviours' routines, which
                // Behaviour::setEnabled does not request when it disables a single one.
                rt.stopAllCoroutines(b);
            }
        }
    }
}

}  // namespace engine
