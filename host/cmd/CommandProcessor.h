#pragma once

#include "host/cmd/CommandRecord.h"
#include "host/cmd/ErrorCode.h"
#include "host/cmd/ICommand.h"
#include "host/cmd/ICommandSequence.h"
#include "host/cmd/UndoHistory.h"
#include "host/core/InterfacePtr.h"
#include "host/db/ChangeRecorder.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

class Database;
class ICommandInterceptor;
class ObjectModel;

// Processes commands and keeps undo per database.
//
// Every command and every sequence is a frame on a stack. A frame records what it changes
// in order: the first time an object (or a root) changes plainly while the frame is open,
// the frame keeps its stored image from before, copy on write; a change that can be taken
// back by itself (an implementation's SlotChange) is kept as it is, unless an image of the
// object from before is kept already. A mark of an abortable sequence starts a fresh layer
// of records. Taking back a frame's records, the last first, gives every database it
// touched as it was when the frame began, identities included, and those of the layers
// after a mark as it was at the mark. A failed command or an aborted sequence takes its
// records back; a rollback those after a mark, and empties the frames begun inside after that
// mark. When the outermost frame ends and keeps its work, each database it changed gets one
// undo step named after it (none when its changes all cancel: redo stays), and then
// the scheduled commands run (unless an error is pending). A command processed outside any
// sequence is its own outermost frame.
//
// The processor made last is the current one, which CmdUtils and ErrorUtils serve.
class CommandProcessor final : public ChangeRecorder {
public:
    explicit CommandProcessor(const ObjectModel& model);
    ~CommandProcessor();
    CommandProcessor(const CommandProcessor&) = delete;
    CommandProcessor& operator=(const CommandProcessor&) = delete;

    static CommandProcessor* Current();

    // Databases whose changes this processor records; a database leaves by itself when it
    // is destroyed.
    void Attach(Database& db);
    void Detach(Database& db);

    // A new command of the class with a reference for the caller; null when the class
    // is unknown or no command.
    ICommand* CreateCommand(ClassID cls) const;
    ErrorCode ProcessCommand(ICommand* cmd);
    bool ScheduleCommand(ICommand* cmd, CommandPriority priority);
    // Processes the scheduled commands of at least the priority that were queued when the
    // call began, highest priority first and in order of scheduling among equals. The
    // first failure stops the run: its error code stays set and the commands after it
    // stay queued.
    void ProcessScheduledCmds(CommandPriority minimum = kLowestPriority);
    size_t GetScheduledCount() const { return fScheduled.size(); }

    ICommandSequence* BeginCommandSequence();
    IAbortableCmdSeq* BeginAbortableCmdSeq();
    // Ends the sequence keeping its work. Sequences opened inside it and still open are
    // ended first.
    void EndCommandSequence(ICommandSequence* sequence);
    // Undoes everything done inside the sequence and ends it.
    void AbortCommandSequence(IAbortableCmdSeq* sequence);
    // A mark of the open abortable sequence; none for an ended or unknown sequence.
    SequenceMark SetSequenceMark(IAbortableCmdSeq* sequence);
    // Returns the databases to the mark; false when the mark is not one of the open
    // sequence's. Marks stay: a later mark can still be rolled back to.
    bool RollBackCommandSequence(IAbortableCmdSeq* sequence, const SequenceMark& mark);
    int32_t GetSequenceDepth() const;
    bool IsBusy() const { return !fFrames.empty(); }

    void InstallInterceptor(ICommandInterceptor* interceptor);
    void DeinstallInterceptor(ICommandInterceptor* interceptor);

    // Undo and redo work only while no command or sequence is open.
    bool CanUndo(const Database* db) const;
    bool CanRedo(const Database* db) const;
    // The names the steps were given: a sequence's or command's name as it was set, which for
    // the plug-ins' own steps is a localisation key.
    PMString GetUndoName(const Database* db) const;
    PMString GetRedoName(const Database* db) const;
    // The names as the Edit menu shows them after "Undo" and "Redo": every name the user sees
    // passes here. A key shows its text from the string tables and a text shows as it is; a name
    // that is still a key (one without a text) shows nothing, so that the entry reads "Undo"
    // alone rather than the key.
    PMString GetShownUndoName(const Database* db) const;
    PMString GetShownRedoName(const Database* db) const;
    static PMString ShownStepName(const PMString& name);
    size_t GetUndoDepth(const Database* db) const;
    bool Undo(Database* db);
    bool Redo(Database* db);
    void ClearUndoHistory(const Database* db);

    // Fault injection: the next command of the class fails with the code and text
    // without running its Do.
    void FailNextCommand(ClassID cls, ErrorCode code, const PMString& text);
    // Fault injection: the next creation of a command of the class answers null, as when
    // the host cannot make the command; each call refuses one creation.
    void RefuseNextCreation(ClassID cls);

    // The records of the commands processed and scheduled, kept unless switched off (see
    // Session::KeepRecords); switching off forgets them.
    const CommandRecords& GetProcessedCommands() const { return fProcessed; }
    const std::vector<ScheduledRecord>& GetScheduledRecords() const { return fScheduledRecords; }
    void ClearRecords();
    void KeepRecords(bool keep);

    void WillChangeObject(Database& db, UID uid) override;
    void WillApplyChange(Database& db, UID uid, ImplementationID impl, const std::shared_ptr<const SlotChange>& change,
                         bool forward) override;
    void WillChangeRoot(Database& db) override;
    void DatabaseGone(Database& db) override;

private:
    class Sequence;
    struct Frame;
    struct Scheduled {
        InterfacePtr<ICommand> cmd;
        CommandPriority priority;
        uint64_t order;
    };
    struct Fault {
        ClassID cls;
        ErrorCode code;
        PMString text;
    };

    Sequence* BeginSequence(bool abortable);
    Sequence* FindSequence(const ICommandSequence* sequence) const;
    size_t FindFrame(const Sequence* sequence) const;
    void CloseFramesFrom(size_t index, bool keep);
    void CloseTop(bool keep);
    void ForgetSequence(Sequence* sequence);
    void RecordUndo(Frame& frame);
    void RestoreState(const Frame& frame);
    ErrorCode RunCommand(ICommand* cmd, ClassID cls);

    const ObjectModel& fModel;
    CommandProcessor* fPrevious;
    mutable std::vector<ClassID> fRefusedCreations;
    std::vector<std::unique_ptr<Frame>> fFrames;
    std::vector<std::unique_ptr<Sequence>> fSequences;
    uint64_t fNextSerial = 1;
    uint64_t fNextFrameSerial = 1;
    std::vector<Scheduled> fScheduled;
    uint64_t fNextOrder = 0;
    bool fFlushing = false;
    std::vector<InterfacePtr<ICommandInterceptor>> fInterceptors;
    std::map<const Database*, UndoHistory> fHistories;
    std::set<Database*> fAttached;
    std::vector<Fault> fFaults;
    bool fKeepRecords = true;
    uint64_t fRecordsCleared = 0;  // a command's record, by index, is its own only while this stays
    CommandRecords fProcessed;
    std::unordered_set<std::string> fRecordNames;  // the names the records show
    std::vector<ScheduledRecord> fScheduledRecords;
};
