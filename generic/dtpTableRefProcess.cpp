// The apply walk of the table tag: fetching the server table and placing it, replacing it,
// retagging it, or taking it away and leaving the bare tag.

#include "generic/dtpTableRef.h"

#include "generic/dbInterface/dtpFilteredTable.h"
#include "generic/dbInterface/dtpObjectRetrievalInterface.h"
#include "generic/dbInterface/dtpTableMount.h"
#include "generic/dtpKARNLogicEvent.h"
#include "generic/dtpKARNTextIterator.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpPageFactory.h"
#include "generic/dtpPageItemIDData.h"
#include "generic/dtpPageItemTable.h"
#include "generic/dtpPageItemText.h"
#include "generic/dtpTable.h"
#include "generic/dtpUpdateCounts.h"

namespace {

const char* const kTraceCategory = "inKARNLogic::dtpTableRef";

// How much of the table's text form the presentation trace shows.
constexpr std::size_t kTracedLength = 1024;

// The same test makes dtpTable::toString() return an empty text, so a table that fails here also
// has an empty placed text.
bool hasContent(const dtpTable& table) {
    return !table.columns.empty() && !table.rows.empty();
}

// The iterator is told of a change to the story for as long as the object lives.
class StoryChange {
public:
    explicit StoryChange(dtpRef::TextIterator& iterator) : fIterator(iterator) {
        if (fIterator) fIterator->preChange();
    }
    // A copy would send postChange a second time for a single preChange.
    StoryChange(const StoryChange&) = delete;
    StoryChange& operator=(const StoryChange&) = delete;
    ~StoryChange() {
        if (fIterator) fIterator->postChange(-1);
    }

private:
    // Held by reference, so the iterator variable has to outlive this object.
    dtpRef::TextIterator& fIterator;
};

}  // namespace

void dtpTableRef::process(TextIterator& iterator, dtpPageItemText* frame, bool split) {
    fChangeKind = NoChange;
    if (!iterator || frame == nullptr || frame->getPageItemTextHelper() == nullptr ||
        frame->isSuppressAttributeResolve()) {
        return;
    }
    // The state is taken before performAction and the positions after it, so location and end
    // match the story as the action left it.
    const int state = iterator->getState();
    const bool performed = performAction(frame, this, false);
    const long location = static_cast<long>(iterator->getLocation());
    const long end = static_cast<long>(iterator->getEndLocation());
    // True when the bare tag text stands in the story, false when a table does. State 1 gives
    // false and state 2 gives true, whatever fReadFromStory says; in other states that flag
    // decides, so state 0 gives false when it is set and true when it is not.
    const bool plainTag = state != 1 && (!fReadFromStory || state == 2);
    // Tried before the server is asked: when this deals with the content, no table is fetched and
    // nothing is counted.
    if (!plainTag && replaceDeletedContent(location, iterator, frame, true)) return;

    dtpTable table;
    if (!frame->isDontUpdateValue()) {
        // The mark has to exist before getValue runs, because it reports failures since its
        // creation. An empty answer goes on and takes the placed table away, so without this
        // distinction a failed read would remove tables from the document.
        const dtpObjectRetrievalInterface::FailureMark mark;
        getValue(table, frame);
        // A table the server could not be asked for stays as it is.
        if (mark.readFailedSince()) return;
    }

    // The cells written for the table are not counted as values of their own.
    dtpUpdateCounts* counts = dtpUpdateCounts::it();
    counts->fSuppressCount = true;
    // firstPartRows asks for a range for a plugin table in either case; what split adds here is
    // the waitForFrames condition, which can put off mounting the remaining rows.
    if (table.usesMountPlugin() && frame->getPageItemTextHelper()->isSetHeightToContent()) split = true;
    setDTPPresentation(table, iterator, frame, split, plainTag, performed, location, end);
    // Lifted before the table itself is counted, once per run and whatever the kind of change;
    // NoChange adds nothing.
    counts->fSuppressCount = false;
    if (fChangeKind != NoChange) counts->incrementCount(dtpUpdateCounts::Tables);
}

// Two questions choose the path: whether the table has content, and whether tag text or a table
// stands in the story. No content ends in the bare tag. Content over a standing table ends in
// replacement, retagging or no change, and content over tag text in a fresh insert. fChangeKind
// carries the outcome back to process.
void dtpTableRef::setDTPPresentation(dtpTable& table, TextIterator& iterator, dtpPageItemText* frame, bool split,
                                     bool plainTag, bool performed, long location, long end) {
    dtpPageItemTextHelper* helper = frame->getPageItemTextHelper();
    const bool dontUpdate = frame->isDontUpdateValue();
    // With updating off the table was never filled, so the story decides: a standing table counts
    // as resolved, a bare tag does not.
    const bool resolved = dontUpdate ? !plainTag : hasContent(table);
    setResolved(resolved);

    const std::wstring placed = table.toString();
    bool changed = false;
    // With updating off changed stays false; otherwise the unfilled table's empty text would
    // differ from the placed one and trigger a replacement.
    if (!dontUpdate) {
        changed = placed != getAttrValue(PLACEDVALUE_KEY) || frame->isForcedUpdate() || frame->isUpdateTableMarkings();
    }
    dtpTraceFlow::method(__FILE__, __LINE__, "setDTPPresentation", kTraceCategory, "process table is\n%ls\n",
                         placed.substr(0, kTracedLength).c_str());
    // Asked while the tag still carries its previous placed value, which setPlacedValue overwrites
    // below.
    const bool pluginBefore = !resolved && usesMountPlugin(*this);
    if (changed) {
        performed = true;
        setPlacedValue(placed);
    }
    const bool forced = frame->isForcedUpdate();

    if (!resolved) {
        // Ends with this block, so postChange is sent before handleDeleteAction runs; the path for
        // a resolved table opens its own notice later.
        const StoryChange change(iterator);
        if (!plainTag) {
            fChangeKind = TableRemoved;
            helper->replaceTable(getTag());
            location -= 1;
            // What stands now is the bare tag as text: there is no table left to retag.
            plainTag = true;
            if (pluginBefore) deleteRelatedMountPluginTables(frame);
        } else {
            fChangeKind = TagTextKept;
            if (!forced && !performed) {
                if (iterator && iterator->getState() == 0) {
                    helper->insertText(getTag(), end, true);
                    return;
                }
            } else {
                helper->replaceText(getTag(), location, end);
            }
        }
    }
    if (handleDeleteAction(location, iterator, helper)) return;
    if (!resolved) {
        if (!plainTag) {
            tagChange(table, frame, location);
            fChangeKind = TaggingUpdated;
        }
        return;
    }

    setVariableSizes(table, frame);
    const StoryChange change(iterator);
    if (!plainTag) {
        // A forced update already makes changed true unless updating is off, so retagging serves a
        // performed action or a forced frame that must not fetch. When neither holds, fChangeKind
        // stays NoChange.
        if (changed) {
            replaceTablePresentation(frame, split, table);
            fChangeKind = PresentationReplaced;
        } else if (forced || performed) {
            tagChange(table, frame, location);
            fChangeKind = TaggingUpdated;
        }
        return;
    }

    const unsigned long rows = firstPartRows(table, split);
    dtpKARNLogicEvent::it()->beforeTableMount(table);
    // The table goes in at end, behind the tag text, so location and end still delimit the tag
    // when it is deleted afterwards. With 10 rows and a first range ending at 4, rows is 4 and the
    // completeness argument is false; with rows at 10 it is true.
    std::unique_ptr<dtpPageItemTable> part =
        helper->insertTableFragment(table, *this, end, rows, rows == table.rows.size(), table.strokeDrawingOrder);
    // Without a table the tag text stays, so that the next update can place it.
    if (!part) {
        dtpLogMessage::error(__FILE__, __LINE__, "setDTPPresentation", "Failed to insert table %ls\n",
                             getAttrValue(TABLE_KEY).c_str());
        return;
    }
    takeFirstPart(std::move(part), table, rows);
    helper->deleteText(location, end);
    // Reads fMountedTable, so takeFirstPart has to run first. When true, only the first part is
    // placed in this run.
    const bool waitForFrames = split && !frame->isUpdateActive() && !frame->isVersionChangeActive() &&
                               fMountedTable->usesMountPlugin() && !frame->isAdjusting();
    if (!waitForFrames && !continuePlace(frame)) callMountPlugin(frame, frame->isUpdateActive() ? 1 : 0, false);
    fChangeKind = TablePlaced;
}

// Swaps the standing table for the new one at the same position, then places the remaining rows
// part by part. The whole exchange lies between preTableChange and postTableChange.
void dtpTableRef::replaceTablePresentation(dtpPageItemText* frame, bool split, dtpTable& table) {
    dtpPageItemTextHelper* helper = frame->getPageItemTextHelper();
    helper->preTableChange();
    long position = 0;
    if (table.usesMountPlugin()) {
        position = deleteRelatedMountPluginTables(frame);
        *fLastResponse = dtpTableMount::Response();
    } else {
        position = helper->deleteTable();
    }
    const unsigned long rows = firstPartRows(table, split);
    dtpKARNLogicEvent::it()->beforeTableMount(table);
    takeFirstPart(helper->insertTableFragment(table, *this, position, rows, rows == table.rows.size(),
                                              table.strokeDrawingOrder),
                  table, rows);
    if (fFragment) frame->resetPageItemTableModelIDData(dtpPageFactory::getPageItemIDData(*fFragment));

    const MountState state = frame->isUpdateActive() ? 1 : 0;
    // Each pass works on the current fragment and the text frame that owns it, and calls the
    // plugin only when continuePlace returns false. The progress taken before and after keeps the
    // loop from running forever when a pass changes nothing.
    while (fFragment) {
        const Progress before = progress();
        dtpPageItemTableHelper* tableHelper = fFragment->getPageItemTableHelper();
        const std::unique_ptr<dtpPageItemText> owner = tableHelper != nullptr ? tableHelper->getOwner() : nullptr;
        if (!continuePlace(state, owner.get())) callMountPlugin(owner.get(), state, false);
        if (isFullyPlaced() || fFragment->isFilledToEndOfLastFrame()) break;
        // A part that took no rows in this pass takes none in the next either.
        if (progress() == before) break;
    }
    helper->postTableChange();
}

// A snapshot for comparison: mounted row count, identity of the current part and rows in its host
// table. A change in one of them counts as progress, so moving from 4 to 7 mounted rows keeps the
// loop going.
dtpTableRef::Progress dtpTableRef::progress() const {
    Progress now;
    now.mountedRows = fMountedRowCount;
    if (!fFragment) return now;
    now.part = dtpPageFactory::getPageItemIDData(*fFragment);
    if (const dtpPageItemTableHelper* helper = fFragment->getPageItemTableHelper()) now.hostRows = helper->getNumRows();
    return now;
}

void dtpTableRef::tagChange(const dtpTable& table, dtpPageItemText* frame, long location) {
    dtpPageItemTextHelper* helper = frame->getPageItemTextHelper();
    if (!table.usesMountPlugin()) {
        helper->updateTagging(*this, location);
        rememberTableIdentity();
        return;
    }
    // A plugin table may stand in several parts, so each is retagged at its own start and location
    // is not used. Parts that cannot give their range are skipped.
    for (const std::unique_ptr<dtpPageItemTable>& part : getTablesFromFrame(frame, false, true)) {
        const dtpPageItemTableHelper* tableHelper = part->getPageItemTableHelper();
        unsigned long start = 0;
        unsigned long partEnd = 0;
        if (tableHelper != nullptr && tableHelper->getPositionRange(start, partEnd))
            helper->updateTagging(*this, static_cast<long>(start));
    }
    rememberTableIdentity();
}

void dtpTableRef::takeFirstPart(std::unique_ptr<dtpPageItemTable> part, const dtpTable& table, unsigned long rows) {
    // Has to come before the move, which leaves part empty.
    dtpUpdateCounts::it()->addProcessedItem(part.get());
    fFragment = std::move(part);
    fMountedRowCount = rows;
    fMountedTable = std::make_unique<dtpFilteredTable>(table);
    rememberTableIdentity();
}

// Returns the whole row count for an unsplit table without a plugin; otherwise the end of the
// mount range that starts at row 0.
unsigned long dtpTableRef::firstPartRows(const dtpTable& table, bool split) {
    if (!split && !table.usesMountPlugin()) return table.rows.size();
    unsigned long end = 0;
    getMountRange(table, 0, end);
    return end;
}
