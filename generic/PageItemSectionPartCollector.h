#pragma once

// Collects the parts of a template section in document order, with the highest page they lie on.

#include "generic/AbstractSectionPartScanner.h"

#include <memory>
#include <vector>

class PageItemSectionPartCollector : public AbstractSectionPartScanner {
public:
    explicit PageItemSectionPartCollector(const dtpPageItem* item) : AbstractSectionPartScanner(item) {}

    // Takes the part.
    bool processSectionPart(std::unique_ptr<dtpPageItem>& part, int pageIndex) override;

    // The parts collected, handed over to the caller.
    std::vector<std::unique_ptr<dtpPageItem>> takeParts() { return std::move(fParts); }
    // -1 before any part was collected.
    int getHighestPageIndex() const { return fHighestPageIndex; }

private:
    std::vector<std::unique_ptr<dtpPageItem>> fParts;
    int fHighestPageIndex = -1;
};
