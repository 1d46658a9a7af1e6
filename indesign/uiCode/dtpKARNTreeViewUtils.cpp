#include "generic/ui/dtpKARNTreeViewUtils.h"

#include "generic/dtpProcessReset.h"
#include "generic/ui/dtpUIDBFacade.h"

namespace {

dtpKARNTreeViewUtils::Panel* gPanel = nullptr;

void forgetPanel() { gPanel = nullptr; }
const dtpProcessReset::Registration kResetPanel(&forgetPanel);

}  // namespace

void dtpKARNTreeViewUtils::setPanel(Panel* panel) { gPanel = panel; }

void dtpKARNTreeViewUtils::getFirstSelection(dtpKARNPageItemDataHolder& holder) {
    std::wstring userType;
    getFirstSelection(holder, userType);
}

void dtpKARNTreeViewUtils::getFirstSelection(dtpKARNPageItemDataHolder& holder, std::wstring& userType) {
    if (gPanel == nullptr) return;
    dtpKARNObjectRef object;
    std::wstring type;
    if (!gPanel->firstSelection(object, type)) return;
    const dtpVersionDetail& version = dtpUIDBFacade::it()->getCurrentVersion();
    holder.templateContext = version.context;
    holder.workspace = version.workspace;
    holder.object = object;
    userType = type;
}

void dtpKARNTreeViewUtils::gotoObject(const std::vector<dtpObjectDetail>& path) {
    if (gPanel != nullptr) gPanel->gotoObject(path);
}
