// The keyed values of dtpKARNLogicEvent: what observers, value handlers and handler scripts
// read from the raise in progress and write back into it.

#include "generic/dtpKARNLogicEvent.h"

#include "generic/dbInterface/WstringSoapAdaptors.h"

#include "generic/dbInterface/dtpAttributeValue.h"
#include "generic/dbInterface/dtpFilteredTable.h"
#include "generic/dbInterface/dtpObjectDetail.h"
#include "generic/dbInterface/dtpObjectDetailRequest.h"
#include "generic/dbInterface/dtpObjectRetrievalInterface.h"
#include "generic/dbInterface/dtpObjectWriteDetail.h"
#include "generic/dbInterface/dtpVersionInterface.h"
#include "generic/dtpKARNStringUtils.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpPageItem.h"
#include "generic/dtpPageItemHelper.h"
#include "generic/dtpPlaceData.h"
#include "generic/dtpTemplateItem.h"
#include "generic/dtpXMLElement.h"

#include <exception>
#include <unistd.h>

namespace {

const std::wstring ATTRIBUTE_START = L"attribute:";
const std::wstring OBJECT_SET_ATTRIBUTE_VALUE = L"objSetAttrVal";
const std::wstring TEMPLATE_ID = L"templateID";
// The prefix stays part of the key when getValue makes the call, since it is the start of the path
// itself.
const std::wstring CALL_REST_API_START = L"/restapi/";
const std::wstring PROCESS_ID = L"processID";

// The text after the prefix; empty when the key does not begin with it or is the prefix alone.
std::wstring afterPrefix(const std::wstring& key, const std::wstring& prefix) {
    // "attribute:12" gives "12", while "attribute:" and "other:12" both give an empty text, so
    // callers need only one test for empty to rule out a key of another kind and a key with no id.
    if (key.size() <= prefix.size() || key.compare(0, prefix.size(), prefix) != 0) return std::wstring();
    return key.substr(prefix.size());
}

int pageIndexOf(const dtpPageItem* item) {
    // An item without a helper counts like no item: both give -1, which getPageIDValue takes as a
    // sign to look further.
    const dtpPageItemHelper* helper = item != nullptr ? item->getPageItemHelper() : nullptr;
    return helper != nullptr ? helper->getPageIndex() : -1;
}

// The version a place request reads its object in: its own, else that of its first version
// object, else none.
dtpVersionDetail resolvedVersion(const dtpPlaceData& placeData) {
    // The first choice costs no server call; only the fallback asks the version interface.
    if (!placeData.versionDetail.versionID.empty()) return placeData.versionDetail;
    if (!placeData.versionObjectIDs.empty())
        return dtpVersionInterface::it()->getVersionDetail(placeData.versionObjectIDs.front());
    return dtpVersionDetail();
}

std::wstring attributeText(const dtpContextID& context, const dtpWorkspaceID& workspace,
                           const dtpKARNObjectRef& object, const std::wstring& attributeID,
                           const std::wstring& versionObjectID) {
    // An attribute with several values comes back as one text, for example "a, b".
    return dtpObjectRetrievalInterface::it()
        ->getAttributeValue(context, workspace, object, dtpAttribID(attributeID), versionObjectID, std::wstring())
        .getValueString(L", ");
}

bool sameAttribute(const dtpAttribID& a, const dtpAttribID& b) {
    return a.attribIDCompare(b) == 0;
}

}  // namespace

// Sources are tried in a fixed order, and the first that knows the key ends the search: value
// handlers, fixed keys, platform values, the REST call, then the place request, write record or
// plan object. The mutex is held throughout, so a slow handler or server call keeps other threads
// waiting in getValue and setValue. The helper methods below it run under this lock.
std::wstring dtpKARNLogicEvent::getValue(const std::wstring& key) const {
    const std::lock_guard lock(sEventMutex);
    for (const ValueHandler* handler : fValueHandlers) {
        const std::pair<bool, std::wstring> answer = handler->getValue(key);
        // The flag decides, not the text: a handler may answer with an empty value and still hide
        // the built-in one.
        if (answer.first) return answer.second;
    }
    if (key == EVENT) return getEventName(fEvent);
    if (key == HANDLER) return fHandlerNames.empty() ? std::wstring() : fHandlerNames.front();
    if (key == PAGEID) return getPageIDValue();
    if (key == PARAGRAPH_STYLE_NAME) return fParagraphStyleName;
    if (key == PICKUP_ITEM_STATE) return fPickupState ? L"1" : L"0";
    // Without a table the two table keys are not answered here but fall through to the later
    // sources.
    if (fTable != nullptr && key == TABLE_PLUGIN_XML) return fTable->getPluginXMLString();
    if (fTable != nullptr && key == TABLE_PLUGIN_DATA) return fTable->mountPluginData;
    if (key == ROW_NUMBER) return std::to_wstring(fRow);
    if (key == PROCESS_ID) return std::to_wstring(static_cast<long>(getpid()));
    std::wstring platformValue;
    if (getPlatformValue(key, platformValue)) return platformValue;
    // The bare prefix "/restapi/" is not a call and goes on to the sources below.
    if (!afterPrefix(key, CALL_REST_API_START).empty()) {
        if (refusedForNul(key, "getValue")) return std::wstring();
        std::vector<unsigned char> bytes;
        // The whole key, prefix included, is sent as the path in UTF-8, and the reply bytes are
        // read as UTF-8 text.
        dtpObjectRetrievalInterface::it()->executeRestAPIGet(dtpKARNStringUtils::toUTF8(key), 0, &bytes);
        return dtpKARNStringUtils::fromUTF8(std::string(bytes.begin(), bytes.end()));
    }
    // A place request answers only while its cursor stands on an item; once the cursor is past the
    // last one, the write record or plan object gets its turn.
    if (fPlaceData != nullptr && fPlaceData->itemCursor < fPlaceData->items.size()) return getPlaceDataValue(key);
    const std::wstring attributeID = afterPrefix(key, ATTRIBUTE_START);
    const bool planObjectSet = fPlanObject != nullptr && !fPlanObject->object.empty();
    // A plan object with a set reference takes precedence over a write record. One that is null or
    // has an empty reference leaves the write record to answer.
    if (!planObjectSet && fWriteDetail != nullptr) return attributeID.empty() ? L"" : getWriteRecordValue(attributeID);
    if (planObjectSet && !attributeID.empty()) return getPlanParentValue(attributeID);
    return std::wstring();
}

// An explicit page index wins, then the page item, then the first listed item that is on a page.
// Index 0 is a valid page and gives "0"; if nothing has a page the text is a negative number, "-1"
// when there was no item to ask.
std::wstring dtpKARNLogicEvent::getPageIDValue() const {
    if (fPageIndex >= 0) return std::to_wstring(fPageIndex);
    int last = -1;
    if (fPageItem != nullptr) {
        last = pageIndexOf(fPageItem);
        if (last >= 0) return std::to_wstring(last);
    }
    if (fItemList != nullptr) {
        for (const dtpTemplateItem* item : *fItemList) {
            // List entries may be null or have no page item; these are passed over without
            // changing the result.
            if (item == nullptr || item->getPageItem() == nullptr) continue;
            last = pageIndexOf(item->getPageItem());
            if (last >= 0) return std::to_wstring(last);
        }
    }
    return std::to_wstring(last);
}

// Needs fPlaceData set. Keys the request can answer by itself come first; the rest need the
// version and perhaps the server.
std::wstring dtpKARNLogicEvent::getPlaceDataValue(const std::wstring& key) const {
    const dtpKARNObjectRef& object = fPlaceData->getObjectRef();
    if (key == OBJECT_ID) return object.objectID;
    if (key == OBJECT_BASETYPE) return object.objectTypeID;
    if (key == MOUNT_X) return dtpKARNStringUtils::toStdWstring(fPlaceData->destLocation.x);
    if (key == MOUNT_Y) return dtpKARNStringUtils::toStdWstring(fPlaceData->destLocation.y);
    // The mount source is a template id only for a server document, so other mount types give an
    // empty text.
    if (key == TEMPLATE_ID)
        return fPlaceData->mountType == dtpPlaceData::SERVER_DOCUMENT ? fPlaceData->mountSource : std::wstring();
    const std::wstring attributeID = afterPrefix(key, ATTRIBUTE_START);
    // Unknown keys leave here, before resolvedVersion can cause a lookup for nothing.
    if (key != VERSION && key != OBJECT_TYPE && attributeID.empty()) return std::wstring();

    const dtpVersionDetail version = resolvedVersion(*fPlaceData);
    if (key == VERSION) return version.versionID;
    dtpObjectRetrievalInterface* retrieval = dtpObjectRetrievalInterface::it();
    if (key == OBJECT_TYPE) {
        // The user type is fetched once and then served from the prefetched store. An empty detail
        // is not stored, so the test is made again below and such an object gives an empty text.
        if (!retrieval->isPrefetchedObjectUserType(object)) {
            const dtpObjectDetail detail = retrieval->getObjectDetail(dtpObjectDetailRequest(version, object), true);
            if (!detail.object.empty()) retrieval->addPrefetchedObjectUserType(detail);
        }
        return retrieval->isPrefetchedObjectUserType(object) ? retrieval->getPrefetchedObjectUserType(object)
                                                             : std::wstring();
    }
    return attributeText(version.context, version.workspace, object, attributeID, version.versionID);
}

std::wstring dtpKARNLogicEvent::getWriteRecordValue(const std::wstring& attributeID) const {
    const dtpAttribID wanted(attributeID);
    // An entry with no value or with several is skipped and the search goes on: if the attribute
    // is listed first with two values and later with one, the later value is returned.
    for (const dtpObjectWriteDetail::Attrib& entry : fWriteDetail->attributes) {
        if (sameAttribute(entry.attribID, wanted) && entry.values.size() == 1) return entry.values.front();
    }
    return std::wstring();
}

// Reads the attribute from the object just before the end of the first path; other paths are
// ignored. With three entries on the path, index 1 is read. A path with one entry has nothing
// before its end, so the result is empty.
std::wstring dtpKARNLogicEvent::getPlanParentValue(const std::wstring& attributeID) const {
    const dtpObjectDetail& plan = *fPlanObject;
    const std::vector<std::vector<dtpObjectDetail>> paths = dtpObjectRetrievalInterface::it()->getPathsToObject(
        dtpObjectDetailRequest(plan.workspace, plan.context, plan.object, plan.context, std::wstring(), std::wstring()));
    if (paths.empty() || paths.front().size() < 2) return std::wstring();
    const dtpObjectDetail& parent = paths.front()[paths.front().size() - 2];
    return attributeText(plan.context, plan.workspace, parent.object, attributeID, std::wstring());
}

// Offers the value to the handlers first, then to the built-in keys, the platform and the request
// in progress. True does not prove that something was stored: a key nobody knows is also accepted.
bool dtpKARNLogicEvent::setValue(const std::wstring& key, const std::wstring& value) {
    const std::lock_guard lock(sEventMutex);
    for (ValueHandler* handler : fValueHandlers) {
        const int answer = handler->setValue(key, value);
        // 1 means taken and 2 refused; both end the search. With other answers the next handler is
        // asked.
        if (answer == 1) return true;
        if (answer == 2) return false;
    }
    if (key == EVENT) return false;
    if (key == HANDLER) {
        // Replaces the whole list of names, so a following getValue of the same key reads this one
        // back.
        fHandlerNames.assign(1, value);
        return true;
    }
    if (key == PICKUP_ITEM_STATE) {
        // Just the exact text "1" switches the state on; any other text, even "true", switches it
        // off.
        fPickupState = value == L"1";
        return true;
    }
    if (key == RETRIGGER_EVENT) {
        fRetrigger = value == L"1";
        return true;
    }
    if (fTable != nullptr && key == TABLE_PLUGIN_XML) {
        try {
            fTable->updateTablePluginXML(value);
        } catch (const std::exception& e) {
            dtpLogMessage::error(__FILE__, __LINE__, __func__, "Exception setValue(\"tableXML\", value); %s\n",
                                 e.what());
        }
        return true;
    }
    if (setPlatformValue(key, value)) return true;
    // With a place request set, the write record is not reached, whatever the key is.
    if (fPlaceData != nullptr) return setPlaceDataValue(key, value);
    if (fWriteDetail != nullptr) setWriteRecordValue(key, value);
    return true;
}

// The identity of the placed object is fixed for the raise, so its id and type are refused. Other
// keys without a case here are accepted and have no effect.
bool dtpKARNLogicEvent::setPlaceDataValue(const std::wstring& key, const std::wstring& value) {
    if (key == OBJECT_ID || key == OBJECT_TYPE) return false;
    if (key == MOUNT_X) {
        fPlaceData->destLocation.x = dtpKARNStringUtils::doubleFromString(value);
    } else if (key == MOUNT_Y) {
        fPlaceData->destLocation.y = dtpKARNStringUtils::doubleFromString(value);
    } else if (key == TEMPLATE_ID) {
        // Source and type change together, because getPlaceDataValue reports the template id only
        // for a server document.
        fPlaceData->mountSource = value;
        fPlaceData->mountType = dtpPlaceData::SERVER_DOCUMENT;
    }
    return true;
}

// Handles two kinds of key: one queues a write to another object, described by an XML element, and
// the other changes an attribute of the record itself. Other keys are ignored.
void dtpKARNLogicEvent::setWriteRecordValue(const std::wstring& key, const std::wstring& value) {
    if (key == OBJECT_SET_ATTRIBUTE_VALUE) {
        dtpXMLElement element;
        element.parseHierarchy(value);
        dtpObjectWriteDetail::Attrib attribute;
        attribute.attribID = dtpAttribID(element.getAttrValue(L"A"));
        attribute.values.push_back(element.getAttrValue(L"V"));
        dtpObjectWriteDetail::AdditionalWrites write;
        write.object = dtpKARNObjectRef(element.getAttrValue(L"O"), element.getAttrValue(L"OT"));
        write.attributes.push_back(std::move(attribute));
        // Each call appends its own entry, so two values for the same object become two writes in
        // the order of the calls.
        fWriteDetail->additionalWrites.push_back(std::move(write));
        return;
    }
    const std::wstring attributeID = afterPrefix(key, ATTRIBUTE_START);
    if (attributeID.empty()) return;
    const dtpAttribID wanted(attributeID);
    bool matched = false;
    // Runs through the whole list without stopping at the first match, so duplicates of an
    // attribute all end up with the new value. Leaving exactly one value also lets
    // getWriteRecordValue read it back.
    for (dtpObjectWriteDetail::Attrib& entry : fWriteDetail->attributes) {
        if (!sameAttribute(entry.attribID, wanted)) continue;
        entry.values.assign(1, value);
        matched = true;
    }
    // Only an attribute the record does not hold yet gets a new entry.
    if (matched) return;
    dtpObjectWriteDetail::Attrib entry;
    entry.attribID = wanted;
    entry.values.push_back(value);
    fWriteDetail->attributes.push_back(std::move(entry));
}
