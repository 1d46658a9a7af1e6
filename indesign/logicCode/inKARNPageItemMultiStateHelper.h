#pragma once

// The host's adapter for a multi-state object: nothing but the object's host reference.
// Its states are looked at by making each the active one in turn, which leaves the last
// state looked at active.

#include "generic/dtpPageItemMultiStateHelper.h"
#include "host/db/UIDRef.h"

#include <cstdint>
#include <functional>

class dtpKARNObjectRef;
class dtpKARNPageItemDataHolder;

class inKARNPageItemMultiStateHelper : public dtpPageItemMultiStateHelper {
public:
    explicit inKARNPageItemMultiStateHelper(const UIDRef& object) : fReference(object) {}

    void setPageItemIDData(const dtpPageItemIDData& identity) override;
    bool hasDetailViewState() const override;
    void addDetailViewFrom(dtpPageItemMultiStateHelper* source) override;

    // The key of the first state holding a detail-view frame; -1 when none.
    int32_t getDetailState() const;
    // The key of the state a show-state behaviour for the object switches to; -1 when none.
    int32_t getState(StateOption option, const dtpKARNObjectRef& object) const;

    const UIDRef& getMultiStateUIDRef() const { return fReference; }

private:
    enum class Verdict { kNextChild, kFound, kNone };
    // Makes each state active in turn and shows the visitor the page-item data of the
    // object's children until it decides; the key of the state it found, or -1.
    int32_t findState(const char* missingData,
                      const std::function<Verdict(const UIDRef& child, const dtpKARNPageItemDataHolder& data)>& visit) const;

    UIDRef fReference;
};
