/*
 * Deletes the file whose path the command carries as string data, converting it to a wide string
 * for the file utility. Without string data it raises an assertion and deletes nothing.
 */
#include "indesign/logicCode/inKARNLogicDeleteFileCmd.h"

#include "generic/dtpLogFrontEnds.h"
#include "host/cmd/CommandIDs.h"
#include "host/cmd/IStringData.h"
#include "host/core/InterfacePtr.h"
#include "indesign/common/inKARNCompatUtils.h"
#include "indesign/common/inKARNStringUtils.h"

void inKARNLogicDeleteFileCmd::Do() {
    InterfacePtr<IStringData> path(this, IID_ISTRINGDATA);
    if (!path) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "stringData");
        return;
    }
    inKARNCompatUtils::deleteFile(inKARNStringUtils::toStdWstring(path->GetString(), false));
}

PMString inKARNLogicDeleteFileCmd::CreateName() {
    return PMString("0xa7a00kKARNLogicDeleteLocalCopyCmdKey");
}
