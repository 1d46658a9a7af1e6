/*
 * Walks the members of a group with one list and one index for the group at hand, and a stack of
 * the same pair for the enclosing groups. setParentGroup must come first, as it sets the database
 * and fills the first list. Each hasNext then steps to the next member that passes the filter, and
 * get wraps that member as a page item. A nested group is offered before its own members.
 */
#include "indesign/logicCode/inKARNPageItemGroupIterator.h"

#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpPageItem.h"
#include "generic/dtpPageItemFilter.h"
#include "host/db/Database.h"
#include "host/doc/DocQuery.h"
#include "host/doc/IHierarchy.h"
#include "host/doc/IMultiColumnTextFrame.h"
#include "host/doc/IPageItemTypeUtils.h"
#include "host/doc/QueryUtils.h"
#include "host/text/IFrameList.h"
#include "host/text/ITextModel.h"
#include "indesign/logicCode/inKARNLogicUtils.h"
#include "indesign/logicCode/inKARNPageItemIterator.h"
#include "indesign/logicCode/inKARNPageItemTableIterator.h"
#include "indesign/logicCode/inKARNPageItemTextHelper.h"

#include <algorithm>
#include <set>

namespace {

void missing(const char* function, const char* what) {
    dtpAssert::method(__FILE__, __LINE__, function, what);
}

InterfacePtr<IPageItemTypeUtils> typeUtils(const char* function) {
    InterfacePtr<IPageItemTypeUtils> utils = QueryUtils<IPageItemTypeUtils>();
    if (!utils) missing(function, "pageTypeUtils");
    return utils;
}

}  // namespace

void inKARNPageItemGroupIterator::setParentGroup(const UIDRef& group) {
    fStack.clear();
    fCurrent = UIDRef::gNull;
    fDatabase = group.GetDataBase();
    setGroup(group);
}

// Replaces the current list with the members of one group. A failed lookup returns early, and the
// walk goes on with whatever has been listed by then, possibly nothing.
void inKARNPageItemGroupIterator::setGroup(const UIDRef& group) {
    fIndex = 0;
    fList.clear();
    InterfacePtr<IHierarchy> groupHierarchy = Query<IHierarchy>(group);
    if (!groupHierarchy) {
        missing(__func__, "groupHier");
        return;
    }
    InterfacePtr<IPageItemTypeUtils> types = typeUtils(__func__);
    if (!types) return;

    // The ordered set drops duplicates and fixes the order of the walk: children 30, 10 and 20 are
    // visited as 10, 20, 30.
    std::set<UID> candidates;
    if (fFilter.directChildrenOnly || !types->IsMultiStateObject(group)) {
        for (const UID child : groupHierarchy->GetChildren()) candidates.insert(child);
    } else {
        UIDList descendants(fDatabase);
        groupHierarchy->GetDescendants(&descendants, IID_IUNKNOWN);
        for (const UID descendant : descendants.GetUIDs()) {
            InterfacePtr<IHierarchy> hierarchy = Query<IHierarchy>(fDatabase, descendant);
            if (!hierarchy) {
                missing(__func__, "descendantHier");
                return;
            }
            // Descendants come from every depth; only those whose parent is this object are its
            // members. Deeper ones are left to the walk of the nested group that holds them.
            if (hierarchy->GetParentUID() == group.GetUID()) candidates.insert(descendant);
        }
    }

    auto listed = [this](const UIDRef& item) { return std::find(fList.begin(), fList.end(), item) != fList.end(); };
    for (const UID candidate : candidates) {
        const UIDRef member(fDatabase, candidate);
        if (!types->IsTextFrame(member)) {
            // The group itself must not stand in its own list, or a walk that descends would enter
            // it again without end.
            if (candidate != group.GetUID()) fList.push_back(member);
            continue;
        }
        // The frames of a story threaded through several members stand together, in story
        // order, where the first of them is met.
        const inKARNPageItemTextHelper textHelper(member);
        InterfacePtr<IMultiColumnTextFrame> textFrame = textHelper.getTextFrame();
        InterfacePtr<ITextModel> textModel(textHelper.getTextModel());
        InterfacePtr<IFrameList> frames(textModel ? textModel->QueryFrameList() : nullptr);
        if (!textFrame || !frames) {
            missing(__func__, "frameList");
            return;
        }
        for (int32_t index = 0; index < frames->GetFrameCount(); ++index) {
            const UIDRef spline = inKARNLogicUtils::getSplineItem(UIDRef(fDatabase, frames->GetNthFrameUID(index)));
            // Frames outside this group are skipped, and so are those already listed. If members
            // 10 and 40 carry one story in that order and 20 is no text frame, the list becomes
            // 10, 40, 20.
            if (candidates.count(spline.GetUID()) == 0 || listed(spline)) continue;
            fList.push_back(spline);
            if (fFilter.includeTables) {
                // Tables only, one entry each.
                dtpPageItemFilter tablesOnly;
                tablesOnly.includeText = tablesOnly.includeGraphics = tablesOnly.includeGroups = false;
                tablesOnly.descendGroups = tablesOnly.hostLayoutTest = false;
                tablesOnly.includeTables = tablesOnly.oneEntryPerTable = true;
                tablesOnly.includeMasterSpreads = tablesOnly.allInlineItems = tablesOnly.directChildrenOnly = false;
                inKARNPageItemTableIterator tables(tablesOnly);
                tables.setParentTextItem(&textHelper);
                for (const auto& entry : tables.getEntries()) fList.push_back(entry.first);
            }
        }
    }
}

bool inKARNPageItemGroupIterator::hasNext() {
    do {
        while (fIndex >= static_cast<int64_t>(fList.size()) && !fStack.empty()) popGroupStack();
        if (fIndex >= static_cast<int64_t>(fList.size())) {
            fCurrent = UIDRef::gNull;
            return false;
        }
        fCurrent = fList[static_cast<size_t>(fIndex)];
        // The index must move on before pushGroupStack saves it: for a nested group at index 2, 3
        // is saved, and the walk resumes behind the group instead of entering it again.
        ++fIndex;
        pushGroupStack();
    } while (!inKARNPageItemIterator::filterPasses(fCurrent, fFilter, true));
    return true;
}

void inKARNPageItemGroupIterator::pushGroupStack() {
    if (!fFilter.descendGroups) return;
    InterfacePtr<IPageItemTypeUtils> types = typeUtils(__func__);
    if (!types) return;
    if (!types->IsGroup(fCurrent) && !types->IsMultiStateObject(fCurrent) && !types->IsButton(fCurrent)) return;
    // A nested group is walked even when the filter rejects it.
    fStack.push_back(StackData{fIndex, std::move(fList)});
    // fCurrent still names the nested group, so hasNext can offer it before its members. setGroup
    // resets the index and clears the list that was just moved from.
    setGroup(fCurrent);
}

// Resumes the enclosing group just past the nested one. The stack must not be empty.
void inKARNPageItemGroupIterator::popGroupStack() {
    fIndex = fStack.back().index;
    fList = std::move(fStack.back().list);
    fStack.pop_back();
}

std::unique_ptr<dtpPageItem> inKARNPageItemGroupIterator::get() {
    return inKARNLogicUtils::createPageItem(fCurrent);
}
