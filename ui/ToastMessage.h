#pragma once
#include <functional>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class CanvasGroup;
class GameObject;
class Text;
}  // namespace engine

// A short text that stays for some seconds and then fades out over `fadeDuration`, in unscaled
// time (toasts also fade while game time stands still). A new toast replaces the one shown. Its
// component sits above `view`, which it switches on and off. While it lives the cloud save's and
// the map store's messages show here.
class ToastMessage : public engine::Cloneable<ToastMessage> {
public:
    static inline ToastMessage* instance = nullptr;
    const char* typeName() const override { return "ToastMessage"; }
    // The built-in template: the toast and the timed notice.
    static constexpr const char* templatePath = "UI/Notices";

    engine::Ref<engine::CanvasGroup> view;
    engine::Ref<engine::Text> text;
    float fadeDuration = 0.5f;

    void showToast(const std::string& message, float seconds);
    bool isShown() const;

    void awake() override;
    void update() override;
    void onDestroy() override;

private:
    double endTime_ = 0.0;
};

// A fixed notice shown for some seconds of game time (it stays while game time stands still).
class TimedNotice : public engine::Cloneable<TimedNotice> {
public:
    static inline TimedNotice* instance = nullptr;
    const char* typeName() const override { return "TimedNotice"; }

    engine::Ref<engine::GameObject> view;

    // Shows the notice for the seconds, or hides it at once when `visible` is false.
    void showFor(bool visible, float seconds);
    float remaining() const { return remaining_; }

    void awake() override { instance = this; }
    void update() override;
    void onDestroy() override;

private:
    float remaining_ = 0.0f;
};
