/*
 * A process reset destroys instances made on first use, and the next use makes them afresh; these
 * tests check the order of destruction and the count of registered resets. The two helper types
 * write to one shared log as they die, so a test clears that log just before the reset it
 * measures.
 */
#include "generic/dtpProcessSingleton.h"
#include "generic/dtpSubjectObserver.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace dtpprocesssingletontest {

namespace {

std::vector<std::string>& destroyed() {
    static std::vector<std::string> names;
    return names;
}

struct Watched : Subject {
    ~Watched() override { destroyed().push_back("watched"); }
    int value = 0;
};

struct Watcher : Observer {
    Watcher() { addSubject(&dtpProcessSingleton<Watched>::get()); }
    ~Watcher() override { destroyed().push_back("watcher"); }
    void update(Subject*) override { ++notices; }
    int notices = 0;
};

TEST(dtpProcessSingleton, AResetDestroysTheInstanceAndTheNextUseMakesItAsAtStart) {
    dtpProcessSingleton<Watched>::get().value = 5;
    Watched* first = &dtpProcessSingleton<Watched>::get();
    destroyed().clear();

    dtpProcessReset::runAll();

    ASSERT_EQ(destroyed().size(), 1u);
    EXPECT_EQ(dtpProcessSingleton<Watched>::get().value, 0);
    EXPECT_EQ(&dtpProcessSingleton<Watched>::get(), &dtpProcessSingleton<Watched>::get());
    (void)first;
}

TEST(dtpProcessSingleton, WatchersGoBeforeWhatTheyWatchAndWatchTheNewInstanceAfterwards) {
    // Starts without earlier instances, so the watcher made next also makes what it watches, from
    // within its constructor.
    dtpProcessReset::runAll();
    dtpProcessSingleton<Watcher>::get();
    destroyed().clear();

    dtpProcessReset::runAll();

    EXPECT_EQ(destroyed(), (std::vector<std::string>{"watcher", "watched"}));
    Watcher& watcher = dtpProcessSingleton<Watcher>::get();
    // One notice shows that the new watcher observes the new instance, since its constructor
    // subscribed again.
    dtpProcessSingleton<Watched>::get().notify();
    EXPECT_EQ(watcher.notices, 1);
}

TEST(dtpProcessSingleton, EachInstanceRegistersItsResetOnce) {
    dtpProcessSingleton<Watched>::get();
    const std::size_t registered = dtpProcessReset::count();

    for (int round = 0; round < 3; ++round) {
        dtpProcessReset::runAll();
        dtpProcessSingleton<Watched>::get();
    }

    EXPECT_EQ(dtpProcessReset::count(), registered);
}

}  // namespace

}  // namespace dtpprocesssingletontest
