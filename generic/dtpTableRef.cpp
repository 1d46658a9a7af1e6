/*
 * Represents a placed server table as a tag in a text story. The tag's attributes hold the object,
 * the table type and the text of the table as last placed. From these and the frame's plan it
 * registers queries with a query holder, and it fetches the table through the retrieval interface,
 * adapts it and, when the trace is on, logs it. The state of an ongoing placement, such as the
 * mount's last response, lives in members instead and starts fresh with each constructed tag.
 */
#include "generic/dtpTableRef.h"

#include "generic/dbInterface/dtpFilteredTable.h"
#include "generic/dbInterface/dtpObjectRetrievalInterface.h"
#include "generic/dbInterface/dtpTableMount.h"
#include "generic/dtpFrameUpdateDataManipulator.h"
#include "generic/dtpKARNPlaceDataHolder.h"
#include "generic/dtpKARNTextIterator.h"
#include "generic/dtpLog.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpPageItemTable.h"
#include "generic/dtpPageItemText.h"
#include "generic/dtpPlaceData.h"
#include "generic/dtpQueryHolder.h"
#include "generic/dtpTable.h"

#include <map>

const std::wstring dtpTableRef::ELEMENTNAME = L"KARNTABLE";
// This key and the next are written and read as a pair to form one object reference, so a change
// to either must keep both sides in step.
const std::wstring dtpTableRef::OBJ_KEY = L"O";
const std::wstring dtpTableRef::OBJTYPE_KEY = L"OT";
const std::wstring dtpTableRef::TABLE_KEY = L"TT";
const std::wstring dtpTableRef::PLACEDVALUE_KEY = L"PV";
const std::wstring dtpTableRef::EMPTY_ROW = L"ER";
const std::wstring dtpTableRef::PLUGIN_STATE_KEY = L"PS";
const std::wstring dtpTableRef::TAG_END = L"/>";

namespace {

const char* const kUnitTestCategory = "writeTableForUnitTest";

// The codes by which the unit-test trace names the row and column types that the mount
// plug-in's data lists under each heading.
std::map<std::wstring, std::wstring> pluginTypeCodes(const std::wstring& pluginData) {
    static const std::map<std::wstring, std::wstring> headings = {
        {L"alwaysRepeatedRowTypes", L"ARRt"},    {L"alwaysRepeatedColumnTypes", L"ARCt"},
        {L"repeatLastRowTypes", L"RLRt"},        {L"repeatLastColumnTypes", L"RLCt"},
        {L"repeatedFooters", L"RTFt"},
    };
    dtpXMLElement data;
    data.parseHierarchy(pluginData);
    std::map<std::wstring, std::wstring> codes;
    for (const dtpXMLElement& heading : data.children) {
        const auto code = headings.find(heading.name);
        if (code == headings.end()) continue;
        // A type listed under several headings keeps the code of the last one, because each
        // assignment overwrites the one before.
        for (const dtpXMLElement& type : heading.children) codes[type.getAttrValue(L"ID")] = code->second;
    }
    return codes;
}

// Traces the types of the items run by run, as the calls that would build them again.
template <class Items, class TypeOf>
void traceTypeRuns(const Items& items, TypeOf typeOf, const std::map<std::wstring, std::wstring>& codes,
                   const std::wstring& none, const char* format) {
    // Items are compared by code, not by type, so different types sharing a code join one run.
    // Rows with the codes ARRt, ARRt, NR, NR, NR give two calls, the first with ARRt and 2, the
    // second with NR and 3.
    std::wstring current;
    int length = 0;
    for (const auto& item : items) {
        const auto found = codes.find(typeOf(item));
        const std::wstring& code = found != codes.end() ? found->second : none;
        // The length test keeps the first item from reporting an empty run, as no code has been
        // taken yet.
        if (length > 0 && code != current) {
            dtpTraceFlow::method(__FILE__, __LINE__, "getValue", kUnitTestCategory, format, current.c_str(), length);
            length = 0;
        }
        current = code;
        ++length;
    }
    // The last run has no change of code after it, so it is reported here; an empty list reports
    // nothing.
    if (length > 0) dtpTraceFlow::method(__FILE__, __LINE__, "getValue", kUnitTestCategory, format, current.c_str(), length);
}

void traceForUnitTest(const dtpTable& table) {
    if (!table.usesMountPlugin() || table.columns.empty() || table.rows.empty()) return;
    // Tested before the plug-in data is parsed, so that a normal run does not pay for the parsing.
    if (!dtpLog::it().isOn(dtpLog::Debug, kUnitTestCategory)) return;
    const std::map<std::wstring, std::wstring> codes = pluginTypeCodes(table.mountPluginData);
    traceTypeRuns(table.rows, [](const dtpTable::Row& row) { return row.rowTypeID; }, codes, L"NR",
                  "addRows(table, %ls, %d);");
    traceTypeRuns(table.columns, [](const dtpTable::Column& column) { return column.columnTypeID; }, codes, L"NC",
                  "addColumns(table, %ls, %d);");
}

}  // namespace

dtpTableRef::dtpTableRef(const dtpXMLElement& element, dtpRef* parent)
    : dtpVersionedRef(element, parent),
      fMountedTable(std::make_unique<dtpFilteredTable>(dtpTable())),
      fReadFromStory(true),
      fLastResponse(std::make_unique<dtpTableMount::Response>()) {
    rememberTableIdentity();
}

dtpTableRef::dtpTableRef(const dtpPlaceData& place, dtpRef* parent)
    : dtpVersionedRef(place, parent),
      fMountedTable(std::make_unique<dtpFilteredTable>(dtpTable())),
      fLastResponse(std::make_unique<dtpTableMount::Response>()) {
    // Name, object and table type must be in the element before rememberTableIdentity runs; in the
    // other constructor the element passed in already brings its attributes.
    setElement(ELEMENTNAME, false);
    setAttrValue(OBJ_KEY, OBJTYPE_KEY, place.getObjectRef());
    setAttrValue(TABLE_KEY, place.getTableID().id);
    rememberTableIdentity();
}

// Defined here because destroying the held table and response needs their complete types, which
// the includes above supply.
dtpTableRef::~dtpTableRef() = default;

dtpPlaceData dtpTableRef::getAsDtpPlaceData() {
    dtpPlaceData place = dtpVersionedRef::getAsDtpPlaceData();
    place.appendItem(getObjectRef(), getAttribID(), dtpPlaceData::TABLE_TEXT);
    return place;
}

dtpAttribID dtpTableRef::getAttribID() const {
    return dtpXMLElement::getAttribID(TABLE_KEY);
}

// Answers true only when the reference really changed. An empty reference is refused, so the tag
// cannot lose its object this way; the placed text stays as it was.
bool dtpTableRef::setObjectInfo(const dtpKARNObjectRef& object) {
    if (object.empty() || object == getObjectRef()) return false;
    setAttrValue(OBJ_KEY, OBJTYPE_KEY, object);
    return true;
}

dtpKARNObjectRef dtpTableRef::getObjectRef() const {
    return getKARNObjectRef(OBJ_KEY, OBJTYPE_KEY);
}

void dtpTableRef::addDBQueryTo(dtpQueryHolder& holder, TextIterator&, dtpPageItemText* frame, bool) {
    // Runs first, so the query is built from the attributes as the action leaves them.
    performAction(frame, this, false);
    addDBQueryTo(holder, getPlan(frame), frame != nullptr && frame->isForTemplateSection());
}

void dtpTableRef::addDBQueryTo(dtpQueryHolder& holder, const std::wstring& plan, bool forTemplateSection) {
    // In a template section the query carries an empty object, while table type, context,
    // workspace and plan are still passed.
    const dtpKARNObjectRef object = forTemplateSection ? dtpKARNObjectRef() : getObjectRef();
    holder.addTable(getAttribID(), getContextID(), getWorkspaceID(), object, getVersionObjectID(), plan);
}

void dtpTableRef::addPlacedObjects(std::set<dtpKARNObjectRef>& placed, TextIterator& iterator,
                                   dtpPageItemText* frame) {
    const dtpKARNObjectRef object = getObjectRef();
    if (!object.empty()) placed.insert(object);
    dtpRef::addPlacedObjects(placed, iterator, frame);
}

void dtpTableRef::getUpdateData(dtpFrameUpdateDataManipulator& manipulator, dtpQueryHolder& holder,
                                TextIterator& iterator, dtpPageItemText* frame, long location, bool final) {
    // The final pass adds neither an entry nor a query.
    if (final) return;
    const std::int64_t end = iterator ? iterator->getEndLocation() : 0;
    manipulator.add(getContextID(), getWorkspaceID(), getObjectRef(), getAttribID(), location, end,
                    getAttrValue(PLACEDVALUE_KEY));
    // Calls the overload that takes a plan, so performAction does not run while update data is
    // collected.
    addDBQueryTo(holder, getPlan(frame), frame != nullptr && frame->isForTemplateSection());
    if (frame != nullptr) dtpRef::getUpdateData(manipulator, holder, iterator, frame, location, false);
}

void dtpTableRef::getValue(dtpTable& table, dtpPageItemText* frame) {
    // Without an object or a table type the caller's table is left untouched, not emptied.
    if (getAttrValue(OBJ_KEY).empty() || getAttribID().empty()) return;
    getValue(table, getContextID(), getWorkspaceID(), getObjectRef(), getAttribID(), frame, getVersionObjectID());
}

void dtpTableRef::getValue(dtpTable& table, const dtpContextID& context, const dtpWorkspaceID& workspace,
                           const dtpKARNObjectRef& object, const dtpAttribID& attribute, dtpPageItemText* frame,
                           const std::wstring& versionObjectID) {
    table = dtpObjectRetrievalInterface::it()->getTableValue(context, workspace, object, attribute, versionObjectID,
                                                             getPlan(frame));
    // Must come before the trace, which reports the rows and columns of the transformed table.
    transformTableForDTP(table, frame);
    traceForUnitTest(table);
}

// Judges the table as last placed, not what the server would deliver now. Each call parses the
// whole stored text, and a tag without one answers false.
bool dtpTableRef::usesMountPlugin(const dtpVersionedRef& tag) {
    const std::wstring placed = tag.getAttrValue(PLACEDVALUE_KEY);
    if (placed.empty()) return false;
    dtpTable table;
    table.fromString(placed);
    return table.usesMountPlugin();
}

bool dtpTableRef::isFullyPlaced() const {
    return !fFragment;
}

bool dtpTableRef::continuePlace(dtpPageItemText* frame) {
    return continuePlace(0, frame);
}

// Only the table type counts: a tag without an object is valid, although getValue then fetches
// nothing.
bool dtpTableRef::isValid() const {
    return !getAttribID().empty();
}

// The text should be in the form dtpTable::toString writes, since usesMountPlugin parses it back.
void dtpTableRef::setPlacedValue(const std::wstring& value) {
    setAttrValue(PLACEDVALUE_KEY, value);
}

std::wstring dtpTableRef::getPlacedValue() {
    return getAttrValue(PLACEDVALUE_KEY);
}

bool dtpTableRef::hasEmptyLastRow() const {
    bool emptyLastRow = false;
    getAttrValue(EMPTY_ROW, emptyLastRow);
    return emptyLastRow;
}

void dtpTableRef::setHasEmptyLastRow(bool emptyLastRow) {
    setAttrValue(EMPTY_ROW, emptyLastRow, false);
}

int dtpTableRef::getLastAction() const {
    return fLastResponse->action;
}

// Assigns into the response both constructors allocate, which is why getLastAction can read it
// without a null check, even before any response was set.
void dtpTableRef::setLastResponse(const dtpTableMount::Response& response) {
    *fLastResponse = response;
}

// Queries and getValue both take the plan from here, so for the same frame they ask for the same
// one; without a frame it is empty.
std::wstring dtpTableRef::getPlan(const dtpPageItemText* frame) {
    return frame != nullptr ? frame->getPlaceDataHolder().plannedPageID : std::wstring();
}
