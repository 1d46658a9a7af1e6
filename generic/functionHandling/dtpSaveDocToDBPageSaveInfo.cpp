// The page save information: the page details a save would send, as XML for a script.

#include "generic/functionHandling/dtpSaveDocToDBHandler.h"

#include "generic/dbInterface/dtpBase64Utils.h"
#include "generic/dtpAttribID.h"
#include "generic/dtpDocument.h"
#include "generic/dtpDocumentHelper.h"
#include "generic/dtpLog.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpXMLElement.h"

#include <string>

DTP_LOG_AS_PART_OF("dtpSaveDocToDBHandler.cpp");

namespace {

const char* const kCategory = "dtpSaveDocToDBHandler";

// An empty value leaves the attribute out, so a page without a version carries no Version at all.
void setIfNotEmpty(dtpXMLElement& element, const std::wstring& key, const std::wstring& value) {
    if (!value.empty()) element.setAttrValue(key, value);
}

// Turns one collected page into a PageInfo element: preview and ids become attributes, space data
// and placed items become children in that order.
dtpXMLElement pageInfoElement(const dtpObjectWriteDetail::PageDetail& page) {
    dtpXMLElement info;
    info.setElement(L"PageInfo", true);
    if (!page.content.empty()) {
        const std::string preview = dtpBase64Utils::encode(page.content.data(), page.content.size());
        // Base64 text is plain ASCII, so widening it character by character loses nothing.
        info.setAttrValue(L"Preview", std::wstring(preview.begin(), preview.end()));
    }
    setIfNotEmpty(info, L"Version", page.versionObjectID);
    setIfNotEmpty(info, L"PlanID", page.plannedPageObjectID);
    const dtpAttribID spaceData = dtpAttribID::Factory::createPageSpacedata();
    for (const dtpObjectWriteDetail::Attrib& attribute : page.attributes) {
        // Only page space data that has a value gets through, and of several values just the first
        // is read.
        if (attribute.attribID.attribIDCompare(spaceData) != 0 || attribute.values.empty()) continue;
        const std::wstring& text = attribute.values.front();
        // Whatever follows the last closing bracket is cut off before parsing: a text ending in
        // "/>abc" is parsed up to "/>". Without a bracket an empty text is parsed, and the child
        // is still added.
        const std::size_t end = text.rfind(L'>');
        dtpXMLElement space;
        space.parseHierarchy(end == std::wstring::npos ? std::wstring() : text.substr(0, end + 1));
        info.addChild(space);
    }
    for (const dtpObjectWriteDetail::PlacedObjectDetail& placed : page.placedItems) {
        dtpXMLElement item;
        item.setElement(L"PlacedItem", true);
        item.setAttrValue(L"ObjectID", placed.item.objectID);
        item.setAttrValue(L"ObjectTypeID", placed.item.objectTypeID);
        info.addChild(item);
    }
    return info;
}

}  // namespace

std::wstring dtpSaveDocToDBHandler::getPageSaveInfo(int zoom) {
    // Without a helper the answer is an empty string, not an empty VSDI element.
    if (fDocumentHelper == nullptr) return std::wstring();
    // The previews switch layers; the document is left showing what it showed.
    const VisibleLayerStore layers(fDocumentHelper);
    const int pageCount = fDocumentHelper->getNumPages();
    const dtpDocumentNS::PageToPlanMap pageToPlan = fDocument.getPageToPlanMap();
    fDocumentHelper->recomposeDocument();
    for (int index = 0; index < pageCount; ++index) addPageDetail(index, pageToPlan, zoom);
    // Put back as soon as the last page is done, since the XML below is built from fWriteDetail
    // alone.
    layers.restore();

    dtpXMLElement root;
    root.setElement(L"VSDI", true);
    for (const dtpObjectWriteDetail::PageDetail& page : fWriteDetail.pages) root.addChild(pageInfoElement(page));
    const std::wstring text = root.toString(dtpXMLElement::Hierarchy);
    dtpLog& log = dtpLog::it();
    if (log.isOn(dtpLog::Debug, kCategory)) {
        log.log(dtpLog::Debug, kCategory, std::to_string(__LINE__) + ":getPageSaveInfo", text, false);
    }
    return text;
}
