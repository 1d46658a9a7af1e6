#include "indesign/logicCode/inKARNLogicStrings.h"

#include "host/session/StringTables.h"
#include "indesign/logicCode/inKARNLogicIDs.h"

namespace {

struct ErrorText {
    ErrorCode code;
    const char* key;
    const char* text;
};

// The error codes that script methods return, by their localisation keys.
constexpr ErrorText kErrorTexts[] = {
    {0xa7a00, "0xa7a00kKARNErrorFailedKey", "The KARN operation failed"},
    {0xa7a01, "0xa7a00kKARNErrorParameterKey", "A required parameter is missing or of the wrong kind"},
    {0xa7a02, "0xa7a00kKARNErrorUnavailableKey", "The KARN operation is not available"},
    {0xa7a03, "0xa7a00kKARNErrorNothingDoneKey", "Nothing was done"},
};

struct Text {
    const char* key;
    const char* text;
};

// What an update reports: the lines of its report, each followed directly by its count, and the
// paragraph style it had to make, followed by the style's name.
constexpr Text kReportTexts[] = {
    {"0xa7a00kKARNUpdatedItemsKey", "The update is done."},
    {"0xa7a00kKARNUpdatedTextKey", "Text values updated: "},
    {"0xa7a00kKARNUpdatedAssetsKey", "Images and files updated: "},
    {"0xa7a00kKARNUpdatedTablesKey", "Tables updated: "},
    {"0xa7a00kKARNUpdatedTemplateSectionsKey", "Template sections updated: "},
    {"0xa7a00kKARNUpdatedRepeatAreasKey", "Repeat areas updated: "},
    {"0xa7a00kKARNUpdatedAttributeGroupsKey", "Attribute groups updated: "},
    {"0xa7a00kKARNOversetFramesKey", "Frames whose text does not fit: "},
    {"0xa7a00kKARNMissingAssetFilesKey", "Image files not found: "},
    {"0xa7a00kKARNStyleNotFoundKey", "Paragraph style not found; a new one was made:"},
};

// The branches and pseudo-attributes of the user interface's attribute tree.
constexpr Text kAttributeTreeTexts[] = {
    {"0xa7a00kinKARNObjectAttrGroupKey", "Object"},
    {"0xa7a00kinKARNObjIDPseudoAttrKey", "Object ID"},
    {"0xa7a00kinKARNObjNamePseudoAttrKey", "Object name"},
    {"0xa7a00kKARNKeyletterPseudoAttrKey", "Key letter"},
    {"0xa7a00kKARNAssetContentAttrKey", "Asset content"},
    {"0xa7a00kKARNAttrValueAttrKey", "Attribute value"},
    {"0xa7a00kKARNVariantInfoPseudoAttrKey", "Variant information"},
    {"0xa7a00kKARNExportDataPseudoAttrKey", "Export data"},
    {"0xa7a00kKARNPriceCurrencyPseudoAttrKey", "Currency"},
    {"0xa7a00kKARNPriceValuePseudoAttrKey", "Price"},
    {"0xa7a00kKARNPriceMinQuantityPseudoAttrKey", "Minimum quantity"},
    {"0xa7a00kKARNPriceMaxQuantityPseudoAttrKey", "Maximum quantity"},
    {"0xa7a00kinKARNTableTypePseudoAttrKey", "Table types"},
    {"0xa7a00kKARNReferenceTypesGroupKey", "Reference types"},
    {"0xa7a00kKARNAssetReferencesKey", "Asset references"},
    {"0xa7a00kKARNProductReferencesKey", "Product references"},
    {"0xa7a00kKARNClassificationReferencesKey", "Classification references"},
    {"0xa7a00kKARNEntityReferencesKey", "Entity references"},
    {"0xa7a00kKARNAssetRefPseudoAttrKey", "Asset references"},
    {"0xa7a00kKARNProductRefPseudoAttrKey", "Product references"},
    {"0xa7a00kKARNClassificationRefPseudoAttrKey", "Classification references"},
    {"0xa7a00kKARNEntityRefPseudoAttrKey", "Entity references"},
    {"0xa7a00kinKARNTableAttrGroupKey", "Table"},
    {"0xa7a00kKARNTableTextPseudoAttrKey", "Table text"},
};

}  // namespace

void addInKARNLogicStrings(StringTables& tables) {
    for (const ErrorText& error : kErrorTexts) {
        tables.AddTranslation(error.key, error.text);
        tables.AddErrorString(kinKARNLogicErrorStringTable, error.code, error.key);
    }
    tables.AddTranslation("0xa7a00kKARNLogicDeleteLocalCopyCmdKey", "Delete Local Copy");
    tables.AddTranslation("0xa7a00kKARNAssetRelinkKey", "Relinking assets");
    tables.AddTranslation("0xa7a00kKARNAssetRelinkDoneKey", "images relinked");
    tables.AddTranslation("0xa7a00kKARNAssetRelinkErrKey", "Assets that could not be relinked:");
    tables.AddTranslation("0xa7a00kKARNModuleFitsNowhereKey",
                          "This object was not placed: its module fits in no column of any page of the document.");
    tables.AddTranslation("0xa7a00kKARNDocumentWriteUnconfirmedKey",
                          "The document could not be saved to the server: the server did not confirm the write, "
                          "and the document is not on the server. Save it again to retry.");
    for (const Text& text : kReportTexts) tables.AddTranslation(text.key, text.text);
    for (const Text& text : kAttributeTreeTexts) tables.AddTranslation(text.key, text.text);
}
