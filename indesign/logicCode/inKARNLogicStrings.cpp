/*
 * Holds the texts the logic plug-in shows as constant tables and copies them into the host's
 * string tables in one pass. Code names a text by its key, as a command's traits do, and the key
 * leads to the words. For the result codes of script methods a second entry leads from the number
 * to the key. The arrays are grouped by where their texts appear, but their rows are all
 * registered as the same kind of translation, so the group a text stands in makes no difference to
 * its lookup.
 */
#include "indesign/logicCode/inKARNLogicStrings.h"

#include "host/session/StringTables.h"
#include "indesign/logicCode/inKARNLogicIDs.h"

namespace {

// One row feeds two registrations, the translation of the key and the error entry of the code.
// Keeping the three values together means that a new result code needs one new row and no change
// to the function below.
struct ErrorText {
    // The codes are written as numbers here, while inKARNLogicScriptUtils.h declares 0xa7a00,
    // 0xa7a01 and 0xa7a03 as constants. The compiler does not tie the two together, so a constant
    // that gets another value needs the same change in its row, or the code a method returns no
    // longer leads to its words.
    ErrorCode code;
    // The 0xa7a00 at the start of the key is a fixed prefix and not the row's code: the row of
    // 0xa7a03 has the key 0xa7a00kKARNErrorNothingDoneKey. Do not adapt the prefix when adding a
    // code.
    const char* key;
    // Has to make sense without further detail, since a code carries no parameter name or object.
    // Words that name the parameter are separate messages, such as the one under
    // 0xa7a00kKARNScriptParameterMissingKey.
    const char* text;
};

// The error codes that script methods return, by their localisation keys.
constexpr ErrorText kErrorTexts[] = {
    {0xa7a00, "0xa7a00kKARNErrorFailedKey", "The KARN operation failed"},
    {0xa7a01, "0xa7a00kKARNErrorParameterKey", "A required parameter is missing or of the wrong kind"},
    {0xa7a02, "0xa7a00kKARNErrorUnavailableKey", "The KARN operation is not available"},
    {0xa7a03, "0xa7a00kKARNErrorNothingDoneKey", "Nothing was done"},
};

// A row for a text that is reached by its key alone, without a result code. Both members point to
// string literals, which have static storage, so the pointers remain valid after
// addInKARNLogicStrings has returned.
struct Text {
    // Must be spelled exactly as in the code that asks for the text. The keys follow no single
    // pattern: many end in Key, others in Cmd, Command or neither, and four messages start with
    // 0xa7b00 instead of 0xa7a00. Copy a key rather than deriving it, and change it in every place
    // that names it.
    const char* key;
    // Handed over just as it stands, so a blank at the end belongs to the text. "Text values
    // updated: " ends in one, and with a count of 3 directly behind it the line reads "Text values
    // updated: 3"; trimmed, it would read "Text values updated:3". The texts hold only ASCII
    // characters; a letter beyond that would have to be in the encoding that AddTranslation
    // expects.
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
    {"0xa7a00kKARNUpdatedNothingKey", "Nothing had changed on the server, so nothing was updated."},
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

// What the designer reads in the logic plug-in's alerts and questions. The pieces of the layer
// version question are joined with the versions and the layer between them.
constexpr Text kMessageTexts[] = {
    {"0xa7a00kKARNAlignHeightsDifferentKey",
     "The aligned items of one version differ in height; they were aligned all the same."},
    {"0xa7a00kKARNMixedAlignItemsKey",
     "Aligned and unaligned items are mixed; the items were aligned all the same."},
    {"0xa7a00kKARNBuildMissmatch",
     "The KARN server comes from another build than the inKARN plug-ins. Some functions may not work."},
    {"0xa7a00kKARNServerBuildKey", "The server's build:"},
    {"0xa7a00kKARNBuildNotComparedKey",
     "The server's build could not be read, so it was not compared with the plug-ins' build."},
    {"0xa7a00kKARNPluginsBuildKey", "the plug-ins' build:"},
    {"0xa7a00kKARNInterfaceVersionMissmatch",
     "The KARN server's interface version does not fit the inKARN plug-ins. Install plug-ins that match the server."},
    {"0xa7a00kKARNServerInterfaceVersionKey", "The server's interface version:"},
    {"0xa7a00kKARNPluginsInterfaceVersionKey", "the plug-ins' interface version:"},
    {"0xa7a00kKARNDocChangedSaveBlockedKey",
     "The document was not saved: it has changed on the server since it was opened."},
    {"0xa7a00kKARNDocRevisionOpenedKey", "The revision you opened:"},
    {"0xa7a00kKARNDocRevisionOnServerKey", "the revision on the server:"},
    {"0xa7a00kKARNPDFPresetNotReadKey", "The PDF was not exported: the PDF preset the script gave could not be read."},
    {"0xa7a00kKARNDifferentVersionOnLayer1Key", "The version "},
    {"0xa7a00kKARNDifferentVersionOnLayer2Key", "is meant for the layer "},
    {"0xa7a00kKARNDifferentVersionOnLayer3Key", "but that layer carries the version "},
    {"0xa7a00kKARNDifferentVersionOnLayer4Key", "- Move every item of that layer to the first version?"},
    {"0xa7a00kKARNDifferentVersionOnLayer4DKey", "- Copy the items onto that layer all the same?"},
    {"0xa7a00kKARNDifferentVersionOnLayer4EKey", "- The planned page cannot be mounted into this document."},
    {"0xa7a00kKARNDocVersionMissmatch",
     "The document has changed on the server since you opened it. Save it all the same and replace the server's "
     "version?"},
    {"0xa7a00kKARNDocumentIsOpenKey",
     "A document of that name is open. Close it before a new document is made from the plan."},
    {"0xa7a00kKARNOverwriteExistingDocumentKey", "A document of that name exists already. Replace it?"},
    {"0xa7a00kKARNErrorInDocumentDownload", "The document could not be downloaded from the KARN server."},
    {"0xa7a00kKARNAssetNotDownloadedKey", "This asset could not be downloaded from the KARN server:"},
    {"0xa7a00kKARNErrorInDocumentTransfer", "The document could not be sent to the KARN server."},
    {"0xa7a00kKARNErrorInRestapiCall", "The KARN server did not answer the request."},
    {"0xa7a00kKARNWaitingForBGProcess", "Waiting for the server's background process "},
    {"0xa7a00kKARNErrorSavingPageToDB", "The KARN server refused to save the document."},
    {"0xa7a00kKARNGalleyTemplateErrorStringKey",
     "The galley template has no text frame to place into. Check the template."},
    {"0xa7a00kKARNLayerMismatchKey",
     "The item cannot be placed: its layer already carries another version. Choose another layer or version."},
    {"0xa7a00kKARNLogicVersionWithoutLayerStringKey",
     "A version of the plan has no layer of its own; its items go onto the layers of the other versions."},
    {"0xa7a00kKARNNoDataMountedKey", "Nothing was placed: the template has no items for this data."},
    {"0xa7a00kKARNNoPriceTemplateDataMountedKey", "Nothing was placed: the price template has no items."},
    {"0xa7a00kKARNNoPublicationTemplateStringKey",
     "The plan's publication has no publication template. Set one on the server first."},
    {"0xa7a00kKARNNoTemplateNotPlaced", "The template was not found, so nothing was placed."},
    {"0xa7a00kKARNNothingToPlaceKey", "The placement request names nothing to place, so nothing was placed."},
    {"0xa7a00kKARNNoVersionMountedKey",
     "No version is chosen for this placement. Choose a version in the publication view."},
    {"0xa7a00kKARNMountPageErrorStringKey", "The planned page could not be mounted or unmounted."},
    {"0xa7a00kKARNPagPluginTableOversetStringKey",
     "The table does not fit its last frame; the rows that do not fit are overset."},
    {"0xa7a00kKARNTableTooLargeToSplit",
     "A group of table rows is taller than a frame and was placed whole; part of it is overset."},
    {"0xa7a00kKARNTableRetryNextFullPage",
     "The table already fills a whole page and cannot move on to the next one."},
    {"0xa7a00kKARNRunningPlayBackKey", "A recorded session is playing back or being recorded. Wait until it ends."},
    {"0xa7a00kKARNTableHeaderInvalid",
     "Header rows must begin at the first row and leave at least one row below them."},
    {"0xa7a00kKARNTableFooterInvalid", "Footer rows must end at the last row and begin below the header rows."},
    {"0xa7a00kKARNTableHeaderReset",
     "A header row spans into body rows; it was made a body row."},
    {"0xa7a00kKARNTableFooterReset", "A footer row is spanned by a body row; it was made a body row."},
    {"0xa7a00kKARNTableRowIgnored", "A row of the server's table does not fit the table's columns and was left out."},
    {"0xa7a00kKARNUpdateProblemKey", "The update could not be completed; the document was left as it was."},
    {"0xa7a00kKARNltTagMappingNotSetStringKey",
     "The server's text conversion table has no entry for \"<\" (lt). Texts with \"<\" may be placed wrongly."},
    {"0xa7a00kinKARNLogicLayoutOneSpreadStringKey",
     "The object's items lie on several spreads; only those of the first spread were placed."},
    {"0xa7a00kinKARNLogicTemplateOneSpreadStringKey",
     "The template's items lie on several spreads; only those of the first spread were placed."},
    // Named by the logic plug-in's code, which shows them also where it runs without the
    // user-interface plug-in; the same texts are in that plug-in's table.
    {"0xa7b00kinKARNCDBAssetPathNotSet",
     "No asset location is set, so images cannot be found. Set one in the inKARN preferences."},
    {"0xa7b00kKARNInvalidDocToOpen", "The server's document has no file name or no content; it cannot be opened."},
    {"0xa7b00kKARNMountSourcePickup", "Page pickup"},
    {"0xa7b00kKARNMountSourceTemplate", "Template"},
    {"0xa7a00kKARNLayerIsLocked", "A layer of the document is locked: its items cannot be updated."},
    {"0xa7a00kKARNDefaultVariantKey", "default"},
    {"0xa7a00kKARNTableStructErrKey", "The table on the server has another structure than the placed table."},
    {"0xa7a00kKARNTableFreeTextStructErrKey",
     "The table on the server has another structure than the placed table, which holds typed text. Update the "
     "table?"},
    {"0xa7a00kKARNTableObjectErrKey",
     "The table on the server shows other objects than the placed table. Update the table?"},
    {"0xa7a00kKARNDBValue", "Values Only"},
    {"0xa7a00kKARNUpdateTable", "Update Table"},
    {"0xa7a00kKARNSkip", "Skip"},
    // A failed server call as the user reads it.
    {"0xa7a00kKARNServerRefusedKey", "The server refused the request."},
    {"0xa7a00kKARNServerErrorStatusKey", "The server answered with an error, HTTP status "},
    {"0xa7a00kKARNServerRedirectedKey", "The server sent the request elsewhere, HTTP status "},
    {"0xa7a00kKARNServerRedirectNotFollowedKey",
     ", which the plug-ins do not follow: log in with the address of the KARN server itself."},
    {"0xa7a00kKARNServerConnectionFailedKey",
     "The connection to the server failed, or the server did not answer in time."},
    {"0xa7a00kKARNServerAnswerUnreadableKey", "The server's answer could not be read."},
    {"0xa7a00kKARNServerAnswerTooLargeKey", "The server's answer is larger than the plug-ins read, and was refused."},
    {"0xa7a00kKARNServerAnswerNotTheFileKey", "The server answered with something other than the file asked for."},
    {"0xa7a00kKARNDownloadCutShortKey", "The download ended before the whole file had come."},
    {"0xa7a00kKARNCertificatesUnusableKey",
     "The certificates the plug-ins trust could not be read; only the system's own are trusted."},
    {"0xa7a00kKARNServerNotTrustedKey",
     "No secure connection to the server could be made: its certificate may not be trusted."},
    // A call refused before anything was sent, for want of an address to send it to.
    {"0xa7a00kKARNNoServerAddressKey",
     "No server address is set: log in with the address of the KARN server, such as "
     "http://karn.example.com:8080."},
    {"0xa7a00kKARNServerAddressUnusableKey",
     "The server address is no http or https address with a host: log in with one such as "
     "http://karn.example.com:8080."},
    {"0xa7a00kKARNServerAddressBlankAtStartKey",
     "The server address begins with a blank (a space, a tab or a line end): log in with the address "
     "without it."},
    {"0xa7a00kKARNServerAddressBlankAtEndKey",
     "The server address ends with a blank (a space, a tab or a line end): log in with the address "
     "without it."},
    {"0xa7a00kKARNServerAddressBlankInsideKey",
     "The server address holds a blank (a space, a tab or a line end): log in with the address "
     "without it."},
    {"0xa7a00kKARNServerAddressCredentialsUndecodableKey",
     "The name or password in the server address holds a percent-encoded character that cannot be "
     "sent (such as %00): log in with the address without it."},
    {"0xa7a00kKARNServerAddressColonInNameKey",
     "The name in the server address holds a colon (\":\" or %3A), which a name sent with basic "
     "authentication cannot hold: log in with the address without it, giving the name without a colon."},
    {"0xa7a00kKARNServerNotReachedKey", "The KARN server could not be reached at"},
    // What a script method that could not go on tells, followed by what it names.
    {"0xa7a00kKARNScriptParameterMissingKey", "A script method was called without a required parameter:"},
    {"0xa7a00kKARNScriptParameterWrongKindKey", "A script method was given a parameter of the wrong kind:"},
    {"0xa7a00kKARNNotLoggedInKey", "Nobody is logged in to the KARN server: log in before"},
    {"0xa7a00kKARNObjectNotGivenKey", "The KARN server did not give the object"},
    {"0xa7a00kKARNScriptLoginFailedKey",
     "The login to the KARN server failed. Check the user name, the password and the server address:"},
    {"0xa7a00kKARNPublicationTemplateNotOpenedKey",
     "The plan's publication template could not be opened from the server."},
    {"0xa7a00kKARNPlanPageNotFilledKey",
     "The document was not made: the server did not give everything the planned page needs, so the page was closed."},
    {"0xa7a00kKARNPlanVersionsNotReadKey", "The versions of the planned page could not be read from the server."},
    {"0xa7a00kKARNPublicationTemplateCopyNotOpenedKey",
     "A copy of the plan's publication template could not be opened, so no document was made."},
    {"0xa7a00kKARNDownloadedDocumentNotOpenedKey",
     "The document the server sent could not be opened; it may be damaged:"},
    {"0xa7a00kKARNDocumentWithoutContentKey",
     "The server sent the document without its content, and no copy of it is kept here:"},
    {"0xa7a00kKARNVersionTemplateNotOpenedKey",
     "The publication template of the version could not be opened from the server:"},
};

// The names of the logic plug-in's commands, which the host's Undo and Redo show.
constexpr Text kUndoTexts[] = {
    {"0xa7a00kKARNLogicAppDataCmdKey", "Change inKARN Preferences"},
    {"0xa7a00kKARNLogicAutopageCommandKey", "Paginate"},
    {"0xa7a00kKARNLogicCreateDocFromPlanCmdKey", "Create Document from Plan"},
    {"0xa7a00kKARNLogicGeneralCmdKey", "inKARN Change"},
    {"0xa7a00kKARNLogicMarkAsPlaceCmdKey", "Mark as Placed"},
    {"0xa7a00kKARNLogicMountPlanCmdKey", "Mount Page Plan"},
    {"0xa7a00kKARNLogicUnmountPlanCmdKey", "Unmount Page Plan"},
    {"0xa7a00kKARNLogicTidyMountTagsCmdKey", "Tidy Mounted Tags"},
    {"0xa7a00kKARNLogicPlaceDataHolderCmdKey", "Change Place Data"},
    {"0xa7a00kKARNLogicRelinkDocumentCmdKey", "Relink Images"},
    {"0xa7a00kKARNLogicReplaceSelectionCmdKey", "Replace Selection"},
    {"0xa7a00kKARNLogicTableRefCmdKey", "Place Table"},
    {"0xa7a00kinKARNLogicDocDataCmd", "Change Document Data"},
    {"0xa7a00kinKARNLogicStringKeyCreateTagCmd", "Create Tag"},
    {"0xa7a00kinKARNLogicStringKeyDatabaseUpdateCmd", "Update from Server"},
    {"0xa7a00kinKARNLogicStringKeyDragDropCommand", "Place Product"},
    {"0xa7a00kinKARNLogicStringKeyExportTTEPrefCmd", "Change Tagged Text Export Settings"},
    {"0xa7a00kinKARNLogicStringKeyLayerActionCommand", "Change Layer Versions"},
    {"0xa7a00kinKARNLogicStringKeyPageItemPersistCmd", "Change Frame Data"},
    {"0xa7a00kinKARNLogicStringKeyReplaceCmd", "Replace Content"},
    {"0xa7a00kinKARNLogicStringKeyTextImportCmd", "Import Text"},
    {"0xa7a00kinKARNLogicStringKeyUnplaceCmd", "Unplace"},
    {"0xa7a00kinKARNLogicStringKeyUpdateCmd", "Update"},
};

}  // namespace

// Only adds entries and keeps no state of its own, so a second call on the same tables would hand
// over every entry again. The arrays are compile-time constants and need no setup before the call.
// Text that is to be found must be registered here, either as a row of one of the arrays or by a
// call of its own; a row in an existing array is picked up without further change, but a new array
// also needs its own loop.
void addInKARNLogicStrings(StringTables& tables) {
    // Handles both registrations of a row in the same turn, so no code is entered without the
    // words for its key. The loop takes its length from the array, and the order of the rows has
    // no meaning.
    for (const ErrorText& error : kErrorTexts) {
        tables.AddTranslation(error.key, error.text);
        // Stores the key and not the words, which makes finding an error text a matter of two
        // steps. For example, 0xa7a01 leads to 0xa7a00kKARNErrorParameterKey, and the translation
        // added just before leads from there to "A required parameter is missing or of the wrong
        // kind". Passing error.text here would put words where a key is expected.
        tables.AddErrorString(kinKARNLogicErrorStringTable, error.code, error.key);
    }
    // From here to the loops, texts are registered one at a time. They are ordinary translations
    // like the rows of the arrays and are looked up in the same way.
    tables.AddTranslation("0xa7a00kKARNLogicDeleteLocalCopyCmdKey", "Delete Local Copy");
    tables.AddTranslation("0xa7a00kKARNAssetRelinkKey", "Relinking assets");
    // A fragment in lower case without a full stop, unlike the messages that are whole sentences.
    // A capital or a stop added here would show up in the middle of any line it is made part of.
    tables.AddTranslation("0xa7a00kKARNAssetRelinkDoneKey", "images relinked");
    // Ends with the colon and no blank, so whatever is put behind it has to bring its own
    // separator: "a.tif" added directly would give "relinked:a.tif". Texts such as "Tables
    // updated: " carry the blank themselves, so look at the end of a text before joining anything
    // to it.
    tables.AddTranslation("0xa7a00kKARNAssetRelinkErrKey", "Assets that could not be relinked:");
    // Gives the outcome first and the cause second, and the cause is a strong one: no column of
    // any page will do. It therefore suits only a search that has gone through the whole document,
    // not one that gave up on a single page.
    tables.AddTranslation("0xa7a00kKARNModuleFitsNowhereKey",
                          "This object was not placed: its module fits in no column of any page of the document.");
    // For a save whose outcome is unknown, which is different from "The document could not be sent
    // to the KARN server.", where it is known to have failed. The last sentence makes a promise
    // about saving again, that a document the server already holds is not written twice; if the
    // saving code stops keeping it, this text must change too. The literals are joined by the
    // compiler without anything between them, so the blank at the end of each line is what
    // separates the words.
    tables.AddTranslation("0xa7a00kKARNDocumentWriteUnconfirmedKey",
                          "The document was sent to the server, which did not answer; it may have stored it: "
                          "check. Saving it again writes it only when the server does not hold it yet.");
    // Reports a partial success: the document itself is stored, and only the price variants in the
    // previews are lacking. The wording must keep these apart, or a user would take the save for a
    // failed one. It closes with "Pages:" because the pages concerned are to follow, so it is
    // incomplete when shown alone.
    tables.AddTranslation("0xa7a00kKARNPagePreviewsIncompleteKey",
                          "The document was saved, but the page plan could not be read from the server: the "
                          "previews of these pages show no price variants. Save it again to complete them. Pages:");
    // These lines are completed by what follows them, a count or a style's name, except for two
    // that stand alone: "The update is done." and "Nothing had changed on the server, so nothing
    // was updated."
    for (const Text& text : kReportTexts) tables.AddTranslation(text.key, text.text);
    // Different keys may share their words here: "Asset references" belongs to both
    // 0xa7a00kKARNAssetReferencesKey and 0xa7a00kKARNAssetRefPseudoAttrKey, and the product,
    // classification and entity references are doubled in the same way. The shown words therefore
    // do not identify an entry of the tree; only the key does.
    for (const Text& text : kAttributeTreeTexts) tables.AddTranslation(text.key, text.text);
    // Holds whole sentences as well as pieces of longer ones; a text that starts with a comma or
    // ends in a blank is such a piece and must keep that form. Two of the address messages contain
    // a percent sign as plain text (%00 and %3A), so a message must never serve as a printf
    // format, where %3A would be read as a conversion and ask for an argument. The "<" in the text
    // conversion message is likewise a bare character, not escaped for XML.
    for (const Text& text : kMessageTexts) tables.AddTranslation(text.key, text.text);
    // A command names one of these keys and not the words, so the name in the Undo menu can be
    // reworded in the array alone. For example, inKARNLogicSetPlaceDataHolderCmd passes
    // 0xa7a00kKARNLogicPlaceDataHolderCmdKey, which is registered here as "Change Place Data". A
    // new command needs a row with its key, or there are no words for its name in these tables.
    for (const Text& text : kUndoTexts) tables.AddTranslation(text.key, text.text);
}
