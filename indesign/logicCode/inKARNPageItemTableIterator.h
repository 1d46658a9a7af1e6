#pragma once

// The tables and inline page items anchored in the text one text adapter covers, each with
// the text index of its anchor: first the tables in the story's order, then the items of
// the inline objects. The entries are collected once, when the text item is set; entries
// whose item has gone since are passed over.

#include "generic/dtpPageItemIterator.h"
#include "host/db/UIDRef.h"

#include <cstdint>
#include <utility>
#include <vector>

class inKARNPageItemBaseTextHelper;
struct dtpPageItemFilter;

class inKARNPageItemTableIterator : public dtpPageItemIterator {
public:
    // The filter must outlive the iterator.
    explicit inKARNPageItemTableIterator(const dtpPageItemFilter& filter) : fFilter(filter) {}

    bool hasNext() override;
    int getSpreadNumber() const override { return 0; }
    int getPageIndex() const override { return 0; }
    // The anchor of the current entry; -1 when there is none.
    int getTextIndex() const override;
    std::unique_ptr<dtpPageItem> get() override;

    // Collects the entries of the text item (through a text adapter over the reference
    // itself) and starts again at the first. The null reference or a null adapter only
    // empties the entries.
    void setParentTextItem(const UIDRef& textItem);
    void setParentTextItem(const inKARNPageItemBaseTextHelper* textHelper);

    // The item of the current entry; the null reference when there is none.
    UIDRef getCurrent() const;
    // True when no entry is left for hasNext to look at: never started, empty or used up.
    bool isUsedUp() const;
    const std::vector<std::pair<UIDRef, int32_t>>& getEntries() const { return fEntries; }

private:
    bool hasCurrent() const;
    void addTablesToUIDList(const inKARNPageItemBaseTextHelper& textHelper);
    void addInlineItemsToUIDList(const inKARNPageItemBaseTextHelper& textHelper);

    const dtpPageItemFilter& fFilter;
    std::vector<std::pair<UIDRef, int32_t>> fEntries;
    bool fFirst = true;
    int64_t fIndex = 0;
};
