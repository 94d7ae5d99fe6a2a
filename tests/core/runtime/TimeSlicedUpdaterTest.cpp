/*
 * Drives the sliced updater with jobs that log their ids into a shared list and advance a fake
 * clock by their cost, so each expectation is an exact list of who ran in one slice. The fixture
 * installs that clock, builds a world holding the updater and keeps jobs and registrations side by
 * side. Most cases run slices directly through pass(); the last one steps the world and uses
 * components that register themselves.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/runtime/SlicedUpdateClient.h"
#include "core/runtime/TimeSlicedUpdater.h"
#include "tests/support/TestWorld.h"

namespace {

// A stopwatch that only moves when a job says it took time, so budgets are exact.
double fakeNow = 0.0;
std::vector<int> calls;

struct Job : TimeSlicedJob {
    int id = 0;
    double cost = 0.0;
    bool throws = false;
    std::function<void()> during;
    void slicedUpdate() override {
        // Logged before the hook and the throw, so a job that leaves or fails during its update
        // still shows in the list.
        calls.push_back(id);
        fakeNow += cost;
        if (during) during();
        if (throws) throw std::runtime_error("lamp " + std::to_string(id) + " broke");
    }
};

class TimeSlicedUpdaterTest : public ::testing::Test {
protected:
    void SetUp() override {
        fakeNow = 0.0;
        calls.clear();
        TimeSlicedUpdater::setStopwatch([] { return fakeNow; });
        updater = world.create("Updater")->addComponent<TimeSlicedUpdater>();
    }
    // The stopwatch is set on the class, not on the instance, so the fake clock would otherwise
    // outlive this test.
    void TearDown() override { TimeSlicedUpdater::setStopwatch(nullptr); }

    void addJobs(int count, double cost) {
        for (int i = 0; i < count; ++i) {
            auto j = std::make_unique<Job>();
            // Ids start at 1 and follow the vector, so job n sits at jobs[n - 1] and regs[n - 1].
            j->id = static_cast<int>(jobs.size()) + 1;
            j->cost = cost;
            regs.push_back(updater->add(j.get()));
            jobs.push_back(std::move(j));
        }
    }
    std::vector<int> pass() {
        // Cleared first, so the result holds a single slice and not what earlier ones logged.
        calls.clear();
        updater->runSlice();
        return calls;
    }
    static std::vector<int> range(int from, int to) {
        std::vector<int> v;
        for (int i = from; i <= to; ++i) v.push_back(i);
        return v;
    }

    test::TestWorld world;
    TimeSlicedUpdater* updater = nullptr;
    // Held by pointer so that a job stays at its address when the vector grows, even if it grows
    // from inside that job's own update.
    std::vector<std::unique_ptr<Job>> jobs;
    std::vector<TimeSlicedUpdater::Registration> regs;
};

class Client : public engine::Cloneable<Client, SlicedUpdateClient> {
public:
    int id = 0;
    void slicedUpdate() override { calls.push_back(id); }
};

}  // namespace

TEST_F(TimeSlicedUpdaterTest, AnEmptyListDoesNothing) { EXPECT_TRUE(pass().empty()); }

TEST_F(TimeSlicedUpdaterTest, TheBudgetIsCheckedBeforeEveryTenthJobAndThePassResumesThere) {
    addJobs(25, 0.5);
    EXPECT_EQ(pass(), range(1, 9));    // 4.5 ms by the check before job 10
    EXPECT_EQ(pass(), range(10, 18));
    // Seven jobs are left, too few to reach the next check, so the end of the list stops this
    // pass.
    EXPECT_EQ(pass(), range(19, 25));  // the tail ends the pass
    EXPECT_EQ(pass(), range(1, 9));

    // Fractions count: 9 jobs of 0.11 ms are 0.99 ms, within a 1.0 ms budget.
    for (auto& j : jobs) j->cost = 0.11;
    // The cursor is on job 10 here. This slice runs 10 to 25 and brings it back to the head, so
    // the next one can show 9 jobs at 0.99 ms going on and 19 at 2.09 ms stopping.
    updater->runSlice();
    EXPECT_EQ(pass(), range(1, 19));
}

TEST_F(TimeSlicedUpdaterTest, APassStartingMidListStopsAtTheTail) {
    addJobs(13, 0.5);
    ASSERT_EQ(pass(), range(1, 9));  // the cursor is on job 10
    for (int i : {4, 5, 6, 7, 8, 9, 12, 13}) updater->remove(regs[i - 1]);
    for (auto& j : jobs) j->cost = 0.0;
    EXPECT_EQ(updater->jobCount(), 5u);
    // Five jobs remain, but the pass does not wrap round to 1, 2 and 3 after reaching the tail.
    EXPECT_EQ(pass(), (std::vector<int>{10, 11}));
    EXPECT_EQ(pass(), (std::vector<int>{1, 2, 3, 10, 11}));
}

TEST_F(TimeSlicedUpdaterTest, AThrowingJobIsLoggedAndKeptWhileTheOthersRun) {
    addJobs(3, 0.0);
    jobs[1]->throws = true;
    EXPECT_EQ(pass(), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(pass(), (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(world.logContains("lamp 2 broke"));
}

TEST_F(TimeSlicedUpdaterTest, AJobLeavingDuringItsUpdateEndsThePass) {
    addJobs(4, 0.0);
    jobs[1]->during = [this] { updater->remove(regs[1]); };
    EXPECT_EQ(pass(), (std::vector<int>{1, 2}));
    EXPECT_FALSE(regs[1]);
    // After job 2 removed itself the next pass starts from the head, not from job 3.
    EXPECT_EQ(pass(), (std::vector<int>{1, 3, 4}));

    // A job added during a pass is beyond the steps counted at its start: the next pass begins with it.
    jobs[0]->during = [this] {
        // jobs still holds the removed job 2, so its size is 4 until the addition makes it 5;
        // later passes then add nothing.
        if (jobs.size() == 4) addJobs(1, 0.0);
    };
    EXPECT_EQ(pass(), (std::vector<int>{1, 3, 4}));
    EXPECT_EQ(pass(), (std::vector<int>{5}));
    EXPECT_EQ(pass(), (std::vector<int>{1, 3, 4, 5}));
}

TEST_F(TimeSlicedUpdaterTest, ClientsJoinWhenEnabledAndRejoinAtTheEnd) {
    // A client enabled before any updater exists is not registered.
    engine::destroyImmediate(updater->gameObject());
    auto* early = world.create("Early")->addComponent<Client>();
    EXPECT_FALSE(early->isRegistered());

    updater = world.create("Updater")->addComponent<TimeSlicedUpdater>();
    std::vector<Client*> clients;
    for (int i = 1; i <= 3; ++i) {
        auto* c = world.create("C" + std::to_string(i))->addComponent<Client>();
        // The id is set after the component has joined, which is enough because it is read when
        // the update runs.
        c->id = i;
        clients.push_back(c);
    }
    world.step(1);
    EXPECT_EQ(calls, (std::vector<int>{1, 2, 3}));

    clients[0]->setEnabled(false);
    clients[0]->setEnabled(true);
    calls.clear();
    world.step(1);
    EXPECT_EQ(calls, (std::vector<int>{2, 3, 1}));

    // Destroyed clients leave; a copy registers on its own.
    engine::destroy(clients[1]->gameObject());
    auto* copy = engine::instantiate(clients[2]);
    copy->id = 4;
    // This step lets the destruction and the copy's registration settle; its calls are thrown away
    // and the next step is checked.
    world.step(1);
    calls.clear();
    world.step(1);
    EXPECT_EQ(calls, (std::vector<int>{3, 1, 4}));
    EXPECT_EQ(updater->jobCount(), 3u);
}
