#pragma once

// Which page items an iteration yields and how deep it goes. Iterators keep a reference to
// the caller's filter: it must outlive them, and a change takes effect at once.

struct dtpPageItemFilter {
    // Every flag clear, for callers that set just the flags they want.
    static dtpPageItemFilter none() {
        dtpPageItemFilter filter;
        filter.includeText = filter.includeGraphics = filter.includeGroups = filter.includeTables = false;
        filter.descendGroups = filter.hostLayoutTest = filter.oneEntryPerTable = false;
        return filter;
    }

    bool includeText = true;
    bool includeGraphics = true;
    // Groups, multi-state objects and buttons.
    bool includeGroups = true;
    // Table items pass; the document iterator descends into the tables and inline items of
    // text items.
    bool includeTables = true;
    bool descendGroups = true;
    // Each item of a page is also put to the host's layout test.
    bool hostLayoutTest = true;
    // A table yields one entry instead of one per table frame.
    bool oneEntryPerTable = true;
    // The master spreads are visited after the document's spreads.
    bool includeMasterSpreads = false;
    // Inline items also in table-cell text and inside KARN elements.
    bool allInlineItems = false;
    // A multi-state object's members are its direct children instead of its descendants.
    bool directChildrenOnly = false;
};
