/*
 * Links document content to server objects and answers with a reply element or an error text.
 * perform parses the action, makes the checks that change nothing, marks the document as a product
 * template and then takes one of two paths. With a pageItemID, convertItem binds that item using
 * the place request in the element. Otherwise convertDocument finds the object and version, and
 * convertToTemplate fetches the details and hands them to the page items in turn. The inner
 * methods report failure as a non-empty text. Nothing is rolled back here, so after a failure half
 * way the caller has to undo the changes.
 */
#include "generic/functionHandling/dtpConvertToKARNLinksHandler.h"

#include "generic/dbInterface/dtpDBInterface.h"
#include "generic/dbInterface/dtpObjectDetail.h"
#include "generic/dbInterface/dtpObjectDetailRequest.h"
#include "generic/dbInterface/dtpObjectDetailSelector.h"
#include "generic/dbInterface/dtpObjectRetrievalInterface.h"
#include "generic/dbInterface/dtpVersionInterface.h"
#include "generic/dtpAttribID.h"
#include "generic/dtpDocument.h"
#include "generic/dtpKARNDocDataHolder.h"
#include "generic/dtpKARNPageItemDataHolder.h"
#include "generic/dtpKARNTextIterator.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpPageFactory.h"
#include "generic/dtpPageItem.h"
#include "generic/dtpPageItemAsset.h"
#include "generic/dtpPageItemAssetHelper.h"
#include "generic/dtpPageItemText.h"
#include "generic/dtpPageItemFilter.h"
#include "generic/dtpPageItemIterator.h"
#include "generic/dtpPageItemTextHelper.h"
#include "generic/dtpPlaceData.h"
#include "generic/dtpTableRef.h"
#include "generic/dtpTextRef.h"
#include "generic/dtpXMLElement.h"

#include <algorithm>
#include <memory>

namespace {

// The asset form and table form the server is asked for when a template is converted.
constexpr int kTemplateAssetForm = 5;
constexpr int kTemplateTableForm = 2;

// The action element read as a place request.
dtpPlaceData placeRequestOf(const dtpXMLElement& element) {
    // The new name goes on a copy because the element is the caller's and const; its attributes
    // and children serve as the place data.
    dtpXMLElement copy(element);
    copy.name = L"placedata";
    return dtpPlaceData(copy);
}

// Has to hold before the current item of a request is used, as getTextType and getObjectRef are
// below. With no items even a cursor of 0 fails.
bool hasCurrentItem(const dtpPlaceData& request) {
    return request.itemCursor < request.items.size();
}

// Every bracketed part of the text goes: "<lt/>" and "<gt/>" become the characters they
// name, anything else between "<" and the next ">" vanishes.
std::wstring withoutMarkup(std::wstring text) {
    // The search resumes at this position after each replacement. In "5<lt/>6" the part from 1 to
    // 5 becomes a single "<", and the search goes on at 2, giving "5<6". In "x<b>y" the part is
    // erased and the search goes on at 1, where the "y" now stands.
    std::size_t at = 0;
    for (std::size_t open = text.find(L'<', at); open != std::wstring::npos; open = text.find(L'<', at)) {
        const std::size_t close = text.find(L'>', open);
        // An opening bracket that is never closed is kept, together with the text behind it.
        if (close == std::wstring::npos) break;
        const std::wstring inside = text.substr(open + 1, close - open - 1);
        if (inside == L"lt/" || inside == L"gt/") {
            text.replace(open, close - open + 1, 1, inside == L"lt/" ? L'<' : L'>');
            // Steps over the character just put in; otherwise a restored "<" would be taken for
            // the start of a new part.
            at = open + 1;
        } else {
            text.erase(open, close - open + 1);
            at = open;
        }
    }
    return text;
}

}  // namespace

std::wstring dtpConvertToKARNLinksHandler::perform(dtpDocument& document, const std::wstring& xml) {
    dtpXMLElement reply;
    reply.setElement(getElementName(), true);
    std::wstring error;
    dtpXMLElement element;
    element.parseHierarchy(xml);

    // The first check that fails decides the error text. The range check comes last because it
    // needs a document that has its helper.
    if (element.name != getElementName()) {
        error = L"Wrong element passed: " + xml;
    } else if (document.getDocumentHelper() == nullptr) {
        error = L"Document not found";
    } else {
        error = refusedRange(document, element);
    }
    if (error.empty()) {
        dtpKARNDocDataHolder data(document.getDocDataHolder());
        // Written back only when the level differs, so a document already marked is not set again.
        // This follows refusedRange, so a refused range leaves the document untouched, while
        // errors found later, such as a missing page item, come after the mark.
        if (data.dataLevel != dtpKARNDocDataHolder::PRODUCT_TEMPLATE) {
            data.dataLevel = dtpKARNDocDataHolder::PRODUCT_TEMPLATE;
            document.setDocDataHolder(data);
        }
        if (element.hasAttrKey(L"pageItemID")) {
            error = convertItem(document, element);
            if (error.empty()) reply.setAttrValue(L"numCreatedLinks", 1);
        } else {
            std::wstring converted;
            error = convertDocument(document, element, xml, converted);
            // Already the complete reply with its counters; the reply element made at the start
            // serves the single item only.
            if (error.empty()) return converted;
        }
    }

    if (!error.empty()) {
        dtpReportError::method(__FILE__, __LINE__, __func__, "Error - %ls\n", error.c_str());
        return error;
    }
    return reply.toString(dtpXMLElement::EmptyElement);
}

std::wstring dtpConvertToKARNLinksHandler::refusedRange(dtpDocument& document, const dtpXMLElement& element) {
    // Only an explicit range of a single item is checked here. Without "end", convertItem uses the
    // range the text helper gives.
    if (!element.hasAttrKey(L"pageItemID") || !element.hasAttrKey(L"end")) return L"";
    const std::unique_ptr<dtpPageItem> item =
        dtpPageFactory::getPageItem(document, element.getAttrValue(L"pageItemID"));
    auto* text = dynamic_cast<dtpPageItemText*>(item.get());
    // An empty answer here means "no objection", not "found": a missing item also passes and is
    // reported by convertItem, which looks it up again.
    if (text == nullptr || text->getPageItemTextHelper() == nullptr) return L"";
    long start = 0;
    long end = 0;
    element.getAttrValue(L"start", start);
    element.getAttrValue(L"end", end);
    // The tag would take the place of part of another: that one's link would go with it.
    std::unique_ptr<dtpKARNTextIterator> iterator = text->createTextIterator();
    if (iterator && !dtpKARNTextIterator::isValidTagRange(*iterator, start, end)) {
        return L"The text range crosses a tag";
    }
    return L"";
}

std::wstring dtpConvertToKARNLinksHandler::convertItem(dtpDocument& document, const dtpXMLElement& element) {
    const std::unique_ptr<dtpPageItem> item =
        dtpPageFactory::getPageItem(document, element.getAttrValue(L"pageItemID"));
    if (!item) return L"Page item not found";
    // The binding data is replaced only when the action brings some; otherwise the item keeps what
    // it has.
    if (element.hasAttrKey(L"pageItemData")) {
        item->setKARNPageItemData(dtpKARNPageItemDataHolder(element.getAttrValue(L"pageItemData")));
    }

    if (dtpPageItemTextHelper* text = item->getPageItemTextHelper()) {
        const dtpPlaceData request = placeRequestOf(element);
        if (!hasCurrentItem(request)) return L"no data in placedata?";
        long start = 0;
        long end = 0;
        long storyEnd = 0;
        // Supplies the default range and also storyEnd, the upper limit for a range given in the
        // action.
        text->getTextRange(start, end, storyEnd);
        if (element.hasAttrKey(L"end")) {
            // The helper's start is dropped once "end" is given, so a default start is never
            // paired with a given end. An action with only end="12" means 0 to 12.
            start = 0;
            element.getAttrValue(L"start", start);
            element.getAttrValue(L"end", end);
            // A range outside the story would leave the tag beside text it was to replace.
            if (start < 0 || end < start || end > storyEnd) return L"Invalid text range";
        }
        std::wstring tag;
        // Tables and other texts are linked by different kinds of tag; the current item of the
        // request decides which.
        if (request.getTextType() == dtpPlaceData::TABLE_TEXT) {
            tag = dtpTableRef(request, nullptr).getTag();
        } else {
            tag = dtpTextRef(request, nullptr).getTag();
        }
        // A refused edit is no link: the caller takes back what went before it.
        if (!text->deleteText(start, end) || !text->insertText(tag, start, true))
            return L"The text could not be linked to " + request.getObjectRef().objectID;
    } else if (auto* graphic = dynamic_cast<dtpPageItemAsset*>(item.get())) {
        // The next update places the bound asset into the empty frame.
        dtpPageItemAssetHelper* asset = graphic->getPageItemAssetHelper();
        if (asset != nullptr && !asset->clear()) return L"The frame's images could not be taken out";
    }
    return L"";
}

std::wstring dtpConvertToKARNLinksHandler::convertDocument(dtpDocument& document, const dtpXMLElement& element,
                                                           const std::wstring& xml, std::wstring& reply) {
    const dtpPlaceData request = placeRequestOf(element);
    // Checked before getObjectRef, which is asked for the object of the current item.
    if (!hasCurrentItem(request)) return L"objectplace data missing: \n" + xml;
    const std::wstring& bgColour = element.getAttrValue(L"bgColour");
    const dtpKARNObjectRef object = request.getObjectRef();
    dtpVersionDetail version;
    // Only the first version id is looked up. An empty list skips the query, as front() needs an
    // element.
    if (!request.versionObjectIDs.empty()) {
        version = dtpVersionInterface::it()->getVersionDetail(request.versionObjectIDs.front());
    }
    if (object.empty()) return L"Object Ref missing: \n" + xml;
    // Covers both a request without a version id and a lookup that brought no version.
    if (version.versionID.empty()) return L"Invalid Version specified: \n" + xml;
    return convertToTemplate(document, bgColour, object, version, reply);
}

std::wstring dtpConvertToKARNLinksHandler::convertToTemplate(dtpDocument& document, const std::wstring& bgColour,
                                                             const dtpKARNObjectRef& object,
                                                             const dtpVersionDetail& version, std::wstring& reply) {
    int createdLinks = 0;
    int framesNoContent = 0;
    int unreferencedChars = 0;

    // Workspace and context come from the version's detail, not from the document, so the object
    // is read as it stands in that version.
    dtpObjectDetailRequest request(version.workspace, version.context, object, version.context, version.versionID,
                                   L"");
    // The selector belongs to the request, so these options have to be set before getObjectDetail
    // sends it.
    dtpObjectDetailSelector* root = request.setGetObjectDetails();
    root->getAllAttr = true;
    root->getAllAsset = true;
    root->assetForm = kTemplateAssetForm;
    root->tableForm = kTemplateTableForm;
    dtpObjectDetail details = dtpObjectRetrievalInterface::it()->getObjectDetail(request, false);

    // Without the object's own details nothing can be matched: the document stays as it is.
    if (!dtpDBInterface::it()->isOK(details)) {
        const std::wstring why = details.status.empty() ? L"no answer from the server" : details.status;
        return L"The details of " + object.objectID + L" could not be read: " + why;
    }
    // A reply without the object, or with several, reads as a detail of no object.
    if (details.object.objectID != object.objectID) {
        return L"The server did not answer the details of " + object.objectID + L" as one object";
    }

    // Attribute values are stripped so that they can equal the plain text in the document. This
    // runs before the object's id and name are appended, so those two keep their text as the
    // server gave it.
    for (dtpAttributeValue& value : details.attributeValues) {
        for (std::wstring& text : value.values) text = withoutMarkup(text);
    }
    // The object's own id and name are matched like its attribute values.
    details.attributeValues.emplace_back(dtpAttribID::Factory::createObjectID(), details.object.objectID, L"");
    details.attributeValues.emplace_back(dtpAttribID::Factory::createObjectName(), details.name,
                                         details.nameParaStyleName);
    // A stable sort, so values the comparison ranks as equal keep their order: the server's
    // attributes in the sequence received, then the object's id and name.
    std::stable_sort(details.attributeValues.begin(), details.attributeValues.end(),
                     dtpAttributeValue::ValueLengthCompare());

    // Every item of the document's own spreads, group members and table frames once each.
    const dtpPageItemFilter filter =
        dtpPageItemFilter::withFlags(true, true, true, true, true, false, true, false, false, false);
    const std::unique_ptr<dtpPageItemIterator> items = dtpPageFactory::createPageItemIterator(filter, &document);
    // Without an iterator the loop is skipped and the conversion succeeds with all counters at 0.
    while (items && items->hasNext()) {
        const std::unique_ptr<dtpPageItem> item = items->get();
        // The counters go in by reference and add up over the items. The details are the same for
        // each item, so the order set by the sort above holds for the whole document.
        if (item && !item->convertToTemplate(details, bgColour, createdLinks, framesNoContent, unreferencedChars)) {
            // Part of the document is converted: the caller takes the whole conversion back.
            return L"The document could not be changed while it was linked to " + object.objectID;
        }
    }

    // A count of 0 is left out.
    dtpXMLElement converted;
    converted.setElement(getElementName(), true);
    converted.setAttrValue(L"numCreatedLinks", createdLinks);
    converted.setAttrValue(L"numFramesNoContent", framesNoContent);
    converted.setAttrValue(L"numUnreferencedChars", unreferencedChars);
    reply = converted.toString(dtpXMLElement::EmptyElement);
    return L"";
}
