/*
 * Covers a scene change from start to finish in one coroutine. loadRoutine shows the view, waits
 * for the show animation, starts the asynchronous load, waits for it, plays "Hide" and only then
 * runs the callback. Meanwhile update copies the progress of operation_ to the bar, so that
 * pointer is set only while a load is under way.
 */
#include "ui/LoadingScreen.h"

#include <chrono>

#include "engine/anim/Animator.h"
#include "engine/app/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/services/Platform.h"
#include "engine/ui/Text.h"
#include "ui/FillBar.h"
#include "core/text/Localization.h"

using engine::Log;

void LoadingScreen::loadScene(const std::string& scene, std::function<void()> callback) {
    if (loading_) Log::warning("Loading '", scene, "' while another load runs");
    startCoroutine(loadRoutine(scene, std::move(callback)));
}

// Waits while the animator's current state has not played once through.
engine::Coroutine LoadingScreen::playOut() {
    while (true) {
        engine::Animator* a = anim.get();
        // A normalizedTime of 1.0 means the state has played through once. A missing or inactive
        // animator ends the wait at once, since its time might never get there.
        if (!a || !a->isActiveAndEnabled() || a->getCurrentAnimatorStateInfo(0).normalizedTime >= 1.0f) co_return;
        co_await engine::nextFrame();
    }
}

// Both parameters are taken by value: the coroutine goes on over many frames, after the caller's
// string may be gone.
engine::Coroutine LoadingScreen::loadRoutine(std::string scene, std::function<void()> callback) {
    loading_ = true;
    auto started = std::chrono::steady_clock::now();
    engine::Platform::setSleepTimeout(engine::Platform::kNeverSleep);
    if (engine::GameObject* v = view.get()) v->setActive(true);
    if (engine::Text* t = versionText.get())
        t->setText(Localization::format(Localization::translate("version_info"), engine::Application::version()));
    if (FillBar* b = bar.get()) b->setValue(0.0f);
    Log::info("Loading scene ", scene);
    // The view was only just activated; this frame lets its animator enter the show state before
    // playOut reads it.
    co_await engine::nextFrame();
    co_await playOut();

    operation_ = engine::SceneManager::loadSceneAsync(scene);
    bool loaded = operation_ != nullptr;
    if (loaded) {
        // A plain loop: g++ 12 destroys an owning lambda made inside a co_await expression twice.
        for (auto op = operation_; !op->isDone();) co_await engine::nextFrame();
        if (FillBar* b = bar.get()) b->setValue(1.0f);
    }

    if (engine::Animator* a = anim.get()) a->play("Hide", 0, 0.0f);
    // Without this frame playOut could still read the finished show state and return before "Hide"
    // has played.
    co_await engine::nextFrame();
    co_await playOut();
    if (engine::GameObject* v = view.get()) v->setActive(false);
    engine::Platform::setSleepTimeout(engine::Platform::kSystemSetting);
    // Dropping the operation stops update from writing its progress to the bar.
    operation_.reset();
    loading_ = false;
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    Log::info("Loading duration: ", seconds);
    // A failed load passes through the same hiding steps first, so the view and the sleep setting
    // are restored before the routine ends without the callback.
    if (!loaded) {
        Log::error("Scene '", scene, "' could not be loaded");
        co_return;
    }
    if (callback) callback();
}

void LoadingScreen::awake() {
    instance = this;
    if (engine::Animator* a = anim.get()) a->setLogWarnings(false);
    if (engine::GameObject* v = view.get()) v->setActive(false);
}

void LoadingScreen::update() {
    if (!operation_) return;
    if (FillBar* b = bar.get()) b->setValue(operation_->progress());
}

void LoadingScreen::onDestroy() {
    // Only the current instance clears the pointer; a screen that was already replaced must not
    // wipe out its successor.
    if (instance != this) return;
    instance = nullptr;
}
