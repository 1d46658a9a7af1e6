/*
 * Answers questions about the current selection and changes its page-item data, whatever kind of
 * selection a derived suite stands for. The derived class supplies the items through
 * getTemplateTarget, and the list is fetched afresh on each call, so nothing is cached between
 * questions. Questions about frames and places go to the document command facade, group questions
 * walk up the hierarchy, and data changes end in the virtual applyTo. A missing facade or
 * page-item data interface is asserted and answered with false, an error code or no action.
 */
#include "indesign/uiCode/inKARNUISuiteCSB.h"

#include "generic/dtpKARNPageItemDataHolder.h"
#include "generic/dtpLogFrontEnds.h"
#include "host/core/InterfacePtr.h"
#include "host/doc/IDocument.h"
#include "host/doc/IHierarchy.h"
#include "host/doc/IPageItemTypeUtils.h"
#include "host/session/Session.h"
#include "host/ui/ILayoutUIUtils.h"
#include "indesign/logicCode/IinKARNLogicDocCmd.h"
#include "indesign/logicCode/IinKARNPageItemData.h"
#include "indesign/uiCode/inKARNUISuiteStory.h"
#include "indesign/uiCode/inKARNUIUtils.h"

#include <algorithm>
#include <unordered_set>

namespace {

// Asserts a missing facade here, so that callers only have to test for null and give their neutral
// answer.
InterfacePtr<IinKARNLogicDocCmd> frontFacade() {
    InterfacePtr<IinKARNLogicDocCmd> facade(inKARNUIUtils::queryDocCommand());
    if (!facade) dtpAssert::method(__FILE__, __LINE__, __func__, "cmd");
    return facade;
}

}  // namespace

// A false from visit ends the whole walk, later items included, yet the return value stays true:
// it only tells that the type utilities were there. Callers therefore keep their answer in a
// captured variable and combine it with the return value. A group is visited once for each item
// below it, so two items in an inner group within an outer one give inner, outer, inner, outer.
template <class Visit>
bool inKARNUISuiteCSB::forEachGroupAncestor(const UIDList& items, Visit visit) {
    Session* session = Session::Current();
    InterfacePtr<IPageItemTypeUtils> types(
        static_cast<IPageItemTypeUtils*>(session ? session->QueryUtils(IID_IPAGEITEMTYPEUTILS) : nullptr));
    if (!types) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "pageItemTypeUtils");
        return false;
    }
    for (int32_t index = 0; index < items.Length(); ++index) {
        InterfacePtr<IHierarchy> hierarchy(items.GetRef(index), IID_IHIERARCHY);
        // The climb starts at the parent, so a selected group does not count as its own ancestor.
        // An item without a hierarchy is skipped.
        UID parent = hierarchy ? hierarchy->GetParentUID() : kInvalidUID;
        while (parent != kInvalidUID) {
            const UIDRef ancestor(items.GetDataBase(), parent);
            if (types->IsGroup(ancestor) && !visit(ancestor)) return true;
            InterfacePtr<IHierarchy> up(ancestor, IID_IHIERARCHY);
            parent = up ? up->GetParentUID() : kInvalidUID;
        }
    }
    return true;
}

// One refusal is enough for false. An empty target gives true, since no item refuses, so this
// answer alone does not show that there is anything to set.
bool inKARNUISuiteCSB::canSetFrameIDTo(const std::wstring& frameID) {
    InterfacePtr<IinKARNLogicDocCmd> facade = frontFacade();
    if (!facade) return false;
    const UIDList target = getTemplateTarget();
    for (int32_t index = 0; index < target.Length(); ++index)
        if (!facade->canSetFrameID(target.GetRef(index), frameID)) return false;
    return true;
}

bool inKARNUISuiteCSB::isMarkedPlaceOf(const dtpKARNObjectRef& object) {
    InterfacePtr<IinKARNLogicDocCmd> facade = frontFacade();
    if (!facade) return false;
    const UIDList target = getTemplateTarget();
    // The empty test comes first, so a selection without items reads as not marked and the facade
    // is not asked.
    return !target.IsEmpty() && facade->isMarkedPlaceOf(object, target);
}

bool inKARNUISuiteCSB::canMarkAsPlaceOf() { return !getTemplateTarget().IsEmpty(); }

void inKARNUISuiteCSB::markAsPlaceOf(const dtpKARNObjectRef& object) {
    InterfacePtr<IinKARNLogicDocCmd> facade = frontFacade();
    if (facade) facade->markAsPlace(object, getTemplateTarget());
}

// As in canSetFrameIDTo, an empty target gives true.
bool inKARNUISuiteCSB::isRectangularBox() {
    InterfacePtr<IinKARNLogicDocCmd> facade = frontFacade();
    if (!facade) return false;
    const UIDList target = getTemplateTarget();
    for (int32_t index = 0; index < target.Length(); ++index)
        if (!facade->isRectangularBox(target.GetRef(index))) return false;
    return true;
}

// Items outside any group leave enabled at true, as the visitor does not run for them. One
// ancestor group, at whatever depth, that names a source or lacks page-item data turns the answer
// to false and ends the walk.
bool inKARNUISuiteCSB::isDeleteNoContentEnabled() {
    const UIDList target = getTemplateTarget();
    if (target.IsEmpty()) return false;
    bool enabled = true;
    // A group that takes its content from a data source decides itself what an empty frame
    // in it does.
    const bool asked = forEachGroupAncestor(target, [&enabled](const UIDRef& group) {
        InterfacePtr<IinKARNPageItemData> data(group, IID_IINKARNPAGEITEMDATA);
        if (!data) {
            dtpAssert::method(__FILE__, __LINE__, __func__, "data");
            enabled = false;
            return false;
        }
        if (!data->getData().attribID.sourceRef.empty()) {
            enabled = false;
            return false;
        }
        return true;
    });
    // Without the type utilities no group was checked and enabled would still be true; asked keeps
    // that from passing as a yes.
    return asked && enabled;
}

bool inKARNUISuiteCSB::isInsideGroup() {
    const UIDList target = getTemplateTarget();
    if (target.IsEmpty()) return false;
    bool inside = false;
    // The first group found settles the question, so one grouped item among several is enough.
    const bool asked = forEachGroupAncestor(target, [&inside](const UIDRef&) {
        inside = true;
        return false;
    });
    return asked && inside;
}

void inKARNUISuiteCSB::HandleIntegratorSuiteMessage(ClassID, ClassID, IPMUnknown*, PMIID, void*) {
    dtpReportError::method(__FILE__, __LINE__, __func__,
                           "inKARNUISuiteCSB::HandleIntegratorSuiteMessage should never be called\n");
}

// Names the workspace of the front document, not the selected items, which come from
// getTemplateTarget. Without a session, layout utilities or an open document the list is empty.
UIDList inKARNUISuiteCSB::GetTarget() const {
    Session* session = Session::Current();
    InterfacePtr<ILayoutUIUtils> layout(
        static_cast<ILayoutUIUtils*>(session ? session->QueryUtils(IID_ILAYOUTUIUTILS) : nullptr));
    const UIDRef document = layout ? layout->GetFrontDocument() : UIDRef();
    InterfacePtr<IDocument> front(document, IID_IDOCUMENT);
    return front ? UIDList(front->GetDocWorkspace()) : UIDList();
}

bool inKARNUISuiteCSB::IntersectsTarget(const UIDList& list) const {
    const UIDList target = GetTarget();
    // UIDs are unique only within one database, so equal numbers from two documents must not count
    // as a match.
    if (list.GetDataBase() != target.GetDataBase()) return false;
    for (int32_t index = 0; index < list.Length(); ++index)
        if (target.Contains(list[index])) return true;
    return false;
}

int32_t inKARNUISuiteCSB::applyToEach(const std::function<void(dtpKARNPageItemDataHolder&)>& change) {
    const UIDList target = getTemplateTarget();
    std::unordered_set<UID> done;
    for (int32_t index = 0; index < target.Length(); ++index) {
        const UIDRef item = target.GetRef(index);
        // A frame of several columns is listed once per column.
        if (!done.insert(item.GetUID()).second) continue;
        InterfacePtr<IinKARNPageItemData> data(item, IID_IINKARNPAGEITEMDATA);
        if (!data) {
            dtpAssert::method(__FILE__, __LINE__, __func__, "data");
            return 1;
        }
        const dtpKARNPageItemDataHolder own = data->getData();
        // The change works on a copy, so the outcome can be compared with the item's present data;
        // when both are equal no command runs for the item.
        dtpKARNPageItemDataHolder changed(own);
        change(changed);
        if (changed == own) continue;
        // The virtual call takes a list of this one item, so what a suite adds in applyTo, such as
        // the layout suite's tint, happens here too. Items stored before a failure stay stored
        // when the loop ends.
        if (const int32_t result = applyTo(UIDList(item), changed); result != 0) return result;
    }
    return 0;
}

int32_t inKARNUISuiteCSB::applyTo(const UIDList& items, const dtpKARNPageItemDataHolder& holder) {
    return inKARNUISuiteStory::storeData(items, holder);
}
