#pragma once
#include "editor/EditorObjectOption.h"

// A stop line on the road under a placed object: when the object's record loads, the road graph's
// nearest lane (within 3 m) gets a "PointStop" traffic point there, which AI drivers stop at (rule
// "AI/PointStop"). It stores nothing; a map loaded for play drops the marker and keeps the point.
class RoadStopMarker : public engine::Cloneable<RoadStopMarker, EditorObjectOption> {
public:
    const char* typeName() const override { return "RoadStopMarker"; }
    static constexpr const char* pointName = "PointStop";

    // May run on the map block worker (the graph's traffic points may be added from any thread).
    void load(const OptionProperties& data) override;
    void save(OptionProperties& /*data*/) override {}
    void stripForPlay() override;
};
