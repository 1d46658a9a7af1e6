/*
 * Runs one deferred job, chosen by the task's mode, when the host calls the idle task. Placing and
 * mounting a page go to the document command, creating a document and automatic placing to the
 * session's logic command. The mode and the arguments it uses must be set before the task runs.
 */
#include "indesign/uiCode/inKARNUIIdleTask.h"

#include "generic/dtpLogFrontEnds.h"
#include "host/core/InterfacePtr.h"
#include "host/session/Session.h"
#include "indesign/logicCode/IinKARNLogicCmd.h"
#include "indesign/logicCode/IinKARNLogicDocCmd.h"
#include "indesign/uiCode/inKARNUIUtils.h"

namespace {

// Without a session the pointer is empty, which the caller tests.
InterfacePtr<IinKARNLogicCmd> logicCmd() {
    Session* session = Session::Current();
    return InterfacePtr<IinKARNLogicCmd>(
        static_cast<IinKARNLogicCmd*>(session != nullptr ? session->QueryUtils(IID_IINKARNLOGICCMD) : nullptr));
}

}  // namespace

uint32_t inKARNUIIdleTask::RunThread(uint32_t) {
    switch (mode) {
        case kPlace:
        // Both modes share the lookup of the document command and part only after it is known to
        // exist.
        case kMountPlannedPage: {
            InterfacePtr<IinKARNLogicDocCmd> document(inKARNUIUtils::queryDocCommand());
            if (!document) {
                dtpAssert::method(__FILE__, __LINE__, __func__, "logicDocCmd");
                break;
            }
            if (mode == kMountPlannedPage) {
                // kPlace without place data does nothing and reports nothing.
                document->mountPlannedPage(objectDetail);
            } else if (placeData != nullptr) {
                document->place(*placeData);
            }
            break;
        }
        case kCreateDocFromPlan:
        case kAutoPlaceBelow: {
            InterfacePtr<IinKARNLogicCmd> facade = logicCmd();
            if (!facade) {
                dtpAssert::method(__FILE__, __LINE__, __func__, "logicCmd");
                break;
            }
            if (mode == kCreateDocFromPlan) {
                facade->createDocFromPlan(objectDetail, context, workspace);
            } else {
                facade->autoPlaceBelow(objectRef, versionDetail);
            }
            break;
        }
        default:
            break;
    }
    // Every path ends here, also after a missing command, so a failed job asks for no further run.
    return kEndOfTime;
}
