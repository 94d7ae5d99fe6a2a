#pragma once
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "career/Contract.h"
#include "core/persistence/SavedBehaviour.h"
#include "engine/core/SingleInstance.h"

// The player's accepted contracts: which one is active, accepting new ones after the level and
// vehicle checks, ending those that are delivered, and keeping them in the profile. An ended
// contract waits in the results until the player closes its result, which pays it; the results are
// stored with the contracts, so a quit while one is open neither loses nor repeats the payment.
// Frame thread only.
class ContractManager : public engine::Cloneable<ContractManager, SavedBehaviour>,
                        public engine::SingleInstance<ContractManager> {
public:
    const char* typeName() const override { return "ContractManager"; }

    static constexpr const char* countKey = "Contracts";
    static constexpr const char* actualKey = "ActualContract";
    // The ended contracts not yet paid: a count, and each contract's keys behind resultPrefix plus
    // its status under resultPrefix + "ContractStatus" + index.
    static constexpr const char* resultCountKey = "ContractResults";
    static constexpr const char* resultPrefix = "Result";
    // Tutorial events: every frame while a contract is the active one, and when a result is paid.
    static constexpr const char* activeEvent = "ContractActive";
    static constexpr const char* paidEvent = "ContractPaid";

    // Shares of the earnings and of the experience offered as rewarded-video bonuses.
    float earningsBonusFactor = 0.5f;
    float xpBonusFactor = 0.5f;
    // Game hours per distance unit and travel when a contract is made, and the fine's share of the
    // base price.
    float distanceToTime = 0.2f;
    float fineFactor = 0.2f;

    // Accepted contracts in acceptance order; none until loaded.
    std::optional<std::vector<std::shared_ptr<Contract>>> contracts;
    std::shared_ptr<Contract> actual;
    // Ended contracts whose result is still to be closed (and paid), oldest first.
    std::vector<std::shared_ptr<Contract>> results;

    // Reads the tuning values from a data record (see Career/ContractManager.json); a missing or
    // invalid record is logged and leaves them as they are.
    bool configure(std::string_view resourcePath);

    void loadContracts();
    std::shared_ptr<Contract> findContract(std::string_view uid);
    // True when the contract was accepted or the question that leads to accepting it was shown.
    bool tryAcceptContract(const std::shared_ptr<Contract>& contract);
    void addContract(const std::shared_ptr<Contract>& contract);
    // Ends the contract with the status: it moves from the list into the results (saved at once)
    // and its result is shown; closing the result pays it.
    void finishContract(const std::shared_ptr<Contract>& contract, ContractStatus status);
    // Pays the result of this uid and drops it; nothing when it was paid already.
    void closeResult(const std::string& uid);
    // The text of a contract's result.
    static std::string resultText(const Contract& c);

    void start() override;
    void awake() override;
    void update() override;
    void onDestroy() override;
    void saveToProfile() override;

private:
    void loadResults(ProfileStore& p);
    void showNextResult();
    // The uid of the result on screen now, empty when none.
    std::string shownResult_;
};
