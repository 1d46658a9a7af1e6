/*
 * Picks the icon file name for a match, with the most specific evidence first. The object type at
 * the end of the path can decide alone; otherwise the user type is looked up in a fixed table and
 * then among the template and document types of dtpKARNStringSupport.
 */
#include "generic/dbInterface/dtpTypeAheadSearchResult.h"

#include "generic/dtpKARNStringSupport.h"

std::wstring dtpTypeAheadSearchResult::getIconName() const {
    // A match may come without a path, and back() needs at least one element. Other object types
    // fall through to the user type.
    if (!path.empty()) {
        const std::wstring& objectType = path.back().objectTypeID;
        if (objectType == L"Version") return L"Version.gif";
        if (objectType == L"Actual Page") return L"FlatPlannerPage.gif";
    }
    struct Icon {
        const wchar_t* userType;
        const wchar_t* icon;
    };
    static constexpr Icon kIcons[] = {
        {L"varel.normalattribute", L"Attribute.gif"},
        {L"varel.grouping attribute", L"AttributeGroup.gif"},
        {L"table type", L"TableTypes.gif"},
        {L"referencetype.product", L"ProductReference.gif"},
        {L"referencetype.classification", L"ClassificationReference.gif"},
        {L"referencetype.asset", L"AssetReference.gif"},
        {L"referencetype.entity", L"EntityReference.gif"},
        {L"Term-list user-type root", L"TermsList.gif"},
    };
    // The comparison is exact, including case and blanks, so "Table Type" would miss the "table
    // type" entry and come back unchanged.
    for (const Icon& icon : kIcons)
        if (userType == icon.userType) return icon.icon;
    if (userType == dtpKARNStringSupport::INDESIGN_DOCUMENT || userType == dtpKARNStringSupport::QUARK_DOCUMENT)
        return L"PublicationDocument.gif";
    if (userType == dtpKARNStringSupport::PRODUCT_TEMPLATE_STR || userType == dtpKARNStringSupport::PRICE_TEMPLATE_STR)
        return L"ProductTemplate.png";
    if (userType == dtpKARNStringSupport::PAGE_TEMPLATE_STR) return L"PageTemplate.gif";
    if (userType == dtpKARNStringSupport::MASTER_DOCUMENT_STR) return L"PublicationTemplate.png";
    return userType;
}
