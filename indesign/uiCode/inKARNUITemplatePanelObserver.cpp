/*
 * Keeps the template panel in step with the front document and the text selection, and writes
 * edits made in the panel back to the selected tag. The work runs through HandleSelectionUpdate:
 * it checks the template type, reads the tag's place data, lets the rows either show that data or
 * store a changed widget's value in it, and replaces the tag if the result differs. The panel has
 * to be attached first, or updates go to the base class alone. Layout stacks the rows downwards,
 * and the attribute tree absorbs spare or lacking height.
 */
#include "indesign/uiCode/inKARNUITemplatePanelObserver.h"
#include "generic/dtpProcessReset.h"

#include "indesign/uiCode/inKARNUITemplateTypes.h"
#include "generic/dtpKARNDocDataHolder.h"
#include "generic/dtpKARNPageItemDataHolder.h"
#include "generic/dtpKARNUtils.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/ui/dtpAttrTreeController.h"
#include "generic/ui/dtpAttrTreeFilter.h"
#include "generic/ui/dtpSearchResultModel.h"
#include "generic/ui/dtpUIDBFacade.h"
#include "host/core/InterfacePtr.h"
#include "host/session/ISubject.h"
#include "host/session/Session.h"
#include "host/ui/IActiveContext.h"
#include "host/ui/IControlView.h"
#include "host/ui/ISelection.h"
#include "host/ui/UIIDs.h"
#include "indesign/common/inKARNStringUtils.h"
#include "indesign/logicCode/IinKARNLogicDocCmd.h"
#include "indesign/uiCode/IinKARNUISuite.h"
#include "indesign/uiCode/inKARNPanelControlDataAdaptor.h"
#include "indesign/uiCode/inKARNUIIDs.h"
#include "indesign/uiCode/inKARNUITemplatePanelIDs.h"
#include "indesign/uiCode/inKARNUIUtils.h"

#include <algorithm>

namespace {

// The template type of the front document the panel last saw.
int32_t sDataChoice = 0;




}  // namespace

// Gives the type found by the last handleDocumentType call, not a fresh reading of the document.
// The value is static and so shared by all instances of the observer.
int32_t inKARNUITemplatePanelObserver::getDataChoice() { return sDataChoice; }

// After this, the next handleDocumentType that finds a template type sees it as a change and fills
// the tree anew.
void inKARNUITemplatePanelObserver::resetDataChoice() { sDataChoice = 0; }

namespace {
const dtpProcessReset::Registration kResetDataChoice(&inKARNUITemplatePanelObserver::resetDataChoice);
}  // namespace

// fRows holds pointers to members of this same object, so a memberwise copy would point into the
// original. Its order is the order of the rows from top to bottom. A new row has to be listed
// here, or it is not attached, hidden, stored or laid out. Rows given a getter and a setter edit
// that one property of the place data or repeat options.
inKARNUITemplatePanelObserver::inKARNUITemplatePanelObserver(HostObject& owner)
    : ActiveSelectionObserver(owner),
      fTreeRow(kinKARNTPAttribTreeWidgetID),
      fSeparatorRow(kinKARNTPSeparatorWidgetID),
      fReferenceSourceRow(kinKARNTPSourceKindWidgetID, kinKARNTPReferenceWidgetID),
      fDeleteBeforeRow(kinKARNTPDeleteBeforeWidgetID, kinKARNTPDeleteBeforeLabelWidgetID, &dtpPlaceData::getDeleteBefore,
                       &dtpPlaceData::setDeleteBefore),
      fDeleteAfterRow(kinKARNTPDeleteAfterWidgetID, kinKARNTPDeleteAfterLabelWidgetID, &dtpPlaceData::getDeleteAfter,
                      &dtpPlaceData::setDeleteAfter),
      fDefaultTextRow(kinKARNTPDefaultTextWidgetID, kinKARNTPDefaultTextLabelWidgetID),
      fPriceNumberRow(kinKARNTPPriceNumberWidgetID, kinKARNTPPriceNumberLabelWidgetID),
      fRepeatSeparatorRow(kinKARNTPSeparatorTextWidgetID, kinKARNTPSeparatorTextLabelWidgetID,
                          &dtpPlaceData::getRepeatSeparator, &dtpPlaceData::setRepeatSeparator),
      fRequireAllRow(kinKARNTPRequireAllWidgetID, &dtpPlaceData::getRequireAll, &dtpPlaceData::setRequireAll),
      fFirstStyleRow(kinKARNTPFirstStyleWidgetID, kinKARNTPFirstStyleLabelWidgetID,
                     &dtpRepeatOptionsData::getFirstLineStyle, &dtpRepeatOptionsData::setFirstLineStyle),
      fOddStyleRow(kinKARNTPOddStyleWidgetID, kinKARNTPOddStyleLabelWidgetID, &dtpRepeatOptionsData::getOddLineStyle,
                   &dtpRepeatOptionsData::setOddLineStyle),
      fEvenStyleRow(kinKARNTPEvenStyleWidgetID, kinKARNTPEvenStyleLabelWidgetID,
                    &dtpRepeatOptionsData::getEvenLineStyle, &dtpRepeatOptionsData::setEvenLineStyle),
      fLastOddStyleRow(kinKARNTPLastOddStyleWidgetID, kinKARNTPLastOddStyleLabelWidgetID,
                       &dtpRepeatOptionsData::getLastOddLineStyle, &dtpRepeatOptionsData::setLastOddLineStyle),
      fLastEvenStyleRow(kinKARNTPLastEvenStyleWidgetID, kinKARNTPLastEvenStyleLabelWidgetID,
                        &dtpRepeatOptionsData::getLastEvenLineStyle, &dtpRepeatOptionsData::setLastEvenLineStyle),
      fDataFilterRow(kinKARNTPDataFilterWidgetID, kinKARNTPDataFilterLabelWidgetID),
      fSearchButton(kinKARNTPSearchButtonWidgetID),
      fTemplateType(kinKARNTPTemplateTypeWidgetID),
      fRows{&fTreeRow,          &fSeparatorRow,       &fContextRow,       &fReferenceSourceRow, &fDeleteBeforeRow,
            &fDeleteAfterRow,   &fDefaultTextRow,     &fPriceNumberRow,   &fTransformationRow,  &fRepeatSeparatorRow,
            &fRequireAllRow,    &fFirstStyleRow,      &fOddStyleRow,      &fEvenStyleRow,       &fLastOddStyleRow,
            &fLastEvenStyleRow, &fDataFilterRow} {}

// The Observer base leaves the two subjects when the panel goes.
inKARNUITemplatePanelObserver::~inKARNUITemplatePanelObserver() = default;

void inKARNUITemplatePanelObserver::AutoAttach() {
    dtpTraceFlow::method(__FILE__, __LINE__, __func__, "inKARNUITemplatePanelObserver", "AutoAttach\n");
    const ObserverIPanelControlDataAdaptor adaptor(this);
    for (KARNCTemplate::WidgetRow* row : fRows) row->autoAttach(adaptor);
    fSearchButton.attachObserver(adaptor, IID_IBOOLEANCONTROLDATA);
    fTemplateType.activate(adaptor);
    // Set before relayout, because HandleSelectionUpdate just forwards to the base class while the
    // flag is false.
    fAttached = true;
    relayout();
    addSubject(&DbConnectionChange::it);
    addSubject(&DbTemplateTypeChange::it);
    ActiveSelectionObserver::AutoAttach();
}

void inKARNUITemplatePanelObserver::AutoDetach() {
    dtpTraceFlow::method(__FILE__, __LINE__, __func__, "inKARNUITemplatePanelObserver", "AutoDetach\n");
    // Cleared first, so that an update arriving while the rows are being detached no longer
    // reaches them through HandleSelectionUpdate.
    fAttached = false;
    const ObserverIPanelControlDataAdaptor adaptor(this);
    for (KARNCTemplate::WidgetRow* row : fRows) row->autoDetach(adaptor);
    fSearchButton.detachObserver(adaptor, IID_IBOOLEANCONTROLDATA);
    fTemplateType.deactivate();
    removeSubject(&DbConnectionChange::it);
    removeSubject(&DbTemplateTypeChange::it);
    ActiveSelectionObserver::AutoDetach();
}

void inKARNUITemplatePanelObserver::update(Subject* subject) {
    if (subject == &DbConnectionChange::it || subject == &DbTemplateTypeChange::it) relayout();
}

// Tells whether the rows may be shown, and brings the type text, search button and tree up to date
// when the type has changed. Missing document data counts as type 0.
bool inKARNUITemplatePanelObserver::handleDocumentType() {
    dtpKARNDocDataHolder holder;
    const int32_t type = dtpKARNUtils::getKARNDocDataHolder(holder) ? holder.dataLevel : 0;
    // The costly part runs on a change alone: going from 4 to 6 empties the tree and changes its
    // root, while a further call with 6 returns true at once and leaves the tree as it is.
    if (type != sDataChoice) {
        sDataChoice = type;
        const char* key = inKARNUITemplateTypes::nameKey(type);
        if (fTemplateType.getControlView())
            fTemplateType.setString(key ? inKARNStringUtils::toStdWstring(PMString(key), true) : std::wstring(), false);
        if (inKARNUITemplateTypes::isTemplateType(type)) {
            fSearchButton.enable();
            inKARNAttribTreeWidget& tree = fTreeRow.getTree();
            tree.emptyTree();
            tree.changeRoot(true);
            return true;
        }
    } else if (inKARNUITemplateTypes::isTemplateType(type)) {
        return true;
    }
    // Reached for any type that is not a template, changed or not, so the rows are hidden again on
    // each such call.
    fSearchButton.disable();
    for (KARNCTemplate::WidgetRow* row : fRows) row->setViewState(KARNCTemplate::WidgetRow::kHidden);
    return false;
}

// Stacks the rows and returns the position 5 points below the last one. Widgets of one row share a
// top edge and the lowest bottom decides where the next row starts: a first row at 5 whose widgets
// end at 22 and 25 puts the second at 30. The format has to take an int and two doubles, in that
// order.
double inKARNUITemplatePanelObserver::layoutRows(const char* format, bool onlyVisible) {
    double top = 5.0;
    int shown = 0;
    for (KARNCTemplate::WidgetRow* row : fRows) {
        if (onlyVisible && !row->hasVisibleWidget()) continue;
        double bottom = 0.0;
        for (inKARNWidget* widget : row->getWidgets()) {
            if (!widget->getControlView()) continue;
            widget->shiftTopTo(top);
            bottom = std::max(bottom, widget->getBottom());
        }
        ++shown;
        dtpTraceFlow::method(__FILE__, __LINE__, __func__, "inKARNUITemplatePanelObserver", format, shown, top,
                             bottom + 5.0);
        top = bottom + 5.0;
    }
    return top;
}

void inKARNUITemplatePanelObserver::HandleSelectionUpdate(ClassID change, ISubject* subject, PMIID protocol,
                                                          void* changedBy) {
    // Changing widgets below can cause further notifications; these nested calls are dropped here,
    // so the panel does not react to its own changes.
    if (fHandling) return;
    // The order of the tests matters: on a detached panel handleDocumentType is not called, so it
    // touches no rows.
    if (!fAttached || !handleDocumentType()) {
        ActiveSelectionObserver::HandleSelectionUpdate(change, subject, protocol, changedBy);
        return;
    }
    // Clears the flag in its destructor, which covers the early returns below. A flag left set
    // would make the panel ignore all later updates.
    struct Handling {
        bool& flag;
        explicit Handling(bool& f) : flag(f) { flag = true; }
        ~Handling() { flag = false; }
    } handling(fHandling);
    dtpTraceFlow::method(__FILE__, __LINE__, __func__, "inKARNUITemplatePanelObserver",
                         "Enter HandleSelectionUpdate %x\n", static_cast<unsigned>(change.Get()));

    InterfacePtr<IinKARNUISuite> suite = inKARNUITemplateTypes::querySelectionSuite();
    // Splits the rest of the method in two: with a view, a widget of the panel has changed and its
    // value is stored; without one, the rows are filled from the selection and laid out.
    InterfacePtr<IControlView> view(subject, IID_ICONTROLVIEW);
    inKARNAttribTreeWidget& tree = fTreeRow.getTree();

    dtpPlaceData tag;
    UIDRef story;
    int64_t start = 0;
    int64_t end = 0;
    long tagStart = 0;
    bool isTag = false;
    if (suite && suite->canGetTextSelection()) {
        suite->getTextSelection(false, story, start, end);
        if (story.GetDataBase() != nullptr && story.GetUID() != kInvalidUID) {
            InterfacePtr<IinKARNLogicDocCmd> cmd(inKARNUIUtils::queryDocCommand());
            if (!cmd) {
                dtpAssert::method(__FILE__, __LINE__, __func__, "cmd");
                return;
            }
            tag = cmd->getPlaceDataForSelection(story, static_cast<long>(start), static_cast<long>(end), &tagStart);
            // Data whose cursor stands at the end of its items and whose type is NO_TAG does not
            // count as a tag, and then nothing is written to the document.
            isTag = tag.itemCursor < tag.items.size() || tag.tagType != dtpPlaceData::NO_TAG;
        }
    }

    if (view) {
        const WidgetID changed = view->GetWidgetID();
        if (changed == kinKARNTPAttribTreeWidgetID) {
            // The transformation is checked before the rows store their values below, so that they
            // work with the checked choice.
            fTransformationRow.validateTransformation(tree, true);
        } else if (changed == kinKARNTPTransformationWidgetID) {
            if (change == kTextChangeStateMessage) fTransformationRow.validateTransformation(tree, false);
        } else if (changed == kinKARNTPSourceKindWidgetID) {
            fReferenceSourceRow.adaptToState(tag, &tree, view);
            return;
        } else if (changed == kinKARNTPSearchButtonWidgetID) {
            if (change == kTrueStateMessage) doSearch();
            return;
        }
    }

    // Starts as a copy of the tag and collects the edits, while tag itself stays unchanged for the
    // comparison further down. Without a tag it comes from the tree's row and just serves to fill
    // the panel.
    dtpPlaceData description = isTag ? tag : fTreeRow.getPlaceData();
    if (view) {
        for (KARNCTemplate::WidgetRow* row : fRows) row->storeValue(description, view, suite.get());
    } else {
        double top = 5.0;
        int shown = 0;
        for (KARNCTemplate::WidgetRow* row : fRows) {
            // The same stacking as in layoutRows, except that here adaptToState decides whether a
            // row appears; one that returns false takes up no space.
            if (!row->adaptToState(description, &tree, nullptr)) continue;
            double bottom = 0.0;
            for (inKARNWidget* widget : row->getWidgets()) {
                if (!widget->getControlView()) continue;
                widget->shiftTopTo(top);
                bottom = std::max(bottom, widget->getBottom());
            }
            ++shown;
            dtpTraceFlow::method(__FILE__, __LINE__, __func__, "inKARNUITemplatePanelObserver", "Row %d, %f - %f\n",
                                 shown, top, bottom + 5.0);
            top = bottom + 5.0;
        }
        adjustHeights(top, tree);
    }

    // Compares contents, so an update that leaves the description equal to the tag does not modify
    // the document.
    if (isTag && !(description == tag)) {
        InterfacePtr<IinKARNLogicDocCmd> cmd(inKARNUIUtils::queryDocCommand());
        if (!cmd) {
            dtpAssert::method(__FILE__, __LINE__, __func__, "cmd");
            return;
        }
        cmd->replaceSelection(story, static_cast<long>(start), static_cast<long>(end), description);
        // Puts an empty selection one position behind the start of the tag: for a tag starting at
        // 40, from 41 to 41.
        if (suite && suite->canSetSelectedText()) suite->setSelectedText(tagStart + 1, tagStart + 1);
    }

    if (view) {
        // A second pass after all rows have stored, so that each adapts to the finished
        // description and not to a half-updated one.
        for (KARNCTemplate::WidgetRow* row : fRows) row->adaptToState(description, &tree, view);
    } else if (suite && suite->canApplyinKARNTemplateAssetFrameData()) {
        dtpKARNPageItemDataHolder holder;
        suite->getinKARNPageItemData(holder);
        // For a selected asset frame the tree follows the attribute stored in the page item; with
        // no path to that attribute, the tree's selection is cleared.
        setTreePath(dtpAttrTreeController::it()->getPathToAttribute(holder.attribID, true), true);
    }
}

// An empty path leaves the tree's selection alone unless deselectWhenEmpty is set.
void inKARNUITemplatePanelObserver::setTreePath(const dtpIntPath& path, bool deselectWhenEmpty) {
    inKARNAttribTreeWidget& tree = fTreeRow.getTree();
    if (!path.empty())
        tree.showObject(dtpAttrTreeFilter(false, false).getFilteredKey(path), false, true);
    else if (deselectWhenEmpty)
        tree.deselectAll(false);
}

void inKARNUITemplatePanelObserver::adjustHeights(double contentBottom, inKARNAttribTreeWidget& tree) {
    InterfacePtr<IControlView> panel(this, IID_ICONTROLVIEW);
    if (!panel) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "controlView");
        return;
    }
    const PMRect frame = panel->GetFrame();
    // The height left once the 21 points of the bottom strip are set aside. With the panel's
    // bottom at 400 and the rows ending at 350 it is 29, so the tree grows by 29 and the rows end
    // at 379, where the strip begins. A negative value shrinks the tree.
    const double deficit = frame.Bottom() - contentBottom - 21.0;
    keepBottomStrip(std::max(frame.Bottom(), contentBottom + 21.0));
    const bool treeShown = tree.getControlView() && tree.isVisible();
    if (frame.Bottom() < contentBottom - 1e-8) {
        // The tree gives way first, as long as it stays higher than 60. With the panel's bottom at
        // 400 and the rows ending at 420 the deficit is -41: a tree of 120 shrinks to 79, but one
        // of 90 would drop to 49, so the panel's frame is extended to 420 instead.
        if (treeShown && tree.getHeight() + deficit > 60.0)
            setTreeBottom(tree.getBottom() + deficit, tree);
        else
            panel->SetFrame(PMRect(frame.Left(), frame.Top(), frame.Right(), contentBottom));
    } else if (treeShown) {
        setTreeBottom(tree.getBottom() + deficit, tree);
    }
}

void inKARNUITemplatePanelObserver::keepBottomStrip(double panelBottom) {
    // This host has no frame bindings: the search button and the template type keep to the
    // panel's bottom edge, in the 21 points below the rows, as the resource binds them.
    for (inKARNWidget* widget : {static_cast<inKARNWidget*>(&fSearchButton), static_cast<inKARNWidget*>(&fTemplateType)})
        if (widget->getControlView()) widget->shiftTopTo(panelBottom - 21.0);
}

// A new tree height moves the rows beneath it, so they are stacked again; hidden ones are skipped
// and leave no gap.
void inKARNUITemplatePanelObserver::setTreeBottom(double bottom, inKARNAttribTreeWidget& tree) {
    tree.setBottom(bottom);
    layoutRows("adjusted Row %d, %f - %f\n", true);
}

void inKARNUITemplatePanelObserver::doSearch() {
    dtpSearchResultModel* model = dtpSearchResultModel::it();
    // The dialog hands its result back through this shared model, so the model is prepared before
    // the dialog opens and read after it.
    model->initTypeAheadSearch(true);
    inKARNUIUtils::showDialog(kinKARNUITypeaheadSearchDialogResourceID, true, PMString("0xa7b00kinKARNSearchKey"));
    const dtpTypeAheadSearchResult& result = model->fChosenResult;
    // An empty path, or a last element without an object ID, means there is nothing to show. The
    // path is tested first because back() needs at least one element.
    if (result.path.empty() || result.path.back().objectID.empty()) return;
    fTreeRow.getTree().showObject(dtpAttrTreeController::it()->getPathToSelectedResult(result, true), true, true);
}

// ---- the panel's view ----

PMPoint inKARNTemplatePanelControlView::ConstrainDimensions(const PMPoint& size) const {
    // Sets lower bounds and no upper ones: 100 by 500 becomes 207 by 500. The 1e-8 lets a size
    // that misses the minimum through rounding pass unchanged.
    PMPoint allowed = size;
    if (allowed.x < 207.0 - 1e-8) allowed.x = 207.0;
    if (allowed.y < 244.0 - 1e-8) allowed.y = 244.0;
    return allowed;
}

void inKARNTemplatePanelControlView::Resize(const PMPoint& size, bool invalidate) {
    // The base class has to resize first, since adjustHeights reads the panel's frame to share out
    // the height.
    ControlView::Resize(size, invalidate);
    InterfacePtr<IObserver> observer(this, IID_IOBSERVER);
    if (!observer) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "observer");
        return;
    }
    // Carries no subject, so HandleSelectionUpdate finds no changed widget in it and takes the
    // path that lays the rows out again.
    observer->Update(ClassID(0), nullptr, kInvalidInterfaceID, nullptr);
}
