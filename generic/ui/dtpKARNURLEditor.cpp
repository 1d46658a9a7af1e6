// The two operations of a "karn://" link that need the user interface: building the link of
// what an editor has selected, and going to a link.

#include "generic/dtpKARNURL.h"

#include "generic/dtpKARNPageItemDataHolder.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/ui/dtpKARNTreeViewUtils.h"
#include "generic/ui/dtpUIDBFacade.h"
#include "indesign/uiCode/dtpUIDBInterface.h"
#include "indesign/uiCode/inKARNPublicationViewUtils.h"

#include <cstddef>

dtpKARNURL& dtpKARNURL::setDTPUrl(const std::wstring& editor) {
    fItem.clear();
    fParameters.clear();
    dtpKARNObjectRef object;
    if (editor == PUBLICATION_EDITOR) {
        object = dtpKARNPublicationViewUtils::getSelection();
    } else {
        dtpKARNPageItemDataHolder holder;
        dtpKARNTreeViewUtils::getFirstSelection(holder);
        object = holder.object;
    }
    if (object.objectTypeID.empty()) return *this;
    fItem = itemForObjectType(object);
    const dtpVersionDetail& version = dtpUIDBFacade::it()->getCurrentVersion();
    addData(CONTEXT_MARKER, version.context.id);
    addData(VERSION_MARKER, version.versionID);
    addData(WORKSPACE_MARKER, version.workspace.id);
    addData(OBJECTID_MARKER, object.objectID);
    addData(EDITOR_MARKER, editor);
    return *this;
}

void dtpKARNURL::applyChanges(const dtpKARNURL& current, const std::wstring& defaultEditor) const {
    // A text that was no link names nothing: going to it must not drop the version the user
    // works in.
    if (fItem.empty() && fParameters.empty()) return;
    std::wstring editor = getValue(EDITOR_MARKER);
    if (editor != PUBLICATION_EDITOR && editor != STRUCTURE_EDITOR) editor = defaultEditor;

    dtpUIDBFacade& facade = *dtpUIDBFacade::it();
    const std::wstring version = getValue(VERSION_MARKER);
    // A link without a version stays in the current one rather than leaving the user in none.
    if (!version.empty() && version != current.getValue(VERSION_MARKER)) {
        // A version the server does not know (or cannot name now) keeps the user in the
        // current one.
        const dtpUIDBInterface::FailureMark mark;
        const bool changed = facade.followsVersionContext()
                                 ? facade.setKnownVersion(version, getContextID(), true, false, false)
                                 : facade.setKnownVersion(version, dtpContextID(facade.getDisplayContextID()), true,
                                                          false, true);
        if (!changed) {
            if (!mark.failedSince())
                dtpShowAlert::method(__FILE__, __LINE__, __func__, "0xa7b00kinKARNUILinkVersionUnknownKey", version,
                                     dtpLog::Error);
            return;
        }
    } else if (getObjectRef() == current.getObjectRef()) {
        return;
    }

    const dtpKARNObjectRef object = getObjectRef();
    const dtpObjectDetailRequest request = editor == PUBLICATION_EDITOR
                                               ? facade.createPublicationObjectDetailRequest(object)
                                               : facade.createObjectDetailRequest(object);
    const std::vector<std::vector<dtpObjectDetail>> paths = dtpUIDBInterface::getPathsToObject(request);
    if (paths.empty()) return;
    std::size_t chosen = 0;
    if (paths.size() > 1) {
        for (std::size_t index = 0; index < paths.size(); ++index) {
            const std::vector<dtpObjectDetail>& path = paths[index];
            if (!path.empty() && path.front().object.objectTypeID == object.objectTypeID) {
                chosen = index;
                dtpKARNTreeViewUtils::gotoObject(path);
                break;
            }
        }
    }
    if (editor == PUBLICATION_EDITOR) {
        dtpKARNPublicationViewUtils::gotoObject(paths[chosen]);
    } else if (editor == STRUCTURE_EDITOR) {
        dtpKARNTreeViewUtils::gotoObject(paths[chosen]);
    }
}
