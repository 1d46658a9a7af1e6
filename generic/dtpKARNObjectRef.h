#pragma once

// A reference to one object on the server: the object's id and the id of its type. A reference
// counts as set only when both are set. References order by object id, then type id, in the
// text order of dtpTextOrder; that order keys every set and map of references.

#include <string>

class dtpAttribID;
class dtpXMLElement;

class dtpKARNObjectRef {
public:
    // The category of a reference's object type, for the type-ahead search.
    enum Category : int {
        NoCategory = 0,
        ProductCategory = 1,                // "Product"
        AssetCategory = 2,                  // "Asset"
        ClassificationCategory = 3,         // "Classification"
        EntityCategory = 4,                 // "entity"
        PublicationGroupCategory = 5,       // "PublicationGroup"
        PublicationCategory = 6,            // "Publication"
        PublicationSectionCategory = 7,     // "PublicationSection"
        PlannedPageCategory = 8,            // "Planned Page"
    };

    // References with the server's fixed object type ids.
    class Factory {
    public:
        Factory() = delete;

        enum AssetType : int {
            Asset = 0,        // "Asset"
            DTPDocument = 1,  // "DTPDocument": a document or template file kept as an asset
            PlannedPage = 2,  // "Planned Page"
        };

        // Type only (empty object id, so empty()): what kind of server object something is.
        static dtpKARNObjectRef createDocumentType();
        static dtpKARNObjectRef createTemplateType();
        static dtpKARNObjectRef createPageTemplateDocType();
        static dtpKARNObjectRef createPriceTemplateType();
        static dtpKARNObjectRef createPublicationTemplateType();

        static dtpKARNObjectRef createPublication(const std::wstring& id);
        static dtpKARNObjectRef createPublicationGroup(const std::wstring& id);
        static dtpKARNObjectRef createPublicationGroup();
        static dtpKARNObjectRef createPublicationSection(const std::wstring& id);
        static dtpKARNObjectRef createVersionObjectRef(const std::wstring& id);
        // Reports an unknown asset type and gives an empty reference.
        static dtpKARNObjectRef createAssetObjectRef(const std::wstring& id, AssetType type);
        static dtpKARNObjectRef createCellTextObjectRef(const std::wstring& id);
        static dtpKARNObjectRef createPlanNoteObjectRef(const std::wstring& id);
        static dtpKARNObjectRef createCellOfferObjectRef(const std::wstring& id);
        static dtpKARNObjectRef createFurnitureObjectRef();
        static dtpKARNObjectRef createPlannedPageObjectRef(const std::wstring& id);
        // The attribute itself as a server object: only the attribute id is used.
        static dtpKARNObjectRef createAttributeObjectRef(const dtpAttribID& attribID);
        static dtpKARNObjectRef createDefaultPublicationTemplate();
    };

    dtpKARNObjectRef() = default;
    dtpKARNObjectRef(const std::wstring& id, const std::wstring& typeID) : objectID(id), objectTypeID(typeID) {}
    // An element named exactly "objectref": "O" and "OT". Any other element gives an empty reference.
    explicit dtpKARNObjectRef(const dtpXMLElement& element);

    bool operator==(const dtpKARNObjectRef& other) const {
        return objectID == other.objectID && objectTypeID == other.objectTypeID;
    }
    bool operator!=(const dtpKARNObjectRef& other) const { return !(*this == other); }
    bool operator<(const dtpKARNObjectRef& other) const { return compare(other) < 0; }

    // Negative, 0 or positive: object ids, then type ids.
    int compare(const dtpKARNObjectRef& other) const;
    // True when either part is empty.
    bool empty() const { return objectID.empty() || objectTypeID.empty(); }
    // "<object id>, <type id>", for messages only.
    std::wstring toString() const;

    static Category getCategory(const dtpKARNObjectRef& ref);

    std::wstring objectID;
    std::wstring objectTypeID;
};
