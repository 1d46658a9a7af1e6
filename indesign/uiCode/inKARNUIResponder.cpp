/*
 * Turns four host signals into work on a document, chosen by the service ID of the signal. After a
 * document is created or opened, the responder's own IObserver is attached to the document's
 * subject, and before it closes the same observer is detached. A layout window opening takes
 * another path: it reads the preferences, may offer the version dialog, then works on the front
 * document, not on one taken from the signal. A missing interface is reported through dtpAssert
 * and ends the work for that signal.
 */
#include "indesign/uiCode/inKARNUIResponder.h"

#include "generic/dtpKARNAppDataHolder.h"
#include "generic/dtpKARNUtils.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/ui/dtpLayerVersionController.h"
#include "host/core/InterfacePtr.h"
#include "host/doc/DocumentIDs.h"
#include "host/doc/ICmdKindData.h"
#include "host/doc/IDocument.h"
#include "host/session/IDocumentSignalData.h"
#include "host/session/IObserver.h"
#include "host/session/ISignalMgr.h"
#include "host/session/ISubject.h"
#include "host/session/Session.h"
#include "host/session/SessionIDs.h"
#include "host/ui/ILayoutUIUtils.h"
#include "indesign/logicCode/IinKARNLogicDocCmd.h"
#include "indesign/logicCode/inKARNLogicIDs.h"

namespace {
// Attaches (true) or detaches the responder's observer to the signal's document.
void observeDocument(const IPMUnknown* responder, ISignalMgr* signal, bool attach) {
    InterfacePtr<IDocumentSignalData> data(signal, IID_IDOCUMENTSIGNALDATA);
    if (!data) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "docData");
        return;
    }
    InterfacePtr<IDocument> document(data->GetDocument(), IID_IDOCUMENT);
    if (!document) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "doc");
        return;
    }
    InterfacePtr<IObserver> observer(responder, IID_IOBSERVER);
    InterfacePtr<ISubject> subject(document, IID_ISUBJECT);
    // Both pointers are tested before the joint return, so one run reports both if both are
    // missing.
    if (!observer) dtpAssert::method(__FILE__, __LINE__, __func__, "observer");
    if (!subject) dtpAssert::method(__FILE__, __LINE__, __func__, "subject");
    if (!observer || !subject) return;
    // Attach and detach must name the same observer, protocol and interface ID, or the detach
    // would not match what was attached.
    if (attach) subject->AttachObserver(observer, IID_IPAGEITEMCHANGEPROTOCOL, IID_IOBSERVER);
    else subject->DetachObserver(observer, IID_IPAGEITEMCHANGEPROTOCOL, IID_IOBSERVER);
}

void layoutWindowOpened() {
    const dtpKARNAppDataHolder& preferences = dtpKARNUtils::getKARNAppDataHolder(false);
    // Offered by itself only when some layer is out of step with its version.
    if (preferences.autoShowVersionUpdate) dtpLayerVersionController::it()->openDialog(true);
    // Without a session or the layout utility, front stays an empty reference, so both cases end
    // in the same database test below.
    Session* session = Session::Current();
    InterfacePtr<ILayoutUIUtils> layout(dynamic_cast<ILayoutUIUtils*>(session ? session->QueryUtils(IID_ILAYOUTUIUTILS) : nullptr));
    const UIDRef front = layout ? layout->GetFrontDocument() : UIDRef();
    if (!front.GetDataBase()) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "doc");
        return;
    }
    InterfacePtr<IinKARNLogicDocCmd> docCmd(front, IID_IINKARNLOGICDOCCMD);
    if (!docCmd) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "logicDocCmd");
        return;
    }
    // The call is made for false as well, so the preference is passed on when adornments are off.
    docCmd->adornPageItems(preferences.showAdornments);
}
}  // namespace

void inKARNUIResponder::Respond(ISignalMgr* signal) {
    if (!signal) return;
    const ServiceID service = signal->GetServiceID();
    if (service == kAfterNewDocSignalResponderService || service == kAfterOpenDocSignalResponderService)
        observeDocument(this, signal, true);
    else if (service == kBeforeCloseDocSignalResponderService)
        observeDocument(this, signal, false);
    else if (service == kAfterOpenLayoutWindowSignalResponderService)
        layoutWindowOpened();
}
