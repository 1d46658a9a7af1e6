#include "indesign/logicCode/inKARNSetTTExportPrefsCmd.h"

void inKARNSetTTExportPrefsCmd::Do() {}

PMString inKARNSetTTExportPrefsCmd::CreateName() {
    return PMString("0xa7a00kinKARNLogicStringKeyExportTTEPrefCmd");
}

void inKARNSetTTExportPrefsCmd::SetUpTarget() {}

bool inKARNSetTTExportPrefsCmd::doImpl(int32_t, int32_t) {
    return false;
}

inKARNTTExportPrefsScope::inKARNTTExportPrefsScope() {}

inKARNTTExportPrefsScope::~inKARNTTExportPrefsScope() {
    restore();
}

bool inKARNTTExportPrefsScope::restore() {
    fRestored = true;
    return true;
}
