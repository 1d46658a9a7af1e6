// The XML structure of a cell: the story and the table are tagged before anything in them,
// a server reference covering the whole cell text lives on the cell's element and moves into
// the text as an inline element as soon as text is added at the cell's edges, and the cell's
// origins ride along on its element.

#include "indesign/logicCode/inKARNPageItemTextTableCellHelper.h"

#include "generic/dtpKARNPageItemDataHolder.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpTextRef.h"
#include "generic/dtpXMLElement.h"
#include "host/db/HostObjectUtils.h"
#include "host/doc/DocQuery.h"
#include "host/doc/IDocument.h"
#include "host/doc/QueryUtils.h"
#include "host/text/IIDXMLElement.h"
#include "host/text/ITableModel.h"
#include "host/text/ITextModel.h"
#include "host/text/IXMLReferenceData.h"
#include "host/text/IXMLTagList.h"
#include "host/text/IXMLUtils.h"
#include "indesign/common/inKARNCompatUtils.h"
#include "indesign/logicCode/inKARNLogicUtils.h"

#include <algorithm>

// The structure is built from the top down, story, then table with its cells, and each level is
// created only if it has no element yet. Reads of a cell's tag go through
// queryCellXMLReferenceData to the element and its attributes. The text methods first check
// whether an edit touches the cell's edges or covers its whole text; if so they adjust the cell's
// element, and otherwise they leave the work to inKARNPageItemBaseTextHelper. setElemAttributes is
// given a full set of attributes, so code that wants to keep the origins has to copy them into the
// new set.
DTP_LOG_AS_PART_OF("inKARNPageItemTextTableCellHelper.cpp");

namespace {

const wchar_t* const kStoryTag = L"Story";
// Used when markRange has to tag a table itself and has no server table tag to take a name from.
const wchar_t* const kPlainTableTag = L"Table";

// The result can be null even for a reference that claims to be valid, so callers test it.
InterfacePtr<IIDXMLElement> instantiate(const XMLReference& reference) {
    return InterfacePtr<IIDXMLElement>(reference, IID_IIDXMLELEMENT);
}

// Tags the table and its cells; the table's element, empty on failure (reported).
XMLReference createTableElement(const UIDRef& model, const std::wstring& tableTag, const char* failure) {
    // One command tags both levels: the table gets the given name, and its cells get the element
    // name that dtpTextRef uses for references.
    InterfacePtr<IXMLElementCommands> commands = QueryUtils<IXMLElementCommands>();
    if (!commands) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "xmlElementUtils");
        return {};
    }
    XMLReference created;
    const ErrorCode code = commands->CreateTableElement(model, inKARNCompatUtils::getXMLNameString(tableTag),
                                                        inKARNCompatUtils::getXMLNameString(dtpTextRef::getRefElementName()),
                                                        &created);
    if (!inKARNLogicUtils::chkSuccess(code, failure)) return {};
    // A success code alone is not enough. An invalid reference is turned into an empty one, so
    // callers need to test IsValid() and nothing else.
    return created.IsValid() ? created : XMLReference();
}

}  // namespace

// Makes sure the story has an element, creating one under the document's root when it has none.
// Both callers need this before they can create a table element.
bool inKARNPageItemTextTableCellHelper::checkStoryTag() {
    InterfacePtr<ITextModel> model(getTextModel());
    if (!model) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "textModel");
        return false;
    }
    InterfacePtr<IXMLReferenceData> data = QueryOn<IXMLReferenceData>(model.get());
    if (!data) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "xmlRefData");
        return false;
    }
    if (data->GetReference().IsValid()) return true;
    InterfacePtr<IXMLUtils> utils = QueryUtils<IXMLUtils>();
    // If the XML service is not there, root becomes null as well, so the one check below covers
    // both cases.
    InterfacePtr<IIDXMLElement> root(utils ? utils->QueryRootElement(::GetDataBase(model.get())) : nullptr);
    if (!root) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "rootXMLElement");
        return false;
    }
    InterfacePtr<IXMLElementCommands> commands = QueryUtils<IXMLElementCommands>();
    if (!commands) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "xmlElementUtils");
        return false;
    }
    XMLReference created;
    const ErrorCode code = commands->CreateElement(inKARNCompatUtils::getXMLNameString(kStoryTag),
                                                   root->GetXMLReference(), -1, &created, ::GetUIDRef(model.get()));
    return inKARNLogicUtils::chkSuccess(code, "checkStoryTag CreateElement failed %d\n");
}

// Finds the tag by name or creates it, and answers gNull on failure. Lookup and creation use the
// same converted name, so a tag made by one call is found by the next.
UIDRef inKARNPageItemTextTableCellHelper::acquireTag(const UIDRef& document, const std::wstring& name) {
    const WideString tagName = inKARNCompatUtils::getXMLNameString(name);
    InterfacePtr<IDocument> doc = Query<IDocument>(document);
    if (!doc) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "document");
        return UIDRef::gNull;
    }
    InterfacePtr<IXMLUtils> utils = QueryUtils<IXMLUtils>();
    InterfacePtr<IXMLTagList> tags(utils ? utils->QueryXMLTagList(document.GetDataBase()) : nullptr);
    if (!tags) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "tagList");
        return UIDRef::gNull;
    }
    UID tag = tags->FindTag(tagName);
    if (!tag.IsValid()) {
        InterfacePtr<IXMLTagCommands> commands = QueryUtils<IXMLTagCommands>();
        if (!commands) {
            dtpAssert::method(__FILE__, __LINE__, __func__, "xmlTagUtils");
            return UIDRef::gNull;
        }
        if (!inKARNLogicUtils::chkSuccess(commands->CreateTag(document, tagName, 0, &tag),
                                          "acquireTag Create Tag failed %d\n")) {
            return UIDRef::gNull;
        }
    }
    // Pairs the tag with the document's database, because a UID means nothing outside the database
    // it belongs to.
    return tag.IsValid() ? UIDRef(document.GetDataBase(), tag) : UIDRef::gNull;
}

// Leaves a table that already has an element unchanged, so the attributes of tableTag are written
// only by the call that creates the structure.
bool inKARNPageItemTextTableCellHelper::tagTable(const dtpXMLElement& tableTag) {
    const UIDRef model = getModelUIDRef();
    InterfacePtr<IXMLReferenceData> data = Query<IXMLReferenceData>(model);
    if (!data) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "xmlRefData");
        return false;
    }
    if (data->GetReference().IsValid()) return true;
    // The order matters: the table sits inside the story, so the story's element must exist before
    // the table's.
    if (!checkStoryTag()) return false;
    const XMLReference created = createTableElement(model, tableTag.name, "tagTable CreateTableElement failed %d\n");
    if (!created.IsValid()) return false;
    InterfacePtr<IIDXMLElement> element = instantiate(created);
    if (!element) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "elem");
        return false;
    }
    setElemAttributes(element.get(), tableTag);
    return true;
}

// Start and end are story positions in this cell. They are corrected here if the table has to be
// tagged first, and the range is then marked under the cell's own element.
bool inKARNPageItemTextTableCellHelper::markRange(const dtpXMLElement& tag, long start, long end) {
    const UIDRef model = getModelUIDRef();
    InterfacePtr<IXMLReferenceData> data = Query<IXMLReferenceData>(model);
    if (!data) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "xmlRefData");
        return false;
    }
    if (!data->GetReference().IsValid()) {
        long before = 0;
        long last = 0;
        // The start is measured before either the story or the table is tagged, so a shift caused
        // by either step is included in the difference.
        getCellRange(before, last);
        if (!checkStoryTag()) return false;
        if (!createTableElement(model, kPlainTableTag,
                                "inKARNPageItemTextTableCellHelper::markRange CreateElement failed %d\n")
                 .IsValid()) {
            return false;
        }
        // Building the table's structure may move the cell's text.
        long after = 0;
        getCellRange(after, last);
        // If the cell began at 10 before tagging and begins at 13 after it, a range of 12 to 15
        // becomes 15 to 18.
        start += after - before;
        end += after - before;
    }
    // Fetched only now, because the cell's reference becomes valid once the table's structure has
    // been created.
    InterfacePtr<IXMLReferenceData> cellData(queryCellXMLReferenceData());
    if (!cellData) return false;
    const UIDRef tagReference = acquireTag(inKARNLogicUtils::getDocumentUIDRef(model), tag.name);
    return inKARNPageItemBaseTextHelper::markRange(tagReference, tag, start, end, cellData->GetReference(), false);
}

IXMLReferenceData* inKARNPageItemTextTableCellHelper::queryCellXMLReferenceData() const {
    InterfacePtr<ITableModel> table = Query<ITableModel>(getModelUIDRef());
    if (!table) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "tableModel");
        return nullptr;
    }
    InterfacePtr<IPMUnknown> content(table->QueryCellContent(getGridAddress()));
    if (!content) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "cellContent");
        return nullptr;
    }
    InterfacePtr<IXMLReferenceData> data = QueryOn<IXMLReferenceData>(content.get());
    if (!data) dtpAssert::method(__FILE__, __LINE__, __func__, "cellXmlRefData");
    // forget() gives up the smart pointer's hold without releasing the object, so the caller owns
    // the reference and has to put it into an InterfacePtr.
    return data.forget();
}

// An untagged cell gives null quietly, as that is a normal state. A valid reference whose element
// cannot be loaded is asserted. The caller owns the result.
IIDXMLElement* inKARNPageItemTextTableCellHelper::queryCellElement() const {
    const XMLReference reference = getFrameXMLReference();
    if (!reference.IsValid()) return nullptr;
    InterfacePtr<IIDXMLElement> element = instantiate(reference);
    if (!element) dtpAssert::method(__FILE__, __LINE__, __func__, "elem");
    return element.forget();
}

XMLReference inKARNPageItemTextTableCellHelper::getFrameXMLReference() const {
    InterfacePtr<IXMLReferenceData> data(queryCellXMLReferenceData());
    return data ? data->GetReference() : XMLReference();
}

// Moves the reference from the cell's element to a new inline element around the present text, so
// that text added beside it does not become part of the tagged value. The position is passed by
// reference because the new element can shift it.
void inKARNPageItemTextTableCellHelper::convertCellElementToInline(long& position, const dtpXMLElement&) {
    long start = 0;
    long last = 0;
    getCellRange(start, last);
    // Text put inside the value leaves the reference covering the whole cell, so only the two
    // edges call for the move.
    if (position != start && position != last) return;
    InterfacePtr<IIDXMLElement> element(queryCellElement());
    if (!element || element->GetAttributeCount() == 0) return;
    dtpXMLElement inlineTag = inKARNLogicUtils::makeElement(element.get());
    // The attributes are split in two: the origins stay with the cell, and the rest goes to the
    // inline element.
    dtpXMLElement originsOnly;
    originsOnly.name = inlineTag.name;
    if (inlineTag.hasAttrKey(CELLORIGINS)) originsOnly.setAttrValue(CELLORIGINS, inlineTag.getAttrValue(CELLORIGINS));
    inlineTag.eraseKey(CELLORIGINS);
    // A cell that carried only its origins has no reference to move, so no inline element is made.
    if (inlineTag.attributes.empty()) return;
    const UIDRef tag(::GetDataBase(element.get()), element->GetTagUID());
    inKARNPageItemBaseTextHelper::markRange(tag, inlineTag, start, last, XMLReference(), true);
    setElemAttributes(element.get(), originsOnly);
    // The new element's two markers now lie before the cell's end.
    if (position == last) position += 2;
}

// Content is tried as a tag first. Only text that yields a name and attributes pushes the cell's
// reference inline; plain text goes in with the cell's element as it stands.
bool inKARNPageItemTextTableCellHelper::insertText(const std::wstring& text, long index, bool plain) {
    dtpXMLElement tag;
    tag.setString(text);
    if (!tag.name.empty() && !tag.attributes.empty()) convertCellElementToInline(index, tag);
    return inKARNPageItemBaseTextHelper::insertText(text, index, plain);
}

bool inKARNPageItemTextTableCellHelper::insertResolvedAttrib(const std::wstring& text, const dtpXMLElement& tag,
                                                             long index) {
    // A local copy takes the shift, and the base method must be given this value rather than the
    // index passed in.
    long position = index;
    convertCellElementToInline(position, tag);
    return inKARNPageItemBaseTextHelper::insertResolvedAttrib(text, tag, position);
}

// Tells three cases apart. The element comes back when the range is the whole cell text; null with
// missing false means a partial range or an untagged cell; null with missing true means the cell
// has a reference but its element could not be loaded.
IIDXMLElement* inKARNPageItemTextTableCellHelper::queryWholeCellElement(long start, long end, bool& missing) const {
    missing = false;
    long cellStart = 0;
    long last = 0;
    getCellRange(cellStart, last);
    if (start != cellStart || end != last) return nullptr;
    InterfacePtr<IIDXMLElement> element(queryCellElement());
    missing = !element && getFrameXMLReference().IsValid();
    return element.forget();
}

bool inKARNPageItemTextTableCellHelper::modifyResolvedAttrib(const std::wstring& text, const dtpXMLElement& tag,
                                                             long start, long end) {
    bool missing = false;
    InterfacePtr<IIDXMLElement> element(queryWholeCellElement(start, end, missing));
    // Going on to the base method here would tag the text a second time while the cell still
    // refers to an element, so the edit is refused.
    if (missing) return false;
    // A cell element without attributes holds no reference of its own, so that case is left to the
    // base method, as are partial ranges.
    if (element && element->GetAttributeCount() > 0) {
        // The cell's origins outlive every rewrite of its tag.
        dtpXMLElement written(tag);
        const dtpXMLElement present = inKARNLogicUtils::makeElement(element.get());
        // Origins given in the new tag take precedence; those already on the cell are copied only
        // when the tag brings none.
        if (!written.hasAttrKey(CELLORIGINS) && present.hasAttrKey(CELLORIGINS)) {
            written.setAttrValue(CELLORIGINS, present.getAttrValue(CELLORIGINS));
        }
        setElemAttributes(element.get(), written);
        return replaceText(text, start, end);
    }
    return inKARNPageItemBaseTextHelper::modifyResolvedAttrib(text, tag, start, end);
}

// Turns a tagged value into ordinary text. For a whole cell the element stays in the structure
// with an empty attribute set, since it belongs to the table; other ranges are handled by the base
// method.
bool inKARNPageItemTextTableCellHelper::replaceResolvedAttrib(const std::wstring& text, long start, long end) {
    bool missing = false;
    InterfacePtr<IIDXMLElement> element(queryWholeCellElement(start, end, missing));
    if (missing) return false;
    if (element) {
        setElemAttributes(element.get(), dtpXMLElement());
        return replaceText(text, start, end);
    }
    return inKARNPageItemBaseTextHelper::replaceResolvedAttrib(text, start, end);
}

// Joins three sources in one tag: the dimension from the table, the object and attribute from the
// reference, and the text as the content. The reference's positions are not used.
dtpTextRef inKARNPageItemTextTableCellHelper::makeCellTag(const dtpReference& reference, const std::wstring& text,
                                                          const dtpXMLElement& tableTag) {
    dtpTextRef tag(nullptr);
    tag.copyKARNDimension(tableTag);
    tag.setObjectInfo(reference.objectRef);
    tag.setAttribID(reference.attribID);
    tag.setContent(text);
    return tag;
}

// Appends to the end of the cell the text between position and the reference, then the referenced
// part as a tagged value, and moves position past it. Text after the reference is left to the
// caller.
void inKARNPageItemTextTableCellHelper::insertCellReference(const dtpReference& reference,
                                                            const std::wstring& content, long& position,
                                                            const dtpXMLElement& tableTag) {
    long start = 0;
    long last = 0;
    getCellRange(start, last);
    // Offsets outside the content are taken at its edges rather than read past its end.
    const auto length = static_cast<long>(content.size());
    // Each bound limits the next. For 6 characters, startPos 2, endPos 9 and position 0 give from
    // 2, to 6 and here 0: two characters go in as text, four as the tagged value, and position
    // ends at 6. An endPos before startPos gives an empty part.
    const long from = std::clamp<long>(reference.startPos, 0, length);
    const long to = std::clamp<long>(reference.endPos, from, length);
    const long here = std::clamp<long>(position, 0, length);
    if (here < from) {
        insertText(content.substr(static_cast<size_t>(here), static_cast<size_t>(from - here)), last, false);
        // The text just written moved the cell's end, and the reference must go in behind it.
        getCellRange(start, last);
    }
    const std::wstring text = content.substr(static_cast<size_t>(from), static_cast<size_t>(to - from));
    // With neither text nor attribute there is nothing to tag. An empty value that does name an
    // attribute still goes in, so the reference has its place in the cell.
    if (text.empty() && reference.attribID.empty()) return;
    insertResolvedAttrib(text, makeCellTag(reference, text, tableTag), last);
    position = to;
}

// Rewrites only the attributes of the cell's element; the text must already be in place or be
// meant to stay. The content passed in is what the tag records, and it may differ from the newest
// server value.
void inKARNPageItemTextTableCellHelper::updateCellReference(const dtpReference& reference,
                                                            const std::wstring& content,
                                                            const dtpXMLElement& tableTag) {
    dtpTextRef tag = makeCellTag(reference, content, tableTag);
    const dtpTextRef current = getFrameTextRef();
    // The new tag is built from scratch and replaces the attributes, so the origins would be lost
    // if they were not copied over first.
    if (current.hasAttrKey(CELLORIGINS)) tag.setAttrValue(CELLORIGINS, current.getAttrValue(CELLORIGINS));
    InterfacePtr<IIDXMLElement> element(queryCellElement());
    if (!element) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "elem");
        return;
    }
    setElemAttributes(element.get(), tag);
}

// An untagged cell, or one whose element has no attributes, gives an empty tag rather than an
// error, so callers can ask it for keys directly.
dtpTextRef inKARNPageItemTextTableCellHelper::getFrameTextRef() const {
    dtpTextRef tag(nullptr);
    InterfacePtr<IIDXMLElement> element(queryCellElement());
    if (element && element->GetAttributeCount() > 0) inKARNLogicUtils::assignElement(tag, element.get());
    return tag;
}

// Stores the cell's origins as one string attribute. The existing attributes are read first and
// written back with it, which keeps a reference already on the element. A cell without an element
// is passed over.
void inKARNPageItemTextTableCellHelper::setCellOrigins(const dtpTable::Row::Cell& cell) {
    dtpKARNPageItemDataHolder origins;
    origins.setCellOrigins(cell);
    InterfacePtr<IIDXMLElement> element(queryCellElement());
    if (!element) return;
    dtpXMLElement attributes = inKARNLogicUtils::makeElement(element.get());
    attributes.setAttrValue(CELLORIGINS, origins.toString());
    setElemAttributes(element.get(), attributes);
}

// Reverses setCellOrigins by parsing the stored string back into references. A cell without that
// attribute gives an empty list.
std::vector<dtpReference> inKARNPageItemTextTableCellHelper::getTableCellOrigins() const {
    const dtpTextRef tag = getFrameTextRef();
    if (!tag.hasAttrKey(CELLORIGINS)) return {};
    return dtpKARNPageItemDataHolder(tag.getAttrValue(CELLORIGINS)).cellReferences;
}
