/*
 * Reacts to the signal sent while a document opens. Respond takes the document's reference from
 * the signal, looks in its log for the platform of the latest readable entry, and then relinks the
 * assets or leaves it at warnings. The autoRelinkAssets preference steers both halves: it silences
 * the platform warning and allows the relinking, which also needs a database connection.
 */
#include "indesign/logicCode/inKARNLogicDocResponder.h"

#include "generic/dbInterface/dtpDBInterface.h"
#include "generic/dtpDocument.h"
#include "generic/dtpKARNAppDataHolder.h"
#include "generic/dtpKARNUtils.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/functionHandling/dtpRelinkAssetHandler.h"
#include "host/core/InterfacePtr.h"
#include "host/doc/DocQuery.h"
#include "host/doc/IDocument.h"
#include "host/doc/IDocumentLog.h"
#include "host/session/IDocumentSignalData.h"
#include "host/session/ISignalMgr.h"
#include "indesign/common/inKARNStringUtils.h"
#include "indesign/logicCode/inKARNDocumentHelper.h"

namespace {

// 0 and 2 are this platform's codes; any other means the document was saved elsewhere.
bool isOtherPlatform(int32_t platform) { return platform != 0 && platform != 2; }

}  // namespace

void inKARNLogicDocResponder::Respond(ISignalMgr* signal) {
    if (signal == nullptr || signal->GetServiceID() != kDuringOpenDocSignalResponderService) return;
    InterfacePtr<IDocumentSignalData> data(signal, IID_IDOCUMENTSIGNALDATA);
    if (!data) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "docData");
        return;
    }
    const UIDRef reference = data->GetDocument();
    if (reference.IsNull()) {
        dtpLogMessage::error(__FILE__, __LINE__, __func__,
                             "Document is invalid for kDuringOpenDocSignalResponderService");
        return;
    }
    InterfacePtr<IDocument> document = Query<IDocument>(reference);
    // The name serves only the log messages, so a missing IDocument interface does not stop the
    // work.
    const std::wstring name =
        document ? inKARNStringUtils::toStdWstring(document->GetName(), false) : std::wstring();
    const bool relink = dtpKARNUtils::getKARNAppDataHolder(false).autoRelinkAssets;

    InterfacePtr<IDocumentLog> history = Query<IDocumentLog>(reference);
    // A missing log ends the whole response, the relinking included.
    if (!history) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "documentLog");
        return;
    }
    // Goes from the last entry back to the first one that can be read, and only that one decides.
    // With entries 0 to 2, where 2 is unreadable and 1 has platform code 1, the warning comes from
    // entry 1 and entry 0 is not looked at.
    for (int32_t index = history->GetEntryCount() - 1; index >= 0; --index) {
        DocumentLogEntry entry;
        if (!history->GetEntry(index, &entry)) continue;
        if (isOtherPlatform(entry.platform) && !relink)
            dtpLogMessage::warning(__FILE__, __LINE__, __func__,
                                   "Document \"%ls\" was last saved on a different platform. Image links may be missing",
                                   name.c_str());
        break;
    }

    if (!relink) return;
    if (dtpDBInterface::it()->isConnected()) {
        dtpLogMessage::info(__FILE__, __LINE__, __func__, "Relinking assets for document: %ls\n", name.c_str());
        // Only links whose files are gone are relinked; the outcome is the handler's to report.
        dtpDocument opened(new inKARNDocumentHelper(reference));
        dtpRelinkAssetHandler::it()->perform(opened, true);
    } else {
        dtpLogMessage::warning(
            __FILE__, __LINE__, __func__,
            "Not connected to database. Cannot relink assets for document \"%ls\". Image links may be missing.",
            name.c_str());
    }
}
