#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/Coroutine.h"
#include "engine/core/EngineSystem.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace engine {

class Behaviour;
class Component;
class GameObject;
class Scene;
class Transform;

// The running engine: owns every object, the scenes, the systems and the clock, and runs frames.
// Exactly one exists at a time (the application's, or a test's); the static engine APIs reach it.
class Runtime {
public:
    explicit Runtime(std::unique_ptr<Clock> clock = nullptr);
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    static Runtime& current();
    static Runtime* currentOrNull();

    // One frame, in the order EngineSystem describes.
    void runFrame();
    // Asks the frame loop to stop after this frame (Application::quit).
    void requestQuit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }
    // Runs onApplicationQuit and destroys every object; called once, by the destructor if not before.
    void shutdown();
    bool inFrame() const { return inFrame_; }

    TimeState& timeState() { return time_; }
    Clock& clock() { return *clock_; }

    template <class T>
    T& system() {
        auto key = std::type_index(typeid(T));
        auto it = systemIndex_.find(key);
        if (it != systemIndex_.end()) return *static_cast<T*>(it->second);
        auto s = std::make_unique<T>();
        T* raw = s.get();
        addSystem(key, std::move(s));
        return *raw;
    }
    template <class T>
    T* findSystem() const {
        auto it = systemIndex_.find(std::type_index(typeid(T)));
        return it == systemIndex_.end() ? nullptr : static_cast<T*>(it->second);
    }

    Scene& activeScene() { return *activeScene_; }
    Scene& persistentScene() { return *persistentScene_; }
    // Live objects (in scenes, not templates), in creation order with holes compacted.
    template <class F>
    void forEachObject(F&& f) const;
    size_t objectCount() const { return liveObjects_; }

    // Used by GameObject, Behaviour and the free functions below.
    GameObject* newObject(std::string name, Scene* scene);
    void destroyDeferred(Object* o, float delay = 0.0f);
    void destroyNow(Object* o);
    GameObject* cloneTree(const GameObject* source, Transform* parent, const Vector3* position = nullptr,
                          const Quaternion* rotation = nullptr);
    void dontDestroyOnLoad(GameObject* o);
    void activate(Behaviour* b);    // onEnable and phase lists
    void deactivate(Behaviour* b);  // onDisable and phase lists
    void wake(Behaviour* b);
    CoroutineHandle startCoroutine(Behaviour* owner, Coroutine routine);
    void stopCoroutine(Behaviour* owner, uint64_t id);
    void stopAllCoroutines(Behaviour* owner);
    bool loadScene(const std::string& name);
    std::shared_ptr<AsyncOperation> loadSceneAsync(const std::string& name);
    Event<Scene&> sceneLoaded;

    // Every exception leaving a component callback ends here: logged, never rethrown.
    static void reportException(const char* where, const Component* c);

private:
    struct PendingDestroy {
        Ref<Object> target;
        double at;
    };
    struct SceneLoad {
        std::string name;
        std::shared_ptr<AsyncOperation> op;
        Generator<float> steps;
        bool started = false;
    };

    void addSystem(std::type_index key, std::unique_ptr<EngineSystem> s);
    void insertSystem(std::unique_ptr<EngineSystem> s);
    template <class F>
    void forEachSystem(F&& f);
    void flushStarts();
    void runPhase(int phase);
    void compactPhase(int phase);
    void resumeCoroutines(WaitKind phaseKind);
    void resume(CoroutineState& s);
    void processDestroyQueue();
    void processSceneLoad();
    void unloadScene(Scene& scene);
    void releaseObject(GameObject* o);
    void destroyTree(GameObject* o);
    void startSceneLoad(SceneLoad& load);

    std::unique_ptr<Clock> clock_;
    TimeState time_;
    bool inFrame_ = false;
    bool quitRequested_ = false;
    bool shutDown_ = false;

    std::vector<std::unique_ptr<GameObject>> objects_;
    size_t liveObjects_ = 0;
    size_t freeSlots_ = 0;
    std::unique_ptr<Scene> activeScene_;
    std::unique_ptr<Scene> persistentScene_;

    std::vector<Behaviour*> phases_[3];
    size_t phaseHoles_[3] = {0, 0, 0};
    std::vector<Ref<Behaviour>> pendingStart_;
    std::vector<std::unique_ptr<CoroutineState>> coroutines_;
    uint64_t nextCoroutineId_ = 1;
    std::vector<PendingDestroy> destroyQueue_;
    std::unique_ptr<SceneLoad> sceneLoad_;

    std::vector<std::unique_ptr<EngineSystem>> systems_;
    std::vector<std::unique_ptr<EngineSystem>> pendingSystems_;  // made during a walk of systems_
    int systemWalks_ = 0;
    std::unordered_map<std::type_index, EngineSystem*> systemIndex_;
};

// Engine-wide operations on objects, as game code calls them.
// Deferred: takes effect at the end of the frame (or after `delay` seconds of scaled time).
void destroy(Object* o, float delay = 0.0f);
// At once: for editor work outside play and for UI rows that are rebuilt in the same frame.
void destroyImmediate(Object* o);
// Deep copy of a tree under `parent` (null: scene root), keeping the source's local pose.
GameObject* instantiate(const GameObject* source, Transform* parent = nullptr);
// Deep copy placed at a world pose.
GameObject* instantiate(const GameObject* source, Vector3 position, Quaternion rotation, Transform* parent = nullptr);
// Copy of a component's whole object; returns the matching component of the copy.
template <class T>
T* instantiate(const T* component, Transform* parent = nullptr);
void dontDestroyOnLoad(GameObject* o);

template <class T>
std::vector<T*> findObjectsOfType(bool includeInactive = false);
template <class T>
T* findObjectOfType(bool includeInactive = false);

}  // namespace engine

#include "engine/core/RuntimeInl.h"
