#pragma once
#include <functional>
#include <optional>
#include <string>

#include "engine/math/Vector3.h"

namespace engine {
class GameObject;
}

// What the economy asks of the floors above it: the message dialog, toasts and screen transitions,
// the game clock, where the player on foot and the driven vehicle are (place triggers), and the
// placed objects of the map that places name. The composition root installs the game's host; the
// null host logs its messages, closes a message at once, answers no question, runs transitions at
// once, keeps the clock at the start of the first day, has nobody in the world and no placed
// objects. Frame thread only.
class CareerHost {
public:
    // Someone a place trigger may count: where they stand and how fast they move (m/s).
    struct Visitor {
        engine::Vector3 position;
        float speed = 0.0f;
    };

    virtual ~CareerHost() = default;
    // Message dialog: one OK button, no callback (a refused payment).
    virtual void showOk(const std::string& text) = 0;
    // Message dialog with one OK button; `closed` runs when the player closes it. A message that
    // another one replaces on screen is closed without its callback.
    virtual void showMessage(const std::string& text, std::function<void()> closed) = 0;
    virtual void askYesNo(const std::string& text, std::function<void()> yes, std::function<void()> no) = 0;
    // Whether a message or question is on screen now.
    virtual bool dialogShown() = 0;
    virtual void showToast(const std::string& text, float seconds) = 0;
    // Runs the action once the screen is covered.
    virtual void screenTransition(std::function<void()> action) = 0;
    // Game time in hours since the start of the game (contracts expire against it).
    virtual double currentTime() = 0;
    // The player when walking in the world (not seated), else nothing.
    virtual std::optional<Visitor> playerOnFoot() = 0;
    // The vehicle the player drives, else nothing.
    virtual std::optional<Visitor> drivenVehicle() = 0;
    // The id of the first placed map object on the object or its parents; empty when there is none.
    virtual std::string placedObjectId(const engine::GameObject* object) = 0;
    // The placed object with this id (loaded on demand when the map indexes it), or null.
    virtual engine::GameObject* findPlacedObject(const std::string& id) = 0;
    // Asks the player to rate the game (on reaching level 3); nothing once they have.
    virtual void askForRating() {}
    // The player walked into the depot's company-choice area: the choice screen opens. Without one
    // the arrival is only logged.
    virtual void openCompanySelect();

    struct Null;
};

struct CareerHost::Null : CareerHost {
    void showOk(const std::string& text) override;
    void showMessage(const std::string& text, std::function<void()> closed) override;
    void askYesNo(const std::string& text, std::function<void()> yes, std::function<void()> no) override;
    bool dialogShown() override { return false; }
    void showToast(const std::string& text, float seconds) override;
    void screenTransition(std::function<void()> action) override {
        if (action) action();
    }
    double currentTime() override { return 0.0; }
    std::optional<Visitor> playerOnFoot() override { return std::nullopt; }
    std::optional<Visitor> drivenVehicle() override { return std::nullopt; }
    std::string placedObjectId(const engine::GameObject*) override { return {}; }
    engine::GameObject* findPlacedObject(const std::string&) override { return nullptr; }
};
