#include "indesign/logicCode/inKARNLogicRegistration.h"

#include "host/cmd/ICommand.h"
#include "host/core/ObjectModel.h"
#include "host/session/SessionIDs.h"
#include "indesign/logicCode/inKARNLogicAppPersistData.h"
#include "indesign/logicCode/inKARNLogicCmd.h"
#include "indesign/logicCode/inKARNLogicIDs.h"
#include "indesign/logicCode/inKARNSetAppDataCmd.h"
#include "indesign/logicCode/inKARNTextImportCmd.h"
#include "indesign/logicCode/inKARNTextImportData.h"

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
                                 {IID_IINKARNTEXTIMPORTDATA, kinKARNTextImportDataImpl}}});
}
