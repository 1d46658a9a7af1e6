#include "host/doc/PageNumbering.h"

#include "host/doc/PageLayoutState.h"

#include <memory>

// The numbers are kept with the rest of the page layout, which brings them up to date from
// the first page they may differ at.
namespace PageNumbering {
std::vector<SectionStart> GetSectionStarts(const Database* db) {
    return SpreadLayout::PageLayoutState::Of(db)->GetSectionStarts();
}

std::vector<PageLabel> LabelPages(const Database* db) {
    return SpreadLayout::PageLayoutState::Of(db)->GetLabels();
}

PageLabel LabelOf(const Database* db, UID page) {
    const std::shared_ptr<const SpreadLayout::PageLayoutState> state = SpreadLayout::PageLayoutState::Of(db);
    const PageLabel* label = state->FindLabel(page);
    return label ? *label : PageLabel{page, 0, -1, PMString()};
}
}  // namespace PageNumbering
