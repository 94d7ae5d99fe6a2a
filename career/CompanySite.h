#pragma once
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "career/Contract.h"
#include "career/LoadType.h"
#include "career/MapPoint.h"
#include "engine/core/Ref.h"

class CompanySite;
class LoadingStation;

// Steps through the offers of a site, once per frame: each step yields a new offer, yields nothing
// yet (look again next frame) or ends. Disposing it stops it.
class OfferRoutine {
public:
    enum class Step { Offer, Nothing, End };
    // What one try of a generation gave: nothing usable (try again at once), nothing this step, or
    // an offer.
    enum class Try { Failed, Nothing, Offer };

    struct Settings {
        int maxOffers = 10;
        int maxTries = 3600;
    };
    // `offers` is the site's store; `tryOnce` makes one offer or fails. With `replay` set the stored
    // offers are yielded instead.
    OfferRoutine(engine::Ref<CompanySite> site, bool replay, Settings settings,
                 std::function<Try(std::shared_ptr<Contract>&)> tryOnce);

    Step next();
    // The offer of the last step that yielded one.
    const std::shared_ptr<Contract>& current() const { return current_; }

private:
    std::vector<std::shared_ptr<Contract>>* store() const;
    engine::Ref<CompanySite> site_;
    bool replay_;
    Settings settings_;
    std::function<Try(std::shared_ptr<Contract>&)> tryOnce_;
    std::shared_ptr<Contract> current_;
    size_t replayIndex_ = 0;
    int generated_ = 0;
    int tries_ = 0;
    bool countLast_ = false;
};

// A cargo company on the map: the load types it takes in and sends out, its loading stations, and
// the offers it makes for carrying its outputs to companies that take them in. Offers are kept for
// a minute of real time (or until the player's level changes). Every woken site is listed under its
// input and output types. Frame thread only.
class CompanySite : public engine::Cloneable<CompanySite, MapPoint> {
public:
    const char* typeName() const override { return "CompanySite"; }

    std::vector<LoadType> inputs;
    std::vector<LoadType> outputs;
    // Every loading station among the site's children (inactive ones included), found on waking.
    std::vector<engine::Ref<LoadingStation>> destinations;
    // The offers of the last generation; none before the first.
    std::optional<std::vector<std::shared_ptr<Contract>>> offers;
    double lastGenerationTime = 0.0;
    int lastLevel = -1;

    // The real clock in seconds that offers age by (tests set it).
    static inline std::function<double()> realClock;
    static double now();

    PointKind getKind() const override { return PointKind::Travel; }
    std::string displayName() const override;

    static std::vector<CompanySite*> sitesWithInput(LoadType type);
    static std::vector<CompanySite*> sitesWithOutput(LoadType type);

    // A new offer routine for this site.
    virtual std::unique_ptr<OfferRoutine> offerContracts();

    void awake() override;
    void update() override;
    void onDestroy() override;

protected:
    // The player's level, 0 without levels.
    static int playerLevel();
    // Whether a pair of stations may be offered: different placed objects, a pair not offered yet
    // in this generation (either way round), and no accepted contract loading at the destination.
    bool pairAllowed(LoadingStation* source, LoadingStation* dest) const;
    void rememberPair(LoadingStation* source, LoadingStation* dest);
    // A station of a site that takes the load, or null.
    static LoadingStation* randomDestinationFor(LoadType load);
    // When `regenerate` is false: a routine that yields the stored offers. Otherwise a new generation
    // starts (level and time remembered, offers and pairs emptied) and null is returned.
    std::unique_ptr<OfferRoutine> replayUnless(bool regenerate, int level);
    // The distance, amount and price steps of one try between two stations: an offer (its pair
    // remembered), nothing this step (too short, or a last travel too empty), or a failure. The
    // amount is held to `maxAmount`; the price is the contract price times `priceFactor`.
    OfferRoutine::Try priceOffer(LoadingStation& source, LoadingStation& dest, LoadType load, int level,
                                 const std::optional<CargoHost::SetInfo>& vehicle, float priceFactor,
                                 std::optional<float> maxAmount, std::shared_ptr<Contract>& made);
    std::vector<std::pair<std::string, std::string>> usedPairs_;

private:
    std::unique_ptr<OfferRoutine> generateContracts();
    static std::map<LoadType, std::vector<CompanySite*>>& byInput();
    static std::map<LoadType, std::vector<CompanySite*>>& byOutput();
    bool registered_ = false;
};
