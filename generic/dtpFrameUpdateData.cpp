/*
 * Builds the records of what a frame shows and defines how they are ordered. Each UpdateData
 * constructor here fixes the type code and fills the fields its kind uses; the rest keep their
 * defaults, so one compare() serves all kinds. ObjectData::compare() orders the keys of fObjectMap
 * and so decides which records share a list, to which add() appends. The helpers turn comparisons
 * into -1, 0 or 1, and the first field that differs ends the comparison.
 */
#include "generic/dtpFrameUpdateData.h"

namespace {

// -1, 0 or 1 by character code; a proper prefix is less.
std::int32_t compareText(const std::wstring& a, const std::wstring& b) {
    const int result = a.compare(b);
    return result < 0 ? -1 : (result > 0 ? 1 : 0);
}

// Needs only operator<. Given a three-way result and 0 it yields that result's sign: 5 against 0
// gives 1, -3 against 0 gives -1.
template <class T>
std::int32_t compareNumber(T a, T b) {
    return a < b ? -1 : (b < a ? 1 : 0);
}

std::int32_t compareAssetVersion(const dtpFrameUpdateData::UpdateData::AssetVersion& a,
                                 const dtpFrameUpdateData::UpdateData::AssetVersion& b) {
    const int objects = a.first.compare(b.first);
    if (objects != 0) return objects < 0 ? -1 : 1;
    return compareText(a.second, b.second);
}

// Element by element in set order; the shorter of two sets that agree so far is less.
template <class Set, class Compare>
std::int32_t compareSets(const Set& a, const Set& b, Compare compare) {
    auto left = a.begin();
    auto right = b.begin();
    for (; left != a.end() && right != b.end(); ++left, ++right) {
        const std::int32_t result = compare(*left, *right);
        if (result != 0) return result;
    }
    // Reached when a set has run out: {A} against {A, B} gives -1, {A, B} against {A} gives 1, and
    // two empty sets give 0.
    if (left == a.end()) return right == b.end() ? 0 : -1;
    return 1;
}

}  // namespace

dtpFrameUpdateData::ObjectData::ObjectData(const dtpContextID& context, const dtpWorkspaceID& workspace,
                                           const dtpKARNObjectRef& objectRef, const std::wstring& versionID)
    : fContext(context), fWorkspace(workspace), fObjectRef(objectRef), fVersionID(versionID) {}

dtpFrameUpdateData::ObjectData::ObjectData(const dtpContextID& context, const dtpWorkspaceID& workspace,
                                           const dtpKARNObjectRef& objectRef, const std::wstring& versionID,
                                           const dtpAttribID::SourceRefID& sourceRef)
    : fContext(context), fWorkspace(workspace), fObjectRef(objectRef), fVersionID(versionID), fSourceRef(sourceRef) {}

// fObjectMap finds its keys through this, so two repeat areas of one object with different source
// references keep separate lists.
std::int32_t dtpFrameUpdateData::ObjectData::compare(const ObjectData& other) const {
    int result = fContext.compare(other.fContext);
    if (result == 0) result = fWorkspace.compare(other.fWorkspace);
    if (result == 0) result = fObjectRef.compare(other.fObjectRef);
    if (result == 0) result = compareText(fVersionID, other.fVersionID);
    if (result == 0) result = fSourceRef.refIDCompare(other.fSourceRef);
    return result < 0 ? -1 : (result > 0 ? 1 : 0);
}

bool dtpFrameUpdateData::UpdateData::AssetVersionLess::operator()(const AssetVersion& a,
                                                                  const AssetVersion& b) const {
    // The same comparison orders the set and, in UpdateData::compare(), its elements, so sets
    // holding equal pairs are walked in the same order.
    return compareAssetVersion(a, b) < 0;
}

dtpFrameUpdateData::UpdateData::UpdateData(const dtpAttribID& attribID, const std::set<dtpAssetDetail>& assets)
    : fAttribID(attribID), fType(AssetSetUpdate) {
    // Only object and version are kept, so assets that differ in other details alone become one
    // pair, and the result can be smaller than the set given. The range stays 0 to 0.
    for (const dtpAssetDetail& asset : assets) fAssetVersions.emplace(asset.object, asset.objectVersion);
}

dtpFrameUpdateData::UpdateData::UpdateData(const dtpAttribID& attribID, std::int64_t start, std::int64_t end,
                                           const std::wstring& text)
    : fAttribID(attribID), fType(TableUpdate), fRangeStart(start), fRangeEnd(end), fDataValue(text) {}

// No attribute or text is set, so freshly built conditions differ from one another in compare() by
// their range alone.
dtpFrameUpdateData::UpdateData::UpdateData(std::int64_t start, std::int64_t end)
    : fType(ConditionUpdate), fRangeStart(start), fRangeEnd(end) {}

dtpFrameUpdateData::UpdateData::UpdateData(const dtpAttribID& attribID, std::int64_t start, std::int64_t end,
                                           const std::wstring& dataValue, const std::wstring& textSep,
                                           const std::wstring& failText)
    : fAttribID(attribID),
      fType(AttributeValueUpdate),
      fRangeStart(start),
      fRangeEnd(end),
      fDataValue(dataValue),
      fTextSep(textSep),
      fFailText(failText) {}

// The flag only picks the type code. fDatabaseObjects stays empty until the record is compared
// with the server.
dtpFrameUpdateData::UpdateData::UpdateData(const std::set<dtpKARNObjectRef>& placedObjects, bool templateSection,
                                           std::int64_t start, std::int64_t end)
    : fType(templateSection ? TemplateSectionUpdate : RepeatAreaUpdate),
      fRangeStart(start),
      fRangeEnd(end),
      fPlacedObjects(placedObjects) {}

dtpFrameUpdateData::UpdateData::UpdateData(const dtpAttribID& attribID, std::int64_t start, std::int64_t end,
                                           const std::set<dtpAttribID>& placedAttribs)
    : fAttribID(attribID),
      fType(AttributeGroupUpdate),
      fRangeStart(start),
      fRangeEnd(end),
      fPlacedAttribs(placedAttribs) {}

// The range takes part, so the same value placed at 10 to 15 and at 40 to 45 makes two different
// records, the one at 10 being less.
std::int32_t dtpFrameUpdateData::UpdateData::compare(const UpdateData& other) const {
    std::int32_t result = compareNumber(fAttribID.attribIDCompare(other.fAttribID), 0);
    if (result == 0) result = compareText(fDataValue, other.fDataValue);
    if (result == 0) result = compareText(fTextSep, other.fTextSep);
    if (result == 0) result = compareText(fDbValue, other.fDbValue);
    if (result == 0) result = compareSets(fAssetVersions, other.fAssetVersions, compareAssetVersion);
    if (result == 0) result = compareNumber(fRangeStart, other.fRangeStart);
    if (result == 0) result = compareNumber(fRangeEnd, other.fRangeEnd);
    if (result == 0) result = compareNumber(fType, other.fType);
    if (result == 0) result = compareNumber(fTableStructureMatch, other.fTableStructureMatch);
    if (result == 0) {
        result = compareSets(fAttribChanges, other.fAttribChanges, [](const dtpAttribID& a, const dtpAttribID& b) {
            return compareNumber(a.attribIDCompare(b), 0);
        });
    }
    return result;
}

dtpFrameUpdateData::dtpFrameUpdateData(const dtpContextID& frameContext, const std::wstring& frameVersion)
    : fFrameContext(frameContext), fFrameVersion(frameVersion) {}

void dtpFrameUpdateData::add(const ObjectData& key, const UpdateData& record) {
    // The first record for a key creates its list; later ones go to the end.
    fObjectMap[key].push_back(record);
}
