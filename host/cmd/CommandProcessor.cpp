#include "host/cmd/CommandProcessor.h"

#include "host/cmd/ErrorUtils.h"
#include "host/cmd/ICommandInterceptor.h"
#include "host/core/HostObject.h"
#include "host/core/InterfaceCast.h"
#include "host/core/ObjectModel.h"
#include "host/db/Database.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <unordered_set>

namespace {
CommandProcessor* gCurrent = nullptr;

// A stored object image shared by the frames that recorded it; null: no object.
using ImagePtr = std::shared_ptr<const ObjectImage>;

// What changed in a database, in order: for the root its value before, for each object its
// image from before its first plain change and the changes that can be taken back by
// themselves until then (those after it the image covers).
struct Recorded {
    bool hasRoot = false;
    UID root;
    ChangeList entries;
    std::unordered_set<uint32_t> imaged;
};
using Layer = std::map<Database*, Recorded>;

// What changed from the start of a layer to the start of another (or on to now), each
// object's entries kept up to its first image, which holds the object as it was then.
Layer ChangesSince(const std::vector<Layer>& layers, size_t first, size_t end = SIZE_MAX) {
    Layer state;
    for (size_t i = first; i < std::min(end, layers.size()); ++i) {
        for (const auto& [db, recorded] : layers[i]) {
            Recorded& into = state[db];
            if (recorded.hasRoot && !into.hasRoot) {
                into.hasRoot = true;
                into.root = recorded.root;
            }
            for (const ChangeEntry& entry : recorded.entries) {
                if (into.imaged.contains(entry.uid.Get()))
                    continue;
                into.entries.push_back(entry);
                if (entry.whole)
                    into.imaged.insert(entry.uid.Get());
            }
        }
    }
    return state;
}

void TakeBackRecorded(Database& db, const Recorded& recorded) {
    TakeBackChanges(db, recorded.entries);
    if (recorded.hasRoot && recorded.root != db.GetRootUID())
        db.ApplyImages({}, recorded.root);
}

bool SameImage(const ImagePtr& recorded, const std::optional<ObjectImage>& now) {
    return recorded ? now && *recorded == *now : !now;
}

// Drops each change that is followed, among the changes of its object's implementation, by its
// own taking back: the two together leave the slot as it was. What an inner sequence, a failed
// command or a rollback took back is recorded by the frames around it as the change and its
// taking back, which would otherwise make a step that changes nothing.
void DropTakenBack(ChangeList& changes) {
    std::vector<bool> gone(changes.size(), false);
    std::map<std::pair<uint32_t, uint32_t>, std::vector<size_t>> open;
    bool any = false;
    for (size_t i = 0; i < changes.size(); ++i) {
        const ChangeEntry& entry = changes[i];
        if (entry.whole)
            continue;
        std::vector<size_t>& pending = open[{entry.uid.Get(), entry.impl.Get()}];
        if (!pending.empty()) {
            const ChangeEntry& last = changes[pending.back()];
            if (last.change == entry.change && last.forward != entry.forward) {
                gone[pending.back()] = gone[i] = true;
                pending.pop_back();
                any = true;
                continue;
            }
        }
        pending.push_back(i);
    }
    if (!any)
        return;
    ChangeList kept;
    for (size_t i = 0; i < changes.size(); ++i)
        if (!gone[i])
            kept.push_back(std::move(changes[i]));
    changes = std::move(kept);
}
}  // namespace

class CommandProcessor::Sequence final : public IAbortableCmdSeq {
public:
    Sequence(bool abortable, uint64_t serial) : fAbortable(abortable), fSerial(serial) {}
    ~Sequence() override = default;

    void SetName(const PMString& name) override { fName = name; }
    PMString GetName() const override { return fName; }

    const bool fAbortable;
    const uint64_t fSerial;
    bool fOpen = true;

private:
    PMString fName;
};

struct CommandProcessor::Frame {
    Sequence* sequence = nullptr;  // none for a command
    uint64_t serial = 0;           // frames begun later have higher ones
    PMString commandName;
    // What changed, in the order it changed, a new layer at each mark; taken back from a
    // mark's layer on, it gives the state at the mark.
    std::vector<Layer> layers{1};
    std::vector<size_t> marks;  // for each mark, the layer it starts
    std::vector<uint64_t> markedBefore;  // for each mark, the serial of the next frame begun

    PMString Name() const { return sequence ? sequence->GetName() : commandName; }
};

CommandProcessor::CommandProcessor(const ObjectModel& model) : fModel(model), fPrevious(gCurrent) {
    gCurrent = this;
    ErrorUtils::ResetGlobalErrorCode();
}

CommandProcessor::~CommandProcessor() {
    // Open work is dropped as it stands: nothing more runs while the host goes.
    fFrames.clear();
    fScheduled.clear();
    fInterceptors.clear();
    for (Database* db : fAttached)
        if (db->GetChangeRecorder() == this)
            db->SetChangeRecorder(nullptr);
    if (gCurrent == this)
        gCurrent = fPrevious;
    ErrorUtils::ResetGlobalErrorCode();
}

CommandProcessor* CommandProcessor::Current() {
    return gCurrent;
}

void CommandProcessor::Attach(Database& db) {
    db.SetChangeRecorder(this);
    fAttached.insert(&db);
}

void CommandProcessor::Detach(Database& db) {
    if (db.GetChangeRecorder() == this)
        db.SetChangeRecorder(nullptr);
    DatabaseGone(db);
}

ICommand* CommandProcessor::CreateCommand(ClassID cls) const {
    if (auto refused = std::find(fRefusedCreations.begin(), fRefusedCreations.end(), cls);
        refused != fRefusedCreations.end()) {
        fRefusedCreations.erase(refused);
        return nullptr;
    }
    IPMUnknown* unknown = fModel.CreateObject(cls, IID_ICOMMAND);
    if (!unknown)
        return nullptr;
    if (auto* cmd = InterfaceCast<ICommand>(unknown))
        return cmd;
    unknown->Release();
    return nullptr;
}

ErrorCode CommandProcessor::ProcessCommand(ICommand* cmd) {
    if (!cmd)
        return kFailure;
    cmd->AddRef();
    InterfacePtr<ICommand> hold(cmd);
    if (cmd->GetName().IsEmpty())
        cmd->SetName(cmd->CreateName());
    const HostObject* object = cmd->GetHostObject();
    const ClassID cls = object ? object->GetClass() : kInvalidClass;

    // Records cleared or stopped while the command runs leave it unrecorded.
    const size_t record = fKeepRecords ? fProcessed.size() : SIZE_MAX;
    const uint64_t cleared = fRecordsCleared;
    const auto recorded = [&]() -> CommandRecord* {
        return record < fProcessed.size() && cleared == fRecordsCleared ? &fProcessed[record] : nullptr;
    };
    if (fKeepRecords)
        fProcessed.push_back(CommandRecord{cls, *fRecordNames.insert(cmd->GetName().GetUTF8String()).first, kSuccess,
                                           static_cast<int32_t>(fFrames.size()), false});
    const std::vector<InterfacePtr<ICommandInterceptor>> interceptors = fInterceptors;
    for (const auto& interceptor : interceptors) {
        if (interceptor->InterceptProcessCommand(cmd) != ICommandInterceptor::kCmdNotHandled) {
            if (CommandRecord* own = recorded())
                own->intercepted = true;
            return kSuccess;
        }
    }
    const ErrorCode result = RunCommand(cmd, cls);
    if (CommandRecord* own = recorded())
        own->result = result;
    return result;
}

ErrorCode CommandProcessor::RunCommand(ICommand* cmd, ClassID cls) {
    fFrames.push_back(std::make_unique<Frame>());
    Frame* frame = fFrames.back().get();
    frame->serial = fNextFrameSerial++;
    frame->commandName = cmd->GetName();

    auto fault = std::find_if(fFaults.begin(), fFaults.end(), [cls](const Fault& f) { return f.cls == cls; });
    if (fault != fFaults.end()) {
        const Fault injected = *fault;
        fFaults.erase(fault);
        ErrorUtils::SetGlobalErrorCode(injected.code, &injected.text);
    } else {
        try {
            cmd->SetUpTarget();
            cmd->Do();
            if (ErrorUtils::GetGlobalErrorCode() == kSuccess)
                cmd->DoNotify();
        } catch (...) {
            // Exceptions do not cross into the host: an escaping one fails the command.
            ErrorUtils::SetGlobalErrorCode(kFailure);
        }
    }
    const ErrorCode result = ErrorUtils::GetGlobalErrorCode();
    auto own = std::find_if(fFrames.begin(), fFrames.end(), [frame](const auto& f) { return f.get() == frame; });
    if (own != fFrames.end())
        CloseFramesFrom(static_cast<size_t>(own - fFrames.begin()), result == kSuccess);
    return result;
}

bool CommandProcessor::ScheduleCommand(ICommand* cmd, CommandPriority priority) {
    if (!cmd)
        return false;
    if (cmd->GetName().IsEmpty())
        cmd->SetName(cmd->CreateName());
    const std::vector<InterfacePtr<ICommandInterceptor>> interceptors = fInterceptors;
    for (const auto& interceptor : interceptors)
        if (interceptor->InterceptScheduleCommand(cmd) != ICommandInterceptor::kCmdNotHandled)
            return true;
    const HostObject* object = cmd->GetHostObject();
    if (fKeepRecords)
        fScheduledRecords.push_back(
            ScheduledRecord{object ? object->GetClass() : kInvalidClass, cmd->GetName().GetUTF8String(), priority});
    cmd->AddRef();
    fScheduled.push_back(Scheduled{InterfacePtr<ICommand>(cmd), priority, fNextOrder++});
    return true;
}

void CommandProcessor::ProcessScheduledCmds(CommandPriority minimum) {
    if (fFlushing)
        return;
    fFlushing = true;
    std::vector<Scheduled> batch;
    std::vector<Scheduled> rest;
    for (Scheduled& entry : fScheduled)
        (entry.priority >= minimum ? batch : rest).push_back(std::move(entry));
    fScheduled = std::move(rest);
    std::stable_sort(batch.begin(), batch.end(), [](const Scheduled& a, const Scheduled& b) {
        return a.priority != b.priority ? a.priority > b.priority : a.order < b.order;
    });
    for (size_t i = 0; i < batch.size(); ++i) {
        if (ProcessCommand(batch[i].cmd) != kSuccess) {
            for (size_t k = i + 1; k < batch.size(); ++k)
                fScheduled.push_back(std::move(batch[k]));
            break;
        }
    }
    fFlushing = false;
}

CommandProcessor::Sequence* CommandProcessor::BeginSequence(bool abortable) {
    fSequences.push_back(std::make_unique<Sequence>(abortable, fNextSerial++));
    Sequence* sequence = fSequences.back().get();
    fFrames.push_back(std::make_unique<Frame>());
    fFrames.back()->sequence = sequence;
    fFrames.back()->serial = fNextFrameSerial++;
    return sequence;
}

ICommandSequence* CommandProcessor::BeginCommandSequence() {
    return BeginSequence(false);
}

IAbortableCmdSeq* CommandProcessor::BeginAbortableCmdSeq() {
    return BeginSequence(true);
}

CommandProcessor::Sequence* CommandProcessor::FindSequence(const ICommandSequence* sequence) const {
    for (const auto& candidate : fSequences)
        if (static_cast<const ICommandSequence*>(candidate.get()) == sequence)
            return candidate.get();
    return nullptr;
}

size_t CommandProcessor::FindFrame(const Sequence* sequence) const {
    for (size_t i = 0; i < fFrames.size(); ++i)
        if (fFrames[i]->sequence == sequence)
            return i;
    return fFrames.size();
}

void CommandProcessor::ForgetSequence(Sequence* sequence) {
    std::erase_if(fSequences, [sequence](const auto& s) { return s.get() == sequence; });
}

void CommandProcessor::EndCommandSequence(ICommandSequence* sequence) {
    Sequence* found = FindSequence(sequence);
    if (!found)
        return;
    if (found->fOpen)
        CloseFramesFrom(FindFrame(found), true);
    ForgetSequence(found);
}

void CommandProcessor::AbortCommandSequence(IAbortableCmdSeq* sequence) {
    Sequence* found = FindSequence(sequence);
    if (!found)
        return;
    if (found->fOpen)
        CloseFramesFrom(FindFrame(found), false);
    ForgetSequence(found);
}

void CommandProcessor::CloseFramesFrom(size_t index, bool keep) {
    if (index >= fFrames.size())
        return;
    // Frames still open inside it end first, keeping their work for it to keep or undo.
    while (fFrames.size() > index + 1)
        CloseTop(true);
    CloseTop(keep);
}

void CommandProcessor::CloseTop(bool keep) {
    std::unique_ptr<Frame> frame = std::move(fFrames.back());
    fFrames.pop_back();
    if (frame->sequence)
        frame->sequence->fOpen = false;
    if (!keep)
        RestoreState(*frame);
    if (!fFrames.empty())
        return;
    if (keep)
        RecordUndo(*frame);
    // A pending error belongs to the caller, who reads and resets it; scheduled commands
    // wait until it is gone rather than fail on it.
    if (ErrorUtils::GetGlobalErrorCode() == kSuccess)
        ProcessScheduledCmds(kLowestPriority);
}

void CommandProcessor::RestoreState(const Frame& frame) {
    // A frame's only layer is taken back as it stands, without a copy of a long sequence's
    // changes.
    if (frame.layers.size() == 1) {
        for (const auto& [db, recorded] : frame.layers.front())
            TakeBackRecorded(*db, recorded);
        return;
    }
    for (const auto& [db, recorded] : ChangesSince(frame.layers, 0))
        TakeBackRecorded(*db, recorded);
}

void CommandProcessor::RecordUndo(Frame& frame) {
    // A frame without marks has one layer, which holds each object's entries up to its
    // first image already: its entries move into the step as they are.
    Layer merged = frame.layers.size() == 1 ? std::move(frame.layers.front()) : ChangesSince(frame.layers, 0);
    for (auto& [changed, recorded] : merged) {
        Database* db = changed;
        UndoStep step{frame.Name(), recorded.hasRoot ? recorded.root : db->GetRootUID(), db->GetRootUID(),
                      std::move(recorded.entries)};
        DropTakenBack(step.changes);
        std::erase_if(step.changes, [&](ChangeEntry& entry) {
            if (!entry.whole)
                return false;
            std::optional<ObjectImage> now = db->GetImage(entry.uid);
            // An object back as it was needs nothing; what changed it before its image was
            // taken still goes back and forth through its own entries.
            const ImagePtr before = entry.images ? entry.images->before : nullptr;
            if (SameImage(before, now))
                return true;
            entry.images = std::make_shared<const WholeImages>(
                WholeImages{before, now ? std::make_shared<const ObjectImage>(std::move(*now)) : nullptr});
            return false;
        });
        if (step.changes.empty() && step.rootBefore == step.rootAfter)
            continue;
        UndoHistory& history = fHistories[db];
        history.undo.push_back(std::move(step));
        history.redo.clear();
    }
}

SequenceMark CommandProcessor::SetSequenceMark(IAbortableCmdSeq* sequence) {
    Sequence* found = FindSequence(sequence);
    if (!found || !found->fOpen || !found->fAbortable)
        return nullptr;
    const size_t index = FindFrame(found);
    if (index >= fFrames.size())
        return nullptr;
    Frame& frame = *fFrames[index];
    frame.layers.emplace_back();
    frame.marks.push_back(frame.layers.size() - 1);
    frame.markedBefore.push_back(fNextFrameSerial);
    return std::make_shared<Opaque_SequenceMarkInfo>(Opaque_SequenceMarkInfo{found->fSerial, frame.marks.size() - 1});
}

bool CommandProcessor::RollBackCommandSequence(IAbortableCmdSeq* sequence, const SequenceMark& mark) {
    Sequence* found = FindSequence(sequence);
    if (!found || !found->fOpen || !found->fAbortable || !mark || mark->sequence != found->fSerial)
        return false;
    const size_t index = FindFrame(found);
    if (index >= fFrames.size() || mark->index >= fFrames[index]->marks.size())
        return false;
    Frame& frame = *fFrames[index];
    const size_t from = frame.marks[mark->index];
    // The marks set after this one stay: the state at each must still be reachable.
    std::vector<size_t> later;
    for (size_t start : frame.marks)
        if (start > from)
            later.push_back(start);
    std::sort(later.begin(), later.end());
    later.erase(std::unique(later.begin(), later.end()), later.end());

    // What changed after the latest of them (after this mark when none is later), and its
    // taking back, leave the state as it was at that mark: the frame keeps neither, so that a
    // step tried again and again from one mark costs each rollback what the last try did, not
    // everything tried before as well. The frames around it record the taking back, which
    // stays theirs to keep or to take back.
    const size_t kept = later.empty() ? from : later.back();
    std::vector<Layer> dropped(std::make_move_iterator(frame.layers.begin() + static_cast<std::ptrdiff_t>(kept)),
                               std::make_move_iterator(frame.layers.end()));
    frame.layers.resize(kept);
    frame.layers.emplace_back();
    for (const auto& [db, recorded] : ChangesSince(dropped, 0))
        TakeBackRecorded(*db, recorded);
    frame.layers.back() = Layer();

    // Back from each later mark to the one before, each in a layer of its own, which the
    // later mark then starts: taking those layers back gives its state again.
    std::map<size_t, size_t> moved;
    for (size_t i = later.size(); i-- > 0;) {
        const size_t first = i == 0 ? from : later[i - 1];
        moved[later[i]] = frame.layers.size() - 1;
        for (const auto& [db, recorded] : ChangesSince(frame.layers, first, later[i]))
            TakeBackRecorded(*db, recorded);
        frame.layers.emplace_back();
    }
    moved[from] = frame.layers.size() - 1;
    for (size_t& start : frame.marks)
        if (auto to = moved.find(start); to != moved.end())
            start = to->second;

    // Sequences begun inside it after the mark did all their work after it, and the rollback
    // took it all back: they hold nothing any more, so that aborting one later cannot put back
    // what the rollback took, nor what came before it began. Their marks now stand for this
    // state.
    const uint64_t markedBefore = frame.markedBefore[mark->index];
    for (size_t inner = index + 1; inner < fFrames.size(); ++inner)
        if (fFrames[inner]->serial >= markedBefore)
            for (Layer& layer : fFrames[inner]->layers)
                layer.clear();
    return true;
}

int32_t CommandProcessor::GetSequenceDepth() const {
    return static_cast<int32_t>(std::count_if(fFrames.begin(), fFrames.end(), [](const auto& f) { return f->sequence; }));
}

void CommandProcessor::InstallInterceptor(ICommandInterceptor* interceptor) {
    if (!interceptor)
        return;
    for (const auto& installed : fInterceptors)
        if (installed.get() == interceptor)
            return;
    interceptor->AddRef();
    fInterceptors.emplace_back(interceptor);
}

void CommandProcessor::DeinstallInterceptor(ICommandInterceptor* interceptor) {
    std::erase_if(fInterceptors, [interceptor](const auto& installed) { return installed.get() == interceptor; });
}

bool CommandProcessor::CanUndo(const Database* db) const {
    auto found = fHistories.find(db);
    return fFrames.empty() && found != fHistories.end() && !found->second.undo.empty();
}

bool CommandProcessor::CanRedo(const Database* db) const {
    auto found = fHistories.find(db);
    return fFrames.empty() && found != fHistories.end() && !found->second.redo.empty();
}

PMString CommandProcessor::GetUndoName(const Database* db) const {
    auto found = fHistories.find(db);
    return found == fHistories.end() || found->second.undo.empty() ? PMString() : found->second.undo.back().name;
}

PMString CommandProcessor::GetRedoName(const Database* db) const {
    auto found = fHistories.find(db);
    return found == fHistories.end() || found->second.redo.empty() ? PMString() : found->second.redo.back().name;
}

namespace {

// Whether the text has the form of a localisation key: one word, either in a plug-in's key
// space ("0xa7a00kKARNLogicGeneralCmdKey") or the host's own ("kDeleteItemsCmdKey").
bool IsKeyForm(const std::u16string& text) {
    if (text.empty()) return false;
    for (char16_t c : text)
        if (c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\u00A0') return false;
    auto hex = [](char16_t c) { return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F'); };
    if (text.size() > 2 && text[0] == u'0' && (text[1] == u'x' || text[1] == u'X') && hex(text[2])) return true;
    return text.size() > 1 && text[0] == u'k' && text[1] >= u'A' && text[1] <= u'Z';
}

}  // namespace

PMString CommandProcessor::ShownStepName(const PMString& name) {
    PMString shown(name);
    shown.Translate();
    // A key the tables have no text for is no name a user can read.
    if (IsKeyForm(shown.GetUTF16())) return PMString(std::u16string(), false);
    return shown;
}

PMString CommandProcessor::GetShownUndoName(const Database* db) const { return ShownStepName(GetUndoName(db)); }

PMString CommandProcessor::GetShownRedoName(const Database* db) const { return ShownStepName(GetRedoName(db)); }

size_t CommandProcessor::GetUndoDepth(const Database* db) const {
    auto found = fHistories.find(db);
    return found == fHistories.end() ? 0 : found->second.undo.size();
}

bool CommandProcessor::Undo(Database* db) {
    if (!CanUndo(db))
        return false;
    UndoHistory& history = fHistories[db];
    UndoStep step = std::move(history.undo.back());
    history.undo.pop_back();
    TakeBackChanges(*db, step.changes);
    if (step.rootBefore != db->GetRootUID())
        db->ApplyImages({}, step.rootBefore);
    history.redo.push_back(std::move(step));
    return true;
}

bool CommandProcessor::Redo(Database* db) {
    if (!CanRedo(db))
        return false;
    UndoHistory& history = fHistories[db];
    UndoStep step = std::move(history.redo.back());
    history.redo.pop_back();
    MakeChangesAgain(*db, step.changes);
    if (step.rootAfter != db->GetRootUID())
        db->ApplyImages({}, step.rootAfter);
    history.undo.push_back(std::move(step));
    return true;
}

void CommandProcessor::ClearUndoHistory(const Database* db) {
    fHistories.erase(db);
}

void CommandProcessor::FailNextCommand(ClassID cls, ErrorCode code, const PMString& text) {
    fFaults.push_back(Fault{cls, code, text});
}

void CommandProcessor::RefuseNextCreation(ClassID cls) {
    fRefusedCreations.push_back(cls);
}

void CommandProcessor::ClearRecords() {
    fProcessed.clear();
    fScheduledRecords.clear();
    ++fRecordsCleared;
}

void CommandProcessor::KeepRecords(bool keep) {
    fKeepRecords = keep;
    if (!keep) ClearRecords();
}

void CommandProcessor::WillChangeObject(Database& db, UID uid) {
    ImagePtr image;
    bool taken = false;
    for (const auto& frame : fFrames) {
        Recorded& recorded = frame->layers.back()[&db];
        if (!recorded.imaged.insert(uid.Get()).second)
            continue;
        if (!taken) {
            std::optional<ObjectImage> stored = db.GetImage(uid);
            image = stored ? std::make_shared<const ObjectImage>(std::move(*stored)) : nullptr;
            taken = true;
        }
        ChangeEntry entry;
        entry.uid = uid;
        entry.whole = true;
        entry.images = std::make_shared<const WholeImages>(WholeImages{image, nullptr});
        recorded.entries.push_back(std::move(entry));
    }
}

void CommandProcessor::WillApplyChange(Database& db, UID uid, ImplementationID impl,
                                       const std::shared_ptr<const SlotChange>& change, bool forward) {
    for (const auto& frame : fFrames) {
        Recorded& recorded = frame->layers.back()[&db];
        // An image of the object from before already holds what the change alters.
        if (recorded.imaged.contains(uid.Get()))
            continue;
        ChangeEntry entry;
        entry.uid = uid;
        entry.impl = impl;
        entry.change = change;
        entry.forward = forward;
        recorded.entries.push_back(std::move(entry));
    }
}

void CommandProcessor::WillChangeRoot(Database& db) {
    for (const auto& frame : fFrames) {
        Recorded& recorded = frame->layers.back()[&db];
        if (!recorded.hasRoot) {
            recorded.hasRoot = true;
            recorded.root = db.GetRootUID();
        }
    }
}

void CommandProcessor::DatabaseGone(Database& db) {
    fAttached.erase(&db);
    fHistories.erase(&db);
    for (const auto& frame : fFrames)
        for (Layer& layer : frame->layers)
            layer.erase(&db);
}
