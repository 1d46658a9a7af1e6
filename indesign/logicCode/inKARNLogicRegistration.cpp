#include "indesign/logicCode/inKARNLogicRegistration.h"

#include "host/cmd/CommandIDs.h"
#include "host/cmd/ICommand.h"
#include "host/core/ObjectModel.h"
#include "host/session/Session.h"
#include "host/session/SessionIDs.h"
#include "host/session/StringTables.h"
#include "indesign/logicCode/inKARNLogicAppPersistData.h"
#include "indesign/logicCode/inKARNLogicCmd.h"
#include "indesign/logicCode/inKARNLogicDeleteFileCmd.h"
#include "indesign/logicCode/inKARNLogicErrorStringService.h"
#include "indesign/logicCode/inKARNLogicIDs.h"
#include "indesign/logicCode/inKARNLogicStrings.h"
#include "indesign/logicCode/inKARNSetAppDataCmd.h"
#include "indesign/logicCode/inKARNTextImportCmd.h"
#include "indesign/logicCode/inKARNTextImportData.h"

namespace {

// The delete-file command, the error-string service and the texts of both.
bool registerWorkingFilesAndErrors(ObjectModel& model) {
    if (Session* session = Session::Current()) addInKARNLogicStrings(session->GetStringTables());
    return model.RegisterImplementation(kinKARNLogicDeleteFileCmdImpl, "kinKARNLogicDeleteFileCmdImpl",
                                        &MakeImplementation<inKARNLogicDeleteFileCmd>) &&
           model.RegisterImplementation(kinKARNLogicErrorStringServiceImpl, "kinKARNLogicErrorStringServiceImpl",
                                        &MakeImplementation<inKARNLogicErrorStringService>) &&
           model.RegisterClass({kinKARNLogicDeleteFileCmdBoss,
                                kInvalidClass,
                                "inKARNLogicDeleteFileCmd",
                                {{IID_ICOMMAND, kinKARNLogicDeleteFileCmdImpl}, {IID_ISTRINGDATA, kStringDataImpl}}}) &&
           model.RegisterClass({kinKARNLogicErrorStringServiceBoss,
                                kInvalidClass,
                                "inKARNLogicErrorStringService",
                                {{IID_ISERVICEPROVIDER, kErrorStringProviderImpl},
                                 {IID_IERRORSTRINGSERVICE, kinKARNLogicErrorStringServiceImpl}}});
}

}  // namespace

bool registerInKARNLogic(ObjectModel& model) {
    return model.RegisterImplementation(kinKARNLogicAppPersistDataImpl, "kinKARNLogicAppPersistDataImpl",
                                        &MakeImplementation<inKARNLogicAppPersistData>) &&
           model.RegisterImplementation(kinKARNSetAppDataCmdImpl, "kinKARNSetAppDataCmdImpl",
                                        &MakeImplementation<inKARNSetAppDataCmd>) &&
           model.RegisterImplementation(kinKARNLogicUICmdImpl, "kinKARNLogicUICmdImpl",
                                        &MakeImplementation<inKARNLogicCmd>) &&
           model.RegisterClass({kinKARNSetAppDataCmdBoss,
                                kInvalidClass,
                                "inKARNSetAppDataCmd",
                                {{IID_ICOMMAND, kinKARNSetAppDataCmdImpl},
                                 {IID_IINKARNLOGICAPPPERSISTDATA, kinKARNLogicAppPersistDataImpl}}}) &&
           model.AddInterfaces(kSessionWorkspaceClass,
                               {{IID_IINKARNLOGICAPPPERSISTDATA, kinKARNLogicAppPersistDataImpl}}) &&
           model.AddInterfaces(kUtilsClass, {{IID_IINKARNLOGICCMD, kinKARNLogicUICmdImpl}}) &&
           // The tagged-text import command.
           model.RegisterImplementation(kinKARNTextImportCmdImpl, "kinKARNTextImportCmdImpl",
                                        &MakeImplementation<inKARNTextImportCmd>) &&
           model.RegisterImplementation(kinKARNTextImportDataImpl, "kinKARNTextImportDataImpl",
                                        &MakeImplementation<inKARNTextImportData>) &&
           model.RegisterClass({kinKARNTextImportCmdBoss,
                                kInvalidClass,
                                "inKARNTextImportCmd",
                                {{IID_ICOMMAND, kinKARNTextImportCmdImpl},
                                 {IID_IINKARNTEXTIMPORTDATA, kinKARNTextImportDataImpl}}}) &&
           registerWorkingFilesAndErrors(model);
}
