/*
 * Runs one host command from creation to a cleared undo history and turns its outcome into a bool
 * and an error text.
 */
#include "tools/karn-sample-doc/HostCommands.h"

#include "host/cmd/CmdUtils.h"
#include "host/cmd/CommandProcessor.h"
#include "host/cmd/ErrorUtils.h"
#include "host/core/InterfacePtr.h"
#include "host/session/Session.h"

namespace karnsample {

bool processCommand(ClassID cls, const UIDList& items, const std::function<void(ICommand&)>& fill, std::string& error,
                    UIDList* result)
{
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(cls));
    if (!command) {
        error = "no command of class " + std::to_string(cls.Get());
        return false;
    }
    command->SetItemList(items);
    if (fill) fill(*command);
    const bool done = CmdUtils::ProcessCommand(command) == kSuccess;
    // The text is read here because the reset that follows clears the global error; the reset runs
    // on success too.
    if (!done) error = ErrorUtils::GetGlobalErrorString().GetUTF8String();
    ErrorUtils::ResetGlobalErrorCode();
    if (done && result != nullptr) *result = command->GetItemList();
    // A command that makes its items names no database before it runs.
    const Database* db = items.GetDataBase() != nullptr ? items.GetDataBase() : command->GetItemList().GetDataBase();
    if (Session* session = Session::Current(); session != nullptr && db != nullptr) {
        // Reached after a failed command as well, as long as a database is known.
        session->GetCommandProcessor().ClearUndoHistory(db);
    }
    return done;
}

}  // namespace karnsample
