#include "indesign/logicCode/inKARNLogicAppPersistData.h"

#include "generic/dtpKARNStringUtils.h"
#include "host/core/HostUnicode.h"
#include "host/core/IPMStream.h"
#include "host/core/WideString.h"

void inKARNLogicAppPersistData::setData(const dtpKARNAppDataHolder& holder) {
    if (holder == fHolder) return;
    PreDirty();
    fHolder = holder;
}

void inKARNLogicAppPersistData::ReadWrite(IPMStream* stream, ImplementationID) {
    const std::wstring text = fHolder.toString();
    WideString stored(HostUnicode::Utf8ToUtf16(dtpKARNStringUtils::toUTF8(text)));
    stored.ReadWrite(stream);
    if (!stream->IsReading()) return;

    const std::wstring read = dtpKARNStringUtils::fromUTF16(stored.GetUTF16());
    fHolder.fromString(read);
    if (fHolder.toString() != read) PreDirty();
}
