#pragma once

// A minimal observer pattern. A Subject keeps the set of its observers, an Observer the set
// of the subjects it watches; the two sets always mirror each other, and either side
// leaving (being destroyed, or removeSubject) breaks the link on both sides.

#include <set>

class Observer;

class Subject {
public:
    Subject() = default;
    Subject(const Subject&) = delete;
    Subject& operator=(const Subject&) = delete;
    // Detaches from every observer still attached, so none is left pointing at it.
    virtual ~Subject();

    // Removes the observer from this subject's set only (the observer's side is its own).
    void detach(Observer* observer);

    // Calls update on every observer, in ascending order of object address. The set is
    // fixed when the notice starts: observers attached during it are not told, observers
    // detached or destroyed during it are skipped. An observer may destroy the subject.
    void notify();

private:
    friend class Observer;

    std::set<Observer*> fObservers;
    bool* fAliveDuringNotify = nullptr;
};

class Observer {
public:
    Observer() = default;
    Observer(const Observer&) = delete;
    Observer& operator=(const Observer&) = delete;
    // Detaches from every subject it watches.
    virtual ~Observer();

    virtual void update(Subject* subject) = 0;

    // Attaching twice is harmless: one entry on each side.
    void addSubject(Subject* subject);
    void removeSubject(Subject* subject);

private:
    friend class Subject;

    std::set<Subject*> fSubjects;
};
