#pragma once
#include <limits>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/SingleInstance.h"

class MapPoint;

// The tow to the nearest fuel station: offered for the driven vehicle at a price by the distance,
// paid when accepted; the vehicle arrives with 20 more litres, and the trip takes its game time.
// Frame thread only.
class WinchService : public engine::Cloneable<WinchService>, public engine::SingleInstance<WinchService> {
public:
    const char* typeName() const override { return "WinchService"; }

    float basePrice = 1.0f;
    // Money per kilometre.
    float priceFactor = 1.0f;
    static constexpr float fuelGiven = 20.0f;

    // A driven vehicle exists (the map screen shows the winch button while it does).
    bool isAvailable() const;
    void requestWinch();
    // The price asked for a tow over the distance.
    int priceFor(float distanceKm) const;
    void offerWinch(float distanceKm, MapPoint* station);
    // Pays the price the offer named, then tows; too little money tows nothing (false).
    bool onWinchAccepted(MapPoint* station, float distanceKm);

    // The straight-line distance in km from the driven vehicle (else the player on foot) to the
    // point's nearest GPS position; infinite without one.
    static float distanceKm(const MapPoint& point);

    void awake() override { claimInstance(); }
    void onDestroy() override { releaseInstance(); }
};
