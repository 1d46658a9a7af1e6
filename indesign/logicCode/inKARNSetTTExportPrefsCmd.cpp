#include "indesign/logicCode/inKARNSetTTExportPrefsCmd.h"

void inKARNSetTTExportPrefsCmd::Do() {}

PMString inKARNSetTTExportPrefsCmd::CreateName() {
    return PMString("0xa7a00kinKARNLogicStringKeyExportTTEPrefCmd");
}

void inKARNSetTTExportPrefsCmd::SetUpTarget() {}

bool inKARNSetTTExportPrefsCmd::doImpl(int32_t, int32_t) {
    return false;
}
