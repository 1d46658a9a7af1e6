#pragma once

// The server binding of one page item (a frame, a group or an inline item): which server
// object and attribute it shows, in which context and workspace, which layer versions it
// belongs to, its template settings (frame type, splitting, keep-with-next, fitting, asset
// sizing, alignment), its lock state and, for a table cell's frame, the references of that
// cell. A plain value type; the host keeps one per page item as the text of toString(), an
// element KARNPAGEDATA with VERS and CELLREF children, and stores a changed copy only when
// it differs from the stored one.
//
// Reading follows "absent means zero": a text without "ASO" and "AS" reads as asset size
// option 0 and asset scale 0, not as the defaults 4 and 100.

#include "generic/dtpAttribID.h"
#include "generic/dtpContextID.h"
#include "generic/dtpKARNObjectRef.h"
#include "generic/dtpReference.h"
#include "generic/dtpTable.h"
#include "generic/dtpWorkspaceID.h"

#include <cstdint>
#include <set>
#include <string>
#include <vector>

class dtpKARNPageItemDataHolder {
public:
    // The frame's role in a template; any other number is kept as it is.
    enum FrameType : std::int32_t {
        NO_FRAME_TYPE = 0,
        FURNITURE = 1,
        GALLEY_TEXT_FRAME = 2,
        KEY_LETTER = 3,
        IMAGE_LOCATION = 4,
        MODULE_LOCATION = 5,
        TEXT_LOCATION = 6,
        OBJECT_LOCATION = 7,
        PRODUCT_CONTINUATION_BEFORE_SPLIT = 8,
        PRODUCT_CONTINUATION_AFTER_SPLIT = 9,
        CONTINUATION_BEFORE_SPLIT = 10,
        CONTINUATION_AFTER_SPLIT = 11,
        PRICE_LOCATION = 12,
        SHOW_DETAIL = 13,
        HIDE_DETAIL = 14,
        DETAIL_VIEW = 15,
        URL_BUTTON = 16,
    };

    // How a placed asset is sized, 0 to 9. Options 5 and 9 place it at the fixed asset
    // scale, every other option limits it by the asset maximum scale; 0, 1, 5 and 8 also fit
    // the frame to the asset.
    enum AssetSizeOption : std::int32_t {};

    // The bounds of both asset scales, percent.
    static constexpr double MIN_SCALE = 5.0;
    static constexpr double MAX_SCALE = 500.0;

    dtpKARNPageItemDataHolder() = default;
    // The defaults, then whatever the text holds.
    explicit dtpKARNPageItemDataHolder(const std::wstring& text);
    dtpKARNPageItemDataHolder(const dtpKARNPageItemDataHolder&) = default;
    dtpKARNPageItemDataHolder& operator=(const dtpKARNPageItemDataHolder&) = default;

    // All fields: identifiers by their texts, the attribute by every part, numbers by value
    // (a NaN equals nothing), version sets and cell references element by element.
    bool operator==(const dtpKARNPageItemDataHolder& other) const;
    bool operator!=(const dtpKARNPageItemDataHolder& other) const { return !(*this == other); }

    // One line: the element, self-closing when there are neither versions nor cell
    // references, otherwise open tag, VERS and CELLREF children and close tag. A cell
    // reference keeps its kind, object and attribute, not its positions or assets; the
    // attribute's term property and value mode are not kept (an assertion says so).
    std::wstring toString() const;
    // Replaces every field; a text that is not an element gives an empty record.
    void fromString(const std::wstring& text);

    // Each true when the identifier changed.
    bool setTemplateContextID(const dtpContextID& contextID);
    bool setMasterVersionContextID(const dtpContextID& contextID);
    bool setWorkspaceID(const dtpWorkspaceID& workspaceID);
    bool setOverrideWorkspaceID(const dtpWorkspaceID& workspaceID);

    // The template context, or when it is empty the master version context.
    const dtpContextID& getContextID() const;
    // The override workspace, or the workspace, or when both are empty the main workspace
    // of the server connection.
    dtpWorkspaceID getWorkspaceID() const;

    // Stores the four values; when the version is not yet one of the frame's versions it
    // becomes the only one. True when anything changed.
    bool setVersionInformation(const std::wstring& masterVersionObjectID, const dtpContextID& masterVersionContext,
                               const dtpWorkspaceID& workspaceID, const dtpContextID& templateContextID);
    // The version information of another record, its workspace as that record resolves it.
    void setVersionInformation(const dtpKARNPageItemDataHolder& other);
    // Empties the master version and the versions; true when either was set.
    bool eraseVersionInformation();
    // The cell references become copies of the server table cell's references.
    void setCellOrigins(const dtpTable::Row::Cell& cell);
    // The master version, or the only version when there is exactly one, or "".
    std::wstring getMasterVersionObjectID() const;

    int getCanSplit() const { return canSplit; }
    // 0, 1 and 2 are kept; any other value becomes 0.
    void setCanSplit(int value);

    AssetSizeOption getAssetSizeOption() const { return assetSizeOption; }
    // Stores the option and, when a value is given, the scale that goes with the option: a
    // value outside MIN_SCALE to MAX_SCALE (or a NaN) gives 100 for the fixed scale and 0,
    // no limit, for the maximum scale.
    void setAssetSizeOption(AssetSizeOption option, const double* value);
    // The fixed scale (100 when it is below MIN_SCALE) for options 5 and 9, otherwise the
    // maximum scale.
    double getAssetScale() const;

    virtual void setLockState(bool lock) { locked = lock; }
    virtual bool isLocked() const { return locked; }

    // The master version object IDs of the layer versions the frame belongs to.
    std::set<std::wstring> versionSet;
    dtpKARNObjectRef object;
    dtpAttribID attribID;
    dtpKARNObjectRef referenceObject;
    std::wstring referenceVersion;
    dtpKARNObjectRef parentObject;
    bool keepWithNext = false;
    bool deleteWhenNoContent = false;
    bool fitHeightToContent = false;
    bool tileAcross = false;
    double maxDistance = 0;
    double gap = 0;
    // The template section the frame belongs to; 0 for none.
    std::int64_t sectionID = 0;
    std::int32_t groupAlignment = 0;
    FrameType frameType = NO_FRAME_TYPE;
    std::int32_t frameOrder = 0;
    std::int32_t statusRecord = 0;
    std::wstring noteID;
    std::wstring frameID;
    std::int32_t imageAlignment = 0;
    bool alignMountBottom = false;
    bool rightToLeft = false;
    dtpContextID templateContext;
    dtpContextID masterVersionContext;
    dtpWorkspaceID workspace;
    dtpWorkspaceID overrideWorkspace;
    // The references of the table cell the frame was made for.
    std::vector<dtpReference> cellReferences;
    std::wstring masterVersionObjectID;

private:
    bool locked = false;
    std::int32_t canSplit = 0;
    AssetSizeOption assetSizeOption = AssetSizeOption{4};
    double assetScale = 100;
    double assetMaxScale = 0;
};
