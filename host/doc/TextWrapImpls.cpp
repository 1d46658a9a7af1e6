/*
 * Stores a wrap and an ignore-wrap flag on page items and changes them through commands. A call on
 * the utilities goes to Process, which makes the command, hands it the target items and one value,
 * and has it processed. The command's Do first checks that the whole list carries wrap settings
 * and only then writes, so a refused list leaves its items as they were. The writes end in the
 * setters of the settings object, which mark it dirty only when the value differs.
 * RegisterTextWrap ties the settings to their item classes and each command to the data interface
 * its Do reads.
 */
#include "host/doc/TextWrapImpls.h"

#include "host/cmd/CmdUtils.h"
#include "host/core/IPMStream.h"
#include "host/core/ObjectModel.h"
#include "host/doc/CommandRegistry.h"
#include "host/doc/DocCommand.h"
#include "host/doc/DocStream.h"
#include "host/doc/DocumentErrors.h"
#include "host/doc/DocumentImplIDs.h"
#include "host/doc/GenericCmdData.h"
#include "host/doc/ITextWrapUtils.h"
#include "host/session/SessionIDs.h"

#include <functional>

void TextWrapSettingsImpl::SetWrap(const TextWrap& wrap) {
    // An equal wrap returns before PreDirty, so setting it again does not mark the item as
    // changed. PreDirty is called while the field still holds the old value; keep it ahead of the
    // assignment.
    if (wrap == fWrap)
        return;
    PreDirty();
    fWrap = wrap;
}

void TextWrapSettingsImpl::SetIgnoreWrap(bool ignore) {
    if (ignore == fIgnore)
        return;
    PreDirty();
    fIgnore = ignore;
}

// The same calls serve reading and writing, so their order is the stored layout: mode, offsets,
// ignore flag. Reordering them would misread what was stored before.
void TextWrapSettingsImpl::ReadWrite(IPMStream* stream, ImplementationID) {
    stream->XferInt32(fWrap.mode);
    DocStream::XferRect(stream, fWrap.offsets);
    stream->XferBool(fIgnore);
}

namespace {
// Every item of the list must carry wrap settings, else nothing changes.
bool AllHaveWrap(Database* db, const UIDList& items) {
    // A missing database or an empty list counts as a failure, so a command given nothing to work
    // on reports a bad item list instead of succeeding.
    if (!db || items.IsEmpty())
        return false;
    for (UID item : items.GetUIDs())
        if (!Query<ITextWrapSettings>(db, item))
            return false;
    return true;
}

// Sets the ignore-wrap option of the listed items to the command's bool data.
class SetIgnoreTextWrapCmd : public DocCommand {
public:
    using DocCommand::DocCommand;
    PMString CreateName() override { return Name("Ignore Text Wrap"); }
    void Do() override {
        Database* db = GetItemDataBase();
        if (!AllHaveWrap(db, GetItemList()))
            return (void)Fail(kBadItemListError, "Ignore Text Wrap: items without text wrap");
        // The queried pointer is used untested because AllHaveWrap has just found the interface on
        // each item.
        for (UID item : GetItemList().GetUIDs())
            Query<ITextWrapSettings>(db, item)->SetIgnoreWrap(GetData<IBoolData>());
    }
};

// Gives the listed items the wrap of the item of the command's UID data.
class CopyTextWrapCmd : public DocCommand {
public:
    using DocCommand::DocCommand;
    PMString CreateName() override { return Name("Copy Text Wrap"); }
    void Do() override {
        Database* db = GetItemDataBase();
        const UIDRef source = GetData<IUIDData>();
        // A source from another database ends up as a null pointer, the same as one without wrap
        // settings, so both are refused before a target is touched.
        InterfacePtr<ITextWrapSettings> from =
            source.GetDataBase() == db ? Query<ITextWrapSettings>(source) : InterfacePtr<ITextWrapSettings>();
        if (!from)
            return (void)Fail(kBadItemListError, "Copy Text Wrap: the source has no text wrap");
        if (!AllHaveWrap(db, GetItemList()))
            return (void)Fail(kBadItemListError, "Copy Text Wrap: items without text wrap");
        // Copied, since GetWrap returns a reference into the source, which may be among the
        // targets itself; there SetWrap finds an equal wrap and returns.
        const TextWrap wrap = from->GetWrap();
        for (UID item : GetItemList().GetUIDs())
            Query<ITextWrapSettings>(db, item)->SetWrap(wrap);
    }
};

// `fill` runs after the item list is set and before processing. It is called untested, so pass a
// real function: an empty std::function would throw.
ErrorCode Process(ClassID cls, const UIDList& items, const std::function<void(ICommand*)>& fill) {
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(cls));
    if (!cmd)
        return kFailure;
    cmd->SetItemList(items);
    fill(cmd);
    return CmdUtils::ProcessCommand(cmd);
}

class TextWrapUtilsImpl : public HostImpl<ITextWrapUtils> {
public:
    using HostImpl<ITextWrapUtils>::HostImpl;
    ErrorCode SetIgnoreWrap(const UIDList& frames, bool ignore) const override {
        return Process(kSetIgnoreTextWrapCmdBoss, frames, [&](ICommand* cmd) {
            if (InterfacePtr<IBoolData> data = QueryOn<IBoolData>(cmd); data)
                data->Set(ignore);
        });
    }
    ErrorCode CopyWrap(const UIDRef& source, const UIDList& targets) const override {
        return Process(kCopyTextWrapCmdBoss, targets, [&](ICommand* cmd) {
            if (InterfacePtr<IUIDData> data = QueryOn<IUIDData>(cmd); data)
                data->Set(source);
        });
    }
};
}  // namespace

void RegisterTextWrap(ObjectModel& model) {
    model.RegisterImplementation(kTextWrapSettingsImpl, "kTextWrapSettingsImpl",
                                 &MakeImplementation<TextWrapSettingsImpl>);
    model.AddInterfaces(kSplineItemClass, {{IID_ITEXTWRAPSETTINGS, kTextWrapSettingsImpl}});
    model.AddInterfaces(kMultiColumnItemClass, {{IID_ITEXTWRAPSETTINGS, kTextWrapSettingsImpl}});
    // A command's last entry names the interface that its Do reads with GetData: the flag for
    // ignoring, the source item for copying. A command that reads another kind of data needs it
    // listed here too.
    RegisterCommands(model,
                     {
                         {kSetIgnoreTextWrapCmdBoss, ImplementationID(0x1C97), "kSetIgnoreTextWrapCmdBoss",
                          &MakeImplementation<SetIgnoreTextWrapCmd>, {IID_IBOOLDATA}},
                         {kCopyTextWrapCmdBoss, ImplementationID(0x1C98), "kCopyTextWrapCmdBoss",
                          &MakeImplementation<CopyTextWrapCmd>, {IID_IUIDDATA}},
                     });
    model.AddImplementedInterfaces(kUtilsClass, {
        {IID_ITEXTWRAPUTILS, ImplementationID(0x1C99), "kTextWrapUtilsImpl", &MakeImplementation<TextWrapUtilsImpl>},
    });
}
