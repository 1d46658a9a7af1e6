#include "indesign/logicCode/inKARNLogicCmd.h"

dtpWorkspaceID inKARNLogicCmd::getMainWorkspaceID() const {
    return dtpWorkspaceID(L"Main");
}
