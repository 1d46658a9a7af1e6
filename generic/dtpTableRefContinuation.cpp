// The table tag's continuation: a table that does not fit its frame goes on part by part in
// the following frames of the story. Without a mount plug-in the tag adds groups of rows while
// the frame has room; with one, the pagination plug-in (on the server or in the event-handler
// scripts) says for each frame which table goes there and what happens next.

#include "generic/dtpTableRef.h"

#include "generic/dbInterface/dtpFilteredTable.h"
#include "generic/dbInterface/dtpObjectDetailRequest.h"
#include "generic/dbInterface/dtpObjectDetailSelector.h"
#include "generic/dbInterface/dtpObjectRetrievalInterface.h"
#include "generic/dbInterface/dtpPerformance.h"
#include "generic/dbInterface/dtpTableMount.h"
#include "generic/dtpDocument.h"
#include "generic/dtpDocumentHelper.h"
#include "generic/dtpKARNCommandSequence.h"
#include "generic/dtpKARNLogicEvent.h"
#include "generic/dtpKARNStringUtils.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpPageFactory.h"
#include "generic/dtpPageItemHelper.h"
#include "generic/dtpPageItemTable.h"
#include "generic/dtpPageItemText.h"
#include "generic/dtpPageItemTextHelper.h"
#include "generic/dtpPagePlaceData.h"
#include "generic/dtpUpdateCounts.h"

#include <sstream>

// Grows the tag's fragment by groups of rows until a frame is full and, for a table with a mount
// plug-in, turns that plug-in's answers into edits of the story. continuePlace adds the rows; when
// space or rows run out it goes through callMountPlugin, which finds the frame holding the
// fragment, to handleMountPlugin. That one sends the measured sizes and the last state text,
// carries out the answered action, mounts the answered table as the new fragment and calls
// continuePlace again. The steps share fFragment, fMountedTable, fMountedRowCount and
// fLastResponse, and a pointer taken from fFragment may be stale after a call into the plug-in
// path.
DTP_LOG_AS_PART_OF("dtpTableRef.cpp");

namespace {

const char* const kTraceCategory = "dtpTableRef";
const char* const kSequenceKey = "0xa7a00kKARNLogicTableRefCmdKey";
// Alert keys: a group of rows higher than the largest possible part, an updated plug-in table that
// overflows the story's last frame, and a request for the next column by a table that already
// fills one.
const char* const kTooLargeToSplit = "0xa7a00kKARNTableTooLargeToSplit";
const char* const kPluginTableOverset = "0xa7a00kKARNPagPluginTableOversetStringKey";
const char* const kRetryNextFullPage = "0xa7a00kKARNTableRetryNextFullPage";
// A plug-in that wants the widths measured in the document kept says so in its state text.
const wchar_t* const kColumnWidthsReset = L"calcColumnWidthsReset";

// The answer's action in the unit-test trace (reply names) and in the mount trace.
const char* replyName(int action) {
    // The position in the list is the action's number, so the order must follow the answer's
    // action values: 5 gives "Done". A number outside 0 to 6 gets the fallback text instead of
    // reading past the list.
    static const char* const names[] = {
        "Restart", "TryThis", "TryInNewColumn", "ContinueWithThis", "ContinueInNewColumn", "Done", "error"};
    return action >= 0 && action <= 6 ? names[action] : "default???";
}

const char* traceName(int action) {
    // Must stay in step with the list in replyName: the same number names the same action in both
    // traces.
    static const char* const names[] = {"restart", "retry", "retry-next", "continue", "continue-next", "done", "error"};
    return action >= 0 && action <= 6 ? names[action] : "default???";
}

// Asked before traces whose arguments cost something to build, such as number lists or another
// measurement of the fragment.
bool isDebugOn(const char* category) {
    return dtpLog::it().isOn(dtpLog::Debug, category);
}

// The numbers in the default stream format, separated by "," without blanks.
std::wstring numberList(const std::vector<double>& numbers) {
    // At most six significant digits are kept, so 1.5, 0 and 123.45678 give "1.5,0,123.457". An
    // empty list gives an empty string.
    std::wostringstream out;
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        if (i > 0) out << L',';
        out << numbers[i];
    }
    return out.str();
}

// Moves a frame's bottom up to a limit for as long as the table is placed into it, and back.
class TemporaryBottom {
public:
    TemporaryBottom() = default;
    // A copy would move the same bottom back a second time, perhaps after somebody else has
    // changed it.
    TemporaryBottom(const TemporaryBottom&) = delete;
    TemporaryBottom& operator=(const TemporaryBottom&) = delete;
    ~TemporaryBottom() { restore(); }

    // The helper is not owned and must outlive this object or the call to restore. setBottom hands
    // back the bottom it replaced, which is kept for the way back.
    void set(dtpPageItemHelper* helper, double bottom) {
        fHelper = helper;
        fPrevious = helper->setBottom(bottom);
        // A bottom that could not be moved is not moved back.
        if (fPrevious == 0) fHelper = nullptr;
    }
    // Forgetting the helper makes a second call harmless: after an explicit restore the destructor
    // does nothing.
    void restore() {
        if (fHelper != nullptr) fHelper->setBottom(fPrevious);
        fHelper = nullptr;
    }

private:
    dtpPageItemHelper* fHelper = nullptr;
    double fPrevious = 0;
};

// A part that the plug-in continues loses the spare row it was made with.
void removeEmptyLastRow(dtpPageItemTableHelper& part) {
    // The flag is read from the element of the part itself, not from the tag that is being
    // processed.
    dtpTableRef partTag(part.getXMLElement());
    if (!partTag.hasEmptyLastRow()) return;
    const int n = part.getNumRows();
    dtpTraceFlow::method(__FILE__, __LINE__, "handleMountPlugin", kTraceCategory, "Deleting empty last row %d\n",
                         n - 1);
    // The end of the range is exclusive: with 6 rows, rows 5 to 6 are deleted, which is the last
    // row only.
    if (n > 0) part.deleteRows(static_cast<unsigned long>(n - 1), static_cast<unsigned long>(n));
    partTag.setHasEmptyLastRow(false);
    // Written back so that the part's own element no longer announces a spare row; otherwise a
    // later pass would delete a real row.
    part.setXMLElement(partTag);
}

// Start is the table's text position. With a paragraph end at 11 and the table at 12, the break
// takes the place of character 11 and the table stays at 12. With other text at 11, the break goes
// in at 12 and pushes the table to 13, so callers must read the position again afterwards.
void putBreakBefore(dtpPageItemTextHelper& text, unsigned long start) {
    // A paragraph end right before the table becomes the break, so no empty paragraph stays.
    if (start > 0 && text.getText(static_cast<int>(start - 1), static_cast<int>(start), false) == L"\r") {
        text.deleteText(static_cast<long>(start - 1), static_cast<long>(start));
        text.addBreakChar(start - 1, dtpPageItemTextHelper::kDefaultBreak);
    } else {
        text.addBreakChar(start, dtpPageItemTextHelper::kDefaultBreak);
    }
}

// The server's mount plug-in asked about the tag's table.
dtpTableMount::Response askServerPlugin(const dtpTableRef& tag, const dtpTableMount::Request& request) {
    dtpObjectDetailRequest objectRequest(tag.getWorkspaceID(), tag.getContextID(), tag.getObjectRef(),
                                         tag.getContextID(), tag.getVersionObjectID(), std::wstring());
    // The selector narrows the request to the one table attribute of this tag.
    if (dtpObjectDetailSelector* selector = objectRequest.setGetObjectDetails()) {
        selector->tableIDs.insert(dtpAttribID::Factory::createNoSource(tag.getAttribID()));
        selector->assetForm = dtpObjectRetrievalInterface::it()->getImageType();
        selector->tableForm = 2;
    } else {
        dtpReportError::method(__FILE__, __LINE__, "callMountPlugin",
                               "callMountPlugin - check should never be reached.");
    }
    return dtpObjectRetrievalInterface::it()->tableMounted(objectRequest, request);
}

// An answer whose state text asks for it gets the column widths measured in the document back.
void restoreMeasuredWidths(dtpTableMount::Response& result, const std::vector<double>& measuredWidths) {
    // The marker may stand anywhere in the state text; without it the answer's own widths stay.
    if (result.state.find(kColumnWidthsReset) == std::wstring::npos) return;
    // Widths are matched by position, so they are only put back when both tables have the same
    // number of columns. A differing count is worth a warning only for an answer whose table will
    // be mounted, hence not for done or error.
    if (result.table.columns.size() == measuredWidths.size()) {
        for (std::size_t i = 0; i < measuredWidths.size(); ++i) {
            dtpTable::Dimension& width = result.table.columns[i].width;
            width.unit = 3;
            width.size = measuredWidths[i];
            dtpTraceFlow::method(__FILE__, __LINE__, "getTableMountResponse", "Table", "Restored %d width to %f\n",
                                 static_cast<int>(i), measuredWidths[i]);
        }
    } else if (result.action != dtpTableMount::Response::Done && result.action != dtpTableMount::Response::Error) {
        dtpLogMessage::warning(__FILE__, __LINE__, "getTableMountResponse",
                               "Table column count does not match (old %d, new %d)\n",
                               static_cast<int>(measuredWidths.size()), static_cast<int>(result.table.columns.size()));
    }
}

}  // namespace

// Returns true only when no fragment is left. Rows are taken from fMountedTable starting at
// fMountedRowCount, so a later call for the next frame resumes exactly where this one stopped.
bool dtpTableRef::continuePlace(MountState state, dtpPageItemText* frame) {
    dtpPageItemTable* fragment = fFragment.get();
    dtpPageItemTableHelper* part = fragment != nullptr ? fragment->getPageItemTableHelper() : nullptr;
    // Without a fragment there is nothing to continue and the answer is true; a fragment that
    // lacks its helper or its mounted table gives false.
    if (part == nullptr || !fMountedTable) return isFullyPlaced();

    const unsigned long mounted = fMountedRowCount;
    const unsigned long rows = fMountedTable->rows.size();
    const bool plugin = fMountedTable->usesMountPlugin();
    // All rows stand, yet the fragment is still open: only the plug-in can say whether another
    // part follows.
    if (mounted >= rows && plugin) {
        callMountPlugin(frame, state, false);
        return false;
    }

    double bottomLimit = 0;
    double largestPartHeight = 0;
    const bool limitsKnown = part->getLimits(frame, bottomLimit, largestPartHeight);
    // Without limits a plug-in's table cannot be measured against the frame, so no row is added
    // and the fragment stays pending.
    if (plugin && !limitsKnown && mounted < rows) return false;

    // The plug-in measures what fits above the limit, so the frame may not reach below it.
    TemporaryBottom bottom;
    if (state != 1 && frame != nullptr && plugin && frame->getPageItemHelper() != nullptr) {
        double left = 0, top = 0, right = 0, frameBottom = 0;
        frame->getPageItemHelper()->getLocation(left, top, right, frameBottom);
        // The limit lies at or above the frame's top, so there is no height left to place into;
        // the frame is left untouched.
        if (!dtpPageItem::significantlyGreater(bottomLimit, top)) return false;
        bottom.set(frame->getPageItemHelper(), bottomLimit);
    }

    // With a plug-in the room is measured down to the limit, without one down to the frame's end.
    // The last argument tells the measurement whether the table's final row is already in.
    double space =
        plugin ? part->getRemainingSpace(mounted, bottomLimit, mounted == rows) : fragment->getDistanceToFrameEnd(true);
    unsigned long end = mounted;
    if (space > 0 && mounted < rows) {
        // Groups the row insertions into one sequence, whose marks allow a single group to be
        // taken back without losing the groups before it.
        const std::unique_ptr<dtpKARNCommandSequence> sequence =
            dtpPageFactory::createCommandSequence(kSequenceKey, true);
        // One group of rows per round. Without a plug-in, take 10 rows, 4 of them placed, a space
        // of 30 and groups of two rows 20 high: rows 4 to 6 leave 10, rows 6 to 8 leave -10 and
        // end the loop with 8 rows placed. The group that crosses the frame's end stays in the
        // table.
        for (;;) {
            getMountRange(*fMountedTable, fMountedRowCount, end, 0);
            // An end equal to the start means that no further group exists; without this exit the
            // loop would never advance.
            if (end == fMountedRowCount) break;
            // The mark has to be set before the group is added, because the rollback returns to
            // the state at the mark.
            const long mark = sequence->markRollbackState();
            const double added =
                fragment->addToTableFragment(*fMountedTable, *this, fMountedRowCount, end, end == rows);
            space -= added;
            if (isDebugOn(kTraceCategory)) {
                if (plugin) {
                    dtpTraceFlow::method(__FILE__, __LINE__, "continuePlace", kTraceCategory,
                                         "added to table (%d - %d) max %d, extra %f\n",
                                         static_cast<int>(fMountedRowCount), static_cast<int>(end),
                                         static_cast<int>(rows), added);
                } else {
                    dtpTraceFlow::method(__FILE__, __LINE__, "continuePlace", kTraceCategory,
                                         "added to table (%d - %d) max %d, extra %f, remainder calc: %f, helper: %f\n",
                                         static_cast<int>(fMountedRowCount), static_cast<int>(end),
                                         static_cast<int>(rows), added, space, fragment->getDistanceToFrameEnd(true));
                }
            }
            if (plugin) {
                // Measured afresh from the rows present on entry instead of trusting the running
                // difference, as this value decides about the rollback.
                space = part->getRemainingSpace(mounted, bottomLimit, end == rows);
                // Only a plug-in's frame is kept free of overflow; while updating, the story's
                // last frame takes the rest overset.
                if (space < 0 && !(state == 1 && part->isLastFrame())) {
                    dtpTraceFlow::method(__FILE__, __LINE__, "continuePlace", kTraceCategory, "rollback of %d - %d\n",
                                         static_cast<int>(fMountedRowCount), static_cast<int>(end));
                    // fMountedRowCount has not been advanced yet, so it still names the first row
                    // of the group taken back. end keeps the end of the group that was tried, and
                    // the negative space leads to the plug-in being asked below.
                    sequence->rollback(static_cast<unsigned long>(mark));
                    break;
                }
            }
            // A part's height is unknown (0) off the pages and without a column model: no
            // group is then known to be too large, and each is accepted.
            if (largestPartHeight <= 0 || added <= largestPartHeight) {
                fMountedRowCount = end;
            } else {
                // The group can never fit a frame: it goes in whole with the rest.
                fragment->addToTableFragment(*fMountedTable, *this, end, rows, true);
                end = rows;
                fMountedRowCount = rows;
                dtpShowAlert::method(__FILE__, __LINE__, "continuePlace", kTooLargeToSplit, dtpLog::Warning);
            }
            if (end >= rows || space <= 0) break;
        }
        sequence->normalEnd();
        if (isDebugOn(kTraceCategory) && fFragment.get() != nullptr) {
            dtpTraceFlow::method(__FILE__, __LINE__, "continuePlace", kTraceCategory,
                                 "Rowcount after continuePlace %d\n", part->getNumRows());
        }
    }
    // Has to happen before the plug-in is asked: getTableMountResponse reads the frame's height
    // from its location and would otherwise report the temporary bottom.
    bottom.restore();
    dtpTraceFlow::method(__FILE__, __LINE__, "continuePlace", kTraceCategory, "continuePlace done %d of %d for %ls\n",
                         static_cast<int>(end), static_cast<int>(rows), getAttrValue(TABLE_KEY).c_str());

    // While updating, the story's last frame has no successor to take the remaining rows. They are
    // added at once, and dropping the fragment marks the table as placed, so the return value is
    // true.
    if (state == 1 && space < 0 && plugin && end < rows && frame != nullptr && frame->isLastFrame()) {
        dtpTraceFlow::method(__FILE__, __LINE__, "continuePlace", kTraceCategory,
                             "overset table is %ls, for object %ls\n", getAttrValue(TABLE_KEY).c_str(),
                             getAttrValue(OBJ_KEY).c_str());
        fragment->addToTableFragment(*fMountedTable, *this, fMountedRowCount, rows, true);
        dtpShowAlert::method(__FILE__, __LINE__, "continuePlace", kPluginTableOverset, dtpLog::Warning);
        fFragment.reset();
        return isFullyPlaced();
    }
    // Without a plug-in this call returns at once. With one it may replace fFragment, so the local
    // fragment and part must not be used after it; the returns below look at the members only.
    if (space < 0) callMountPlugin(frame, state, true);
    if (end < rows) return isFullyPlaced();
    if (plugin) {
        // Rows that end exactly at the limit (space 0) do not ask the plug-in here. The fragment
        // stays pending, and the next call finds all rows mounted and asks then.
        if (space > 0) callMountPlugin(frame, state, false);
        return isFullyPlaced();
    }
    // Only a table without a plug-in gets here: its last row is in, which completes the placement.
    fFragment.reset();
    return true;
}

// Returns whether the plug-in was asked, not whether the table is finished. The frame is found by
// the text position at which the fragment starts; afterOverflow demands a further frame behind it,
// since the rows that did not fit need somewhere to go.
bool dtpTableRef::callMountPlugin(dtpPageItemText* frame, MountState state, bool afterOverflow) {
    dtpPageItemTable* fragment = fFragment.get();
    dtpPageItemTableHelper* part = fragment != nullptr ? fragment->getPageItemTableHelper() : nullptr;
    if (!fMountedTable || !fMountedTable->usesMountPlugin() || part == nullptr) return false;

    const std::unique_ptr<dtpPageItemTextHelper> story(part->createTextHelper());
    if (!story) return false;
    const std::vector<dtpPageItemIDData> parts = story->getParts();
    unsigned long start = 0, end = 0;
    if (!part->getPositionRange(start, end)) return false;

    std::vector<std::unique_ptr<dtpPageItemText>> owned;
    // The number of parts stands for "not found". Parts that are not text frames are skipped, so
    // the frame list can be shorter but never longer, and this value always fails the range check
    // below.
    unsigned long index = parts.size();
    for (const dtpPageItemIDData& id : parts) {
        std::unique_ptr<dtpPageItem> item = dtpPageFactory::getPageItem(id, -1);
        auto* text = dynamic_cast<dtpPageItemText*>(item.get());
        if (text == nullptr) continue;
        // Ownership passes from item to the list through the cast pointer; without the release the
        // frame would be deleted twice.
        item.release();
        owned.emplace_back(text);
        long first = 0, last = 0, storyEnd = 0;
        if (index == parts.size() && text->getPageItemTextHelper() != nullptr) {
            text->getPageItemTextHelper()->getTextRange(first, last, storyEnd);
            // The frame's range is half open: with a range of 100 to 200, a table at 200 belongs
            // to the next frame. The first match wins.
            if (first <= static_cast<long>(start) && static_cast<long>(start) < last) index = owned.size() - 1;
        }
    }
    std::vector<dtpPageItemText*> frames;
    // The plain pointers are valid only as long as owned lives, which covers the whole nested
    // call.
    for (const std::unique_ptr<dtpPageItemText>& text : owned) frames.push_back(text.get());

    const bool found = index < frames.size();
    if (found && (!afterOverflow || index + 1 < frames.size()) && frames[index]->getPageItemHelper() != nullptr &&
        frames[index]->getPageItemHelper()->getPageIndex() >= 0) {
        return callMountPlugin(frames, index, frame, state);
    }
    return false;
}

bool dtpTableRef::callMountPlugin(const std::vector<dtpPageItemText*>& frames, unsigned long index,
                                  dtpPageItemText* frame, MountState state) {
    const dtpPerformance::Item timing(dtpPerformance::FunctionState, "callMountPlugin", std::wstring());
    dtpPageItemTable* fragment = fFragment.get();
    if (fragment == nullptr || fragment->getPageItemTableHelper() == nullptr || !fMountedTable ||
        !fMountedTable->usesMountPlugin() || index >= frames.size()) {
        return false;
    }
    // While splitting, an earlier answer may already have sent the table to the next column. The
    // check below would then refuse a table that rightly starts there, so it is left out.
    const bool nextWanted = state == 2 && (fLastResponse->action == dtpTableMount::Response::TryInNewColumn ||
                                           fLastResponse->action == dtpTableMount::Response::ContinueInNewColumn);
    if (index + 1 < frames.size() && !nextWanted) {
        unsigned long start = 0, end = 0;
        long nextFirst = 0, nextLast = 0, storyEnd = 0;
        dtpPageItemTextHelper* next = frames[index + 1]->getPageItemTextHelper();
        if (fragment->getPageItemTableHelper()->getPositionRange(start, end) && next != nullptr) {
            next->getTextRange(nextFirst, nextLast, storyEnd);
            // The table already starts in the next frame.
            if (static_cast<long>(start) >= nextFirst) return false;
        }
    }
    const std::unique_ptr<dtpDocument> document = dtpPageFactory::getDocument(frames[index]);
    if (!document || document->getDocumentHelper() == nullptr) {
        dtpLogMessage::error(__FILE__, __LINE__, "callMountPlugin", "Failed to obtain document from page item");
        return false;
    }
    handleMountPlugin(*document, frames, index, state, frame);
    return true;
}

// One step of the plug-in's protocol: ask, change the story as answered, mount the answered table
// and continue. b is the frame being filled and moves on by one when the answer asks for a new
// column. Returning early without dropping fFragment leaves the table pending for a later walk.
void dtpTableRef::handleMountPlugin(dtpDocument& document, const std::vector<dtpPageItemText*>& frames, unsigned long b,
                                    MountState state, dtpPageItemText* frame) {
    const dtpPerformance::Item timing(dtpPerformance::FunctionState, "handleMountPlugin", std::wstring());
    // How deeply the protocol has called itself through continuePlace and callMountPlugin.
    static int callCount = 0;

    // A copy, because the next answer overwrites fLastResponse. It is needed later to restore the
    // state and to write it into the tag.
    const std::wstring previous = fLastResponse->state;
    dtpTraceFlow::method(__FILE__, __LINE__, "handleMountPlugin", kTraceCategory, "table %ls, index: %d, state %ls\n",
                         fMountedTable->tableType.id.c_str(), static_cast<int>(b), previous.c_str());
    *fLastResponse = getTableMountResponse(document, frames[b], previous, state != 0);

    // The destructor lowers the count on each way out. The counter is static, so nested calls
    // through other tags count as well.
    struct Nesting {
        Nesting() { ++callCount; }
        ~Nesting() { --callCount; }
    } nesting;
    // Stops a plug-in whose answers never come to an end: the call that raises the count to 50
    // still fetches its answer but does not act on it.
    if (callCount > 49) {
        dtpLogMessage::error(__FILE__, __LINE__, "handleMountPlugin", "Call count passed 50 - ignoring");
        return;
    }

    const int action = fLastResponse->action;
    // The table will go on from here, so pieces of it left in the next frame from an earlier
    // placement are removed before new ones can flow in.
    if (state != 2 && action != dtpTableMount::Response::Done && b + 1 < frames.size()) {
        deleteTableInFrame(frames[b + 1]);
    }
    dtpPageItemTable* fragment = fFragment.get();
    dtpPageItemTableHelper* part = fragment != nullptr ? fragment->getPageItemTableHelper() : nullptr;
    if (part == nullptr) return;
    if (action == dtpTableMount::Response::ContinueWithThis) removeEmptyLastRow(*part);

    unsigned long start = 0, end = 0;
    // Action 0 and numbers above 6 change nothing, and neither does any answer when the part's
    // position is unknown.
    if (!part->getPositionRange(start, end) || action < 1 || action > 6) return;
    dtpPageItemTextHelper* text = frames[b]->getPageItemTextHelper();
    unsigned long position = 0;
    switch (action) {
        case dtpTableMount::Response::TryThis:
            // The answered table replaces the part, so the old one is deleted and the new one goes
            // in at the same position.
            part->deleteToTableEnd();
            position = start;
            break;
        case dtpTableMount::Response::TryInNewColumn:
            if (state == 0) {
                dtpTraceFlow::method(__FILE__, __LINE__, "handleMountPlugin", kTraceCategory,
                                     "state reset - mounting\n");
                // While placing, the old state text is put back, so that the next request repeats
                // the question instead of going on from an answer that was not fully carried out.
                fLastResponse->state = previous;
                if (b + 1 == frames.size()) return;
            }
            if (text != nullptr) putBreakBefore(*text, start);
            // The break may have shifted the table by one character, so its position is read again
            // before anything is deleted or inserted there.
            if (!part->getPositionRange(start, end) || b + 1 >= frames.size()) {
                dtpLogMessage::info(__FILE__, __LINE__, "handleMountPlugin",
                                    "Table plugin requested next but doesn't exist - breaking to split etc");
                fLastResponse->state = previous;
                return;
            }
            ++b;
            part->deleteToTableEnd();
            position = start;
            break;
        case dtpTableMount::Response::ContinueWithThis:
            // The answered table follows directly behind the part, which stays in place.
            position = end;
            break;
        case dtpTableMount::Response::ContinueInNewColumn:
            if (state == 0) {
                dtpTraceFlow::method(__FILE__, __LINE__, "handleMountPlugin", kTraceCategory,
                                     "state reset - mounting (continue-next) and not splitting\n");
                fLastResponse->state = previous;
                // The action itself stays as answered. A later splitting pass recognises it in
                // callMountPlugin and then allows a table that starts in the next frame.
                return;
            }
            if (text != nullptr) text->addBreakChar(end, dtpPageItemTextHelper::kDefaultBreak);
            if (b + 1 >= frames.size()) {
                dtpLogMessage::debug(__FILE__, __LINE__, "handleMountPlugin",
                                     "Table plugin requested next but doesn't exist - ignored");
            } else {
                ++b;
            }
            // The break is now in the text, so the request for a new column is used up; kept as it
            // was, the next splitting call would still take it as open.
            fLastResponse->action = dtpTableMount::Response::ContinueWithThis;
            // One past the end, behind the break character just inserted. With the part ending at
            // 40, the break stands at 40 and the new table goes in at 41.
            position = end + 1;
            break;
        case dtpTableMount::Response::Done:
            // Dropping the fragment is what marks the table as fully placed.
            fFragment.reset();
            return;
        default:
            dtpLogMessage::error(__FILE__, __LINE__, "handleMountPlugin",
                                 "Error state from server in call tableMounted %ls\n", fLastResponse->state.c_str());
            fFragment.reset();
            return;
    }

    // Mounting the answer's table at the position in frame b.
    if (b >= frames.size()) {
        dtpLogMessage::error(__FILE__, __LINE__, "handleMountPlugin",
                             "Invalid frame for table pagination plugin mount");
        fFragment.reset();
        return;
    }
    // A copy, since the conversion to document units changes the table while fLastResponse keeps
    // the answer as received.
    dtpTable table = fLastResponse->table;
    transformTableForDTP(table, frames[b]);
    setVariableSizes(table, frames[b]);
    if (table.columns.empty() || table.rows.empty()) {
        dtpLogMessage::error(__FILE__, __LINE__, "handleMountPlugin",
                             "Table is invalid after transforming for DTP %ls\n", fLastResponse->state.c_str());
        fFragment.reset();
        return;
    }
    unsigned long rows = 0;
    // Only the first group of rows goes in with the new part; continuePlace adds the others as far
    // as there is room.
    getMountRange(table, 0, rows, 0);
    // This is the state sent with the request, not the one answered. It has to be set before the
    // insertion, which is given this tag for the new part.
    setAttrValue(PLUGIN_STATE_KEY, previous);

    dtpPageItemTextHelper* target = frames[b]->getPageItemTextHelper();
    std::unique_ptr<dtpPageItemTable> newPart =
        target != nullptr ? target->insertTableFragment(table, *this, static_cast<long>(position), rows,
                                                        rows == table.rows.size(), table.strokeDrawingOrder)
                          : nullptr;
    dtpUpdateCounts::it()->addProcessedItem(newPart.get());
    fFragment = std::move(newPart);
    fMountedRowCount = rows;
    // The server's table, already converted, becomes the source of the rows that continuePlace
    // adds next. With a script plug-in the mounted table object stays in use.
    if (table.scriptMountPlugin == 0) *fMountedTable = dtpFilteredTable(table);

    if (state == 1) {
        dtpPageItemTable* fragment = fFragment.get();
        std::unique_ptr<dtpPageItemText> owner = fragment != nullptr && fragment->getPageItemTableHelper() != nullptr
                                                     ? fragment->getPageItemTableHelper()->getOwner()
                                                     : nullptr;
        // The new part may stand in a later frame than the one passed in. The owner object lives
        // until the nested call is over.
        continuePlace(1, owner.get());
    } else {
        continuePlace(state, frame);
    }
}

// Describes the frame and the piece in it to the plug-in, with lengths in millimetres, and returns
// the answer. Not a pure query: deleteExtraRow removes the spare last row from the document.
dtpTableMount::Response dtpTableRef::getTableMountResponse(dtpDocument& document, dtpPageItemText* frame,
                                                           const std::wstring& state, bool deleteExtraRow) {
    dtpTableMount::Response result;
    dtpTableMount::Request request;
    dtpDocumentHelper* pages = document.getDocumentHelper();
    dtpPageItemHelper* frameHelper = frame != nullptr ? frame->getPageItemHelper() : nullptr;

    dtpPagePlaceData model;
    double left = 0, top = 0, right = 0, bottom = 0;
    if (frameHelper != nullptr) {
        if (pages != nullptr) pages->getBasicPagePlaceData(model, frameHelper->getPageIndex());
        frameHelper->getLocation(left, top, right, bottom);
    }
    request.frameWidth = right - left;
    request.frameHeight = bottom - top;
    request.pageColumnHeight = model.columns.empty() ? 0 : model.columns.front().bottom - model.columns.front().top;
    request.state = state;
    request.mountedOnLeftPage = model.leftPage;
    // True when the next column lies on a left page. From a left page, a frame reaching the last
    // column gives false, as the next page is a right one, and a frame in an earlier column gives
    // true. On a right page the two results are reversed.
    request.nextMountIsLeftPage = (!model.columns.empty() && right >= model.columns.back().left) == !model.leftPage;
    const auto toMillimetres = [pages](double points) {
        if (pages != nullptr) pages->convertDTPToMillimetres(points);
        return points;
    };
    request.frameWidth = toMillimetres(request.frameWidth);
    request.frameHeight = toMillimetres(request.frameHeight);
    request.pageColumnHeight = toMillimetres(request.pageColumnHeight);

    // What the piece in this frame holds: its widths (0 for the columns merged into one) and
    // its row heights (0 for the rows removed before placing).
    std::vector<double> measuredWidths;
    double heightSum = 0;
    const std::unique_ptr<dtpPageItemTable> table(frame != nullptr ? getTableFromFrame(frame) : nullptr);
    if (dtpPageItemTableHelper* piece = table ? table->getPageItemTableHelper() : nullptr) {
        for (std::size_t i = 0; i < fMountedTable->columns.size(); ++i) {
            const double width = piece->getColWidth(static_cast<int>(i));
            // Kept in document units next to the converted value, because restoreMeasuredWidths
            // writes these numbers straight back into the table.
            measuredWidths.push_back(width);
            request.colWidths.push_back(toMillimetres(width));
            // Keeps the list aligned with the columns before merging: a column 50 wide with 2
            // merged columns is sent as 50, 0, 0.
            request.colWidths.insert(request.colWidths.end(),
                                     static_cast<std::size_t>(std::max(fMountedTable->columns[i].mergedColumns, 0)),
                                     0.0);
        }
        unsigned long n = piece->getPartRowCount();
        // More rows in the piece than are mounted means that the last one is the spare: with 5
        // mounted and 6 present, only 5 heights are sent, whether or not the row is deleted.
        if (fMountedRowCount < n) {
            // The spare last row stands for rows still to come, not for a row of this part.
            if (deleteExtraRow) piece->deleteRows(n - 1, n);
            --n;
        }
        for (unsigned long i = 0; i < n; ++i) {
            const double height = toMillimetres(piece->getPartRowHeight(i));
            request.rowHeights.push_back(height);
            heightSum += height;
            const int removed = i < fMountedTable->rows.size() ? fMountedTable->rows[i].removedRows : 0;
            request.rowHeights.insert(request.rowHeights.end(), static_cast<std::size_t>(std::max(removed, 0)), 0.0);
        }
    }

    if (fMountedTable->scriptMountPlugin != 0) {
        fMountedTable->setMountInfo(request, &result);
        dtpKARNLogicEvent::it()->performTableMountPlugin(frame, *fMountedTable);
        // The pointer leads to the local result, which ends with this call while the mounted table
        // lives on.
        fMountedTable->response = nullptr;
    } else {
        result = askServerPlugin(*this, request);
        if (result.action != dtpTableMount::Response::Done && result.action != dtpTableMount::Response::Error) {
            if (result.table.columns.empty() || result.table.rows.empty()) {
                // An answer to be mounted needs rows and columns. Turned into an error, it makes
                // handleMountPlugin log the text and end the placement.
                result.action = dtpTableMount::Response::Error;
                result.state = L"Invalid table supplied from server";
            } else if (result.action == dtpTableMount::Response::TryInNewColumn &&
                       heightSum >= request.pageColumnHeight) {
                // A table as high as a whole column would fit no better in the next one, and
                // asking again would repeat the same answer. Rows adding up to 250 with a column
                // height of 240 end here; both values are in millimetres.
                result.action = dtpTableMount::Response::Error;
                result.state = L"Server asked for next but table is full page height";
                dtpShowAlert::method(__FILE__, __LINE__, "getTableMountResponse", kRetryNextFullPage, dtpLog::Warning);
            }
        }
        restoreMeasuredWidths(result, measuredWidths);
    }
    traceTableMountResponse(request, result);
    return result;
}

// Changes nothing and writes two independent traces. The first has the form of a test call, so
// that a request and its answer can be replayed; its sizes are those sent, in millimetres and
// including the zeros for merged columns and removed rows.
void dtpTableRef::traceTableMountResponse(const dtpTableMount::Request& request,
                                          const dtpTableMount::Response& response) {
    if (isDebugOn("writeTableForUnitTest")) {
        const std::wstring sizes = L"rowHeights = new Double[]{" + numberList(request.rowHeights) +
                                   L"};\ncolWidths = new Double[]{" + numberList(request.colWidths) + L"};";
        dtpTraceFlow::method(__FILE__, __LINE__, "traceTableMountResponse", "writeTableForUnitTest",
                             "\n%ls\nstateString = checkState(getPaginationState(paginationPlugin, table, stateString, "
                             "rowHeights, colWidths, %f, %f, %f), PaginationReply.%s, %d, %d);",
                             sizes.c_str(), request.frameWidth, request.frameHeight, request.pageColumnHeight,
                             replyName(response.action), static_cast<int>(response.table.rows.size()),
                             static_cast<int>(response.table.columns.size()));
    }
    if (isDebugOn("TableMountPlugin")) {
        dtpTraceFlow::method(__FILE__, __LINE__, "traceTableMountResponse", "TableMountPlugin",
                             "tableMount response %ls (%s) \n           response.fTable rows %d / cols %d\n"
                             "           request rowCount %d, state %ls\n",
                             response.state.c_str(), traceName(response.action),
                             static_cast<int>(response.table.rows.size()),
                             static_cast<int>(response.table.columns.size()),
                             static_cast<int>(request.rowHeights.size()), request.state.c_str());
    }
}
