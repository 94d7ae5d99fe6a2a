#include "tools/mapbuilder/CareerPlaces.h"

namespace {

void yard(MapLayout& layout, const char* name, engine::Vector2 centre, float height) {
    MapLayout::Flat f;
    f.name = name;
    f.centre = centre;
    f.size = {90.0f, 90.0f};
    f.height = height;
    f.blend = 80.0f;
    f.layer = "Gravel";
    layout.flats.push_back(f);
}

}  // namespace

void addCareerPlaces(MapLayout& layout) {
    // Far enough apart for the company sites to offer contracts between them (the offers need a
    // distance estimate of 25, about 1.7 km); the depot stands at the end of the depot road, its gate
    // within the GPS's reach of the road.
    yard(layout, "SawmillYard", {260.0f, 1760.0f}, 100.0f);
    yard(layout, "BuildersYard", {1760.0f, 300.0f}, 100.0f);
    layout.objects.push_back({"Sawmill", "CompanySawmill", {260.0f, 1760.0f}, 0.0f});
    layout.objects.push_back({"BuildersYard", "CompanyBuildersYard", {1760.0f, 300.0f}, 0.0f});
    layout.objects.push_back({"TransportDepot", "TransportDepot", {1255.0f, 575.0f}, 0.0f});
    // The town's services: a fuel station beside the road north out of town, the vehicle shop on the
    // main road's south side between the garage and the parking, and a motel at the west end.
    layout.objects.push_back({"TownFuelStation", "FuelStation", {900.0f, 720.0f}, 0.0f});
    layout.objects.push_back({"TownVehicleShop", "VehicleShop", {700.0f, 615.0f}, 180.0f});
    layout.objects.push_back({"TownMotel", "MotelBed", {590.0f, 730.0f}, 0.0f});
}
