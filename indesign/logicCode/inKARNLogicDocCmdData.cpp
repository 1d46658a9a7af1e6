/*
 * Reads and writes the logic plug-in's data on a document, fetches the line styles kept in another
 * document's file, and dumps the document as text. Most operations make their own dtpDocument, go
 * through its helper and fall back to an empty result when either is missing. The line style
 * lookup instead works on host references: it looks through the open documents first and opens the
 * file without a window only when none matches.
 */
#include "generic/dtpDocumentHelper.h"
#include "generic/dtpKARNStringUtils.h"
#include "generic/dtpLineStyleMap.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/functionHandling/dtpDumpDocumentHandler.h"
#include "host/core/FileUtils.h"
#include "host/core/IDFile.h"
#include "host/core/InterfacePtr.h"
#include "host/db/Database.h"
#include "host/doc/IDocument.h"
#include "host/doc/LayoutHelper.h"
#include "host/session/Application.h"
#include "host/session/ISession.h"
#include "indesign/common/inKARNCompatUtils.h"
#include "indesign/logicCode/IinKARNLogicDocPersistData.h"
#include "indesign/logicCode/inKARNDocumentHelper.h"
#include "indesign/logicCode/inKARNLogicDocCmd.h"

#include <sstream>

#include <unistd.h>


#include "files/HeldFolders.h"
#include <sstream>

namespace {

// The map is returned by value, so it stays usable after the document it was read from is closed.
// A document without the persistent data interface is asserted and gives an empty map.
dtpLineStyleMap lineStylesOf(const UIDRef& document) {
    InterfacePtr<IinKARNLogicDocPersistData> data(document, IID_IINKARNLOGICDOCPERSISTDATA);
    if (!data) {
        dtpAssert::method(__FILE__, __LINE__, "getLineStylesFrom", "docPersist");
        return dtpLineStyleMap();
    }
    return data->getData().lineStyles;
}

// The open document kept in the file; the null reference when none is.
UIDRef openDocumentOf(const Application& application, const IDFile& file) {
    // A document that reports an empty file is passed over, so an empty file argument matches
    // nothing. The reference returned is the database's root, the same one the IDocument interface
    // was queried on.
    for (Database* db : application.GetDocuments()) {
        const UIDRef root(db, db->GetRootUID());
        InterfacePtr<IDocument> document(root, IID_IDOCUMENT);
        if (document && !document->GetFile().IsEmpty() && document->GetFile() == file) return root;
    }
    return UIDRef();
}

}  // namespace

dtpKARNDocDataHolder inKARNLogicDocCmd::getDocData() {
    const std::unique_ptr<dtpDocument> document = createDocument();
    dtpDocumentHelper* helper = document != nullptr ? document->getDocumentHelper() : nullptr;
    return helper != nullptr ? helper->getKARNDocData() : dtpKARNDocDataHolder();
}

void inKARNLogicDocCmd::setDocData(const dtpKARNDocDataHolder& holder, bool saveFirst) {
    const std::unique_ptr<dtpDocument> document = createDocument();
    dtpDocumentHelper* helper = document != nullptr ? document->getDocumentHelper() : nullptr;
    if (helper == nullptr) return;
    // The save runs before the new data is set, so what it writes cannot include the holder. The
    // new data is left as a change made after the save.
    if (saveFirst) helper->saveDocument();
    helper->setKARNDocData(holder);
}

dtpLineStyleMap inKARNLogicDocCmd::getLineStylesFrom(const IDFile& file) {
    ISession* session = inKARNCompatUtils::getCurrentISession();
    const Application* application = session != nullptr ? session->GetApplication() : nullptr;
    if (application == nullptr) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "app");
        return dtpLineStyleMap();
    }
    const UIDRef open = openDocumentOf(*application, file);
    // A document that was already open is read in place and left open; only one opened further
    // down is closed here.
    if (!open.IsNull()) return lineStylesOf(open);

    // Asking the host to open a file that is not there could only fail, or make something.
    const UIDRef opened = FileUtils::Exists(file)
                              ? inKARNDocumentHelper::openDocumentFile(file, kOpenDefault, kOpenWithoutUI, __func__)
                              : UIDRef();
    if (opened.IsNull()) {
        dtpReportError::method(__FILE__, __LINE__, __func__, "Doc open failed");
        return dtpLineStyleMap();
    }
    // The styles must be read before the close, since the reference is of no use afterwards.
    const dtpLineStyleMap styles = lineStylesOf(opened);
    LayoutHelper::CloseDocument(opened);
    return styles;
}

void inKARNLogicDocCmd::dumpDocument(const std::wstring& path, bool flag) {
    // Opened by its name in its folder, only as a plain file of one name.
    const int descriptor = HeldFolders::openFile(dtpKARNStringUtils::toUTF8(path), HeldFolder::Access::Write);
    if (descriptor < 0) {
        dtpLogMessage::error(__FILE__, __LINE__, __func__, "Failed to open file '%ls'", path.c_str());
        return;
    }
    // The dump is built in memory and written in one go. Without a document or helper the string
    // stays empty, and the file has been opened by then all the same.
    std::ostringstream stream;
    const std::unique_ptr<dtpDocument> document = createDocument();
    if (document != nullptr && document->getDocumentHelper() != nullptr) dtpDumpDocumentHandler(stream, flag, *document);
    const std::string dump = stream.str();
    HeldFolder::writeAll(descriptor, dump.data(), dump.size());
    ::close(descriptor);
}

std::string inKARNLogicDocCmd::dumpDocument(bool flag) {
    const std::unique_ptr<dtpDocument> document = createDocument();
    if (document == nullptr || document->getDocumentHelper() == nullptr) return std::string();
    std::ostringstream stream;
    dtpDumpDocumentHandler(stream, flag, *document);
    return stream.str();
}
