#pragma once

// The host adapter for the states of a multi-state object, owned by its page item: whether
// a state shows the detail view, and the copy of a detail view from another object.

#include "generic/dtpBaseClass.h"

#include <cstdint>

class dtpPageItemIDData;

class dtpPageItemMultiStateHelper : public dtpBaseClass {
public:
    // Which state a show-state behaviour switches to.
    enum StateOption : std::int32_t {
        // A state that does not show the detail view.
        HIDE_DETAIL_VIEW = 0,
        // The detail-view state that shows the button's object.
        SHOW_DETAIL_VIEW = 1,
    };

    virtual void setPageItemIDData(const dtpPageItemIDData& identity) = 0;
    // Some state holds a detail-view frame.
    virtual bool hasDetailViewState() const = 0;
    // Adds a state built from the source's detail-view state; no change when it has none.
    virtual void addDetailViewFrom(dtpPageItemMultiStateHelper* source) = 0;
};
