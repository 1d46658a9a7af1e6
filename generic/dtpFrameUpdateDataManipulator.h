#pragma once

template <class T>
class dtpProcessSingleton;

// Collects the frame update data of one frame while its tags and page items walk their
// content, and afterwards filters the data of a document down to what differs from the
// server. The adds refuse incomplete keys silently; the filter reads the server through the
// retrieval caches, so it belongs after the prefetch of the comparison.

#include "generic/dtpAssetDetail.h"
#include "generic/dtpAttribID.h"
#include "generic/dtpBaseClass.h"
#include "generic/dtpContextID.h"
#include "generic/dtpFrameUpdateData.h"
#include "generic/dtpKARNObjectRef.h"
#include "generic/dtpPageItemIDData.h"
#include "generic/dtpUpdateRecordSet.h"
#include "generic/dtpWorkspaceID.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>

class dtpDocument;
class dtpKARNPageItemDataHolder;

class dtpFrameUpdateDataManipulator : public dtpBaseClass {
public:
    using FrameMap = std::map<dtpPageItemIDData, dtpFrameUpdateData>;

    // The frame's context is the default context of the adds; its master version object is
    // the version of every key they make (but those of assets, which carry their own).
    dtpFrameUpdateDataManipulator(const dtpContextID& frameContext, const std::wstring& frameVersion);
    ~dtpFrameUpdateDataManipulator() override = default;

    // The instance that answers the document's check action; it never collects.
    static dtpFrameUpdateDataManipulator* it();

    // Appends the other collector's records, key by key, behind this one's; this collector's
    // context and version stay.
    dtpFrameUpdateDataManipulator& operator+=(const dtpFrameUpdateDataManipulator& other);

    // The assets of an asset frame; keyed by the frame's own object, else the first asset's,
    // else (with no assets) the referenced object.
    void add(const dtpKARNPageItemDataHolder& item, const std::set<dtpAssetDetail>& assets);
    // An attribute value; an equal record already under the key is not added again. An empty
    // database value leaves the record's own empty; the placed value is what the tag last placed;
    // a derived value is one the server derives, which a write-back names and never writes.
    void add(const dtpContextID& context, const dtpWorkspaceID& workspace, const dtpKARNObjectRef& object,
             const dtpAttribID& attribID, std::int64_t start, std::int64_t end, const std::wstring& dataValue,
             const std::wstring& textSep, const std::wstring& failText, const std::wstring& dbValue,
             const std::wstring& placedValue = std::wstring(), bool derivedValue = false);
    // A table with its placed text.
    void add(const dtpContextID& context, const dtpWorkspaceID& workspace, const dtpKARNObjectRef& object,
             const dtpAttribID& attribID, std::int64_t start, std::int64_t end, const std::wstring& text);
    // A template section (templateSection set) or a repeat area, keyed with its source.
    void add(const dtpContextID& context, const dtpWorkspaceID& workspace, const dtpKARNObjectRef& object,
             const std::set<dtpKARNObjectRef>& placedObjects, const dtpAttribID::SourceRefID& sourceRef,
             bool templateSection, std::int64_t start, std::int64_t end);
    // A condition; recorded whatever its key holds.
    void add(const dtpContextID& context, const dtpWorkspaceID& workspace, const dtpKARNObjectRef& object,
             std::int64_t start, std::int64_t end);
    // An attribute group with the attributes placed in it.
    void add(const dtpContextID& context, const dtpWorkspaceID& workspace, const dtpKARNObjectRef& object,
             const std::set<dtpAttribID>& placedAttribs, const dtpAttribID& attribID, std::int64_t start,
             std::int64_t end);

    // Removes every record whose placed content still equals the server's, and every key left
    // without records; fills the server side of those that stay.
    static void removeNoChangeItems(dtpFrameUpdateData& frame, const dtpPageItemIDData& item, bool writeback);
    // The same for every frame; a frame left without records is removed.
    static void removeNoChangeItems(FrameMap& frames, bool writeback);

    const dtpFrameUpdateData& getFrameUpdateData() const { return fData; }
    // The records gathered, handed over by a collector that is done with them.
    dtpFrameUpdateData takeFrameUpdateData() { return std::move(fData); }

    // The document's "checkDBUpdate" action: what differs from the server, as XML text. The
    // output operations each answer complete lines of one record.
    static std::wstring getElementName();
    std::wstring perform(dtpDocument& document, const std::wstring& action);
    // The reply for frames already compared.
    std::wstring outputReport(const FrameMap& frames, bool writeback, bool fullTable) const;
    std::wstring outputAttribute(const dtpFrameUpdateData::UpdateData& data) const;
    std::wstring outputAsset(const dtpFrameUpdateData::UpdateData& data) const;
    std::wstring outputCondRef(const dtpFrameUpdateData::UpdateData& data) const;
    std::wstring outputAttributeGroup(const dtpFrameUpdateData::UpdateData& data) const;
    std::wstring outputTable(const dtpFrameUpdateData::UpdateData& data, bool fullTable) const;
    std::wstring outputRepeatTemplateSection(const std::wstring& elementName,
                                             const dtpFrameUpdateData::UpdateData& data) const;
    std::wstring outputObjectRef(const std::wstring& elementName, const std::set<dtpKARNObjectRef>& objects) const;

    dtpFrameUpdateData fData;

private:
    friend class dtpProcessSingleton<dtpFrameUpdateDataManipulator>;
    dtpFrameUpdateDataManipulator();

    // The key of the non-asset adds.
    dtpFrameUpdateData::ObjectData keyFor(const dtpContextID& context, const dtpWorkspaceID& workspace,
                                          const dtpKARNObjectRef& object) const;
    bool lacksContext(const dtpContextID& context) const { return context.empty() && fData.fFrameContext.empty(); }

    // The attribute-value records of each key, to find one equal to a new record at once.
    std::map<dtpFrameUpdateData::ObjectData, dtpUpdateRecordSet> fKnownRecords;
};
