/*
 * Turns SOAP records about written objects into the program's own tree of values. An object holds
 * attributes and pages, a page holds content, attributes and placed items, and a placed item holds
 * an object reference and autopage sections. Converters of single records pass their lists to
 * vectorConvert, which goes through one template back to the single-record converter of the
 * element type, so the calls follow the nesting of the data.
 */
#include "generic/dbInterface/dtpObjectWriteAdaptor.h"

#include "generic/dbInterface/dtpBase64Utils.h"
#include "generic/dtpKARNStringUtils.h"

namespace {

std::wstring fromUTF8(const std::string& text) {
    return dtpKARNStringUtils::fromUTF8(text);
}

// Overloaded with the reference form so that converters treat required and optional texts alike;
// an absent text becomes an empty one.
std::wstring fromUTF8(const std::string* text) {
    return text != nullptr ? dtpKARNStringUtils::fromUTF8(*text) : std::wstring();
}

// Appends to out and leaves what it already holds in place. With 2 values in out and 5 records of
// which one is null, room is reserved for 7 and out ends with 6, so positions after a null entry
// shift down by one.
template <class Record, class Own>
void convertAll(const std::vector<Record*>& records, std::vector<Own>& out) {
    out.reserve(out.size() + records.size());
    for (const Record* record : records) {
        if (record != nullptr) out.push_back(dtpObjectWriteAdaptor::convert(record));
    }
}

}  // namespace

dtpObjectWriteDetail dtpObjectWriteAdaptor::convert(const objw__ObjectWriteDetail* record) {
    dtpObjectWriteDetail detail(L"");
    // A null record gives the detail as just constructed, with no field filled in.
    if (record == nullptr) return detail;
    vectorConvert(record->attributes, detail.attributes);
    detail.context = dtpContextID(fromUTF8(record->contextID));
    detail.renameExisting = record->renameExisting;
    detail.name = fromUTF8(record->name);
    // The object and its parent are each put together from two separate fields of the record,
    // unlike a placed item, which carries a reference record of its own.
    detail.object = dtpKARNObjectRef(fromUTF8(record->objectID), fromUTF8(record->objectType));
    vectorConvert(record->pages, detail.pages);
    detail.parent = dtpKARNObjectRef(fromUTF8(record->parentObjectID), fromUTF8(record->parentObjectType));
    detail.workspace = dtpWorkspaceID(fromUTF8(record->workspaceID));
    detail.status = fromUTF8(record->status);
    return detail;
}

dtpObjectWriteDetail::PageDetail dtpObjectWriteAdaptor::convert(const objw__PageDetail* record) {
    dtpObjectWriteDetail::PageDetail page;
    if (record == nullptr) return page;
    vectorConvert(record->attributes, page.attributes);
    // The content arrives as base64 text and is stored decoded: "TWFu" becomes the three bytes of
    // "Man". Absent content leaves the page's content empty, while its attributes and placed items
    // are still converted.
    if (record->content != nullptr) {
        const std::vector<unsigned char> bytes = dtpBase64Utils::decode(*record->content);
        page.content.assign(bytes.begin(), bytes.end());
    }
    vectorConvert(record->placedItems, page.placedItems);
    return page;
}

dtpObjectWriteDetail::PlacedObjectDetail dtpObjectWriteAdaptor::convert(const objw__PlacedItem* record) {
    dtpObjectWriteDetail::PlacedObjectDetail placed;
    if (record == nullptr) return placed;
    // A null item gives a default reference. The placed item itself is kept, along with its
    // sections.
    placed.item = convert(record->item);
    vectorConvert(record->autopageSections, placed.autopageSections);
    return placed;
}

dtpKARNObjectRef dtpObjectWriteAdaptor::convert(const objw__ObjectRef* record) {
    if (record == nullptr) return {};
    return dtpKARNObjectRef(fromUTF8(record->objectID), fromUTF8(record->objectTypeID));
}

dtpObjectWriteDetail::AutopageSection dtpObjectWriteAdaptor::convert(const objw__AutopageSection* record) {
    dtpObjectWriteDetail::AutopageSection section;
    if (record == nullptr) return section;
    section.sectionID = fromUTF8(record->sectionID);
    // Copied as the record has it, without a range check or a change of counting base.
    section.nthInSection = record->nthInSection;
    return section;
}

dtpObjectWriteDetail::Attrib dtpObjectWriteAdaptor::convert(const objw__AttributeWriteValue* record) {
    dtpObjectWriteDetail::Attrib attrib;
    if (record == nullptr) return attrib;
    attrib.attribID = dtpAttribID(fromUTF8(record->attribID));
    // Set after the identifier is assigned, since that assignment replaces the whole value and
    // would drop the reference. An empty reference text leaves a plain attribute identifier.
    if (!record->referenceID.empty()) attrib.attribID.setAttributeRef(fromUTF8(record->referenceID));
    vectorConvert(record->attribValue, attrib.values);
    // An absent result reads as 0, so it cannot be told from a result of 0 that was sent.
    attrib.result = record->result != nullptr ? *record->result : 0;
    return attrib;
}

void dtpObjectWriteAdaptor::vectorConvert(const std::vector<objw__AttributeWriteValue*>& records,
                                          std::vector<dtpObjectWriteDetail::Attrib>& out) {
    convertAll(records, out);
}

// Each page brings its own attributes and placed items along, so this one call converts everything
// nested below the pages.
void dtpObjectWriteAdaptor::vectorConvert(const std::vector<objw__PageDetail*>& records,
                                          std::vector<dtpObjectWriteDetail::PageDetail>& out) {
    convertAll(records, out);
}

void dtpObjectWriteAdaptor::vectorConvert(const std::vector<objw__PlacedItem*>& records,
                                          std::vector<dtpObjectWriteDetail::PlacedObjectDetail>& out) {
    convertAll(records, out);
}

// The nesting ends here, as a section record is converted without any list of its own.
void dtpObjectWriteAdaptor::vectorConvert(const std::vector<objw__AutopageSection*>& records,
                                          std::vector<dtpObjectWriteDetail::AutopageSection>& out) {
    convertAll(records, out);
}

// Also appends, but empty texts are kept, unlike null records in the other lists: "a", "" and "b"
// add three values, so each value keeps its place in the attribute.
void dtpObjectWriteAdaptor::vectorConvert(const std::vector<std::string>& texts, std::vector<std::wstring>& out) {
    out.reserve(out.size() + texts.size());
    for (const std::string& text : texts) out.push_back(fromUTF8(text));
}
