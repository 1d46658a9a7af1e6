#pragma once

// Sets the session's tagged-text export preferences to the encoding and tag form the text
// adapters read (1 and 1), remembering what was in force; in restore mode it puts the
// remembered values back and in turn remembers the ones it replaced. Exports are bracketed
// by one command of each mode.

#include "host/cmd/Command.h"
#include "host/core/InterfacePtr.h"

#include <cstdint>

class inKARNSetTTExportPrefsCmd : public Command {
public:
    using Command::Command;

    bool LowMemIsOK() const override { return false; }
    void Do() override;
    void DoNotify() override {}
    PMString CreateName() override;
    void SetUpTarget() override;

    // Sets the two preferences and keeps the values they had in fEncoding and fTagForm.
    bool doImpl(int32_t encoding, int32_t tagForm);

    // The host's encoding type; after Do, the value in force before.
    int32_t fEncoding = 0;
    // The host's tag-name form; after Do, the value in force before.
    int32_t fTagForm = 0;
    // Set by the creator to make Do write the two fields instead of 1 and 1.
    bool fRestore = false;
};

// Brackets one export: sets the preferences on construction and restores them when it ends,
// on every path, unless the log's dynamic setting "leaveTaggedTextSet" has a value.
class inKARNTTExportPrefsScope {
public:
    inKARNTTExportPrefsScope();
    ~inKARNTTExportPrefsScope();
    inKARNTTExportPrefsScope(const inKARNTTExportPrefsScope&) = delete;
    inKARNTTExportPrefsScope& operator=(const inKARNTTExportPrefsScope&) = delete;

    // Whether the set-mode command was made and succeeded; nothing is restored otherwise.
    bool isSet() const { return fSet; }
    // Restores now; false only when the restore command cannot be made. Later calls and the
    // destructor do nothing more.
    bool restore();

    // The command of the class that the host made, or null (reported) when it made none or
    // another kind of command.
    static InterfacePtr<ICommand> createCommand(inKARNSetTTExportPrefsCmd*& command, const char* what);

private:
    bool fSet = false;
    bool fRestored = false;
    int32_t fEncoding = 0;
    int32_t fTagForm = 0;
};
