#pragma once

// The members of a group, a multi-state object or a button, depth first through nested
// groups when the filter descends into groups. A group's member list is taken when the walk
// reaches the group: its members in ascending UID order, the frames of a threaded story
// together where the first of them is met.

#include "generic/dtpPageItemIterator.h"
#include "host/db/UIDRef.h"

#include <cstdint>
#include <deque>
#include <vector>

class Database;
struct dtpPageItemFilter;

class inKARNPageItemGroupIterator : public dtpPageItemIterator {
public:
    // An enclosing group whose walk was interrupted by a nested one.
    struct StackData {
        int64_t index = 0;
        std::vector<UIDRef> list;
    };

    // The filter must outlive the iterator.
    explicit inKARNPageItemGroupIterator(const dtpPageItemFilter& filter) : fFilter(filter) {}

    bool hasNext() override;
    int getSpreadNumber() const override { return 0; }
    int getPageIndex() const override { return 0; }
    std::unique_ptr<dtpPageItem> get() override;

    // Starts the walk over the group's members afresh.
    void setParentGroup(const UIDRef& group);
    // The null reference before the first member and after the last.
    const UIDRef& getCurrent() const { return fCurrent; }

private:
    void setGroup(const UIDRef& group);
    void pushGroupStack();
    void popGroupStack();

    const dtpPageItemFilter& fFilter;
    Database* fDatabase = nullptr;
    int64_t fIndex = 0;
    std::vector<UIDRef> fList;
    UIDRef fCurrent;
    std::deque<StackData> fStack;
};
