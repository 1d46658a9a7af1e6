// An alphabetical index that the server exports as XML goes into a tagged range of the
// frame's story through the host's XML import: the range's element is tagged "AlphaIndex"
// for the import, emptied, filled from the file and then given the reference tag back.

#include "indesign/logicCode/inKARNPageItemTextHelper.h"

#include "generic/dtpKARNAssetUtils.h"
#include "generic/dtpKARNStringUtils.h"
#include "generic/dtpKARNUtils.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpXMLElement.h"
#include "host/cmd/CmdUtils.h"
#include "host/cmd/ICommand.h"
#include "host/core/IPMStream.h"
#include "host/db/StreamUtil.h"
#include "host/doc/DocQuery.h"
#include "host/doc/IDocument.h"
#include "host/doc/QueryUtils.h"
#include "host/session/Session.h"
#include "host/text/IIDXMLElement.h"
#include "host/text/ITextModel.h"
#include "host/text/IXMLImport.h"
#include "host/text/IXMLUtils.h"
#include "host/text/TextCmdData.h"
#include "indesign/common/inKARNCompatUtils.h"
#include "indesign/logicCode/inKARNLogicUtils.h"
#include "indesign/logicCode/inKARNTextIterator.h"

#include <string>

DTP_LOG_AS_PART_OF("inKARNPageItemTextHelper.cpp");

namespace {

constexpr const wchar_t* kRootName = L"AlphaIndex";
constexpr const char* kRootNameUTF8 = "AlphaIndex";
constexpr const char* kPageNumberTag = "<PageNumber>";
constexpr const wchar_t* kImportFileName = L"indexImport.xml";

bool isAsciiSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

IIDXMLElement* queryElementAt(const ITextModel* model, long index) {
    return inKARNTextIterator(nullptr).queryElemAtLocation(model, index);
}

bool retag(const XMLReference& element, const std::wstring& name) {
    InterfacePtr<IXMLElementCommands> commands = QueryUtils<IXMLElementCommands>();
    if (!commands) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "xmlElementUtils");
        return false;
    }
    return inKARNLogicUtils::chkSuccess(commands->SetElementTag(element, inKARNCompatUtils::getXMLNameString(name)),
                                        "SetElementTag %d\n");
}

// The bytes the import reads: the root's content without the white space that the
// server's layout puts right inside its tags, a tab before every page number.
std::string importBytes(const std::wstring& xml) {
    std::string bytes = dtpKARNStringUtils::toUTF8(xml);
    const std::string root(kRootNameUTF8);
    const std::size_t open = bytes.find(root);
    if (open != std::string::npos) {
        // Past the name and the ">" that closes the opening tag.
        const std::size_t from = open + root.size() + 1;
        while (from < bytes.size() && isAsciiSpace(bytes[from])) bytes.erase(from, 1);
        const std::size_t close = bytes.find(root, from);
        // The character before the closing tag's "</".
        if (close != std::string::npos && close >= 3 && close - 3 != 0) {
            for (std::size_t at = close - 3; at > 0 && isAsciiSpace(bytes[at]); --at) bytes.erase(at, 1);
        }
    }
    const std::string marker(kPageNumberTag);
    for (std::size_t at = bytes.find(marker); at != std::string::npos;
         at = bytes.find(marker, at + marker.size() + 1)) {
        bytes.insert(at + marker.size(), 1, '\t');
    }
    return bytes;
}

// Writes the import file whole; false when it cannot be opened or not all of it is written,
// so that no earlier file is imported in its place.
bool writeImportFile(const IDFile& file, const std::wstring& xml) {
    // A link planted in the tmp folder would have the import written over a file anywhere.
    if (!dtpKARNAssetUtils::leadsInto(dtpKARNAssetUtils::TmpFolder, dtpKARNStringUtils::fromUTF8(file.GetPath()))) {
        dtpLogMessage::error(__FILE__, __LINE__, __func__, "%s leads out of the tmp folder\n", file.GetPath().c_str());
        return false;
    }
    InterfacePtr<IPMStream> stream(
        StreamUtil::CreateFileStreamWrite(file, kOpenOut | kOpenTrunc, kAnyFileType, kAnyFileType));
    if (!stream) {
        dtpLogMessage::error(__FILE__, __LINE__, __func__, "cannot open %s for writing\n", file.GetPath().c_str());
        return false;
    }
    std::string bytes = importBytes(xml);
    const std::size_t written = stream->XferBytes(reinterpret_cast<std::uint8_t*>(bytes.data()), bytes.size());
    stream->Flush();
    if (written != bytes.size() || stream->GetStreamState() == kStreamStateFailure) {
        dtpLogMessage::error(__FILE__, __LINE__, __func__, "cannot write %s\n", file.GetPath().c_str());
        return false;
    }
    return true;
}

InterfacePtr<IXMLImportData> createImportData() {
    Session* session = Session::Current();
    if (session == nullptr) return InterfacePtr<IXMLImportData>();
    InterfacePtr<IPMUnknown> data(session->GetObjectModel().CreateObject(kXMLImportDataBoss, IID_IXMLIMPORTDATA));
    return InterfacePtr<IXMLImportData>(data.get(), IID_IXMLIMPORTDATA);
}

}  // namespace

bool inKARNPageItemTextHelper::insertIndexExport(const std::wstring& xml, const dtpXMLElement& tag, long start,
                                                 long end) {
    if (xml.empty()) return false;
    InterfacePtr<ITextModel> model(getTextModel());
    if (!model) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "thisModel");
        return false;
    }

    // The last character of the content to empty: the closing marker of the range's element
    // lies at end - 1; an element made here over [start, end) adds its markers around the
    // range, so its content runs to end.
    long contentEnd = end - 1;
    InterfacePtr<IIDXMLElement> element(queryElementAt(model.get(), start));
    if (!element) {
        dtpXMLElement root;
        root.setElement(kRootName, true);
        if (markRange(root, start, end)) contentEnd = end + 1;
        element.reset(queryElementAt(model.get(), start));
    } else if (element->GetTagString() != inKARNCompatUtils::getXMLNameString(kRootName)) {
        retag(element->GetXMLReference(), kRootName);
    }
    deleteText(start + 1, contentEnd);
    if (!element) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "elem");
        return false;
    }
    const XMLReference elementReference = element->GetXMLReference();

    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kImportXMLFileCmdBoss));
    if (!command) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "importCmd");
        return false;
    }
    InterfacePtr<IXMLImportData> data = createImportData();
    if (!data) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "importXMLData");
        return false;
    }

    const IDFile file(dtpKARNStringUtils::toUTF8(
        dtpKARNAssetUtils::getFilePath(dtpKARNAssetUtils::TmpFolder, kImportFileName)));
    if (!writeImportFile(file, xml)) return false;
    data->Set(getSplineUIDRef().GetDataBase(), file, elementReference, 0);

    InterfacePtr<IDocument> document = inKARNLogicUtils::queryDocument(getSplineUIDRef());
    if (!document) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "doc");
        return false;
    }
    InterfacePtr<IXMLImportOptions> documentOptions = Query<IXMLImportOptions>(document->GetDocWorkspace());
    if (!documentOptions) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "docXMLOptions");
        return false;
    }
    InterfacePtr<IXMLImportOptions> importOptions = QueryOn<IXMLImportOptions>(data.get());
    if (!importOptions) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "importXMLOptions");
        return false;
    }
    importOptions->CopyFrom(documentOptions.get());

    InterfacePtr<IPMUnknownData> commandData = QueryOn<IPMUnknownData>(command.get());
    if (!commandData) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "pmUnknownData");
        return false;
    }
    commandData->Set(InterfacePtr<IPMUnknown>(data.get(), IID_IUNKNOWN));
    command->SetItemList(UIDList(getSplineUIDRef().GetDataBase()));
    if (!inKARNLogicUtils::processCommand(command)) return false;

    const bool retagged = retag(elementReference, tag.name);
    updateTagging(tag, start);
    return retagged;
}
