#pragma once

// The placed-versus-server record of one frame: for every server object the frame shows, the
// places in the frame where that object's data stands (an attribute value, a set of assets, a
// table, a repeat area, a template section, a condition, an attribute group), each with what
// is placed now and, once compared, what the server holds. A map from page-item identity to
// these records crosses to the user-interface plug-in and back, so both plug-ins read the
// type codes below from this one definition.

#include "generic/dtpAssetDetail.h"
#include "generic/dtpAttribID.h"
#include "generic/dtpBaseClass.h"
#include "generic/dtpContextID.h"
#include "generic/dtpKARNObjectRef.h"
#include "generic/dtpWorkspaceID.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

class dtpFrameUpdateData : public dtpBaseClass {
public:
    // What a record stands for (UpdateData::fType).
    enum UpdateType : std::int32_t {
        NoUpdate = 0,
        AttributeValueUpdate = 1,
        AssetSetUpdate = 2,
        TableUpdate = 3,
        TemplateSectionUpdate = 5,
        RepeatAreaUpdate = 6,
        ConditionUpdate = 7,
        AttributeGroupUpdate = 8,
    };

    // The object a frame's records belong to, with where it was placed from.
    class ObjectData {
    public:
        ObjectData(const dtpContextID& context, const dtpWorkspaceID& workspace, const dtpKARNObjectRef& objectRef,
                   const std::wstring& versionID);
        ObjectData(const dtpContextID& context, const dtpWorkspaceID& workspace, const dtpKARNObjectRef& objectRef,
                   const std::wstring& versionID, const dtpAttribID::SourceRefID& sourceRef);

        // Context, workspace, object, version identifier (by character code), source
        // reference: the first difference decides.
        std::int32_t compare(const ObjectData& other) const;
        bool operator<(const ObjectData& other) const { return compare(other) < 0; }

        dtpContextID fContext;
        dtpWorkspaceID fWorkspace;
        dtpKARNObjectRef fObjectRef;
        std::wstring fVersionID;
        // Of a repeat area or template section; empty otherwise.
        dtpAttribID::SourceRefID fSourceRef;
    };

    // One placed item.
    class UpdateData {
    public:
        using AssetVersion = std::pair<dtpKARNObjectRef, std::wstring>;
        struct AssetVersionLess {
            bool operator()(const AssetVersion& a, const AssetVersion& b) const;
        };
        using AssetVersions = std::set<AssetVersion, AssetVersionLess>;

        UpdateData() = default;
        // An asset set: the object and version of each asset, equal pairs once.
        UpdateData(const dtpAttribID& attribID, const std::set<dtpAssetDetail>& assets);
        // A table with its placed text.
        UpdateData(const dtpAttribID& attribID, std::int64_t start, std::int64_t end, const std::wstring& text);
        // A condition.
        UpdateData(std::int64_t start, std::int64_t end);
        // An attribute value.
        UpdateData(const dtpAttribID& attribID, std::int64_t start, std::int64_t end, const std::wstring& dataValue,
                   const std::wstring& textSep, const std::wstring& failText);
        // A template section (templateSection set) or a repeat area.
        UpdateData(const std::set<dtpKARNObjectRef>& placedObjects, bool templateSection, std::int64_t start,
                   std::int64_t end);
        // An attribute group.
        UpdateData(const dtpAttribID& attribID, std::int64_t start, std::int64_t end,
                   const std::set<dtpAttribID>& placedAttribs);

        // Attribute, data value, separator, database value, asset versions, range, type,
        // table-structure flag, attribute changes: the first difference decides. The fail
        // text and the object and attribute lists of repeats, sections and groups take no part.
        std::int32_t compare(const UpdateData& other) const;

        dtpAttribID fAttribID;
        std::int32_t fType = NoUpdate;
        std::int64_t fRangeStart = 0;
        std::int64_t fRangeEnd = 0;
        std::wstring fDataValue;
        std::wstring fTextSep;
        std::wstring fDbValue;
        std::wstring fFailText;
        // Of an attribute value read for a write-back (its data value the page's text): what
        // its tag last placed, the server's value as placing was given it; empty when the tag
        // holds none. Takes no part in the comparison of records.
        std::wstring fPlacedValue;
        // Of an attribute value read for a write-back: the version whose own value the frame
        // shows, where that is not the value without version; empty when the frame shows the
        // value without version. A write names no version, so such an edit has nowhere to go.
        // Takes no part in the comparison of records.
        std::wstring fOwnValueOfVersion;
        // Of an attribute value read for a write-back: a value the server derives (a price in a
        // currency, one entry of a price list), which no write can store. Such an edit is named
        // as not written, never offered or sent. Takes no part in the comparison of records.
        bool fDerivedValue = false;
        bool fTableStructureMatch = false;
        AssetVersions fAssetVersions;
        std::set<dtpKARNObjectRef> fPlacedObjects;
        std::set<dtpKARNObjectRef> fDatabaseObjects;
        std::set<dtpAttribID> fAttribChanges;
        std::set<dtpAttribID> fPlacedAttribs;
    };

    using ObjectMap = std::map<ObjectData, std::vector<UpdateData>>;

    dtpFrameUpdateData() = default;
    dtpFrameUpdateData(const dtpContextID& frameContext, const std::wstring& frameVersion);
    dtpFrameUpdateData(const dtpFrameUpdateData&) = default;
    dtpFrameUpdateData(dtpFrameUpdateData&&) noexcept = default;
    dtpFrameUpdateData& operator=(const dtpFrameUpdateData&) = default;
    dtpFrameUpdateData& operator=(dtpFrameUpdateData&&) noexcept = default;
    ~dtpFrameUpdateData() override = default;

    // Appends a copy of the record under the key; equal records are not merged.
    void add(const ObjectData& key, const UpdateData& record);

    // Records in the order they were added, per object.
    ObjectMap fObjectMap;
    dtpContextID fFrameContext;
    // The frame's master version object.
    std::wstring fFrameVersion;
};
