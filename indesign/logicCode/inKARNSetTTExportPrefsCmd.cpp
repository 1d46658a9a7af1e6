/*
 * Switches the session's tagged-text export preferences for one export and puts them back
 * afterwards. The scope object makes a command, has it processed and copies the earlier values out
 * of the command's public fields. Restoring makes a second command, loads it with those values and
 * the restore flag, and processes that one.
 */
#include "indesign/logicCode/inKARNSetTTExportPrefsCmd.h"

#include "generic/dtpLog.h"
#include "generic/dtpLogFrontEnds.h"
#include "host/cmd/CmdUtils.h"
#include "host/cmd/ErrorUtils.h"
#include "host/db/HostObjectUtils.h"
#include "host/session/ISession.h"
#include "host/session/IWorkspace.h"
#include "host/text/ITaggedText.h"
#include "indesign/common/inKARNCompatUtils.h"
#include "indesign/logicCode/inKARNLogicIDs.h"
#include "indesign/logicCode/inKARNLogicUtils.h"

namespace {

// The values the adapters read the export in: 7-bit text with abbreviated tag names.
constexpr int32_t kExportEncoding = ITaggedTextExportPrefs::kEncodingASCII;
constexpr int32_t kExportTagForm = ITaggedTextExportPrefs::kAbbreviatedTags;

InterfacePtr<IWorkspace> querySessionWorkspace() {
    ISession* session = inKARNCompatUtils::getCurrentISession();
    return InterfacePtr<IWorkspace>(session != nullptr ? session->QueryWorkspace() : nullptr);
}

}  // namespace

// The fields are passed by value, so in restore mode doImpl can overwrite them and still write
// what they held. With fields 3 and 0 and preferences 1 and 1, the preferences become 3 and 0 and
// the fields 1 and 1.
void inKARNSetTTExportPrefsCmd::Do() {
    const bool done = fRestore ? doImpl(fEncoding, fTagForm) : doImpl(kExportEncoding, kExportTagForm);
    if (!done) ErrorUtils::SetGlobalErrorCode(kFailure);
}

PMString inKARNSetTTExportPrefsCmd::CreateName() {
    return PMString("0xa7a00kinKARNLogicStringKeyExportTTEPrefCmd");
}

void inKARNSetTTExportPrefsCmd::SetUpTarget() {
    InterfacePtr<IWorkspace> workspace = querySessionWorkspace();
    if (!workspace) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "workspace");
        return;
    }
    // The command's target is the session workspace, where the preferences are found, so creators
    // need not set an item list.
    SetTarget(::GetUIDRef(workspace.get()));
}

bool inKARNSetTTExportPrefsCmd::doImpl(int32_t encoding, int32_t tagForm) {
    InterfacePtr<IWorkspace> workspace = querySessionWorkspace();
    if (!workspace) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "workspace");
        return false;
    }
    InterfacePtr<ITaggedTextExportPrefs> prefs(workspace.get(), IID_ITAGGEDTEXTEXPORTPREFS);
    if (!prefs) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "curTTEPrefs");
        return false;
    }
    // Both old values must be read before the first setter runs, or there would be nothing to
    // restore. The early returns above leave fields and preferences unchanged.
    fEncoding = prefs->GetEncoding();
    fTagForm = prefs->GetTagForm();
    prefs->SetEncoding(encoding);
    prefs->SetTagForm(tagForm);
    return true;
}

InterfacePtr<ICommand> inKARNTTExportPrefsScope::createCommand(inKARNSetTTExportPrefsCmd*& command, const char* what) {
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kinKARNSetTTExportPrefsCmdBoss));
    // The cast gives null both for no command and for one of another class. The raw pointer refers
    // to the object the returned pointer holds, so callers may use it only while they keep that
    // one.
    command = dynamic_cast<inKARNSetTTExportPrefsCmd*>(cmd.get());
    if (command == nullptr) {
        dtpAssert::method(__FILE__, __LINE__, __func__, what);
        return InterfacePtr<ICommand>();
    }
    return cmd;
}

inKARNTTExportPrefsScope::inKARNTTExportPrefsScope() {
    inKARNSetTTExportPrefsCmd* command = nullptr;
    InterfacePtr<ICommand> cmd = createCommand(command, "prefsCmd");
    if (!cmd) return;
    // On failure fSet stays false, and restore() then leaves the preferences alone.
    if (!inKARNLogicUtils::processCommand(cmd)) return;
    // Do has filled these fields by now; before processing they would still be the defaults.
    fEncoding = command->fEncoding;
    fTagForm = command->fTagForm;
    fSet = true;
}

inKARNTTExportPrefsScope::~inKARNTTExportPrefsScope() {
    restore();
}

bool inKARNTTExportPrefsScope::restore() {
    if (!fSet || fRestored) return true;
    // Marked before the attempt, so that the destructor does not try again after a restore that
    // failed.
    fRestored = true;
    // A developer's switch: leaves the export preferences as the adapters set them.
    if (!dtpLog::it().getDynamicConfigSetting("leaveTaggedTextSet").empty()) return true;
    inKARNSetTTExportPrefsCmd* command = nullptr;
    InterfacePtr<ICommand> cmd = createCommand(command, "prefsCmd2");
    if (!cmd) return false;
    // The flag and both values have to be in place before processing, because Do chooses its mode
    // and values from them.
    command->fRestore = true;
    command->fEncoding = fEncoding;
    command->fTagForm = fTagForm;
    // A failure is reported by the processing; the export it brackets is done either way.
    inKARNLogicUtils::processCommand(cmd);
    return true;
}
