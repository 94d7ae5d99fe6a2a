#pragma once
#include <memory>
#include <vector>

#include "career/Contract.h"
#include "career/ContractSort.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"

namespace engine {
class Button;
class GameObject;
class Text;
class Transform;
}  // namespace engine
class FillBar;
class LevelLockView;

// One row of a contract list: price, load and amount (in `moreTravelsColor` when it takes more than
// one travel), distance, and the vehicle warnings. Selecting it opens the contract's details.
class ContractListItem : public engine::Cloneable<ContractListItem> {
public:
    const char* typeName() const override { return "ContractListItem"; }

    engine::Ref<engine::Text> valueText, loadTypeText, distanceText;
    engine::Color moreTravelsColor{1.0f, 0.92f, 0.016f, 1.0f};
    engine::Ref<engine::GameObject> warningImage, errorImage, selectedView;
    engine::Ref<engine::Button> selectButton;

    void setContract(const std::shared_ptr<Contract>& contract);
    const std::shared_ptr<Contract>& contract() const { return contract_; }
    void select();

    void awake() override;
    void update() override;

private:
    std::shared_ptr<Contract> contract_;
};

// A sortable list of contracts, one row (a copy of `baseItem`) per contract under `listView`.
class ContractListView : public engine::Cloneable<ContractListView> {
public:
    const char* typeName() const override { return "ContractListView"; }

    engine::Ref<ContractListItem> baseItem;
    engine::Ref<engine::Transform> listView;
    engine::Ref<engine::Button> byDistanceButton, byLoadButton, byValueButton;

    void addContract(const std::shared_ptr<Contract>& contract);
    void showContracts(const std::vector<std::shared_ptr<Contract>>& list);
    void refresh();
    // Sorts the given list itself by price, then shows it.
    void setContracts(std::vector<std::shared_ptr<Contract>>& list);
    void orderByDistance() { orderBy(ContractSort::Order::Distance); }
    void orderByLoadType() { orderBy(ContractSort::Order::LoadType); }
    void orderByValue() { orderBy(ContractSort::Order::Value); }

    const std::vector<std::shared_ptr<Contract>>& contracts() const { return contracts_; }
    const std::vector<engine::Ref<ContractListItem>>& rows() const { return rows_; }

    void awake() override;

private:
    void orderBy(ContractSort::Order order);
    void clearRows();
    std::vector<std::shared_ptr<Contract>> contracts_;
    std::vector<engine::Ref<ContractListItem>> rows_;
};

// The details of one contract: what it pays, carries and fines, how long it has left, and the
// buttons to accept it (or, below the level, to accept it after a rewarded video), give it up, make
// it the active one or win more time with a video.
class ContractDetailsView : public engine::Cloneable<ContractDetailsView> {
public:
    const char* typeName() const override { return "ContractDetailsView"; }

    engine::Ref<engine::Text> nameText, valueText, xpText, weightText;
    engine::Ref<engine::GameObject> warningImage, errorImage;
    // The level the contract needs, shown while it is not accepted and the player is below it.
    engine::Ref<LevelLockView> lockedView;
    engine::Ref<engine::Text> deliveredText;
    engine::Ref<FillBar> deliveredBar;
    engine::Ref<engine::GameObject> moreTimeButton;
    engine::Ref<engine::Text> moreTimeText, fineText, expiresText, expiresText2;
    engine::Ref<FillBar> expiresBar;
    engine::Ref<engine::GameObject> setButton, acceptView, acceptVideoButton, acceptButton, unacceptView, acceptView2,
        unacceptView2;
    engine::Ref<engine::Button> acceptPress, acceptVideoPress, giveupPress, cancelPress, setPress, moreTimePress;

    void setContract(const std::shared_ptr<Contract>& contract);
    const std::shared_ptr<Contract>& contract() const { return contract_; }
    void refresh();
    // Whether the player's level allows the contract.
    bool levelReached() const;

    void accept();
    void giveup();
    void cancel();
    void set();
    void watchVideoMoreTime();
    void watchVideoMoreAccept();

    void awake() override;
    void update() override;

private:
    std::shared_ptr<Contract> contract_;
};
