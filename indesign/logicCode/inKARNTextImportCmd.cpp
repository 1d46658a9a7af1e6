/*
 * Turns the command's wide string into a big-endian UTF-16 byte stream and hands it to the host's
 * tagged-text import provider. SetUpTarget names the destination as target, Do frames the work
 * with error checks, and import builds bytes, stream and provider in that order, giving up at the
 * first one missing. Input and result travel through the same IinKARNTextImportData, whose
 * destination is overwritten at the end.
 */
#include "indesign/logicCode/inKARNTextImportCmd.h"

#include "indesign/common/inKARNStringUtils.h"
#include "generic/dtpLogFrontEnds.h"
#include "host/cmd/ErrorUtils.h"
#include "host/core/IPMStream.h"
#include "host/core/InterfacePtr.h"
#include "host/core/WideString.h"
#include "host/db/MemoryXferBytes.h"
#include "host/db/StreamUtil.h"
#include "host/session/Session.h"
#include "host/text/ITaggedText.h"
#include "indesign/logicCode/IinKARNTextImportData.h"
#include "indesign/logicCode/inKARNLogicIDs.h"
#include "indesign/logicCode/inKARNLogicUtils.h"

#include <cstdint>
#include <vector>

namespace {

// The text's UTF-16 code units, two bytes each in the host's stream order (big-endian).
std::vector<uint8_t> utf16Bytes(const std::wstring& text) {
    // Characters outside the basic plane arrive here as two units and so become four bytes. The
    // high byte goes first: U+20AC is written as 0x20, 0xAC. No byte order mark is added.
    const std::u16string units = inKARNStringUtils::toWideString(text).GetUTF16();
    std::vector<uint8_t> bytes;
    bytes.reserve(units.size() * 2);
    for (const char16_t unit : units) {
        bytes.push_back(static_cast<uint8_t>(unit >> 8));
        bytes.push_back(static_cast<uint8_t>(unit & 0xFF));
    }
    return bytes;
}

// Gives a null pointer without a session, which import() checks for. The returned pointer holds
// its own reference to the interface, so the one taken at creation may go at return.
InterfacePtr<IImportProvider> createImportProvider() {
    Session* session = Session::Current();
    if (session == nullptr) return InterfacePtr<IImportProvider>();
    InterfacePtr<IPMUnknown> provider(
        session->GetObjectModel().CreateObject(kTaggedTextImportProviderBoss, IID_IIMPORTPROVIDER));
    return InterfacePtr<IImportProvider>(provider.get(), IID_IIMPORTPROVIDER);
}

}  // namespace

void inKARNTextImportCmd::SetUpTarget() {
    InterfacePtr<IinKARNTextImportData> data(this, IID_IINKARNTEXTIMPORTDATA);
    if (!data) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "importData");
        return;
    }
    const UIDRef destination = data->getDest();
    // A null destination leaves the command without a target from here.
    if (!destination.IsNull()) SetTarget(destination);
}

void inKARNTextImportCmd::Do() {
    // Has to run before the import, or an error left from earlier work would be taken for one the
    // import raised.
    inKARNLogicUtils::chkSuccess(ErrorUtils::GetGlobalErrorCode(), "inKARNTextImportCmd performed with error code set %d");
    if (!import()) {
        // Do returns nothing, so the global error code is how a failed import reaches the caller.
        ErrorUtils::SetGlobalErrorCode(kFailure);
        return;
    }
    const ErrorCode code = ErrorUtils::GetGlobalErrorCode();
    if (code != kSuccess)
        dtpLogMessage::error(__FILE__, __LINE__, __func__, "inKARNTextImportCmd said OK, but errorcode set %d",
                             static_cast<int>(code));
}

bool inKARNTextImportCmd::import() {
    InterfacePtr<IinKARNTextImportData> data(this, IID_IINKARNTEXTIMPORTDATA);
    if (!data) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "importData");
        return false;
    }
    // The stream reads from this buffer by pointer. Declared first, the buffer is destroyed after
    // the stream.
    MemoryXferBytes bytes(utf16Bytes(data->getString()));
    InterfacePtr<IPMStream> stream(StreamUtil::CreateMemoryStreamRead(&bytes));
    if (!stream) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "stream");
        return false;
    }
    InterfacePtr<IImportProvider> provider = createImportProvider();
    if (!provider) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "importProvider");
        return false;
    }
    // Anything short of full support is logged and the import is still tried.
    if (provider->CanImportThisStream(stream) != IImportProvider::kFullImport)
        dtpLogMessage::error(__FILE__, __LINE__, __func__, "Import provider reports cannot fully import stream");
    UIDRef result = UIDRef::gNull;
    // The import's own result is not examined: what it made is in the result reference.
    provider->ImportThis(data->getDest().GetDataBase(), stream, 0, &result);
    // The old destination has been read for its database by now. If the provider fills in nothing,
    // the data ends up with the null reference.
    data->setDest(result);
    return true;
}

PMString inKARNTextImportCmd::CreateName() {
    return PMString("0xa7a00kinKARNLogicStringKeyTextImportCmd");
}
