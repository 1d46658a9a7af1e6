/*
 * Checks how Subject and Observer stay linked when either side detaches, dies or changes the links
 * while a notice is running. Observers attach with addSubject, and notify on the subject then
 * calls their update. RecordingObserver appends itself to a log shared by the observers of a test,
 * so the log shows both who was called and in what order. The order tests compare that log with a
 * list sorted by address. The last test runs the same check on the global subject
 * dtpProcessFolderChange::it.
 */
#include "generic/dtpProcessFolderChange.h"
#include "generic/dtpSubjectObserver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace dtpsubjectobservertest {

namespace {

// Records every notice it gets in a log shared by all observers of a test; an optional
// action runs inside update.
class RecordingObserver : public Observer {
public:
    // Keeps a reference to the log, so the log has to outlive the observer.
    RecordingObserver(std::vector<const Observer*>& log) : fLog(log) {}

    void update(Subject* subject) override {
        // The entry is written before the action runs, because the action may destroy the subject
        // or other observers.
        fLog.push_back(this);
        fSubjects.push_back(subject);
        if (fOnUpdate) fOnUpdate(subject);
    }

    std::vector<const Observer*>& fLog;
    std::vector<Subject*> fSubjects;
    std::function<void(Subject*)> fOnUpdate;
};

class SubjectObserverTest : public testing::Test {
protected:
    // The observers are locals of the test bodies and so die before the fixture's log and subject.
    std::unique_ptr<RecordingObserver> make() { return std::make_unique<RecordingObserver>(log); }

    Subject subject;
    std::vector<const Observer*> log;
};

}  // namespace

TEST_F(SubjectObserverTest, AnObserverAddedTwiceIsNotifiedOnce) {
    auto observer = make();
    observer->addSubject(&subject);
    observer->addSubject(&subject);
    subject.notify();
    EXPECT_EQ(log, std::vector<const Observer*>{observer.get()});
    EXPECT_EQ(observer->fSubjects, std::vector<Subject*>{&subject});

    // One removal undoes both additions: the log stays at one entry after the second notice.
    observer->removeSubject(&subject);
    subject.notify();
    EXPECT_EQ(log.size(), 1u);
}

TEST_F(SubjectObserverTest, RemovingASubjectNeverAddedChangesNothing) {
    Subject other;
    auto observer = make();
    observer->addSubject(&subject);
    observer->removeSubject(&other);
    observer->removeSubject(nullptr);
    observer->addSubject(nullptr);
    subject.notify();
    other.notify();
    EXPECT_EQ(log.size(), 1u);
}

TEST_F(SubjectObserverTest, ADestroyedObserverIsNeverNotified) {
    Subject other;
    auto kept = make();
    auto destroyed = make();
    for (auto* observer : {kept.get(), destroyed.get()}) {
        observer->addSubject(&subject);
        observer->addSubject(&other);
    }
    // Going away must detach the observer from both subjects, so each of the two notices reaches
    // just the kept one.
    destroyed.reset();
    subject.notify();
    other.notify();
    EXPECT_EQ(log, (std::vector<const Observer*>{kept.get(), kept.get()}));
}

TEST_F(SubjectObserverTest, ASubjectWithoutObserversNotifiesNobody) {
    auto observer = make();
    subject.notify();
    EXPECT_TRUE(log.empty());
}

TEST_F(SubjectObserverTest, ObserversAreNotifiedInAscendingAddressOrder) {
    std::vector<std::unique_ptr<RecordingObserver>> observers;
    for (int i = 0; i < 8; ++i) observers.push_back(make());
    // Attaching in reverse order of creation keeps the order of attachment from passing for
    // address order by accident.
    for (auto it = observers.rbegin(); it != observers.rend(); ++it) (*it)->addSubject(&subject);
    subject.notify();
    std::vector<const Observer*> expected;
    for (const auto& observer : observers) expected.push_back(observer.get());
    // std::less gives a total order even for pointers to unrelated objects, which the built-in <
    // does not promise.
    std::sort(expected.begin(), expected.end(), std::less<const Observer*>());
    EXPECT_EQ(log, expected);
}

// Changes made from inside update take effect on the next notice; observers that leave
// during a notice are not called after they left.
TEST_F(SubjectObserverTest, ObserversMayAttachAndDetachDuringANotice) {
    std::vector<std::unique_ptr<RecordingObserver>> observers;
    for (int i = 0; i < 4; ++i) observers.push_back(make());
    std::sort(observers.begin(), observers.end());  // ascending address: notice order
    for (auto& observer : observers) observer->addSubject(&subject);

    auto late = make();
    // The late observer may lie at any address, even above the running one, and still must not be
    // called in this notice.
    observers[0]->fOnUpdate = [&](Subject* s) { late->addSubject(s); };
    observers[1]->fOnUpdate = [&](Subject* s) { observers[1]->removeSubject(s); };
    // This leaves a null slot in the vector, which the loop further down has to skip.
    observers[2]->fOnUpdate = [&](Subject*) { observers[3].reset(); };

    subject.notify();
    EXPECT_EQ(log, (std::vector<const Observer*>{observers[0].get(), observers[1].get(), observers[2].get()}));

    log.clear();
    for (auto& observer : observers) {
        if (observer) observer->fOnUpdate = nullptr;
    }
    subject.notify();
    // Observer 1 detached itself and observer 3 is gone; the place of the late one depends on its
    // address, hence the sort.
    std::vector<const Observer*> expected{observers[0].get(), observers[2].get(), late.get()};
    std::sort(expected.begin(), expected.end(), std::less<const Observer*>());
    EXPECT_EQ(log, expected);
}

TEST_F(SubjectObserverTest, ADestroyedSubjectLeavesItsObservers) {
    auto observer = make();
    {
        Subject shortLived;
        observer->addSubject(&shortLived);
        observer->addSubject(&subject);
    }
    // The observer still watches the other subject, and its destructor must not reach
    // the destroyed one.
    subject.notify();
    EXPECT_EQ(log.size(), 1u);
    observer.reset();
}

TEST_F(SubjectObserverTest, AnObserverMayDestroyTheSubjectDuringANotice) {
    auto owned = std::make_unique<Subject>();
    auto first = make();
    auto second = make();
    first->addSubject(owned.get());
    second->addSubject(owned.get());
    // The lower address is notified first, so its action runs before the second observer has had a
    // turn.
    RecordingObserver* lower = std::min(first.get(), second.get(), std::less<RecordingObserver*>());
    // A nested notice on the way, to see that every notice on the stack stops.
    bool nested = false;
    // The outer notice logs lower and starts a nested one, which logs lower again and destroys the
    // subject. Both loops must then end without touching the subject or reaching second, which
    // leaves two entries.
    lower->fOnUpdate = [&](Subject* s) {
        if (!nested) {
            nested = true;
            s->notify();
        } else {
            owned.reset();
        }
    };
    owned->notify();
    EXPECT_EQ(log, (std::vector<const Observer*>{lower, lower}));
}

TEST(dtpProcessFolderChange, TellsItsObserversWhichSubjectChanged) {
    std::vector<const Observer*> log;
    {
        RecordingObserver observer(log);
        observer.addSubject(&dtpProcessFolderChange::it);
        dtpProcessFolderChange::it.notify();
        EXPECT_EQ(observer.fSubjects, std::vector<Subject*>{&dtpProcessFolderChange::it});
    }
    // The global subject outlives this test, so the observer has to be detached by the end of its
    // scope; this notice adds no entry.
    dtpProcessFolderChange::it.notify();
    EXPECT_EQ(log.size(), 1u);
}

}  // namespace dtpsubjectobservertest
