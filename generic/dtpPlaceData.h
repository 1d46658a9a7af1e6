#pragma once

// The place request: what is to be placed (an ordered list of items, each a server object,
// optionally with an attribute, and the kind of placement), where (destination, template,
// planned-page cell), how (mount options and gaps, tag options, repeat options, asset size),
// with which versions, and the working state the placement engine keeps on it while it runs
// (item cursor, item limit, layer check result, column balancing, page column model).
//
// Its one text form is the element "placedata" with an "objectplace" or "attribplace" child
// per item: recorded place actions, scripts' XML actions and the user interface exchange it.
//
// Copying copies everything. Assignment copies what describes the request and leaves the
// target's working state (item limit, balancing records, the column models, the price
// template and the start point) as it was;
// equality compares what describes the request, not how or where it is placed next (mount
// type, update flags, item limit, version detail, layer, variants, continuation notes and
// version list do not count).

#include "generic/dtpAttribID.h"
#include "generic/dtpContextID.h"
#include "generic/dtpKARNObjectRef.h"
#include "generic/dtpLocation.h"
#include "generic/dtpMountContinuationNotes.h"
#include "generic/dtpPagePlaceData.h"
#include "generic/dtpRepeatOptionsData.h"
#include "generic/dtpTransformation.h"
#include "generic/dtpVersionDetail.h"
#include "generic/dtpWorkspaceID.h"
#include "generic/dtpXMLElement.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class dtpDocumentHelper;

class dtpPlaceData {
public:
    // The kind of an item. Attribute values, assets, tables, attribute groups and attributes
    // as template are placed as properties of a frame; every other kind is mounted.
    enum TextType : int {
        OBJECT_TEXT = 0,              // written as "objectplace"
        ATTRIBUTE_TEXT = 1,           // a value tag
        ASSET_TEXT = 2,               // an image
        TABLE_TEXT = 3,               // a table tag
        TEXT_MARKER_TEXT = 5,         // a text marker of a flat-plan cell
        VALUE_TEXT = 6,               // a value tag
        ATTRIBUTE_GROUP_TEXT = 7,     // an attribute-group tag
        ATTRIBUTE_AS_TEMPLATE_TEXT = 8,  // a value tag whose text is template content
    };

    // The tag a text range gets when the item's kind does not decide it.
    enum TagType : int {
        REPEAT_TAG = 0,
        CONDITION_TAG = 1,
        NO_TAG = 2,
    };

    // How the mount source is opened.
    enum MountType : std::int32_t {
        NO_TEMPLATE = 0,
        TEMPLATE_FILE = 1,       // a file in the template folder of the application settings
        SERVER_DOCUMENT = 2,     // a server document by asset identifier
        SERVER_LAYOUT = 3,       // a server document opened as a layout (layout pickup)
    };

    // The cached result of the template handlers' layer and version check.
    enum LayerMissmatchState : int {
        LAYERS_NOT_TESTED = 0,
        LAYERS_MISMATCH = 1,  // nothing further is placed
        LAYERS_MATCH = 2,
    };

    // One item to place.
    struct VectorData {
        VectorData() = default;
        VectorData(const dtpKARNObjectRef& object, const dtpAttribID& attribute, const dtpAttribID& reference,
                   TextType type)
            : objectRef(object), attribID(attribute), referenceID(reference), textType(type) {}

        dtpKARNObjectRef objectRef;
        // The attribute, asset attribute or table attribute; empty for objects.
        dtpAttribID attribID;
        // The attribute reference a value tag goes through; set only by the user interface.
        dtpAttribID referenceID;
        TextType textType = OBJECT_TEXT;
    };

    // One plan variant: placed on its layer, with its version and context.
    struct VariantData {
        std::wstring layer;
        std::wstring versionID;
        dtpContextID context;
    };

    // One position placed while columns are balanced (generic/PlacePositionData.h).
    struct PlacePositionData;

    // What the pagination balances columns with. The settings come from the server's mount
    // settings; assignment copies them, init() resets them and equality compares them. The
    // rest is working state that only copying takes along.
    class ColumnBalancingData {
    public:
        // One balance page: its column model as the pagination last set it, and a record per
        // position placed on it, in the order of placement.
        struct PagePlaceData {
            dtpPagePlaceData page;
            std::vector<PlacePositionData> positions;
        };

        // The settings, in this order.
        bool operator==(const ColumnBalancingData& other) const;
        void resetSettings();
        void copySettings(const ColumnBalancingData& other);

        // Settings.
        int previousColumnHandlingModel = 0;
        // 3: the columns are balanced.
        int columnHandlingModel = 0;
        double balanceGapMillimetres = 0;
        double balanceGapPoints = 0;
        double balanceStartY = 0;
        dtpKARNObjectRef firstMountObject;
        std::wstring firstSectionObjectID;
        bool balancingOn = false;
        bool outOfSpace = false;

        // Working state.
        double balanceStartX = 0;
        std::wstring firstMountSource;
        double balancePageBottom = 0;
        int currentBalancePage = 0;
        long firstBalancePage = 0;
        int balanceStartPage = 0;
        // Index 0 for the first balance page.
        std::vector<PagePlaceData> balancePages;
    };

    // Empty, then the initial values.
    dtpPlaceData();
    // Reads a "placedata" element; any other element gives the initial request.
    explicit dtpPlaceData(const dtpXMLElement& element);
    // Reads the text of a "placedata" element; text that is not one gives the initial request.
    explicit dtpPlaceData(const std::wstring& text);
    // Out of line: the balancing records are complete only there.
    dtpPlaceData(const dtpPlaceData& other);
    dtpPlaceData& operator=(const dtpPlaceData& other);
    ~dtpPlaceData();

    bool operator==(const dtpPlaceData& other) const;
    bool operator!=(const dtpPlaceData& other) const { return !(*this == other); }

    // The "placedata" element. Of the version object IDs only the last is written; the
    // reference IDs of the items and the parts of an attribute beyond its id, price number,
    // transformation, source, term property and value mode are not.
    dtpXMLElement toXMLElement() const;

    // The initial values: flags off, gaps, limits, cursors and the mount type 0, tag type
    // NO_TAG, asset size option 4, continuation notes off on spread 1, balancing settings
    // reset and a new page column model. Texts, lists, identifiers, references, destination,
    // cell and repeat options stay.
    void init();
    // A new request for the context: no items, no version object IDs, cursor, layer check
    // and item limit 0.
    void init(const dtpContextID& contextID);
    // A new request for the version: no items, cursor and layer check 0, the version detail
    // and its identifier as the only version object ID (none when it is empty). The item
    // limit stays.
    void init(const dtpVersionDetail& version);

    // Items. The per-item operations work on the item at the cursor; past the last item the
    // getters give empty values and the setters do nothing.
    void appendItem(const dtpKARNObjectRef& object);
    void appendItem(const dtpKARNObjectRef& object, const dtpAttribID& attribute, TextType type);
    void appendItem(const dtpKARNObjectRef& object, const dtpAttribID& attribute, TextType type,
                    const dtpAttribID& reference);
    // No items; cursor 0.
    void clearItemList();
    const dtpKARNObjectRef& getObjectRef() const;
    TextType getTextType() const;
    const dtpAttribID& getAttribID() const;
    const dtpAttribID& getAssetID() const { return getAttribID(); }
    const dtpAttribID& getTableID() const { return getAttribID(); }
    const dtpAttribID& getReferenceID() const;
    // An attribute value becomes an attribute as template; other kinds stay.
    void attribIsTemplate();
    void setPriceNumber(int priceNumber);
    void setTransformationID(const dtpTransformation::ID& transformationID);
    // "varel.pseudoTemplateSectionReference" becomes the attribute's attribute reference; any
    // other text its source reference, without node filter.
    void setReferenceSource(const std::wstring& source);

    // Versions and variants.
    void setVersionDetail(const dtpVersionDetail& version) { versionDetail = version; }
    void clearVersionDetail() { versionDetail = dtpVersionDetail(); }
    // Resets the layer check; an empty identifier is not added, a repeated one is.
    void addVersionObjectID(const std::wstring& versionObjectID);
    void addVariant(const std::wstring& variantLayer, const std::wstring& versionID, const dtpContextID& variantContext);
    // The first variant, the cursor moved to it; an empty variant, cursor unchanged, when
    // there is none.
    const VariantData& getFirstVariant();
    // The variant after the cursor, the cursor moved on; an empty variant past the last.
    const VariantData& getNextVariant();

    // Placement settings.
    void setDestLocation(const dtpLocation& location) { destLocation = location; }
    void setMountOptions(bool snap, bool galley, bool freeSpace, double gap);
    // Moves the destination down by the gap, but not below the page's bottom (it then
    // stops 0.001 above it); the distance actually moved.
    double increaseDestLocationByGap(const dtpPagePlaceData& page, double gap);
    // Moves the destination up by the gap, but not above the page's top.
    void decreaseDestLocationByGap(const dtpPagePlaceData& page, double gap);
    // The section's object id (its type is not kept) and the placement's index in it.
    void setSectionInfo(const dtpKARNObjectRef& section, unsigned long index);
    // The document that receives continuation notes (not owned; null: no notes), with the
    // spread and position of the notes.
    void useContinuationNotes(dtpDocumentHelper* document, int spreadNo, dtpMount::ContinuationNotesPosition position);

    // Column balancing: the records of the balance pages (generic/ColumnBalancingPages.cpp).
    // The operations on the current balance page log an error and change nothing, or give
    // an empty value, while it names no record.
    //
    // Starts balancing at the document page: one balance page without positions (the
    // current page is left as it is when there was none, else it becomes 0).
    void initialiseColumnBalancing(long pageIndex);
    // Makes the balance page current; one past the end (or further) appends one record. A
    // negative page is logged and appends nothing.
    void setCurrentBalancePage(int balancePage);
    const dtpPagePlaceData& getCurrentPageDetails() const;
    void setCurrentPageDetails(const dtpPagePlaceData& page);
    void clearLastPlacedPositionData();
    void addLastPlacedPositionData(const PlacePositionData& position);
    // Appends to the balance page of the document page, adding empty balance pages up to
    // it; nothing for a page before the first balance page.
    void addPlacePositionData(long pageIndex, const PlacePositionData& position);
    unsigned int getLastPlacedPositionDataSize() const;
    // An index past the last position is reported to the user and gives an empty record.
    const PlacePositionData& getLastPlacedPositionDataIndexVal(unsigned int index) const;
    // The later positions move up by one; an index past the last is reported.
    void deleteLastPlacedPositionDataIndexVal(unsigned int index);
    // Records the position's mount object, mount source and section, and the column's
    // top-left corner, as where balancing began.
    void setBalanceFirstValues(const PlacePositionData& position, const dtpColumnData& column);
    // One trace line per position (category "columnBalancing").
    void traceBalancePositionData() const;

    // Tag options.
    int getDeleteBefore() const { return deleteBefore; }
    void setDeleteBefore(int count) { deleteBefore = count; }
    int getDeleteAfter() const { return deleteAfter; }
    void setDeleteAfter(int count) { deleteAfter = count; }
    const std::wstring& getAttrDefaultText() const { return defaultText; }
    void setAttrDefaultText(const std::wstring& text) { defaultText = text; }
    const std::wstring& getRepeatSeparator() const { return repeatSeparator; }
    void setRepeatSeparator(const std::wstring& separator) { repeatSeparator = separator; }
    bool getRequireAll() const { return requireAll; }
    void setRequireAll(bool all) { requireAll = all; }

    // Mount options.
    bool snapToColumn = false;
    bool placeInGalley = false;
    bool useFreeSpace = false;
    // The mount source is used even where the settings name a server presentation template.
    bool overrideDefaultTemplate = false;
    // Points added below each mounted object before the next one.
    double multiPlaceGap = 0;
    double preMountGapAdjust = 0;
    // Placed text is marked for a forced update, or else (when set) for no value update.
    bool forceUpdate = false;
    bool dontUpdateValue = false;
    // The destination is used as it is, without looking for a free column.
    bool fixedPosition = false;
    LayerMissmatchState layerMissmatchState = LAYERS_NOT_TESTED;
    // The most items one object placement places; 0: all that remain.
    int itemLimit = 0;
    bool placeExportConfiguration = false;

    // Versions.
    dtpContextID context;
    dtpVersionDetail versionDetail;
    std::vector<std::wstring> versionObjectIDs;
    std::wstring layer;
    dtpWorkspaceID workspace;
    std::vector<VariantData> variants;
    std::size_t variantCursor = 0;

    // Where and with what.
    dtpLocation destLocation;
    std::wstring mountSource;
    MountType mountType = NO_TEMPLATE;
    dtpDocumentHelper* continuationNotesDocument = nullptr;
    int continuationNotesSpreadNo = 1;
    int continuationNotesPosition = 0;
    dtpKARNObjectRef plannedPage;
    // The plan cell, millimetres.
    double cellLeft = 0;
    double cellTop = 0;
    double cellRight = 0;
    double cellBottom = 0;
    std::wstring cellID;

    TagType tagType = NO_TAG;
    dtpRepeatOptionsData repeatOptions;
    // A dtpKARNPageItemDataHolder::AssetSizeOption.
    int assetSizeOption = 4;
    double assetSizeValue = 0;
    std::wstring sectionObjectID;
    unsigned long sectionIndex = 0;
    // The object whose mount started the current pagination.
    dtpKARNObjectRef autopageMountObject;
    ColumnBalancingData columnBalancing;
    std::size_t itemCursor = 0;
    std::vector<VectorData> items;
    std::vector<dtpVersionDetail> versionList;
    dtpPagePlaceData pagePlaceData;

    // Working state of the placement handlers.
    // The object whose price template the plan cell mounts with; never written as text.
    dtpKARNObjectRef priceTemplateRef;
    // Placement starts at the destination moved by the offsets (points), not at a column.
    bool startAtPoint = false;
    double startOffsetX = 0;
    double startOffsetY = 0;
    // The columns of the template the object is mounted from.
    dtpPagePlaceData fTemplateColumnModel;
    // The columns of the page a column walk last moved on to.
    dtpPagePlaceData fInitialPageColumnModel;

private:
    // The tag options of the tags made from the request.
    std::wstring defaultText;
    int deleteBefore = 0;
    int deleteAfter = 0;
    std::wstring repeatSeparator;
    bool requireAll = false;

    // The item at the cursor; null past the last one.
    VectorData* currentItem();
    const VectorData* currentItem() const;

    // The record of the current balance page; null, with the error logged under the
    // operation's name, while the current page names none.
    ColumnBalancingData::PagePlaceData* currentBalancePageRecord(int line, const char* function, const char* operation);
    const ColumnBalancingData::PagePlaceData* currentBalancePageRecord(int line, const char* function,
                                                                       const char* operation) const;
};
