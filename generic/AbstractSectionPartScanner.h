#pragma once

// One pass over the page items of the document that holds a template section's item, handing
// every part of the same section to the deriving class: a part is an item whose binding names
// a data source and the same section identifier, on a layer of the same name. The pass enters
// groups and leaves out master spreads.

#include "generic/dtpKARNObjectRef.h"
#include "generic/dtpPageItemFilter.h"

#include <cstdint>
#include <memory>
#include <string>

class dtpKARNPageItemDataHolder;
class dtpPageItem;

class AbstractSectionPartScanner {
public:
    // Takes the section, layer and object of the item (not owned); nothing for null.
    explicit AbstractSectionPartScanner(const dtpPageItem* item);
    virtual ~AbstractSectionPartScanner();
    AbstractSectionPartScanner(const AbstractSectionPartScanner&) = delete;
    AbstractSectionPartScanner& operator=(const AbstractSectionPartScanner&) = delete;

    // A matching part found on the page of the index; the processor takes the part by moving it
    // out and returns true, or leaves it to be deleted and returns false.
    virtual bool processSectionPart(std::unique_ptr<dtpPageItem>& part, int pageIndex) = 0;

    // Hands every part of the section to processSectionPart; unless all, only parts bound to an
    // object other than the item's.
    void scanItems(bool all);
    // The record names a data source and the item's section, and the part lies on the item's layer.
    bool isMatchingSection(const dtpKARNPageItemDataHolder& record, const dtpPageItem& part) const;

protected:
    const dtpPageItem* getItem() const { return fItem; }

private:
    const dtpPageItem* fItem = nullptr;
    std::int64_t fSectionID = 0;
    std::wstring fLayerName;
    dtpKARNObjectRef fObject;
    // The iterator keeps a reference to it.
    const dtpPageItemFilter fFilter =
        dtpPageItemFilter::withFlags(true, true, true, false, true, false, true, false, false, false);
};
