#pragma once

// Which value of a server object is meant: the server attribute id (or a pseudo attribute id
// of the Factory), narrowed by optional qualifiers. Absent means zero: every qualifier is
// empty or 0 when not used, and the element form leaves such parts out.

#include "generic/dtpDB_ID.h"
#include "generic/dtpKARNObjectRef.h"
#include "generic/dtpTransformation.h"
#include "generic/dtpUserTypeDetail.h"

#include <string>

class dtpXMLElement;

class dtpAttribID : public dtpDB_ID {
public:
    // The server reference type (or the children pseudo source) through which the objects that
    // carry the value are reached, and the server node filter applied to them.
    class SourceRefID : public dtpDB_ID {
    public:
        SourceRefID() = default;
        SourceRefID(const std::wstring& text, const std::wstring& filter) : dtpDB_ID(text), nodeFilter(filter) {}

        // Another source reference: refIDCompare. Any other class: -1 or 1 by the order of the
        // run-time types, with a trace.
        int compare(const dtpDB_ID& other) const override;
        // Id, then node filter.
        int refIDCompare(const SourceRefID& other) const;

        std::wstring nodeFilter;
    };

    // An attribute reference and the object it points to.
    class AttributeRefID : public dtpDB_ID {
    public:
        AttributeRefID() = default;
        explicit AttributeRefID(const std::wstring& text) : dtpDB_ID(text) {}

        // Another attribute reference: id, then target object. Any other class: -1 or 1 by
        // the order of the run-time types.
        int compare(const dtpDB_ID& other) const override;
        // The id and the target object.
        void clear() override;

        dtpKARNObjectRef targetObject;
    };

    // Pseudo attribute identifiers and derived identifiers.
    class Factory {
    public:
        Factory() = delete;

        // Page and template values written to the server when a document is saved.
        static dtpAttribID createPageNumberPrefix();
        static dtpAttribID createPageNumber();
        static dtpAttribID createPageSpacedata();
        static dtpAttribID createPageTemplateData();
        static dtpAttribID createSpreadCount();
        static dtpAttribID createPageHeight();
        static dtpAttribID createPageWidth();
        static dtpAttribID createTemplateMinWidth();
        static dtpAttribID createTemplateMaxWidth();
        static dtpAttribID createTemplateMinHeight();
        static dtpAttribID createTemplateMaxHeight();
        static dtpAttribID createPublicationTemplate();
        static dtpAttribID createTableText();

        // Values of the object itself.
        static dtpAttribID createObjectID();
        static dtpAttribID createObjectName();
        static dtpAttribID createVariantInfo();
        static dtpAttribID createKeyletter();
        static dtpAttribID createAttrValue();
        static dtpAttribID createExportData();

        // Group nodes of the attribute tree.
        static dtpAttribID createObjectGroup();
        static dtpAttribID createTableGroup();
        static dtpAttribID createTableTypeGroup();
        static dtpAttribID createReferenceTypesGroup();
        static dtpAttribID createAssetRefGroup();
        static dtpAttribID createProductRefGroup();
        static dtpAttribID createClassificationRefGroup();
        static dtpAttribID createEntityRefGroup();
        static dtpAttribID createPriceGroup();

        // The asset content; with the source reference when that is set.
        static dtpAttribID createAsset(const SourceRefID& source);
        // No attribute id: the object's children, filtered by the node filter.
        static dtpAttribID createChildrenSource(const std::wstring& nodeFilter);

        // The four parts of a price of the given type: value, minimum and maximum quantity, currency.
        static dtpAttribID createPriceValue(const dtpUserTypeDetail::ID& userType);
        static dtpAttribID createPriceMinQuantity(const dtpUserTypeDetail::ID& userType);
        static dtpAttribID createPriceMaxQuantity(const dtpUserTypeDetail::ID& userType);
        static dtpAttribID createPriceCurrency(const dtpUserTypeDetail::ID& userType);

        // Copy with price number 0.
        static dtpAttribID createNoNth(const dtpAttribID& attribID);
        // Copy without source-reference id; the node filter stays.
        static dtpAttribID createNoSource(const dtpAttribID& attribID);
        // Copy without attribute reference and target object.
        static dtpAttribID createNoReference(const dtpAttribID& attribID);
        // Attribute id, term property and, unless it is the template-section pseudo reference,
        // the attribute-reference id: the key by which update options compare values.
        static dtpAttribID createViewKey(const dtpAttribID& attribID);
        // Copy with price number 0 and any term property turned into the value (1).
        static dtpAttribID createStandardTermProperty(const dtpAttribID& attribID);
    };

    // The element key of the transformation.
    static const std::wstring TRANSFORMATION_KEY;

    dtpAttribID() = default;
    explicit dtpAttribID(const std::wstring& attribID, int priceNumber = 0,
                         const dtpTransformation::ID& transformation = dtpTransformation::ID());
    // Reads "A", "PN", "TN", "SR", "NF", "AR", "TP", "VM", "TO" and "TOT", whatever the
    // element's name; a missing key gives an empty or 0 part.
    explicit dtpAttribID(const dtpXMLElement& element);
    dtpAttribID(const dtpAttribID&) = default;
    dtpAttribID(dtpAttribID&&) noexcept = default;
    dtpAttribID& operator=(const dtpAttribID&) = default;
    dtpAttribID& operator=(dtpAttribID&&) noexcept = default;
    ~dtpAttribID() override = default;

    // Writes the element form onto the element: empty and 0 parts remove their keys; other
    // attributes of the element stay.
    void setXMLAttr(dtpXMLElement& element) const;

    void setPriceNumber(int number) { priceNumber = number; }
    void setTransformationID(const dtpTransformation::ID& transformationID) { transformation = transformationID; }
    void setSourceRef(const std::wstring& sourceRefID, const std::wstring& nodeFilter);
    // With an empty target object.
    void setAttributeRef(const std::wstring& attributeRefID);

    // Empties attribute id, transformation, source-reference id and attribute reference and sets
    // the term property to 0; price number, node filter and value mode stay.
    void clear() override;
    // The attribute id only.
    void clearValue();
    // Drops the children pseudo source (its id only; the node filter stays).
    void clearChildrenSource();

    // "(1)<id>, (2)<price number>, (3)<source ref>, (4)<attribute ref>, (5)<transformation>,
    // (6)<term property>, (7)<value mode>", for logs and the page space-use record.
    std::wstring toString() const;
    // Nothing but the attribute id (which may be empty).
    bool isSimpleAttribID() const;
    // An attribute-reference id or a target object is set.
    bool hasAttributeRef() const;

    // Another attribute identifier: attribIDCompare. Any other class: -1 or 1 by the order of
    // the run-time types.
    int compare(const dtpDB_ID& other) const override;
    // Attribute id, price number, transformation, source-reference id, node filter,
    // attribute-reference id, target object, term property, value mode; the first difference decides.
    int attribIDCompare(const dtpAttribID& other) const;

    // The attribute id as a source reference without node filter.
    SourceRefID getIDAsSourceRefID() const;

    // Which entry of a multi-entry price attribute; 0 for none.
    int priceNumber = 0;
    dtpTransformation::ID transformation;
    SourceRefID sourceRef;
    AttributeRefID attributeRef;
    // Which part of a price: 0 none, 1 value, 2 minimum quantity, 3 maximum quantity, 4 currency.
    int termProperty = 0;
    int valueMode = 0;

private:
    // The source reference of an object's children.
    static constexpr const wchar_t* CHILDREN_SOURCE_ID = L"varel.pseudoChildrenAttribID";
};

// The key order of ordered sets and maps of attribute identifiers and source references.
inline bool operator<(const dtpAttribID& a, const dtpAttribID& b) {
    return a.attribIDCompare(b) < 0;
}

inline bool operator<(const dtpAttribID::SourceRefID& a, const dtpAttribID::SourceRefID& b) {
    return a.refIDCompare(b) < 0;
}
