/*
 * Keeps the two-way links between subjects and observers: addSubject writes both sets, each
 * destructor removes itself from the other side, and notify walks a copy so that observers may
 * come and go meanwhile.
 */
#include "generic/dtpSubjectObserver.h"

#include <vector>

Subject::~Subject() {
    if (fAliveDuringNotify != nullptr) *fAliveDuringNotify = false;
    for (Observer* observer : fObservers) observer->fSubjects.erase(this);
}

void Subject::detach(Observer* observer) {
    fObservers.erase(observer);
}

void Subject::notify() {
    const std::vector<Observer*> snapshot(fObservers.begin(), fObservers.end());
    bool alive = true;
    // A nested notify of this subject saves the outer flag here; the destructor clears only the
    // innermost one, and each level passes the news outward.
    bool* const outerAlive = fAliveDuringNotify;
    fAliveDuringNotify = &alive;
    for (Observer* observer : snapshot) {
        if (fObservers.count(observer) == 0) continue;
        observer->update(this);
        if (!alive) {
            // Destroyed by the observer: leave without touching it, and tell any notice
            // of this subject further up the stack.
            if (outerAlive != nullptr) *outerAlive = false;
            return;
        }
    }
    fAliveDuringNotify = outerAlive;
}

Observer::~Observer() {
    // detach leaves fSubjects alone, so this walk stays valid.
    for (Subject* subject : fSubjects) subject->detach(this);
}

void Observer::addSubject(Subject* subject) {
    if (subject == nullptr || fSubjects.count(subject) != 0) return;
    subject->fObservers.insert(this);
    fSubjects.insert(subject);
}

void Observer::removeSubject(Subject* subject) {
    if (fSubjects.count(subject) == 0) return;
    subject->detach(this);
    fSubjects.erase(subject);
}
