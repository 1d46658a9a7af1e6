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

    // The ten flags in the order of the fields below.
    static dtpPageItemFilter withFlags(bool text, bool graphics, bool groups, bool tables, bool descend,
                                       bool layoutTest, bool onePerTable, bool masterSpreads, bool allInline,
                                       bool directChildren) {
        dtpPageItemFilter filter;
        filter.includeText = text;
        filter.includeGraphics = graphics;
        filter.includeGroups = groups;
        filter.includeTables = tables;
        filter.descendGroups = descend;
        filter.hostLayoutTest = layoutTest;
        filter.oneEntryPerTable = onePerTable;
        filter.includeMasterSpreads = masterSpreads;
        filter.allInlineItems = allInline;
        filter.directChildrenOnly = directChildren;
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
