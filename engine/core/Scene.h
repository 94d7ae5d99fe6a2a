#pragma once
#include <string>
#include <vector>

namespace engine {

class GameObject;
class Transform;

// A set of root objects. The runtime keeps the active scene and the persistent one
// ("DontDestroyOnLoad") whose objects survive scene changes.
class Scene {
public:
    explicit Scene(std::string name) : name_(std::move(name)) {}
    const std::string& name() const { return name_; }
    bool isLoaded() const { return loaded_; }
    const std::vector<Transform*>& roots() const { return roots_; }
    std::vector<GameObject*> rootGameObjects() const;
    int rootCount() const { return static_cast<int>(roots_.size()); }

private:
    friend class GameObject;
    friend class Runtime;
    friend class Transform;
    std::string name_;
    bool loaded_ = true;
    std::vector<Transform*> roots_;
};

}  // namespace engine
