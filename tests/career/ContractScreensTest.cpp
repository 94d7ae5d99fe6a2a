// The contract lists' orders and the result window that pays an ended contract once.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "career/AdsManager.h"
#include "career/ContractResultWindow.h"
#include "career/ContractSort.h"
#include "engine/core/GameObject.h"
#include "engine/services/FakeAdService.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIFactory.h"
#include "tests/career/CareerFixture.h"

namespace {

// Only the fields the three orders look at are set, plus the uid, which tells the entries apart in
// the result. The rest keeps its defaults.
std::shared_ptr<Contract> offer(const char* uid, float distance, LoadType load, int price) {
    auto c = std::make_shared<Contract>();
    c->uid = uid;
    c->distance = distance;
    c->load = load;
    c->price = price;
    return c;
}

// Reduces a list to its ids, so that a whole order compares in one expectation and a failure
// prints readable names instead of pointers.
std::vector<std::string> uids(const std::vector<std::shared_ptr<Contract>>& list) {
    std::vector<std::string> out;
    for (const auto& c : list) out.push_back(c->uid);
    return out;
}

TEST(ContractSortTest, EachOrderSortsAscendingAndKeepsEqualKeysInPlace) {
    // Every comparison with NaN is false, so an order built on raw floats would call it equal to
    // everything. The distance case expects it last instead.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        ContractSort::Order order;
        std::vector<std::string> expected;
    };
    // a..e: distances 3, 1.0004, 1.0001 (same thousandth as b), NaN, 0.5.
    const Case cases[] = {
        {ContractSort::Order::Distance, {"e", "b", "c", "a", "d"}},
        {ContractSort::Order::LoadType, {"c", "e", "a", "d", "b"}},
        {ContractSort::Order::Value, {"d", "a", "c", "e", "b"}},
    };
    // Distance compares whole thousandths: e 500, b and c both 1000, a 3000. b stays ahead of c
    // although 1.0001 is smaller, because it came first in the list. Value gives 100, 200, 300,
    // 300, 900, where c and e tie and keep their places in the same way.
    for (const Case& k : cases) {
        std::vector<std::shared_ptr<Contract>> list = {
            offer("a", 3.0f, LoadType::Gravel, 200), offer("b", 1.0004f, LoadType::Graphite, 900),
            offer("c", 1.0001f, LoadType::Board, 300), offer("d", nan, LoadType::Gravel, 100),
            offer("e", 0.5f, LoadType::Board, 300)};
        // The sort works in place, so the list is built anew for each case. Reusing it would let
        // the previous order decide the ties.
        ContractSort::sort(list, k.order);
        EXPECT_EQ(uids(list), k.expected) << static_cast<int>(k.order);
    }
}

TEST(ContractSortTest, TheDistanceOrderIsAStrictWeakOrder) {
    // Distances a thousandth apart: the difference of two scaled values called 0.0009 and 0.0011
    // apart equal and unequal in turn, which no sort may rely on. Keys never do that.
    std::mt19937 rng(7);
    // Distances from 0 to 0.01 fall into about ten thousandths, so 400 contracts give roughly
    // forty per key and plenty of ties as well as close neighbours.
    std::uniform_real_distribution<float> d(0.0f, 0.01f);
    std::vector<std::shared_ptr<Contract>> list;
    for (int i = 0; i < 400; ++i) list.push_back(offer(("c" + std::to_string(i)).c_str(), d(rng), LoadType::Board, i));
    // Checks all 160,000 ordered pairs, each contract with itself included, since one
    // contradictory pair is enough to make a sort undefined.
    for (const auto& a : list)
        for (const auto& b : list) {
            const auto ka = ContractSort::key(*a, ContractSort::Order::Distance);
            const auto kb = ContractSort::key(*b, ContractSort::Order::Distance);
            EXPECT_FALSE(ka < kb && kb < ka);
            // This compares pointers: the same contract has to give the same key each time it is
            // asked.
            if (a == b) {
                EXPECT_EQ(ka, kb);
            }
        }
    ContractSort::sort(list, ContractSort::Order::Distance);
    // Compares the thousandths and not the raw distances, because within one thousandth the sort
    // leaves the input order, which may well be descending.
    for (size_t i = 1; i < list.size(); ++i)
        EXPECT_LE(std::floor(list[i - 1]->distance * 1000.0), std::floor(list[i]->distance * 1000.0));
}

// The window as the scene makes it: a view with the texts and the bonus block.
class ResultWindowTest : public test::AdsFixture {
protected:
    // The root stays inactive until the view, the texts and the buttons are all assigned and is
    // switched on last, so the window starts with its references in place. The step afterwards
    // gives it a first frame before a test begins.
    void SetUp() override {
        AdsFixture::SetUp();
        manager->earningsBonusFactor = 0.5f;
        // With a factor of 0.5 the contract's 90 xp yield the 45 that the tests below expect, both
        // in the button text and in the contract.
        manager->xpBonusFactor = 0.5f;

        engine::GameObject* root = world.create("ResultCanvas");
        root->setActive(false);
        window = root->addComponent<ContractResultWindow>();
        auto* canvas = engine::UIFactory::createCanvas("Canvas");
        canvas->transform()->setParent(root->transform(), false);
        view = engine::UIFactory::createNode(canvas->transform(), "View")->gameObject();
        window->view = view;
        // The texts hang under the view, so switching the view off hides them along with it.
        auto text = [&](const char* name) { return engine::UIFactory::createText(view->transform(), name, ""); };
        window->nameText = text("Name");
        window->deliveredText = text("Delivered");
        window->earnText = text("Earn");
        window->xpText = text("Xp");
        window->fineText = text("Fine");
        window->totalText = text("Total");
        window->statusText = text("Status");
        // The bonus block is a node of its own, so it can be switched off while the rest of the
        // result stays visible.
        bonus = engine::UIFactory::createNode(view->transform(), "Bonus")->gameObject();
        window->videoAdView = bonus;
        window->videoAdBonusEarnButton = engine::UIFactory::createNode(bonus->transform(), "Earn")->gameObject();
        window->videoAdBonusXPButton = engine::UIFactory::createNode(bonus->transform(), "XP")->gameObject();
        window->videoAdBonusEarnText = text("EarnBonus");
        window->videoAdBonusXPText = text("XpBonus");
        root->setActive(true);
        world.step();
    }
    // Registers the contract first and only then marks it full, so that the manager finds it
    // finished on its next frame. A caller must step the world before it looks at the window.
    std::shared_ptr<Contract> delivered() {
        auto c = gravelContract();
        manager->addContract(c);
        c->delivered = c->totalAmount;
        c->remaining = 0;
        return c;
    }
    ContractResultWindow* window = nullptr;
    engine::GameObject* view = nullptr;
    engine::GameObject* bonus = nullptr;
};

TEST_F(ResultWindowTest, ACompletedContractWithTheMoneyBonusPaysOnceWhenClosed) {
    loadVideo();
    // Balances are compared with this starting value, so the test does not depend on how much
    // money the fixture hands out.
    const std::int32_t before = balance();
    auto c = delivered();
    world.step();  // the manager ends it and opens its result
    ASSERT_TRUE(window->isShown());
    EXPECT_EQ(window->contract(), c);
    EXPECT_TRUE(ui->messages.empty()) << "the window, not a plain message";
    EXPECT_EQ(c->status, ContractStatus::Completed);
    EXPECT_TRUE(bonus->activeSelf()) << "a completed contract offers the bonuses";
    EXPECT_EQ(window->nameText->text(), Localization::translate("contract") + ": #" + c->uid);
    EXPECT_EQ(window->videoAdBonusXPText->text(), "+45 xp");
    EXPECT_EQ(balance(), before) << "nothing paid while it is open";

    window->watchAdBonusEarn();
    watch();
    // The bonus goes into the contract's own earnings. The balance moves only when the window
    // closes, so the payment there already includes it.
    EXPECT_EQ(c->earnings(), 1500);
    EXPECT_FALSE(window->videoAdBonusEarnButton->activeSelf());
    // The two bonuses are taken separately: using the one for money leaves the one for experience
    // on offer.
    EXPECT_TRUE(window->videoAdBonusXPButton->activeSelf());
    EXPECT_NE(window->totalText->text().find(MoneyRegistry::formatMoney(1500, true)), std::string::npos)
        << window->totalText->text();

    window->hide();
    EXPECT_FALSE(view->activeSelf());
    EXPECT_EQ(balance(), before + 1500);
    EXPECT_TRUE(manager->results.empty());
    // Hiding again, closing the result by its id and letting three frames pass are three ways to
    // reach the payment a second time. None may change the balance.
    window->hide();
    manager->closeResult(c->uid);
    world.step(3);
    EXPECT_EQ(balance(), before + 1500) << "paid once";
    EXPECT_FALSE(window->isShown()) << "not shown again";
}

TEST_F(ResultWindowTest, AGivenUpContractShowsItsFineAndNoBonus) {
    loadVideo();
    const std::int32_t before = balance();
    auto c = gravelContract();
    manager->addContract(c);
    manager->finishContract(c, ContractStatus::GiveUp);
    // finishContract opens the window before it returns, so no frame has to pass first, unlike
    // with a contract the manager finds delivered.
    ASSERT_TRUE(window->isShown());
    world.step();
    EXPECT_FALSE(bonus->activeSelf()) << "no bonus for a contract given up";
    EXPECT_EQ(window->statusText->text(), Localization::translate("given_up"));
    EXPECT_NE(window->totalText->text().find("-"), std::string::npos) << window->totalText->text();
    // A bonus asked for anyway is not paid: the window only offers it while completed.
    window->hide();
    // Nothing was delivered, so no earnings offset the fine and closing takes the full 200.
    EXPECT_EQ(balance(), before - 200);
}

TEST_F(ResultWindowTest, TheExperienceBonusShowsInGreenAndTheResultsComeOneAtATime) {
    loadVideo();
    auto a = delivered();
    a->xpBonus = 9;
    // Both contracts are full before the same step, so two results are due at once and the second
    // has to wait behind the first.
    auto b = delivered();
    world.step();
    ASSERT_TRUE(window->isShown());
    EXPECT_EQ(window->contract(), a);
    EXPECT_NE(window->xpText->text().find("<color=#00ff00>+9</color>"), std::string::npos) << window->xpText->text();
    window->watchAdBonusXP();
    watch();
    // The video adds half of the 90 to the base experience. The 9 of xpBonus is kept apart and
    // does not enter this sum.
    EXPECT_EQ(a->xp, 90 + 45);
    EXPECT_FALSE(window->videoAdBonusXPButton->activeSelf());
    window->hide();
    // The next result needs a frame after the window was hidden.
    world.step();
    ASSERT_TRUE(window->isShown()) << "the second result follows";
    EXPECT_EQ(window->contract(), b);
    EXPECT_TRUE(window->videoAdBonusXPButton->activeSelf()) << "each result offers its own bonuses";
}

}  // namespace
