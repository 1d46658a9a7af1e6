/*
 * Puts trace lines around the base class's ReadWrite, which does the transfer. The data are logged
 * before that call, so on reading they show what the holder had before the stream was read.
 */
#include "indesign/logicCode/inKARNLogicDocPersistData.h"

#include "generic/dtpLogFrontEnds.h"

namespace {

constexpr const char* kCategory = "docPersistsData";

}  // namespace

void inKARNLogicDocPersistData::ReadWrite(IPMStream* stream, ImplementationID impl) {
    dtpTraceFlow::method(__FILE__, __LINE__, __func__, kCategory, "entered\n");
    dtpTraceFlow::method(__FILE__, __LINE__, __func__, kCategory, "data is %ls, reading: %d\n",
                         holder().toString().c_str(), stream->IsReading() ? 1 : 0);
    inKARNPersistHolderData::ReadWrite(stream, impl);
    dtpTraceFlow::method(__FILE__, __LINE__, __func__, kCategory, "done\n");
}
