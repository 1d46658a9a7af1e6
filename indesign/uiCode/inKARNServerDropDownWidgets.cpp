/*
 * Fills drop-down lists with the server's contexts, the server's workspaces and the paragraph
 * styles of a workspace. The context and workspace lists are built on activation and again when
 * the database connection changes, each time preselecting the entry of the current version. They
 * keep only names, so a selection is turned back into an ID by looking up the shown text in the
 * details from dtpUIDBInterface. The style list is only filled; nothing is selected in it.
 */
#include "indesign/uiCode/inKARNServerDropDownWidgets.h"

#include "generic/dtpLogFrontEnds.h"
#include "generic/ui/dtpUIDBFacade.h"
#include "host/core/InterfacePtr.h"
#include "host/db/HostObjectUtils.h"
#include "host/db/UIDRef.h"
#include "host/doc/IDocument.h"
#include "host/session/ISession.h"
#include "host/session/IWorkspace.h"
#include "host/session/Session.h"
#include "host/session/SessionIDs.h"
#include "host/text/IStyleGroupManager.h"
#include "host/text/IStyleInfo.h"
#include "host/ui/IControlView.h"
#include "host/ui/ILayoutUIUtils.h"
#include "indesign/common/inKARNCompatUtils.h"
#include "indesign/common/inKARNStringUtils.h"
#include "indesign/uiCode/dtpUIDBInterface.h"

#include <algorithm>
#include <vector>

// Contexts.

inKARNContextDropDownWidget::inKARNContextDropDownWidget(WidgetID widgetID, std::wstring firstEntry)
    : inKARNDropDownListWidget(widgetID), fFirstEntry(std::move(firstEntry)) {
    // From here on a connection change can rebuild the list, even before the widget has been
    // activated.
    addSubject(&DbConnectionChange::it);
}

inKARNContextDropDownWidget::~inKARNContextDropDownWidget() = default;

void inKARNContextDropDownWidget::activate(const inKARNPanelControlDataAdaptor& adaptor) {
    // The control has to be found first, as the list is built into it.
    inKARNTextWidget::activate(adaptor);
    buildList();
}

void inKARNContextDropDownWidget::buildList() {
    // Without a control there is nothing to fill yet; activate builds the list once it has one.
    if (!getControlView())
        return;
    clear();
    if (!fFirstEntry.empty())
        addString(fFirstEntry);
    const dtpContextID wanted = dtpUIDBFacade::it()->getCurrentVersion().context;
    // This stays the choice when no context has the current version's ID.
    std::wstring toSelect = fFirstEntry;
    // By name, in code-value order: no locale, no case folding.
    std::vector<dtpContextDetail> contexts = dtpUIDBInterface::getContextDetail();
    // Capitals sort before small letters: "Zebra" comes before "apple". Contexts with equal names
    // keep the order in which they were delivered.
    std::stable_sort(contexts.begin(), contexts.end(),
                     [](const dtpContextDetail& a, const dtpContextDetail& b) { return a.name < b.name; });
    for (const dtpContextDetail& context : contexts) {
        addString(context.name);
        if (context.contextID.compare(wanted) == 0)
            toSelect = context.name;
    }
    select(toSelect, false);
}

// Goes from the ID to the name, because the list can only be selected by its texts. An ID that no
// context has clears the selection, so the previous context does not stay shown as if it had been
// asked for.
void inKARNContextDropDownWidget::selectContextID(const dtpContextID& wanted, bool notify) {
    for (const dtpContextDetail& context : dtpUIDBInterface::getContextDetail())
        if (context.contextID.compare(wanted) == 0) {
            select(context.name, notify);
            return;
        }
    selectNothing(notify);
}

dtpContextID inKARNContextDropDownWidget::getSelectedContextID() const {
    // The optional first entry gives an empty ID unless a context bears the same name; with equal
    // names the first context delivered is taken.
    const std::wstring shown = getString();
    for (const dtpContextDetail& context : dtpUIDBInterface::getContextDetail())
        if (context.name == shown)
            return context.contextID;
    return dtpContextID();
}

void inKARNContextDropDownWidget::update(Subject* subject) {
    if (subject == &DbConnectionChange::it)
        buildList();
}

// Workspaces.

inKARNWorkspaceDropDownWidget::inKARNWorkspaceDropDownWidget(WidgetID widgetID, std::wstring firstEntry)
    : inKARNDropDownListWidget(widgetID), fFirstEntry(std::move(firstEntry)) {
    addSubject(&DbConnectionChange::it);
}

inKARNWorkspaceDropDownWidget::~inKARNWorkspaceDropDownWidget() = default;

void inKARNWorkspaceDropDownWidget::activate(const inKARNPanelControlDataAdaptor& adaptor) {
    inKARNTextWidget::activate(adaptor);
    buildList();
}

void inKARNWorkspaceDropDownWidget::buildList() {
    clear();
    if (!fFirstEntry.empty())
        addString(fFirstEntry);
    const dtpWorkspaceID wanted = dtpUIDBFacade::it()->getCurrentVersion().workspace;
    std::wstring toSelect = fFirstEntry;
    // In the server's order.
    for (const dtpWorkspaceDetail& workspace : dtpUIDBInterface::getWorkspaceDetail()) {
        // Skipped before the ID is compared: if the current version's workspace is terminated and
        // hidden, the first entry stays the one to select.
        if (fHideTerminated && workspace.terminated)
            continue;
        addString(workspace.name);
        if (workspace.workspaceID.compare(wanted) == 0)
            toSelect = workspace.name;
    }
    select(toSelect, false);
}

dtpWorkspaceID inKARNWorkspaceDropDownWidget::getSelectedWorkspaceID() const {
    const std::wstring shown = getString();
    // Looks through all workspaces, including terminated ones that the list may hide.
    for (const dtpWorkspaceDetail& workspace : dtpUIDBInterface::getWorkspaceDetail())
        if (workspace.name == shown)
            return workspace.workspaceID;
    return dtpWorkspaceID();
}

void inKARNWorkspaceDropDownWidget::update(Subject* subject) {
    if (subject == &DbConnectionChange::it)
        buildList();
}

// Paragraph styles.

namespace {
// The front document's workspace; without a front document the application's.
InterfacePtr<IWorkspace> queryStyleWorkspace() {
    Session* session = Session::Current();
    InterfacePtr<ILayoutUIUtils> layout(dynamic_cast<ILayoutUIUtils*>(session ? session->QueryUtils(IID_ILAYOUTUIUTILS) : nullptr));
    const UIDRef front = layout ? layout->GetFrontDocument() : UIDRef();
    // A reference without a database means that no document is in front.
    if (front.GetDataBase()) {
        InterfacePtr<IDocument> document(front, IID_IDOCUMENT);
        // A front document that cannot be reached gives null and not the application's workspace,
        // whose styles would be listed as if they were the document's.
        if (!document)
            return InterfacePtr<IWorkspace>();
        return InterfacePtr<IWorkspace>(document->GetDocWorkspace(), IID_IWORKSPACE);
    }
    ISession* current = inKARNCompatUtils::getCurrentISession();
    // The queried workspace comes with a reference, which the returned pointer takes over and
    // releases.
    return InterfacePtr<IWorkspace>(current ? current->QueryWorkspace() : nullptr);
}
}  // namespace

void inKARNParaStyleDropDownWidget::buildList() {
    // Emptied before the checks below, so a failure leaves an empty list and not the styles of the
    // document that was in front before.
    clear();
    InterfacePtr<IWorkspace> workspace = queryStyleWorkspace();
    if (!workspace) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "workspace");
        return;
    }
    InterfacePtr<IParaStyleGroupManager> paraStyleManager(workspace, IID_IPARASTYLEGROUPMANAGER);
    if (!paraStyleManager) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "paraStyleManager");
        return;
    }
    // A style's UID has a meaning only within its own database. Taking the database from the style
    // manager fits both a document's and the application's workspace.
    Database* db = GetDataBase(paraStyleManager);
    if (!db) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "styleHier");
        return;
    }
    InterfacePtr<IStringListControlData> stringListControl(getControlView(), IID_ISTRINGLISTCONTROLDATA);
    if (!stringListControl) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "stringListControl");
        return;
    }
    // Groups are walked; only styles are listed, each by its own name.
    for (const UID style : paraStyleManager->GetStyles()) {
        // Each style is opened just to read its name; the list keeps no UID.
        InterfacePtr<IStyleInfo> styleInfo(UIDRef(db, style), IID_ISTYLEINFO);
        if (!styleInfo) {
            dtpAssert::method(__FILE__, __LINE__, __func__, "styleInfo");
            return;
        }
        stringListControl->AddString(styleInfo->GetName(), -2);
    }
}
