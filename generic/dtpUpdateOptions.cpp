/*
 * Decides what one update touches, from flags and identifier sets that a constructor, an XML
 * element or the full-update factory fills. The attribute, asset and table checks share one order:
 * an empty identifier is refused, the all-flag admits the rest, and only then is the set searched
 * with a reduced key. The XML reader does not reduce the identifiers it stores; the lookup reduces
 * only the one asked about.
 */
#include "generic/dtpUpdateOptions.h"

#include "generic/dtpLog.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpXMLElement.h"

namespace {

const std::wstring ELEMENTNAME = L"updateOptions";
const std::wstring ALLATTR_KEY = L"allAttr";
const std::wstring ALLASSET_KEY = L"allAsset";
const std::wstring ALLTABLE_KEY = L"allTable";
const std::wstring FORCED_KEY = L"forced";
const std::wstring DONTUPDATEVALUE_KEY = L"dontUpdateValue";
const std::wstring TEMPLATESECTION_KEY = L"templateSection";
const std::wstring REPEATAREA_KEY = L"repeatArea";
const std::wstring TRYTABLECONTENT_KEY = L"tryTableContent";
const std::wstring VERSIONCHANGE_KEY = L"versionChange";
const std::wstring DISPLAYUPDATECOUNT_KEY = L"displayUpdateCount";
const std::wstring OBJ_KEY = L"O";
const std::wstring OBJTYPE_KEY = L"OT";
const std::wstring ATTRIBUPDATE_ELEMENTNAME = L"attribUpdate";
const std::wstring TYPE_KEY = L"type";

// The "type" of an "attribUpdate" child.
constexpr int kAttributeType = 0;
constexpr int kAssetType = 1;
constexpr int kTableType = 2;

// The trace category of the attribute search, named by the class rather than its file.
const char* const kTraceCategory = "dtpUpdateOptions";

bool contains(const std::set<dtpAttribID>& set, const dtpAttribID& key) {
    return set.find(key) != set.end();
}

}  // namespace

// The sets start empty, so a kind whose all-flag is false is included only once identifiers have
// been added to its set.
dtpUpdateOptions::dtpUpdateOptions(bool allAttr, bool allAsset, bool allTable, std::int64_t rangeStart,
                                   std::int64_t rangeEnd)
    : fAllAttr(allAttr), fAllAsset(allAsset), fAllTable(allTable), fRangeStart(rangeStart), fRangeEnd(rangeEnd) {}

dtpUpdateOptions::dtpUpdateOptions(const dtpXMLElement& element) {
    // Returning here leaves every member at the default given in the class, which includes
    // nothing.
    if (element.name != ELEMENTNAME) return;

    element.getAttrValue(ALLATTR_KEY, fAllAttr);
    element.getAttrValue(ALLASSET_KEY, fAllAsset);
    element.getAttrValue(ALLTABLE_KEY, fAllTable);
    element.getAttrValue(FORCED_KEY, fForced);
    element.getAttrValue(DONTUPDATEVALUE_KEY, fDontUpdateValue);
    element.getAttrValue(TEMPLATESECTION_KEY, fTemplateSection);
    element.getAttrValue(REPEATAREA_KEY, fRepeatArea);
    element.getAttrValue(TRYTABLECONTENT_KEY, fTryTableContent);
    int versionChange = 0;
    element.getAttrValue(VERSIONCHANGE_KEY, versionChange);
    fVersionChange = versionChange;
    // Callers that say nothing want the counts shown.
    if (element.hasAttrKey(DISPLAYUPDATECOUNT_KEY)) element.getAttrValue(DISPLAYUPDATECOUNT_KEY, fDisplayUpdateCount);
    element.getKARNObjectRef(OBJ_KEY, OBJTYPE_KEY, fObjectFilter);

    // A default identifier stands for a child that names nothing. Such a child is skipped before
    // its type is looked at, so it causes no error message even if the type is bad.
    const dtpAttribID none;
    for (const dtpXMLElement& child : element.children) {
        if (child.name != ATTRIBUPDATE_ELEMENTNAME) continue;
        const dtpAttribID attribID(child);
        int type = 0;
        child.getAttrValue(TYPE_KEY, type);
        if (attribID.attribIDCompare(none) == 0) continue;
        switch (type) {
            case kAttributeType:
                // The targets are sets, so a child listed twice has no further effect.
                fAttributes.insert(attribID);
                break;
            case kAssetType:
                fAssets.insert(attribID);
                break;
            case kTableType:
                fTables.insert(attribID);
                break;
            default:
                // Only this child is dropped; the loop goes on with the ones after it.
                dtpLogMessage::error(__FILE__, __LINE__, __func__, "bad type passed %d - ignored", type);
                break;
        }
    }
}

bool dtpUpdateOptions::isAttrIncluded(const dtpAttribID& attribID) const {
    // Stands before the all-flag, so even a full update refuses an empty identifier.
    if (attribID.id.empty()) return false;
    if (fAllAttr) return true;
    // A value is asked for with whatever reference, price, transformation or source it was
    // placed through; the options name the attribute itself.
    const dtpAttribID key =
        dtpAttribID::Factory::createNoReference(dtpAttribID::Factory::createViewKey(attribID));
    // Asked once up front, so that the whole list is not walked and turned into text when the
    // trace is off.
    if (dtpLog::it().isOn(dtpLog::Debug, kTraceCategory)) {
        dtpTraceFlow::method(__FILE__, __LINE__, __func__, kTraceCategory, "searching for %ls",
                             key.toString().c_str());
        for (const dtpAttribID& listed : fAttributes) {
            dtpTraceFlow::method(__FILE__, __LINE__, __func__, kTraceCategory, "Attribute is %ls",
                                 listed.toString().c_str());
        }
    }
    return contains(fAttributes, key);
}

bool dtpUpdateOptions::isAssetIncluded(const dtpAttribID& attribID) const {
    if (attribID.id.empty()) return false;
    if (fAllAsset) return true;
    // Unlike the attribute check, the reference is not stripped from the key, so one identifier
    // text listed with a certain reference does not cover the others. Tables work the same way.
    return contains(fAssets, dtpAttribID::Factory::createViewKey(attribID));
}

bool dtpUpdateOptions::isTableIncluded(const dtpAttribID& attribID) const {
    if (attribID.id.empty()) return false;
    if (fAllTable) return true;
    return contains(fTables, dtpAttribID::Factory::createViewKey(attribID));
}

bool dtpUpdateOptions::isObjectIncluded(const dtpKARNObjectRef& object) const {
    // The filter does not look at the all-flags: with one set, a full update is still limited to
    // that object.
    return fObjectFilter.empty() || fObjectFilter == object;
}

dtpUpdateOptions dtpUpdateOptions::everything(bool forced) {
    // Starts from the defaults, so there is no object filter and no range, values are updated and
    // the counts are displayed. The sets stay empty because the all-flags answer before they are
    // searched.
    dtpUpdateOptions options;
    options.fAllAttr = true;
    options.fAllAsset = true;
    options.fAllTable = true;
    options.fTemplateSection = true;
    options.fRepeatArea = true;
    options.fAttributeGroup = true;
    options.fForced = forced;
    return options;
}
