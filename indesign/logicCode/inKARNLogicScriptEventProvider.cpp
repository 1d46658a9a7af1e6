/*
 * Lets scripts read and change the current logic event. HandleMethod and AccessProperty pick a
 * handler by script ID and leave unknown IDs to the base class; the handlers fetch the one shared
 * event object, so they depend on what it holds at that moment. Page items are turned into
 * scripting objects by a chain of small helpers that append to one list. In the other direction,
 * associate and destroy turn a script's object into a page item and hand it to the event's
 * template items. Method failures are collected and told when the method ends.
 */
#include "indesign/logicCode/inKARNLogicScriptEventProvider.h"

#include "generic/dbInterface/dtpPerformance.h"
#include "generic/dtpKARNLogicEvent.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpPageItem.h"
#include "generic/dtpPlaceData.h"
#include "generic/dtpTemplateItem.h"
#include "generic/placeHandling/dtpModularPlaceHandler.h"
#include "host/db/Database.h"
#include "host/script/IScript.h"
#include "host/script/IScriptRequestData.h"
#include "host/script/ScriptData.h"
#include "host/script/ScriptInfoManager.h"
#include "host/script/ScriptObject.h"
#include "indesign/common/inKARNStringUtils.h"
#include "indesign/logicCode/inKARNDocumentHelper.h"
#include "indesign/logicCode/inKARNLogicIDs.h"
#include "indesign/logicCode/inKARNLogicScriptUtils.h"
#include "indesign/logicCode/inKARNLogicUtils.h"
#include "indesign/logicCode/inKARNPageItemHelper.h"
#include "indesign/logicCode/inKARNTablePageItemHelper.h"

#include <functional>
#include <memory>
#include <set>

namespace {

constexpr const char* kTraceCategory = "dtpKARNLogicEvent";

// Each ID is used twice, in registerScriptInfo to publish the vocabulary and in the dispatch or
// the parameter readers to recognise it, so both sides have to share these constants. A changed
// code also changes what the host knows the element by.
constexpr ScriptID kEventObjectClass = FourCharCode("iSLe");
constexpr ScriptID kEventObjectProperty = FourCharCode("iSm1");
constexpr ScriptID kActiveDocument = FourCharCode("pacd");
constexpr ScriptID kAllPageItems = FourCharCode("aPgi");
constexpr ScriptID kGetValue = FourCharCode("Gtsv");
constexpr ScriptID kSetValue = FourCharCode("Stsv");
constexpr ScriptID kAssociate = FourCharCode("iSap");
constexpr ScriptID kDestroy = FourCharCode("iSde");
constexpr ScriptID kKeyParameter = FourCharCode("pnam");
constexpr ScriptID kValueParameter = FourCharCode("Xatv");
constexpr ScriptID kIndexParameter = FourCharCode("iSmi");
constexpr ScriptID kPageItemParameter = FourCharCode("hPgI");

// The object's scripting object; the error reported when there is none.
void appendScript(ScriptListData& list, const UIDRef& object, const char* missing = "No IScript for page item") {
    InterfacePtr<IScript> script(ScriptObjects::Query(object));
    if (script == nullptr) {
        dtpReportError::method(__FILE__, __LINE__, __func__, "%s", missing);
        return;
    }
    ScriptData data;
    data.SetObject(script);
    list.push_back(data);
}

// Host page items other than tables.
void addPageItem(dtpPageItem* item, ScriptListData& list) {
    // A null item, a helper of another kind and a table are passed over without a word; only a
    // host page item whose frame has no database is reported. The cast on a null helper gives
    // null, so one check covers these cases.
    auto* helper = item != nullptr ? dynamic_cast<inKARNPageItemHelper*>(item->getPageItemHelper()) : nullptr;
    if (helper == nullptr || helper->isTableItem()) return;
    const UIDRef reference = helper->getFrameUIDRef();
    if (reference.GetDataBase() == nullptr) {
        dtpReportError::method(__FILE__, __LINE__, __func__, "No IScript for page item");
        return;
    }
    appendScript(list, reference);
}

// The template items' page items; an associate of a node that is no container comes twice,
// once from the node's set and once from its list.
void addTemplateItems(const dtpKARNLogicEvent::TemplateItemList& items, ScriptListData& list) {
    for (const dtpTemplateItem* item : items) {
        if (item == nullptr || item->getPageItem() == nullptr) continue;
        const std::vector<dtpPageItem*> associates = item->getAssociates();
        // The set drops duplicates within the node's items and orders them by address, so their
        // order in the script's list means nothing. The associates that follow keep the order of
        // their own list.
        std::set<dtpPageItem*> nodeItems;
        item->addPageItem(nodeItems);
        for (dtpPageItem* pageItem : nodeItems) addPageItem(pageItem, list);
        for (dtpPageItem* associate : associates) addPageItem(associate, list);
    }
}

// The item must not be null, since it is used at once; handleProperty_PageItemList checks it
// first. Tables are taken here through their frame because addPageItem leaves them out, which
// makes this the one path that gives a script a table.
void addEventPageItem(dtpPageItem* item, ScriptListData& list) {
    if (auto* table = dynamic_cast<inKARNTablePageItemHelper*>(item->getPageItemHelper())) {
        appendScript(list, table->getFrameUIDRef(), "No IScript for table");
        return;
    }
    addPageItem(item, list);
}

void addMountedItems(const dtpPlaceData& placeData, const UIDRef& document, ScriptListData& list) {
    const inKARNDocumentHelper helper(document);
    // The page items put into this set belong to this function. Each is deleted once its scripting
    // object is in the list, which holds that object and not the dtpPageItem. An early exit from
    // the loop would leak the rest.
    std::set<dtpPageItem*> mounted;
    helper.getMountedItems(mounted, placeData.getObjectRef());
    for (dtpPageItem* item : mounted) {
        addPageItem(item, list);
        delete item;
    }
}

// Property handlers want the request and a target of exactly one object.
bool isSingleTarget(const IScriptRequestData* data, const IScript* target) {
    return data != nullptr && target != nullptr && target->GetObjectList().size() == 1;
}

// A read-only property of the one event object: set fails, get answers the value, any other
// request does nothing.
ErrorCode answerReadOnly(IScriptRequestData* data, IScript* target, ScriptID property, const char* name,
                         const std::function<ScriptData()>& value) {
    // A request without data, without a target or with several target objects fails in the same
    // way as an attempt to set. The value function runs only for a get, further down, so a refused
    // request never builds a list of page items.
    if (!isSingleTarget(data, target) || data->IsPropertyPut()) return kinKARNScriptFailure;
    if (!data->IsPropertyGet()) return kSuccess;
    dtpTraceFlow::method(__FILE__, __LINE__, __func__, kTraceCategory, "enter %s\n", name);
    inKARNLogicScriptUtils::setReturnValue(data, target, property, value());
    dtpTraceFlow::method(__FILE__, __LINE__, __func__, kTraceCategory, "done %s\n", name);
    return kSuccess;
}

}  // namespace

inKARNLogicScriptEventProvider::inKARNLogicScriptEventProvider(HostObject& owner) : PrefsScriptProvider(owner) {
    // Names the object's class, the property that gives it and the class owning that property. The
    // karnEvent row in registerScriptInfo uses the same three IDs and has to stay in step.
    DefinePreference(kEventObjectClass, kEventObjectProperty, kApplicationScriptClass);
}

void inKARNLogicScriptEventProvider::registerScriptInfo(ScriptInfoManager& table) {
    const ImplementationID provider = kinKARNLogicScriptEventProviderImpl;
    table.AddElement({kEventObjectClass, "KARNEvent", ScriptElementKind::Object, kEventObjectClass, provider, {}});
    table.AddElement({kEventObjectProperty, "karnEvent", ScriptElementKind::Property, kApplicationScriptClass, provider, {}});
    table.AddElement({kActiveDocument, "activeDocument", ScriptElementKind::Property, kEventObjectClass, provider, {}});
    table.AddElement({kAllPageItems, "allPageItems", ScriptElementKind::Property, kEventObjectClass, provider, {}});
    // The false after a parameter's name marks it as not optional. tellParameterFault reads this
    // to decide whether an absent parameter is a fault, so a parameter made optional here also
    // needs a handler that copes without it.
    table.AddElement({kGetValue, "getValue", ScriptElementKind::Method, kEventObjectClass, provider, {{kKeyParameter, "key", false}}});
    table.AddElement({kSetValue, "setValue", ScriptElementKind::Method, kEventObjectClass, provider,
                      {{kKeyParameter, "key", false}, {kValueParameter, "value", false}}});
    table.AddElement({kAssociate, "associate", ScriptElementKind::Method, kEventObjectClass, provider,
                      {{kIndexParameter, "index", false}, {kPageItemParameter, "pageItem", false}}});
    table.AddElement({kDestroy, "destroy", ScriptElementKind::Method, kEventObjectClass, provider,
                      {{kPageItemParameter, "pageItem", false}}});
}

ErrorCode inKARNLogicScriptEventProvider::HandleMethod(ScriptID method, IScriptRequestData* data, IScript* target) {
    // A named object, so that it lives until the method returns and the timing covers the handler.
    // Without request data the name is empty.
    const dtpPerformance::Item timing(dtpPerformance::ScriptAction, inKARNLogicScriptUtils::getScriptMethodName(data, method),
                                      std::wstring());
    ErrorCode result = kinKARNScriptNotDone;
    // The method tells what it met once, when it ends.
    const inKARNLogicScriptUtils::MethodFailures failures;
    // Taken before any handler runs. methodResult compares it with the count afterwards and names
    // the faulty parameter itself only if the handler has told no error. That happens while the
    // failures object is still alive; its closing alert comes after the result is worked out.
    const unsigned long errorsBefore = inKARNLogicScriptUtils::errorsTold();
    if (method == kGetValue)
        result = handleEvent_GetValue(data, target, method);
    else if (method == kSetValue)
        result = handleEvent_SetValue(data, target);
    else if (method == kAssociate)
        result = handleEvent_Associate(data, target);
    else if (method == kDestroy)
        result = handleEvent_Destroy(data, target);
    else
        result = PrefsScriptProvider::HandleMethod(method, data, target);
    return inKARNLogicScriptUtils::methodResult(result, data, target, method, errorsBefore);
}

// Both properties are read-only through answerReadOnly, which also receives the ID because the
// returned value is filed under it.
ErrorCode inKARNLogicScriptEventProvider::AccessProperty(ScriptID property, IScriptRequestData* data, IScript* target) {
    if (property == kAllPageItems) return handleProperty_PageItemList(data, target, property);
    if (property == kActiveDocument) return handleProperty_ActiveDoc(data, target, property);
    return PrefsScriptProvider::AccessProperty(property, data, target);
}

ErrorCode inKARNLogicScriptEventProvider::handleProperty_ActiveDoc(IScriptRequestData* data, IScript* target,
                                                                   ScriptID property) {
    return answerReadOnly(data, target, property, "activeDocument", [] {
        const UIDRef document = dtpKARNLogicEvent::it()->getDocument();
        // When the event has no document the property still succeeds and answers a null object, so
        // a script can test for it instead of catching an error.
        InterfacePtr<IScript> script(document.IsNull() ? nullptr : ScriptObjects::Query(document));
        ScriptData value;
        value.SetObject(script);
        return value;
    });
}

ErrorCode inKARNLogicScriptEventProvider::handleProperty_PageItemList(IScriptRequestData* data, IScript* target,
                                                                      ScriptID property) {
    return answerReadOnly(data, target, property, "allPageItems", [] {
        dtpKARNLogicEvent* event = dtpKARNLogicEvent::it();
        ScriptListData list;
        // The sources are tried in order and the first one present decides: template items, then a
        // single page item, then a placement. A list that is present but empty therefore gives an
        // empty answer without a look at the others. The const view picks the const overload of
        // getItemList, as this property only reads.
        if (const dtpKARNLogicEvent::TemplateItemList* items = std::as_const(*event).getItemList()) {
            addTemplateItems(*items, list);
        } else if (dtpPageItem* item = event->getPageItem()) {
            addEventPageItem(item, list);
        } else if (const dtpPlaceData* placeData = event->getPlaceData();
                   placeData != nullptr && placeData->itemCursor < placeData->items.size()) {
            // Reached only when the placement's cursor points at one of its items: with 3 items
            // the cursors 0 to 2 pass and 3 does not. Mounted items are searched in the document
            // by object reference, so both have to be there; otherwise the list stays empty.
            const UIDRef document = event->getDocument();
            if (!document.IsNull() && !placeData->getObjectRef().empty()) addMountedItems(*placeData, document, list);
        }
        ScriptData value;
        value.SetList(list);
        return value;
    });
}

ErrorCode inKARNLogicScriptEventProvider::handleEvent_GetValue(IScriptRequestData* data, IScript* target,
                                                               ScriptID method) {
    ErrorCode result = kinKARNScriptNotDone;
    if (target == nullptr || data == nullptr) return result;
    std::wstring key;
    // A failing reader puts its own code into result, which replaces the initial
    // kinKARNScriptNotDone and lets HandleMethod tell a parameter fault from other failures.
    if (!inKARNLogicScriptUtils::get(key, kKeyParameter, data, result)) return result;
    dtpTraceFlow::method(__FILE__, __LINE__, __func__, kTraceCategory, "enter getValue(%ls)\n", key.c_str());
    ScriptData value;
    value.SetPMString(inKARNStringUtils::toPMString(dtpKARNLogicEvent::it()->getValue(key)));
    inKARNLogicScriptUtils::setReturnValue(data, target, method, value);
    dtpTraceFlow::method(__FILE__, __LINE__, __func__, kTraceCategory, "done getValue(%ls)\n", key.c_str());
    return kSuccess;
}

ErrorCode inKARNLogicScriptEventProvider::handleEvent_SetValue(IScriptRequestData* data, IScript* target) {
    ErrorCode result = kinKARNScriptNotDone;
    if (target == nullptr || data == nullptr) return result;
    std::wstring key;
    std::wstring value;
    // The value is read only after the key was read, so with both missing the key is the one that
    // sets the code.
    if (!inKARNLogicScriptUtils::get(key, kKeyParameter, data, result) ||
        !inKARNLogicScriptUtils::get(value, kValueParameter, data, result))
        return result;
    // The event decides whether it takes the key. A refusal is logged with both texts and answered
    // as not done, not as a parameter error, since the parameters themselves were readable.
    if (dtpKARNLogicEvent::it()->setValue(key, value)) return kSuccess;
    dtpLogMessage::error(__FILE__, __LINE__, __func__, "Unable to set value %ls to %ls", key.c_str(), value.c_str());
    return kinKARNScriptNotDone;
}

ErrorCode inKARNLogicScriptEventProvider::handleEvent_Associate(IScriptRequestData* data, IScript* target) {
    // The readers used here leave the code alone when they succeed, so this initial value is also
    // what the failure further down returns.
    ErrorCode result = kinKARNScriptNotDone;
    int32_t index = 0;
    InterfacePtr<IScript> item;
    if (!inKARNLogicScriptUtils::get(index, kIndexParameter, data, result) ||
        !inKARNLogicScriptUtils::get(item, kPageItemParameter, data, result))
        return result;
    dtpKARNLogicEvent* event = dtpKARNLogicEvent::it();
    dtpKARNLogicEvent::TemplateItemList* items = event->getItemList();
    // The -1 stands for an event without a list, which the log can then tell from an empty list
    // with size 0. It also fails the range check: index 0 is not below -1. With 2 items the
    // indexes 0 and 1 are valid and 2 gives no template item.
    const long size = items != nullptr ? static_cast<long>(items->size()) : -1;
    dtpTemplateItem* templateItem =
        items != nullptr && index >= 0 && index < size ? (*items)[static_cast<size_t>(index)] : nullptr;
    const std::vector<UIDRef> objects = item->GetObjectList();
    std::unique_ptr<dtpPageItem> pageItem;
    // A page item is created only for a filled slot that has a page item of its own and for
    // exactly one script object. The check of the slot's page item matters later too, because its
    // helper is asked for the page index without another test.
    if (templateItem != nullptr && templateItem->getPageItem() != nullptr && objects.size() == 1)
        pageItem = inKARNLogicUtils::createPageItem(objects.front());
    if (pageItem == nullptr) {
        dtpLogMessage::error(__FILE__, __LINE__, __func__, "Failed to associate index %d, list size %d", index,
                             static_cast<int>(size));
        return result;
    }
    // Ownership moves into the call, so pageItem must not be used from here on. The page is
    // adjusted only when the template item took the associate.
    if (templateItem->addAssociate(std::move(pageItem))) {
        const int pageIndex = templateItem->getPageItem()->getPageItemHelper()->getPageIndex();
        // A negative index names no page, so there are no dimensions to ask for; the association
        // is kept and only a warning is logged.
        if (pageIndex < 0) {
            dtpLogMessage::warning(__FILE__, __LINE__, __func__, "page item has invalid page index");
        } else {
            double top = 0;
            double left = 0;
            double right = 0;
            double bottom = 0;
            const inKARNDocumentHelper document(event->getDocument());
            // Without the page's dimensions there is no bottom to adjust to; the association
            // stays. The adjustment raises no events: the handler asking for it runs inside one.
            if (document.getPageDimensions(top, left, right, bottom, pageIndex))
                dtpModularPlaceHandler::adjust(*items, bottom, true);
        }
    }
    return kSuccess;
}

ErrorCode inKARNLogicScriptEventProvider::handleEvent_Destroy(IScriptRequestData* data, IScript* target) {
    ErrorCode result = kinKARNScriptNotDone;
    InterfacePtr<IScript> item;
    if (!inKARNLogicScriptUtils::get(item, kPageItemParameter, data, result)) return result;
    dtpKARNLogicEvent* event = dtpKARNLogicEvent::it();
    dtpKARNLogicEvent::TemplateItemList* items = event->getItemList();
    const std::vector<UIDRef> objects = item->GetObjectList();
    // Anything but exactly one object becomes a null reference. No page item is created from that,
    // so the call ends in the common error below.
    const UIDRef reference = objects.size() == 1 ? objects.front() : UIDRef();
    // This page item only identifies what to destroy. destroyItem borrows the pointer, and the
    // object made here is freed when the method returns, whatever the outcome.
    std::unique_ptr<dtpPageItem> pageItem = reference.GetDataBase() != nullptr ? inKARNLogicUtils::createPageItem(reference)
                                                                              : nullptr;
    if (pageItem != nullptr && items != nullptr) {
        // The first template item that reports the destruction ends the search; empty slots are
        // skipped. If none does, or the event has no list, the error is logged, with -1 standing
        // for the absent list.
        for (dtpTemplateItem* templateItem : *items)
            if (templateItem != nullptr && templateItem->destroyItem(pageItem.get())) return kSuccess;
    }
    dtpLogMessage::error(__FILE__, __LINE__, __func__, "Item not destroyed, %d, %d",
                         static_cast<int>(reference.GetUID().Get()), items != nullptr ? static_cast<int>(items->size()) : -1);
    return result;
}
