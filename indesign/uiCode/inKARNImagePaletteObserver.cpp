/*
 * Carries the palette's events between its widgets and the model held by the grid widget. Host
 * changes arrive in Update, which sorts them by message and widget: a button asks the model to
 * search or to show another classification, and the model's own messages come back to fill the
 * path, count and attribute widgets. Changes of login or workspace arrive in update instead and
 * lead to a reset. fAttached and fResetPending link the two: a reset that cannot run is remembered
 * and tried again at the next AutoAttach. Reads for Up and for a selection are checked for
 * failures before their results are used.
 */
#include "indesign/uiCode/inKARNImagePaletteObserver.h"

#include "generic/dtpKARNAppDataHolder.h"
#include "generic/dtpKARNStringSupport.h"
#include "generic/dtpKARNUtils.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/ui/dtpImageSearchModel.h"
#include "generic/ui/dtpUIDBFacade.h"
#include "host/core/InterfacePtr.h"
#include "host/session/ISubject.h"
#include "host/ui/IControlData.h"
#include "host/ui/IControlView.h"
#include "generic/dtpKARNStringUtils.h"
#include "indesign/uiCode/IinKARNImageSearchWidgetData.h"
#include "indesign/uiCode/dtpUIDBInterface.h"
#include "indesign/uiCode/inKARNImageSearchPaletteUtils.h"
#include "indesign/uiCode/inKARNPanelControlDataAdaptor.h"
#include "indesign/uiCode/inKARNTreeViewWidget.h"

#include <algorithm>
#include <set>

namespace {
// The names on the first server path to the object.
std::vector<dtpObjectDetail> firstPath(const dtpObjectDetailRequest& request) {
    const std::vector<std::vector<dtpObjectDetail>> paths = dtpUIDBInterface::getPathsToObject(request);
    // An object may have several paths; the palette shows and climbs the first alone. No path
    // gives an empty vector, which callers must expect.
    return paths.empty() ? std::vector<dtpObjectDetail>() : paths.front();
}

// Objects A and B give "/A/B". The text starts as "/", so the size test keeps a second slash from
// following it, and an empty path stays "/".
std::wstring joined(const std::vector<dtpObjectDetail>& path) {
    std::wstring text = L"/";
    for (const dtpObjectDetail& object : path) {
        if (text.size() > 1) text += L"/";
        text += object.name;
    }
    return text;
}

// The characters cut from an attribute name that starts with "asset": those five and the one after
// them.
constexpr size_t kAssetPrefix = 6;
}  // namespace

// These two subscriptions are made once and are not touched by AutoAttach or AutoDetach, so a
// change can arrive while no widget is attached; resetPalette then only notes it.
inKARNImagePaletteObserver::inKARNImagePaletteObserver(HostObject& owner) : HostImpl<IAttachingObserver>(owner) {
    addSubject(&DbConnectionChange::it);
    addSubject(&DbContextWorkspaceChange::it);
}

// Looks the model up anew at each call, since it lives on the grid widget. Null when the grid has
// no view or lacks the interface; callers hold the result in an InterfacePtr.
IinKARNImageSearchWidgetData* inKARNImagePaletteObserver::queryData() const {
    IControlView* grid = fGrid.getControlView();
    return grid ? static_cast<IinKARNImageSearchWidgetData*>(grid->QueryInterface(IID_IINKARNIMAGESEARCHWIDGETDATA))
                : nullptr;
}

// Attaches each widget under the interface whose changes matter here; AutoDetach must name the
// same pairs.
void inKARNImagePaletteObserver::AutoAttach() {
    const ObserverIPanelControlDataAdaptor adaptor(this);
    for (inKARNButtonWidget* button : {&fSearch, &fReset, &fUp}) button->attachObserver(adaptor, IID_IBOOLEANCONTROLDATA);
    fGrid.attachObserver(adaptor, IID_IINKARNIMAGESEARCHWIDGETDATA);
    fScrollBar.attachObserver(adaptor, IID_ICOUNTERCONTROLDATA);
    fSize.attachObserver(adaptor, IID_ITEXTCONTROLDATA);
    for (inKARNTextWidget* text : {&fText, &fCount, &fSelectedPath, &fLocationPath}) text->activate(adaptor);
    // Set before the pending reset below, because resetPalette does nothing but postpone itself
    // while this is false.
    fAttached = true;
    if (inKARNImageSearchPaletteUtils::firstShow) {
        inKARNImageSearchPaletteUtils::firstShow = false;
        // The grid's parent is passed as the palette. The gap is measured here, while grid and
        // separator still stand as first laid out, and the list is then shown or hidden by the
        // stored preference.
        IControlView* grid = fGrid.getControlView();
        inKARNImageSearchPaletteUtils::showAttributes(grid ? grid->GetParentView() : nullptr,
                                                      dtpKARNUtils::getKARNAppDataHolder(false).isShowDetails, true);
    }
    // fResetPending starts out true, so the first display loads the top; later displays do so only
    // when a reset was put off or failed.
    if (fResetPending) resetPalette();
}

void inKARNImagePaletteObserver::AutoDetach() {
    const ObserverIPanelControlDataAdaptor adaptor(this);
    for (inKARNButtonWidget* button : {&fSearch, &fReset, &fUp}) button->detachObserver(adaptor, IID_IBOOLEANCONTROLDATA);
    fGrid.detachObserver(adaptor, IID_IINKARNIMAGESEARCHWIDGETDATA);
    fScrollBar.detachObserver(adaptor, IID_ICOUNTERCONTROLDATA);
    fSize.detachObserver(adaptor, IID_ITEXTCONTROLDATA);
    for (inKARNTextWidget* text : {&fText, &fCount, &fSelectedPath, &fLocationPath}) text->deactivate();
    // From here a change of login or workspace is kept as a pending reset until the next
    // AutoAttach.
    fAttached = false;
}

// Receives changes from the attached widgets and from the grid's model alike. The subject's widget
// ID tells which control it was; the message decides first, so a selection or data change is
// handled whatever the widget.
void inKARNImagePaletteObserver::Update(ClassID change, ISubject* subject, PMIID, void*) {
    // A search, a way up, a choice: each is one action of the user's, which tells once, in
    // words, what failed in it and was not asked again and answered.
    dtpUIDBInterface::FailureScope failures(nullptr);
    InterfacePtr<IControlView> view(subject, IID_ICONTROLVIEW);
    InterfacePtr<IinKARNImageSearchWidgetData> data(queryData());
    if (!view || !data) {
        dtpAssert::method(__FILE__, __LINE__, __func__, !view ? "cv" : "widgetData");
        return;
    }
    const WidgetID widget = view->GetWidgetID();
    // Redrawing is enough here: the grid's Draw reads the scroll position and the size from these
    // widgets itself.
    if (widget == kinKARNImageSearchScrollBarWidgetID || widget == kinKARNImageSearchSizeWidgetID) fGrid.invalidate();
    if (change == kinKARNImageSearchSelectionChangedMessage) {
        selectionChanged(data.get());
    } else if (change == kinKARNImageSearchDataChangedMessage) {
        dataChanged(data.get());
    } else if (change == kTrueStateMessage) {
        if (widget == kinKARNImageSearchButtonWidgetID) {
            const std::wstring text = fText.getString();
            if (text.empty()) return;
            // Read at each search, so an option switched in the menu counts from the next search
            // on.
            const dtpKARNAppDataHolder preferences = dtpKARNUtils::getKARNAppDataHolder(false);
            data->search(text, preferences.isCaseSensitive, preferences.isUseFullTextIndex);
            fGrid.invalidate();
        } else if (widget == kinKARNImageSearchResetWidgetID) {
            resetPalette();
        } else if (widget == kinKARNImageSearchUpWidgetID) {
            const dtpObjectDetail location = data->getHierarchyLocation();
            // An empty object is the top, with nothing above it.
            if (location.object.empty()) return;
            // A parent the server did not name is not the top: the palette stays where it is.
            const dtpUIDBInterface::FailureMark mark;
            const dtpObjectDetail parent = getParent(location);
            if (mark.failedSince()) return;
            data->showClassification(parent);
            fGrid.invalidate();
        }
    }
}

// The counterpart of Update for the program's own subjects, which are told apart by address.
void inKARNImagePaletteObserver::update(Subject* subject) {
    if (subject == &DbConnectionChange::it || subject == &DbContextWorkspaceChange::it) resetPalette();
}

// Until the palette is attached, or while no server answers, the reset waits for the next
// display.
void inKARNImagePaletteObserver::resetPalette() {
    if (!fAttached || !fGrid.getControlView() || !dtpUIDBInterface::isConnected()) {
        fResetPending = true;
        return;
    }
    InterfacePtr<IinKARNImageSearchWidgetData> data(queryData());
    if (!data) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "widgetData");
        return;
    }
    // Taken directly before the call, so that only failures of this read count.
    const dtpUIDBInterface::FailureMark mark;
    // An empty detail stands for the top of the classifications.
    data->showClassification(dtpObjectDetail());
    fGrid.invalidate();
    if (mark.failedSince()) {
        // The top could not be read: the grid keeps what it showed, the count's place says
        // why, and Reset or the next display asks again.
        fCount.setString(dtpKARNStringSupport::getLocalisedString("0xa7b00kinKARNISNotReadKey"), false);
        fResetPending = true;
        return;
    }
    // The search text is cleared only once the top has been read; after a failed reset the user's
    // words are still there.
    fText.setString(std::wstring(), false);
    fResetPending = false;
}

dtpObjectDetail inKARNImagePaletteObserver::getParent(const dtpObjectDetail& detail) {
    if (detail.object.empty()) return dtpObjectDetail();
    const std::vector<dtpObjectDetail> path = firstPath(dtpUIDBFacade::it()->createObjectDetailRequest(detail.object));
    // The path ends with the object itself, so the parent is the last but one: for A, B, C the
    // answer is B. With A alone there is none and the detail is empty.
    return path.size() >= 2 ? path[path.size() - 2] : dtpObjectDetail();
}

void inKARNImagePaletteObserver::selectionChanged(IinKARNImageSearchWidgetData* data) {
    // Enabled by the same test Update makes before climbing, so Up is greyed at the top.
    fUp.setEnable(!data->getHierarchyLocation().object.empty());
    const int32_t selection = data->getSelection();
    // -1 means no selection: the path and the attribute rows of the earlier one are emptied.
    if (selection == -1) {
        fSelectedPath.setString(std::wstring(), false);
        setAttributes({});
        return;
    }
    const dtpObjectDetail selected = data->getObject(selection);
    const dtpObjectDetailRequest request(selected.workspace, selected.context, selected.object,
                                         dtpUIDBFacade::it()->getDisplayContextID(), L"", L"");
    // A choice whose path or names the server did not give is not made: the palette shows no
    // half-read path (the failure was told where the call failed).
    const dtpUIDBInterface::FailureMark mark;
    // Path and rows are gathered in locals and reach the widgets only after the last check of the
    // mark below.
    const std::wstring path = joined(firstPath(request));
    Rows rows;
    // After a failed path the server is not asked for the kind or the names as well. For other
    // kinds than assets the rows stay empty, which clears the list.
    if (!mark.failedSince() &&
        dtpUIDBInterface::getObjectTypeKind(selected.object) == dtpImageSearchModel::kAssetKind) {
        std::set<dtpAttribID> ids;
        // A set, so an attribute with several values is asked for once.
        for (const dtpAttributeValue& value : selected.attributeValues) ids.insert(value.attribID);
        // A choice opens the item's rows anew: names an earlier refusal left unread are asked
        // again, not shown as their identifiers.
        dtpUIDBFacade::it()->rowsOpened();
        // Must come before the loop, which looks the names up one by one.
        dtpUIDBFacade::it()->cacheAttributeNames(ids);
        for (const dtpAttributeValue& value : selected.attributeValues) {
            std::wstring name = dtpUIDBFacade::it()->getAttributeName(value.attribID);
            // A bare "asset" keeps its name: there is nothing after the prefix to show.
            if (name.rfind(L"asset", 0) == 0 && name.size() > kAssetPrefix) name.erase(0, kAssetPrefix);
            rows.emplace_back(name, value.getValueString(L", "));
        }
    }
    // Checked a second time because reading the kind or the names can fail after the path
    // succeeded.
    if (mark.failedSince()) {
        data->selectItem(-1);
        return;
    }
    fSelectedPath.setString(path, false);
    setAttributes(std::move(rows));
}

void inKARNImagePaletteObserver::dataChanged(IinKARNImageSearchWidgetData* data) {
    const int32_t found = data->count();
    std::wstring text = dtpKARNStringSupport::getLocalisedString("0xa7b00kinKARNISFoundKey") + std::to_wstring(found);
    // Reaching the limit means there may be more: with a limit of 200, 200 results read "200+" and
    // 199 read "199".
    if (found == data->getSearchLimit()) text += L"+";
    text += dtpKARNStringSupport::getLocalisedString("0xa7b00kinKARNISImagesKey");
    fCount.setString(text, false);
    fLocationPath.setString(data->getHierarchyPath(), false);
}

// Takes the rows by value, as it sorts them: by name, then by value for equal names. Empty rows
// leave an empty list.
void inKARNImagePaletteObserver::setAttributes(Rows rows) {
    std::sort(rows.begin(), rows.end());
    const ObserverIPanelControlDataAdaptor adaptor(this);
    if (!adaptor.isValid()) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "pcd");
        return;
    }
    // The list has no member of its own; it is bound to the panel for this call only.
    inKARNTreeViewWidget list(kinKARNImageSearchAttributeListWidgetID);
    list.activate(adaptor);
    InterfacePtr<IStringListControlData> strings(list.getControlView(), IID_ISTRINGLISTCONTROLDATA);
    if (!strings) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "listCV");
        return;
    }
    // The old rows go first, then each new one is added at the current length, which keeps the
    // sorted order. The root is changed last, when the strings are complete.
    strings->Clear();
    for (const auto& [name, value] : rows)
        strings->AddString(PMString(dtpKARNStringUtils::toUTF8(name + L"=" + value), false), strings->Length());
    list.changeRoot(true);
}
