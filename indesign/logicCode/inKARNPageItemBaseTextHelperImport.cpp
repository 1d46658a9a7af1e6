#include "indesign/logicCode/inKARNPageItemBaseTextHelper.h"

#include "generic/dtpLogFrontEnds.h"
#include "host/cmd/CmdUtils.h"
#include "host/cmd/ICommand.h"
#include "host/core/InterfacePtr.h"
#include "host/core/PMString.h"
#include "host/core/WideString.h"
#include "host/db/HostObjectUtils.h"
#include "host/doc/DocQuery.h"
#include "host/session/SuppressProgressBarDisplay.h"
#include "host/text/ITextModel.h"
#include "host/text/ITextModelCmds.h"
#include "indesign/common/inKARNStringUtils.h"
#include "indesign/logicCode/IinKARNTextImportData.h"
#include "indesign/logicCode/TaggedStringMerge.h"
#include "indesign/logicCode/inKARNCommandSequence.h"
#include "indesign/logicCode/inKARNImportText.h"
#include "indesign/logicCode/inKARNLogicIDs.h"
#include "indesign/logicCode/inKARNLogicUtils.h"
#include "indesign/logicCode/inKARNSetTTExportPrefsCmd.h"

#include <string_view>

namespace {

constexpr std::string_view kTextImportSequenceKey = "0xa7a00kinKARNLogicStringKeyTextImportCmd";
// The import lands between the two returns; the "x" carries the formatting it takes on.
const std::wstring kPlaceholder = L"\rx\r";
constexpr long kPlaceholderLength = 3;

// Inserts the text at the index with one insert command; false when the command is missing
// or fails.
bool insertPlain(ITextModelCmds* commands, long index, const std::wstring& text, const char* function) {
    InterfacePtr<ICommand> insert(
        commands->InsertCmd(static_cast<TextIndex>(index), inKARNStringUtils::toWideString(text).GetUTF16()));
    if (!insert) {
        dtpAssert::method(__FILE__, __LINE__, function, "insertCmd");
        return false;
    }
    return inKARNLogicUtils::processCommand(insert);
}

bool deleteRange(ITextModelCmds* commands, long index, long count, const char* function) {
    InterfacePtr<ICommand> remove(commands->DeleteCmd(static_cast<TextIndex>(index), static_cast<int32_t>(count)));
    if (!remove) {
        dtpAssert::method(__FILE__, __LINE__, function, "deleteCmd");
        return false;
    }
    return inKARNLogicUtils::processCommand(remove);
}

}  // namespace

bool inKARNPageItemBaseTextHelper::textImportSequence(long index, const std::wstring& text, bool plain,
                                                      unsigned long& length) {
    InterfacePtr<ITextModel> story(getTextModel());
    if (!story) return false;
    if (text.empty()) return true;

    inKARNImportText prepared(text);
    prepared.processString();
    const std::wstring& processed = prepared.getText();

    InterfacePtr<ITextModelCmds> commands(story, IID_ITEXTMODELCMDS);
    if (!commands) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "textModelCmds");
        return false;
    }

    if (plain || !prepared.isTagged()) {
        length = processed.size();
        return insertPlain(commands, index, processed, __func__);
    }

    // Everything below is undone together unless the import ends normally. The preferences
    // scope lives inside the sequence, so that its restore is the sequence's last command
    // and runs on every path once the preferences were set.
    inKARNCommandSequence sequence(PMString(kTextImportSequenceKey, true), true);
    inKARNTTExportPrefsScope preferences;
    if (!preferences.isSet()) return false;
    SuppressProgressBarDisplay noProgressBars;

    TaggedStringMerge merge(processed, story);
    if (!insertPlain(commands, index, kPlaceholder, __func__)) return false;
    bool result = setParaStyle(story, index + 1, merge.getFirstParaStyle());

    if (result) {
        const UIDRef storyRef = ::GetUIDRef(story);
        const std::wstring exported = getFormattedText(storyRef, index + 1, index + 2);
        InterfacePtr<ICommand> importCmd(CmdUtils::CreateCommand(kinKARNTextImportCmdBoss));
        if (!importCmd) {
            dtpAssert::method(__FILE__, __LINE__, __func__, "importCmd");
            return false;
        }
        InterfacePtr<IinKARNTextImportData> importData(importCmd, IID_IINKARNTEXTIMPORTDATA);
        if (!importData) {
            dtpAssert::method(__FILE__, __LINE__, __func__, "importCmdData");
            return false;
        }
        importData->set(merge.getMergeInto(exported), storyRef);
        result = inKARNLogicUtils::processCommand(importCmd);

        if (result) {
            const UIDRef temporary = importData->getDest();
            // The guard deletes the temporary story when this block ends and turns the
            // result false when it cannot; the result is read only after the block.
            deletePageItemOnDestruct temporaryGuard(temporary, &result);
            InterfacePtr<ITextModel> source;
            if (temporary.GetDataBase() != nullptr) source = Query<ITextModel>(temporary);
            if (!source) {
                dtpAssert::method(__FILE__, __LINE__, __func__, "sourceTextModel");
                return false;
            }
            // The imported text without the merged "x" after it and the story's final return.
            const long imported = static_cast<long>(source->TotalLength()) - 2;
            if (imported >= 1) {
                InterfacePtr<ICommand> paste(commands->PasteCmd(
                    static_cast<TextIndex>(index + kPlaceholderLength),
                    source->CopyRange(0, static_cast<int32_t>(imported))));
                if (!paste) {
                    dtpAssert::method(__FILE__, __LINE__, __func__, "pasteCmd");
                    return false;
                }
                length = static_cast<unsigned long>(imported);
                result = inKARNLogicUtils::processCommand(paste);
            } else {
                // Nothing to bring in: the placeholder still has to go.
                length = 0;
            }
            if (result) result = deleteRange(commands, index + 1, 2, __func__);
            if (result) {
                adjustRangeForDelete(index, index + 1);
                result = deleteRange(commands, index, 1, __func__);
            }
            if (result && imported >= 1) result = setParaStyle(story, index + imported, merge.getLastParaStyle());
        }
    }

    // A restore command that cannot be made is reported by the scope; it does not undo a
    // successful import.
    preferences.restore();
    if (result) sequence.normalEnd();
    return result;
}
