#pragma once
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "career/CareerHost.h"
#include "engine/core/GameObject.h"
#include "core/tutorial/TutorialHost.h"
#include "core/tutorial/TutorialStep.h"

#include "core/components/AppHost.h"
#include "core/runtime/HostRegistry.h"

namespace test {

// Application switches a test sets by hand.
struct FakeAppHost : AppHost {
    bool developer = false;
    bool profiles = false;
    bool prebuilt = false;
    bool noTutorial = false;
    bool developerMode() const override { return developer; }
    bool showProfiles() const override { return profiles; }
    bool loadFinal() const override { return prebuilt; }
    bool disableTutorial() const override { return noTutorial; }
};

// The career's view of the world as a test arranges it: who stands where, the messages shown and
// the clock.
struct FakeCareerHost : CareerHost {
    std::function<std::optional<Visitor>()> player = [] { return std::nullopt; };
    std::function<std::optional<Visitor>()> vehicle = [] { return std::nullopt; };
    std::vector<std::string> messages;
    std::vector<std::string> toasts;
    double time = 0.0;
    // The question on screen and its answers; a message's close callback waits in `closeMessage`.
    std::string question;
    std::function<void()> yes, no, closeMessage;
    // Placed objects by id, and the id of each object's place (found upward through its parents).
    std::map<std::string, engine::GameObject*> placed;
    void showOk(const std::string& text) override { messages.push_back(text); }
    void showMessage(const std::string& text, std::function<void()> closed) override {
        messages.push_back(text);
        closeMessage = std::move(closed);
    }
    void askYesNo(const std::string& text, std::function<void()> y, std::function<void()> n) override {
        question = text;
        yes = std::move(y);
        no = std::move(n);
    }
    bool dialogShown() override { return static_cast<bool>(closeMessage); }
    void showToast(const std::string& text, float) override { toasts.push_back(text); }
    void screenTransition(std::function<void()> action) override {
        if (action) action();
    }
    std::string placedObjectId(const engine::GameObject* object) override {
        for (const engine::GameObject* g = object; g; g = g->parentObject())
            for (auto& [id, o] : placed)
                if (o == g) return id;
        return {};
    }
    engine::GameObject* findPlacedObject(const std::string& id) override {
        auto it = placed.find(id);
        return it == placed.end() ? nullptr : it->second;
    }
    // Closes the message on screen as the player would.
    void closeShownMessage() {
        auto c = std::move(closeMessage);
        closeMessage = nullptr;
        if (c) c();
    }
    double currentTime() override { return time; }
    std::optional<Visitor> playerOnFoot() override { return player(); }
    std::optional<Visitor> drivenVehicle() override { return vehicle(); }
};

// A tutorial that runs while the test wants: its active step switches on `triggers` and the events
// it hears are kept. Claims the tutorial's place while it lives.
struct FakeTutorial : TutorialHost {
    std::vector<std::string> triggers;
    std::vector<std::string> events;
    bool active = true;
    FakeTutorial() { claimHost(); }
    ~FakeTutorial() override { releaseHost(); }
    void notifyEvent(std::string_view e) override { events.emplace_back(e); }
    const TutorialStep* getCurrentStep() const override {
        if (!active) return nullptr;
        std::string list;
        for (const auto& t : triggers) list += (list.empty() ? "" : ",") + t;
        step_ = TutorialStep{};
        step_.trigger = list;
        return &step_;
    }

private:
    mutable TutorialStep step_;
};

// Installs a host of type `Fake` for its interface `Host` in the running test world and returns it.
template <class Host, class Fake = Host>
Fake& installHost() {
    auto fake = std::make_shared<Fake>();
    Fake& ref = *fake;
    HostRegistry::install<Host>(std::move(fake));
    return ref;
}

// Developer mode on for the running test world.
inline FakeAppHost& installDeveloperMode() {
    FakeAppHost& app = installHost<AppHost, FakeAppHost>();
    app.developer = true;
    return app;
}

}  // namespace test
