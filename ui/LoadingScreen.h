#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

class FillBar;
namespace engine {
class Animator;
class AsyncOperation;
class GameObject;
class Text;
}  // namespace engine

// The screen over every scene change: plays its show animation, loads the scene in the background
// while the bar follows the progress, plays "Hide", then calls back. One load at a time; it lives
// across scene loads. While it lives the profile code's scene loads go through it.
//
//   LoadingScreen::instance->loadScene("Game", [] { ... });
class LoadingScreen : public engine::Cloneable<LoadingScreen> {
public:
    static inline LoadingScreen* instance = nullptr;
    const char* typeName() const override { return "LoadingScreen"; }
    // The built-in template of this screen.
    static constexpr const char* templatePath = "UI/LoadingScreen";

    // On the view: its default state is the show animation; it also has "Hide".
    engine::Ref<engine::Animator> anim;
    engine::Ref<engine::GameObject> view;
    engine::Ref<FillBar> bar;
    engine::Ref<engine::Text> versionText;

    // Starts loading and returns at once; the callback runs once, after the view is off. A scene
    // the build does not have is logged and the screen goes away without calling back.
    void loadScene(const std::string& scene, std::function<void()> callback);
    bool isLoading() const { return loading_; }

    void awake() override;
    void update() override;
    void onDestroy() override;

private:
    engine::Coroutine loadRoutine(std::string scene, std::function<void()> callback);
    engine::Coroutine playOut();
    std::shared_ptr<engine::AsyncOperation> operation_;
    bool loading_ = false;
};
