#pragma once
#include <optional>
#include <string>

#include "engine/math/Vector3.h"

// What the economy asks of the floors above it: the message dialog, the game clock, and where the
// player on foot and the driven vehicle are (place triggers). The composition root installs the
// game's host; the null host logs its messages, keeps the clock at the start of the first day and has
// nobody in the world. Frame thread only.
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
    // Game time in hours since the start of the game (contracts expire against it).
    virtual double currentTime() = 0;
    // The player when walking in the world (not seated), else nothing.
    virtual std::optional<Visitor> playerOnFoot() = 0;
    // The vehicle the player drives, else nothing.
    virtual std::optional<Visitor> drivenVehicle() = 0;

    struct Null;
};

struct CareerHost::Null : CareerHost {
    void showOk(const std::string& text) override;
    double currentTime() override { return 0.0; }
    std::optional<Visitor> playerOnFoot() override { return std::nullopt; }
    std::optional<Visitor> drivenVehicle() override { return std::nullopt; }
};
