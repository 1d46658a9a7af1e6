// Paragraph styles found or made by name, and the search for characters that no backslash
// escapes; both shared by the text adapters and the tagged string merge.

#include "generic/dtpKARNLogicEvent.h"
#include "generic/dtpLogFrontEnds.h"
#include "host/cmd/CmdUtils.h"
#include "host/core/InterfacePtr.h"
#include "host/db/HostObjectUtils.h"
#include "host/db/UIDList.h"
#include "host/db/UIDRef.h"
#include "host/session/IWorkspace.h"
#include "host/text/IStyleInfo.h"
#include "host/text/TextIDs.h"
#include "indesign/common/inKARNCompatUtils.h"
#include "indesign/common/inKARNStringUtils.h"
#include "indesign/logicCode/inKARNLogicUtils.h"
#include "indesign/logicCode/inKARNPageItemBaseTextHelper.h"

DTP_LOG_AS_PART_OF("inKARNPageItemBaseTextHelper.cpp");

namespace {

UID lookUpStyle(IWorkspace* workspace, const std::wstring& name) {
    return inKARNCompatUtils::getParaStyleUID(workspace, inKARNStringUtils::toPMString(name));
}

}  // namespace

UID inKARNPageItemBaseTextHelper::getStyleUID(const std::wstring& name, IWorkspace* workspace) {
    if (workspace == nullptr) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "iWorkspace");
        return kInvalidUID;
    }
    UID style = lookUpStyle(workspace, name);
    if (style.IsValid()) return style;

    // A handler script may make the style itself while it is told about it.
    const UIDRef document = inKARNLogicUtils::getDocumentUIDRef(workspace);
    dtpKARNLogicEvent::it()->beforeParagraphStyleCreation(document, name);
    style = lookUpStyle(workspace, name);
    if (style.IsValid()) return style;

    dtpShowAlert::method(__FILE__, __LINE__, __func__, "0xa7a00kKARNStyleNotFoundKey", name, dtpLog::Warning);

    InterfacePtr<ICommand> createStyleCmd(CmdUtils::CreateCommand(kCreateParaStyleCmdBoss));
    if (!createStyleCmd) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "createStyleCmd");
        return kInvalidUID;
    }
    InterfacePtr<IStyleInfo> styleData(createStyleCmd, IID_ISTYLEINFO);
    if (!styleData) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "createStyleCmd");
        return kInvalidUID;
    }
    styleData->SetName(inKARNStringUtils::toPMString(name), 0);
    // The paragraph after one of the new style keeps the new style.
    styleData->SetNextStyle(kInvalidUID);
    createStyleCmd->SetItemList(UIDList(::GetUIDRef(workspace)));
    inKARNLogicUtils::processCommand(createStyleCmd);

    dtpKARNLogicEvent::it()->afterParagraphStyleCreation(document, name);
    return lookUpStyle(workspace, name);
}

size_t inKARNPageItemBaseTextHelper::findNonEscapedChar(const std::wstring& text, wchar_t character, size_t start) {
    const wchar_t wanted[] = {character, L'\\', L'\0'};
    size_t position = start;
    while (position < text.size()) {
        position = text.find_first_of(wanted, position);
        if (position == std::wstring::npos) return std::wstring::npos;
        if (text[position] == character) return position;
        // A run of backslashes: pairs stand for themselves, an odd one hides what follows.
        size_t runEnd = position;
        while (runEnd < text.size() && text[runEnd] == L'\\') ++runEnd;
        if (runEnd >= text.size()) return std::wstring::npos;
        if ((runEnd - position) % 2 == 0 && text[runEnd] == character) return runEnd;
        position = runEnd + 1;
    }
    return std::wstring::npos;
}
