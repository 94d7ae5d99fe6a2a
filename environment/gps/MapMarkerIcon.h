#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class GameObject;
}

// What a map marker stands for.
enum class MarkerKind { None = 0, Player = 1, Vehicle = 2, Arrow = 3 };

// A marker of the map and GPS views: one of three looks, chosen by its kind.
class MapMarkerIcon : public engine::Cloneable<MapMarkerIcon> {
public:
    const char* typeName() const override { return "MapMarkerIcon"; }

    engine::Ref<engine::GameObject> playerView;
    engine::Ref<engine::GameObject> vehicleView;
    engine::Ref<engine::GameObject> arrowView;

    void setKind(MarkerKind kind);
    MarkerKind kind() const { return kind_; }

private:
    MarkerKind kind_ = MarkerKind::None;
};
