/*
 * Changes the text of a host story by running commands: it inserts, replaces, duplicates and
 * deletes text, copies it into another helper's story and applies paragraph styles. Ranges are
 * half-open, so [start, end) holds end - start characters. Insertion is left to
 * textImportSequence, and replaceText combines that insertion with deleteText. Failures come back
 * as false where a method has a result, usually with an assertion when an interface or command is
 * missing. adjustRangeForDelete has to run before the deletion it prepares, because it reads
 * paragraphs that the deletion changes.
 */
#include "indesign/logicCode/inKARNPageItemBaseTextHelper.h"

#include "generic/dtpLogFrontEnds.h"
#include "host/cmd/ICommand.h"
#include "host/core/InterfacePtr.h"
#include "host/core/PMString.h"
#include "host/text/IAttributeStrand.h"
#include "host/text/ITextModel.h"
#include "host/text/ITextModelCmds.h"
#include "host/text/TextIDs.h"
#include "indesign/logicCode/inKARNCommandSequence.h"
#include "indesign/logicCode/inKARNLogicUtils.h"

#include <string_view>

namespace {

constexpr std::string_view kTextImportSequenceKey = "0xa7a00kinKARNLogicStringKeyTextImportCmd";
// adjustRangeForDelete does not count this character as content: a paragraph left with nothing
// else is treated as deleted whole.
constexpr char32_t kElementMarker = 0xFEFF;

// Copies [start, end) of the source and pastes it into the target at the index; false when
// a command interface, the copy or the paste command is missing, or the paste fails.
bool pasteRange(const ITextModel* source, long start, long end, ITextModel* target, long at, const char* function) {
    InterfacePtr<ITextModelCmds> commands(target, IID_ITEXTMODELCMDS);
    if (!commands) {
        dtpAssert::method(__FILE__, __LINE__, function, "textModelCmds");
        return false;
    }
    // A copy that would cut a table through is refused by the host: nothing to paste.
    const TextScrapPtr scrap = source->CopyRange(static_cast<TextIndex>(start), static_cast<int32_t>(end - start));
    if (!scrap) return false;
    InterfacePtr<ICommand> paste(commands->PasteCmd(static_cast<TextIndex>(at), scrap));
    if (!paste) {
        dtpAssert::method(__FILE__, __LINE__, function, "pasteCmd");
        return false;
    }
    return inKARNLogicUtils::processCommand(paste);
}

}  // namespace

bool inKARNPageItemBaseTextHelper::insertText(const std::wstring& text, long index, bool plain) {
    // The import reports the number of characters it placed through this variable; callers of
    // insertText learn only whether it succeeded.
    unsigned long length = 0;
    return textImportSequence(index, text, plain, length);
}

long inKARNPageItemBaseTextHelper::getStoryLastIndex() const {
    long rangeStart = 0;
    long rangeEnd = 0;
    long lastIndex = 0;
    // getTextRange fills three values at once; only the third, the story's last index, is wanted
    // here.
    getTextRange(rangeStart, rangeEnd, lastIndex);
    return lastIndex;
}

bool inKARNPageItemBaseTextHelper::replaceText(const std::wstring& text, long start, long end) {
    // A start equal to the last index is still accepted; only one beyond it is refused.
    if (getStoryLastIndex() < start) return false;
    // An empty text would make the import succeed without changing anything, so the replacement is
    // reduced to the deletion.
    if (text.empty()) return deleteText(start, end);
    InterfacePtr<ITextModel> story(getTextModel());
    if (!story) return false;
    // The story's own length tells the growth: no composition is needed to learn it.
    const long lengthBefore = story->TotalLength();
    // The new text goes in before the old is removed, so a failed insertion returns without
    // deleting anything.
    if (!insertText(text, start, false)) return false;
    // The old text moved behind what was inserted before it.
    InterfacePtr<ITextModel> grown(getTextModel());
    if (!grown) return false;
    // The size of the text cannot serve as the growth, since the import may turn tags into
    // formatting. Replacing [5, 8) in a story that grows from 20 to 24 characters gives a growth
    // of 4, and the old text is deleted at [9, 12).
    const long growth = grown->TotalLength() - lengthBefore;
    return deleteText(start + growth, end + growth);
}

bool inKARNPageItemBaseTextHelper::duplicateText(long start, long end, long at) {
    // The copy must land strictly outside the range, and both borders count as inside. For [10,
    // 15) the positions 10 to 15 are refused, while 9 and 16 are accepted.
    if (end <= start || (start <= at && at <= end)) return false;
    InterfacePtr<ITextModel> story(getTextModel());
    if (!story) return false;
    return pasteRange(story, start, end, story, at, __func__);
}

// Acts only when the deletion of [start, end) takes a whole paragraph and another one follows. In
// the other cases it returns without a change, and it never deletes anything itself.
void inKARNPageItemBaseTextHelper::adjustRangeForDelete(long start, long end) {
    if (start <= 0) return;
    InterfacePtr<ITextModel> story(getTextModel());
    if (!story) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "model");
        return;
    }
    InterfacePtr<IAttributeStrand> paragraphs(story->QueryStrand(kParaAttrStrandBoss));
    if (!paragraphs) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "strand");
        return;
    }
    const IAttributeStrand::Run paragraph = paragraphs->GetRunAt(static_cast<TextIndex>(start));
    // A deletion that ends inside the paragraph leaves its return, and with it its style.
    if (paragraph.end > end) return;
    // Characters of the paragraph outside the deletion would survive it. With a paragraph at [10,
    // 15) and a deletion of [11, 15), index 10 survives: a letter there ends the method, an
    // element marker does not.
    for (TextIndex index = paragraph.start; index < paragraph.end; ++index) {
        if (index >= start && index < end) continue;
        if (story->GetChar(index) != kElementMarker) return;
    }
    // The paragraph goes whole, so its return would pass its formatting on to the text of
    // the paragraph that follows: that paragraph's formatting is given to it first.
    InterfacePtr<IAttributeStrand> attributes(paragraphs, IID_IATTRIBUTESTRAND);
    if (!attributes) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "attributeStrand");
        return;
    }
    const IAttributeStrand::Run following = attributes->GetRunAt(static_cast<TextIndex>(end));
    // A run at end that begins no later than start is not a separate paragraph behind the
    // deletion, so there is no formatting to take over.
    if (following.format.style == kInvalidUID || following.start <= start) return;
    InterfacePtr<ITextModelCmds> commands(story, IID_ITEXTMODELCMDS);
    if (!commands) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "textModelCmds");
        return;
    }
    // The commands cover the whole paragraph, including any element markers in front of the
    // deleted range.
    const int32_t length = paragraph.end - paragraph.start;
    InterfacePtr<ICommand> applyStyle(
        commands->ApplyStyleCmd(paragraph.start, length, following.format.style, kParaAttrStrandBoss));
    if (!applyStyle) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "cmd");
        return;
    }
    // The style goes first and the overrides on top of it; when the style cannot be applied, the
    // overrides are not tried either.
    if (!inKARNLogicUtils::processCommand(applyStyle)) return;
    if (following.format.overrides.IsEmpty()) return;
    InterfacePtr<ICommand> applyOverrides(
        commands->ApplyCmd(paragraph.start, length, following.format.overrides, kParaAttrStrandBoss));
    if (!applyOverrides) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "cmd");
        return;
    }
    inKARNLogicUtils::processCommand(applyOverrides);
}

bool inKARNPageItemBaseTextHelper::deleteText(long start, long end) {
    // An empty range counts as done without running a command, while a reversed one is a failure.
    if (start == end) return true;
    if (end < start) return false;
    InterfacePtr<ITextModel> story(getTextModel());
    if (!story) return false;
    InterfacePtr<ITextModelCmds> commands(story, IID_ITEXTMODELCMDS);
    if (!commands) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "textModelCmds");
        return false;
    }
    InterfacePtr<ICommand> remove(
        commands->DeleteCmd(static_cast<TextIndex>(start), static_cast<int32_t>(end - start)));
    if (!remove) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "cmd");
        return false;
    }
    return inKARNLogicUtils::processCommand(remove);
}

// start and end are indexes in this helper's story, at is one in the target's. Nothing is
// returned, so a caller cannot tell a refused copy from a finished one.
void inKARNPageItemBaseTextHelper::copyRangeInto(dtpPageItemTextHelper* target, long start, long end, long at) {
    if (start >= end || target == nullptr) return;
    InterfacePtr<ITextModel> source(getTextModel());
    InterfacePtr<ITextModel> destination(target->getTextModel());
    if (!source || !destination) return;
    inKARNCommandSequence sequence(PMString(kTextImportSequenceKey, true), true);
    // Only a successful paste ends the sequence normally; otherwise it is left to undo what was
    // done inside it.
    if (pasteRange(source, start, end, destination, at, __func__)) sequence.normalEnd();
}

bool inKARNPageItemBaseTextHelper::setParaStyle(ITextModel* story, long index, UID style) {
    if (story == nullptr) return false;
    // No style to apply is a success, so an import whose text names no paragraph style can carry
    // on.
    if (style == kInvalidUID) return true;
    InterfacePtr<ITextModelCmds> commands(story, IID_ITEXTMODELCMDS);
    if (!commands) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "textModelCmds");
        return false;
    }
    // The length is 0 because the index alone picks the paragraph on the paragraph strand.
    InterfacePtr<ICommand> apply(commands->ApplyStyleCmd(static_cast<TextIndex>(index), 0, style, kParaAttrStrandBoss));
    if (!apply) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "cmd");
        return false;
    }
    return inKARNLogicUtils::processCommand(apply);
}
