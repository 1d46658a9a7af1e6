/*
 * Resolves a text selection, anew on each call, to its story, the story's frames and the graphic
 * frames around them. Page-item data is read and stored through getTemplateTarget, which covers
 * the whole story, while getTextSelection yields one object with a range and is the base of the
 * tag, goto and property queries. The walk from story to frames and the table lookup are left to
 * inKARNUISuiteStory. An empty list or an untouched UIDRef is how these two methods say that
 * nothing suitable is selected.
 */
#include "indesign/uiCode/inKARNUISuiteTextCSB.h"

#include "generic/dtpLogFrontEnds.h"
#include "host/core/InterfacePtr.h"
#include "host/text/ITaggedText.h"
#include "host/text/ITextModel.h"
#include "host/session/Session.h"
#include "host/ui/ISelectionTargets.h"
#include "indesign/logicCode/IinKARNLogicCmd.h"
#include "indesign/logicCode/inKARNLogicIDs.h"
#include "indesign/uiCode/inKARNUISuiteStory.h"

#include <algorithm>

// Takes the story's frames in order and ends at the first one without a graphic frame: with three
// frames and a miss at index 1, only the graphic frame of index 0 is returned.
UIDList inKARNUISuiteTextCSB::getTemplateTarget() const {
    inKARNUISuiteStory::StoryFrames found;
    if (!inKARNUISuiteStory::storyFrames(*this, found, false)) return UIDList();
    UIDList result(found.story.GetDataBase());
    for (int32_t index = 0; index < found.frames->GetFrameCount(); ++index) {
        UID graphicFrame;
        if (!inKARNUISuiteStory::graphicFrameOf(found.story, found.frames->GetNthFrameUID(index), graphicFrame, false))
            break;
        result.Append(graphicFrame);
    }
    return result;
}

bool inKARNUISuiteTextCSB::canApplyinKARNTemplateTextFrameData() { return !getTemplateTarget().IsEmpty(); }

void inKARNUISuiteTextCSB::getinKARNPageItemData(dtpKARNPageItemDataHolder& holder) {
    inKARNUISuiteStory::readData(getTemplateTarget(), holder);
}

int32_t inKARNUISuiteTextCSB::applyinKARNPageItemData(const dtpKARNPageItemDataHolder& holder) {
    return inKARNUISuiteStory::storeData(getTemplateTarget(), holder);
}

bool inKARNUISuiteTextCSB::canGetTextSelection() {
    inKARNUISuiteStory::StoryFrames found;
    if (!inKARNUISuiteStory::storyFrames(*this, found, true)) return false;
    InterfacePtr<ITextTarget> target(static_cast<ITextTarget*>(QueryInterface(IID_ITEXTTARGET)));
    // The start of the range decides. A negative index means that no frame shows that text, and
    // the test below then answers false before a frame UID is asked for.
    const int32_t frame = found.frames->GetFrameIndexForText(target->GetStart());
    UID graphicFrame;
    return frame >= 0 &&
           inKARNUISuiteStory::graphicFrameOf(found.story, found.frames->GetNthFrameUID(frame), graphicFrame, true);
}

// The outputs are written only on success, so callers set them to defaults first and test ref
// afterwards.
void inKARNUISuiteTextCSB::getTextSelection(bool wholeTable, UIDRef& ref, int64_t& start, int64_t& end) {
    if (wholeTable) {
        bool present = false;
        const UIDRef table = inKARNUISuiteStory::tableModelRef(*this, present);
        if (!present) {
            dtpAssert::method(__FILE__, __LINE__, __func__, "tableTarget");
            return;
        }
        // A null database means that the text is not in a table; control then goes on to the frame
        // case although the whole table was asked for.
        if (table.GetDataBase() != nullptr) {
            ref = table;
            start = -1;
            end = -1;
            return;
        }
    }
    inKARNUISuiteStory::StoryFrames found;
    if (!inKARNUISuiteStory::storyFrames(*this, found, false)) return;
    InterfacePtr<ITextTarget> target(static_cast<ITextTarget*>(QueryInterface(IID_ITEXTTARGET)));
    const int32_t frame = found.frames->GetFrameIndexForText(target->GetStart());
    UID graphicFrame;
    if (!inKARNUISuiteStory::graphicFrameOf(found.story, frame >= 0 ? found.frames->GetNthFrameUID(frame) : kInvalidUID,
                                            graphicFrame, false))
        return;
    ref = UIDRef(found.story.GetDataBase(), graphicFrame);
    start = target->GetStart();
    end = target->GetEnd();
}

bool inKARNUISuiteTextCSB::canCreateTextTag() {
    UIDRef ref;
    int64_t start = 0;
    int64_t end = 0;
    getTextSelection(false, ref, start, end);
    // An early return of getTextSelection leaves ref at its default and is caught here. An
    // insertion point is refused too: 12 and 12 fail, while 12 and 15 go on to the logic command.
    if (ref.GetDataBase() == nullptr || ref.GetUID() == kInvalidUID || start >= end) return false;
    Session* session = Session::Current();
    InterfacePtr<IinKARNLogicCmd> logic(
        static_cast<IinKARNLogicCmd*>(session ? session->QueryUtils(IID_IINKARNLOGICCMD) : nullptr));
    return logic && logic->isValidTagRange(ref, static_cast<long>(start), static_cast<long>(end));
}

void inKARNUISuiteTextCSB::getCreateTextTag(UIDRef& ref, int64_t& start, int64_t& end) {
    // Inside a server table the tag is meant for the table itself, so the range comes back as -1
    // and -1; elsewhere it is the text range.
    getTextSelection(isVarelTable(), ref, start, end);
}

// Tests the same two interfaces that setSelectedText asserts on, so a caller that asks here first
// avoids those assertions.
bool inKARNUISuiteTextCSB::canSetSelectedText() {
    InterfacePtr<ITextTarget> target(static_cast<ITextTarget*>(QueryInterface(IID_ITEXTTARGET)));
    return target && InterfacePtr<ITextModel>(target->GetStory(), IID_ITEXTMODEL);
}

void inKARNUISuiteTextCSB::setSelectedText(int64_t start, int64_t end) {
    InterfacePtr<ITextTarget> target(static_cast<ITextTarget*>(QueryInterface(IID_ITEXTTARGET)));
    if (!target) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "textTarget");
        return;
    }
    const UIDRef story = target->GetStory();
    if (!InterfacePtr<ITextModel>(story, IID_ITEXTMODEL)) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "textModel");
        return;
    }
    // Negative positions become 0 and an end before the start is raised to it, giving an insertion
    // point: -1 and -1 become 0 and 0, 8 and 3 become 8 and 8.
    const int32_t from = static_cast<int32_t>(std::max<int64_t>(start, 0));
    const int32_t to = std::max(static_cast<int32_t>(std::max<int64_t>(end, 0)), from);
    target->SetTextRange(story, from, to);
}

bool inKARNUISuiteTextCSB::isGotoSelectionPossible() {
    UIDRef ref;
    int64_t start = 0;
    int64_t end = 0;
    getTextSelection(false, ref, start, end);
    return inKARNUISuiteStory::hasObject(ref, start, end);
}

void inKARNUISuiteTextCSB::getSelectionProperties(bool wholeTable, UIDRef& ref, int64_t& start, int64_t& end) {
    getTextSelection(wholeTable, ref, start, end);
}

bool inKARNUISuiteTextCSB::canEdit() {
    InterfacePtr<ISelectionEditability> editability(
        static_cast<ISelectionEditability*>(QueryInterface(IID_ISELECTIONEDITABILITY)));
    // A selection that lacks the editability interface counts as not editable.
    return editability && editability->IsEditable() != 0;
}

bool inKARNUISuiteTextCSB::isVarelTable() const {
    bool present = false;
    const UIDRef table = inKARNUISuiteStory::tableModelRef(*this, present);
    // A missing table target is asserted, whereas text outside a table is an ordinary case and
    // gives a silent false below.
    if (!present) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "tableTarget");
        return false;
    }
    if (table.GetDataBase() == nullptr) return false;
    return inKARNUISuiteStory::isServerTable(table);
}
