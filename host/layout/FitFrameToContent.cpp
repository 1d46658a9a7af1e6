/*
 * Fits the last text frame of a story's thread to its text by composing the story at trial heights
 * and then resizing the frame's spline once. FitFrameToContent puts the frame and the limit into a
 * command, whose Do hands each listed item to Fit and stops at the first that fails. The trials
 * override the height only inside Composer::Compose, so the frame keeps its size until the
 * bounding box command at the end of Fit.
 */
#include "host/layout/FitFrameToContent.h"

#include "host/cmd/CmdUtils.h"
#include "host/cmd/ErrorUtils.h"
#include "host/core/ObjectModel.h"
#include "host/db/Database.h"
#include "host/doc/DocCommand.h"
#include "host/doc/DocumentErrors.h"
#include "host/doc/GenericCmdData.h"
#include "host/doc/IGeometry.h"
#include "host/doc/IMultiColumnTextFrame.h"
#include "host/doc/ItemCmdData.h"
#include "host/doc/SpreadLayout.h"
#include "host/layout/Composer.h"
#include "host/layout/LayoutIDs.h"
#include "host/text/ITextModel.h"
#include "host/text/TextAccess.h"
#include "host/text/TextErrors.h"

#include <algorithm>
#include <cmath>

namespace {
// Height tried when the limit is not below the frame's top: large, but finite so that it can be
// halved.
constexpr PMReal kNoLimit = 1e6;

// Fits each text frame of the item list (IRealNumberData: the limit).
class FitFrameToContentCmd : public DocCommand {
public:
    using DocCommand::DocCommand;
    PMString CreateName() override { return Name("Fit Frame to Content"); }
    void Do() override {
        Database* db = GetItemDataBase();
        const PMReal limit = GetData<IRealNumberData>();
        if (!db || GetItemList().IsEmpty())
            return (void)Fail(kBadItemListError, "Fit Frame: no text frames");
        for (UID item : GetItemList().GetUIDs())
            if (!Fit(db, item, limit))
                return;
    }

private:
    bool Fit(Database* db, UID item, PMReal limit) {
        const UID column = TextAccess::GetColumnItem(db, item);
        const UID spline = TextAccess::GetSpline(db, column);
        InterfacePtr<IMultiColumnTextFrame> frame = Query<IMultiColumnTextFrame>(db, column);
        InterfacePtr<IGeometry> geometry = Query<IGeometry>(db, spline);
        InterfacePtr<ITextModel> story =
            frame ? Query<ITextModel>(db, frame->GetStoryUID()) : InterfacePtr<ITextModel>();
        if (!frame || !geometry || !story)
            return Fail(kBadItemListError, "Fit Frame: not a text frame with a story");
        // Only the last frame takes whatever the earlier ones leave over. The empty test comes
        // first because back() needs an element.
        if (story->GetFrameUIDs().empty() || story->GetFrameUIDs().back() != column)
            return Fail(kTextDataError, "Fit Frame: the frame does not end its story's thread");
        const PMRect bounds =
            SpreadLayout::GetInnerToPasteboard(db, spline).TransformBounds(geometry->GetPathBoundingBox());
        // NaN would compare false below and pass for no limit; positive infinity would give an
        // infinite height.
        if (!std::isfinite(limit))
            return Fail(kInvalidDataError, "Fit Frame: the limit is out of range");
        // With the top at 100, a limit of 400 allows a height of 300; a limit of 100 or 50 allows
        // kNoLimit.
        const PMReal most = limit > bounds.Top() ? limit - bounds.Top() : kNoLimit;
        const PMRect inset = frame->GetInset();
        const PMReal least = inset.Top() + inset.Bottom();
        const UID storyUID = frame->GetStoryUID();
        auto fits = [&](PMReal height) {
            return !Composer::Compose(db, storyUID, Composer::FrameOverride{column, height}).IsOverset();
        };
        // Stays at most when the story is overset even there.
        PMReal height = most;
        if (fits(most)) {
            if (frame->GetColumnCount() == 1) {
                // One column: its content's bottom, exactly.
                const StoryComposition c = Composer::Compose(db, storyUID, Composer::FrameOverride{column, most});
                PMReal top = 0;
                PMReal bottom = 0;
                bool any = false;
                for (const Parcel& parcel : c.parcels) {
                    if (parcel.frame != column || parcel.table.IsValid())
                        continue;
                    // Content is measured from the column's own top, so a column without lines or
                    // tables adds nothing to the insets.
                    top = parcel.bounds.Top();
                    bottom = top;
                    for (int32_t l : parcel.lines)
                        bottom = std::max(bottom, c.lines[static_cast<size_t>(l)].Bottom());
                    any = true;
                }
                // Cell parcels were skipped above, so a table counts through the bounds of its
                // parts.
                for (const TablePart& part : c.tableParts)
                    if (part.frame == column)
                        bottom = std::max(bottom, part.bounds.Bottom());
                // Insets of 6 and 6 with content from 6 to 78 give 12 + 72 = 84. The cap matters
                // because composition accepts a line up to 1e-8 past the column's bottom.
                height = any ? std::min(most, least + (bottom - top)) : least;
            } else {
                // Columns: the least height that holds the rest of the story.
                PMReal low = least;
                PMReal high = most;
                // high has always passed a trial, while low has failed one or was never tried, so
                // high is the answer. From a gap of 1e6, 40 halvings get below 1e-6, within the 60
                // allowed.
                for (int i = 0; i < 60 && high - low > 1e-6; ++i) {
                    const PMReal mid = (low + high) / 2;
                    (fits(mid) ? high : low) = mid;
                }
                height = high;
            }
        }
        InterfacePtr<ICommand> resize(CmdUtils::CreateCommand(kSetBoundingBoxCmdBoss));
        if (!resize)
            return Fail(kBadItemListError, "Fit Frame: the frame cannot be resized");
        resize->SetItemList(UIDList(UIDRef(db, spline)));
        QueryOn<IBoundsData>(resize)->Set(
            BoundsData{kPasteboardSpace, {PMRect(bounds.Left(), bounds.Top(), bounds.Right(), bounds.Top() + height)}});
        return CmdUtils::ProcessCommand(resize) == kSuccess;
    }
};
}  // namespace

ErrorCode FitFrameToContent(const UIDRef& frame, PMReal bottomLimit) {
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kFitFrameToContentCmdBoss));
    if (!cmd)
        return kFailure;
    cmd->SetItemList(UIDList(frame));
    QueryOn<IRealNumberData>(cmd)->Set(bottomLimit);
    const ErrorCode code = CmdUtils::ProcessCommand(cmd);
    // The caller learns of the failure from the returned code alone; the global error is cleared
    // so that it does not outlast this call.
    if (code != kSuccess)
        ErrorUtils::ResetGlobalErrorCode();
    return code;
}

void RegisterFitFrameToContent(ObjectModel& model) {
    model.RegisterImplementation(kFitFrameToContentCmdImpl, "kFitFrameToContentCmdBoss",
                                 &MakeImplementation<FitFrameToContentCmd>);
    model.RegisterClass({kFitFrameToContentCmdBoss,
                         kInvalidClass,
                         "kFitFrameToContentCmdBoss",
                         {{IID_ICOMMAND, kFitFrameToContentCmdImpl}, {IID_IREALNUMBERDATA, ImplementationID(0x1CA2)}}});
}
