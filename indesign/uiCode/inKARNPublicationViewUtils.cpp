#include "indesign/uiCode/inKARNPublicationViewUtils.h"

#include "generic/dtpProcessReset.h"

namespace {

dtpKARNPublicationViewUtils::View* gView = nullptr;

void forgetView() { gView = nullptr; }
const dtpProcessReset::Registration kResetView(&forgetView);

}  // namespace

void dtpKARNPublicationViewUtils::setView(View* view) { gView = view; }

dtpKARNObjectRef dtpKARNPublicationViewUtils::getSelection() {
    return gView != nullptr ? gView->selection() : dtpKARNObjectRef();
}

void dtpKARNPublicationViewUtils::gotoObject(const std::vector<dtpObjectDetail>& path) {
    if (gView != nullptr) gView->gotoObject(path);
}
