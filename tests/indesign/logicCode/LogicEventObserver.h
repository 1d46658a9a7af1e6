#pragma once

// Runs an action inside every notice of the logic event object for as long as it lives.

#include "generic/dtpKARNLogicEvent.h"
#include "generic/dtpSubjectObserver.h"

#include <functional>
#include <utility>

namespace logictest {

class EventObserver : public Observer {
public:
    explicit EventObserver(std::function<void(Subject*)> action) : fAction(std::move(action)) {
        addSubject(dtpKARNLogicEvent::it());
    }
    explicit EventObserver(std::function<void()> action)
        : EventObserver(std::function<void(Subject*)>([action = std::move(action)](Subject*) { action(); })) {}
    void update(Subject* subject) override { fAction(subject); }

private:
    std::function<void(Subject*)> fAction;
};

}  // namespace logictest
