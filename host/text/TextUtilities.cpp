/*
 * Offers the text helpers that callers reach through the utilities class: gathering the inline
 * objects of a text range, giving a frame its story and linking two frames. The first only reads
 * the model. The other two process commands, and on failure clear the global error code, so the
 * returned value is all that tells of it. The registration at the end binds the class to its
 * interface.
 */
#include "host/cmd/CmdUtils.h"
#include "host/cmd/ErrorUtils.h"
#include "host/db/Database.h"
#include "host/db/HostObjectUtils.h"
#include "host/session/SessionIDs.h"
#include "host/text/ITextUtils.h"
#include "host/text/TextCommand.h"
#include "host/text/TextImplIDs.h"

namespace {
class TextUtilsImpl : public HostImpl<ITextUtils> {
public:
    using HostImpl<ITextUtils>::HostImpl;

    // Both ends count: for 5 to 9, an inline anchor at 9 is collected. Anchors of other kinds are
    // skipped.
    void CollectAnchoredItems(const ITextModel* model, TextIndex start, TextIndex end, UIDList* items) const override {
        if (!model || !items)
            return;
        // A list that has a database keeps its items and grows; one without is replaced by a list
        // on the model's database.
        if (!items->GetDataBase())
            *items = UIDList(GetDataBase(model));
        for (const TextAnchor& anchor : model->GetContent().GetAnchors())
            if (anchor.kind == TextAnchor::kInline && anchor.index >= start && anchor.index <= end)
                items->Append(anchor.object);
    }

    UIDRef EnsureStory(const UIDRef& frame) const override {
        Database* db = frame.GetDataBase();
        const UID column = TextAccess::GetColumnItem(db, frame.GetUID());
        if (!column.IsValid())
            return UIDRef();
        // A frame that has a story gets it back, and no command runs.
        if (const UID story = TextAccess::GetFrameStory(db, column); TextAccess::GetStory(db, story))
            return UIDRef(db, story);
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kNewStoryCmdBoss));
        if (!cmd)
            return UIDRef();
        cmd->SetItemList(UIDList(UIDRef(db, column)));
        if (CmdUtils::ProcessCommand(cmd) != kSuccess) {
            ErrorUtils::ResetGlobalErrorCode();
            return UIDRef();
        }
        // The command leaves the new story first in its item list.
        return cmd->GetItemList().GetRef(0);
    }

    ErrorCode LinkFrames(const UIDRef& before, const UIDRef& after) const override {
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kTextLinkCmdBoss));
        if (!cmd)
            return kFailure;
        UIDList items(before.GetDataBase());
        items.Append(before.GetUID());
        // The list holds UIDs of one database, so a frame from another goes in as the invalid UID.
        items.Append(after.GetDataBase() == before.GetDataBase() ? after.GetUID() : kInvalidUID);
        cmd->SetItemList(items);
        const ErrorCode code = CmdUtils::ProcessCommand(cmd);
        if (code != kSuccess)
            ErrorUtils::ResetGlobalErrorCode();
        return code;
    }
};
}  // namespace

void RegisterTextUtilities(ObjectModel& model) {
    model.RegisterImplementation(ImplementationID(0x1D50), "kTextUtilsImpl", &MakeImplementation<TextUtilsImpl>);
    model.AddInterfaces(kUtilsClass,
                        {{IID_ITEXTUTILS, ImplementationID(0x1D50)},
                         {IID_ITABLEUTILS, ImplementationID(0x1D51)},
                         {IID_ITABLESTYLEUTILS, kTableStyleUtilsImpl}});
}
