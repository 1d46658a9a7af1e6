#pragma once

// The fixed server texts that both plug-ins share: the object type ids of documents and
// templates and the pseudo attribute ids. Ids the system reserves for itself begin with "varel.".

#include <string>

struct dtpKARNStringSupport {
    dtpKARNStringSupport() = delete;

    // Host documents as some servers list them; accepted where DOCUMENT_STR is expected.
    static const std::wstring INDESIGN_DOCUMENT;
    // Documents of another layout program.
    static const std::wstring QUARK_DOCUMENT;
    static const std::wstring DOCUMENT_STR;
    static const std::wstring PRICE_TEMPLATE_STR;
    static const std::wstring PRODUCT_TEMPLATE_STR;
    static const std::wstring PAGE_TEMPLATE_STR;
    // Publication templates.
    static const std::wstring MASTER_DOCUMENT_STR;

    // Pseudo attributes: values of an object that are not server attributes.
    static constexpr const wchar_t* OBJ_ID_PSEUDO_ATTR = L"varel.pseudoObjectID";
    static constexpr const wchar_t* OBJ_NAME_PSEUDO_ATTR = L"varel.pseudoObjectName";
    static constexpr const wchar_t* KEYLETTER_PSEUDO_ATTR = L"varel.pseudoKeyletter";
    static constexpr const wchar_t* ATTRVALUE_PSEUDO_ATTR = L"varel.pseudoAttrValue";
    static constexpr const wchar_t* TEMPLATE_SECTION_PSEUDO_ATT_REF = L"varel.pseudoTemplateSectionReference";
    static constexpr const wchar_t* VARIANTINFO_PSEUDO_ATTR = L"varel.pseudoVariantInfo";
    static constexpr const wchar_t* EXPORT_PSEUDO_ATTR = L"varel.pseudoExportData";

    // Group nodes of the attribute tree of the user interface.
    static constexpr const wchar_t* GROUP_PSEUDO_ATTR = L"varel.pseudoAttrGrp";
    static constexpr const wchar_t* TABLE_PSEUDO_ATTR = L"varel.pseudoTableGrp";
    static constexpr const wchar_t* TABLETYPE_PSEUDO_ATTR = L"varel.tableTypeGrp";
    static constexpr const wchar_t* ASSETREF_PSEUDO_ATTR = L"varel.assetRefGrp";
    static constexpr const wchar_t* PRODUCTREF_PSEUDO_ATTR = L"varel.productRefGrp";
    static constexpr const wchar_t* CLASSIFICATIONREF_PSEUDO_ATTR = L"varel.classificationRefGrp";
    static constexpr const wchar_t* ENTITYREF_PSEUDO_ATTR = L"varel.entityRefGrp";
    static constexpr const wchar_t* REFERENCETYPES_PSEUDO_ATTR = L"varel.pseudoRefTypesGrp";
    static constexpr const wchar_t* PRICE_GROUP_PSEUDO_ATTR = L"varel.pseudoPriceAttrGrp";
    // Planned pages in the publication tree.
    static constexpr const wchar_t* PLANNED_PAGE_USERTYPE = L"Planned Page";

    // The text of a localisation key from the host's string tables; the key itself when the
    // tables have none. Defined by the plug-in's host half.
    static std::wstring getLocalisedString(const char* key);
};
