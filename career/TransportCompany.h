#pragma once
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "career/CargoHost.h"
#include "career/CompanySite.h"
#include "career/PlaceRef.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/SingleInstance.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

// One transport company the player can work for.
struct TransportCompanyInfo {
    // Key of the company, stored in the profile.
    std::string name;
    // Translation key of its display name.
    std::string showName;
    // Resource paths of the logo and of the company vehicle's picture.
    std::string image;
    std::string vehicleSprite;
    // Catalogue id of the company vehicle.
    std::string vehicle;
    // Skin name: "TransportCompanySkins/" + skin (vehicle), "TransportCompanySkins/Trailer/" +
    // trailer uvGroup + "/" + skin (trailers).
    std::string skin;
};

// The transport companies, the one the player works for ("Transport_Company") and its vehicle in
// the owned fleet ("Transport_Company_Vehicle"). Frame thread only.
class TransportCompanyRegistry : public engine::Cloneable<TransportCompanyRegistry>,
                                 public engine::SingleInstance<TransportCompanyRegistry> {
public:
    const char* typeName() const override { return "TransportCompanyRegistry"; }

    static constexpr const char* companyKey = "Transport_Company";
    static constexpr const char* vehicleKey = "Transport_Company_Vehicle";

    std::vector<TransportCompanyInfo> companies;

    // Reads the companies from a data record (see Career/TransportCompanies.json); a missing or
    // invalid record is logged and leaves them as they are.
    bool configure(std::string_view resourcePath);

    const TransportCompanyInfo* findCompany(const std::string& name);
    const TransportCompanyInfo* getCompany();
    std::optional<CargoHost::SetInfo> getCompanyVehicle();
    // The player picks a company: the previous one is released, every owned set put away and the
    // company vehicle brought out at the depot; the profile is saved with upload.
    void setCompany(const TransportCompanyInfo& company);
    void releaseCompany();
    void removeCompanyVehicle();
    void spawnCompanyVehicle();
    // A lent trailer of the depot, brought out into the fleet.
    std::optional<CargoHost::SetInfo> spawnDepotTrailer(const CargoHost::SetInfo& catalogueSet);
    void removeSet(const CargoHost::SetInfo& set);
    void storeCompanyVehicle(const std::optional<CargoHost::SetInfo>& set);
    // The trailer skin for the set: the chosen company's, else (with no company vehicle and no such
    // texture) a random company skin that has one; empty when none has.
    std::string trailerSkinPath(const CargoHost::SetInfo& set);

    void awake() override;
    void onDestroy() override;

private:
    std::map<std::string, size_t> byName_;
    bool indexed_ = false;
};

// The transport company's depot on the map: a company site whose offers come with a vehicle of
// their own (a lent trailer, or the company vehicle itself), an area where the player chooses a
// company and an area where a contract's trailer is picked up and brought back. Frame thread only.
class TransportCompanyDepot : public engine::Cloneable<TransportCompanyDepot, CompanySite>,
                              public engine::SingleInstance<TransportCompanyDepot> {
public:
    const char* typeName() const override { return "TransportCompanyDepot"; }

    static constexpr const char* trailerAreaPath = "Areas/VehicleTrigger";
    static constexpr const char* playerAreaPath = "Areas/PlayerTrigger";

    engine::Ref<engine::Transform> playerAreaPos;
    engine::Ref<engine::Transform> playerSpawnPos;
    engine::Ref<engine::Transform> trailerSpawnPos;
    engine::Ref<engine::Transform> vehicleSpawnPos;
    engine::Ref<engine::Transform> areaPos;
    engine::Ref<engine::GameObject> trailerArea;
    engine::Ref<engine::GameObject> playerArea;

    PointKind getKind() const override { return PointKind::TransportCompany; }
    std::string displayName() const override;
    // The depot's place: the placed object above it, no station.
    PlaceRef placeRef();

    std::unique_ptr<OfferRoutine> offerContracts() override;

    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;

private:
    std::optional<PlaceRef> place_;
};
