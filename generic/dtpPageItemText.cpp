#include "generic/dtpPageItemText.h"

#include "generic/dtpKARNTextIterator.h"
#include "generic/dtpPageFactory.h"
#include "generic/dtpRef.h"

dtpPageItemText::dtpPageItemText(std::unique_ptr<dtpPageItemHelper> helper,
                                 std::unique_ptr<dtpPageItemTextHelper> textHelper, dtpUpdateOptions* options)
    : dtpPageItem(std::move(helper)), fUpdateOptions(options), fTextHelper(std::move(textHelper)) {}

dtpPageItemText::dtpPageItemText() = default;

// The pending tag goes before the text helper, which goes before the base's page-item helper.
dtpPageItemText::~dtpPageItemText() {
    fPendingTag.reset();
    fTextHelper.reset();
}

std::unique_ptr<dtpKARNTextIterator> dtpPageItemText::createTextIterator() const {
    if (!fTextHelper) return nullptr;
    return dtpPageFactory::createKARNTextIterator(fTextHelper.get());
}

// The tag classes are chosen here by element name as each of them joins the frame.
std::unique_ptr<dtpRef> dtpPageItemText::getRefHandler(std::unique_ptr<dtpKARNTextIterator>&, bool&, dtpRef*) {
    return nullptr;
}

// The action settings are applied here once the operations that set them are in place.
bool dtpPageItemText::performAction(dtpRef*, bool) {
    return false;
}
