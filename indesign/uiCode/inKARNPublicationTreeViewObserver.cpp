/*
 * Connects the publication tree's observer to the subject on its own object, so that it hears
 * changes sent under IID_ITREEVIEWCONTROLLER. Attaching also prepares the publication data first.
 */
#include "indesign/uiCode/inKARNPublicationTreeViewObserver.h"

#include "generic/dtpLogFrontEnds.h"
#include "generic/ui/dtpPublicationTreeController.h"
#include "host/core/InterfacePtr.h"
#include "host/session/ISubject.h"
#include "host/ui/ITreeView.h"
#include "indesign/uiCode/dtpUIDBInterface.h"
#include "indesign/uiCode/inKARNPublicationViewUtils.h"

void inKARNPublicationTreeViewObserver::AutoAttach() {
    // This comes before the subject is looked up, so it happens even when attaching fails. Without
    // a connection just the controller is fetched and no view is created.
    if (dtpUIDBInterface::isConnected()) dtpKARNPublicationViewUtils::createView();
    else dtpPublicationTreeController::it();
    InterfacePtr<ISubject> subject(this, IID_ISUBJECT);
    if (!subject) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "subj");
        return;
    }
    subject->AttachObserver(this, IID_ITREEVIEWCONTROLLER, IID_IOBSERVER);
}

void inKARNPublicationTreeViewObserver::AutoDetach() {
    InterfacePtr<ISubject> subject(this, IID_ISUBJECT);
    if (!subject) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "subj");
        return;
    }
    // The two IDs must stay the same as in AutoAttach for this to undo it.
    subject->DetachObserver(this, IID_ITREEVIEWCONTROLLER, IID_IOBSERVER);
}
