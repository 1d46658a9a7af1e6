// The text frame in galley placement (the content of a filled template frame is appended to
// a long galley frame), in galley pickup (one range of a galley frame goes into another
// frame) and as the source of a copy into another text frame.

#include "generic/dtpPageItemText.h"

#include "generic/dtpKARNPageItemDataHolder.h"

#include <utility>

namespace {

// The part of a source story to copy: from the source frame's first index to the story's
// end, narrowed to [from, to) where both are given and fall inside.
struct SourceRange {
    long start = 0;
    long end = 0;
};

SourceRange sourceRange(const dtpPageItemTextHelper& source, long from, long to) {
    SourceRange range;
    long frameEnd = 0;
    source.getTextRange(range.start, frameEnd, range.end);
    if (from >= 0 && to >= 0) {
        if (range.start <= from && from < range.end) range.start = from;
        if (range.start < to && to < range.end) range.end = to;
    }
    return range;
}

// Appends the range of the source story at the end of the target story; the range the copy
// takes there. Its length is what the story grew by, so every copied tag lies inside it,
// also those the source story held beyond the source frame.
std::pair<long, long> appendRange(dtpPageItemTextHelper& source, dtpPageItemTextHelper& target,
                                  const SourceRange& range) {
    long start = 0;
    long frameEnd = 0;
    long dest = 0;
    target.getTextRange(start, frameEnd, dest);
    source.copyRangeInto(&target, range.start, range.end, dest);
    long grownEnd = dest;
    target.getTextRange(start, frameEnd, grownEnd);
    return {dest, grownEnd};
}

}  // namespace

bool dtpPageItemText::appendAppliedContentFrom(dtpPageItem& source, const dtpPlaceData& placeData, long from,
                                               long to) {
    dtpPageItemTextHelper* sourceText = source.getPageItemTextHelper();
    if (!fTextHelper || getPageItemHelper() == nullptr || sourceText == nullptr) return false;
    const SourceRange range = sourceRange(*sourceText, from, to);
    // The galley frame records what it was filled for even when nothing is left to copy.
    storePlaceInfo(placeData);
    if (range.start >= range.end) return true;

    const auto [dest, copiedEnd] = appendRange(*sourceText, *fTextHelper, range);
    // The copied tags take on the request's object and this frame's versions.
    setActionStates(placeData);
    processTextRange(dest, copiedEnd);
    fActionFlags = 0;
    return true;
}

bool dtpPageItemText::pickupGalleyRange(dtpPageItem& source, const dtpUpdateOptions& options, long from, long to) {
    dtpPageItemTextHelper* sourceText = source.getPageItemTextHelper();
    if (!fTextHelper || getPageItemHelper() == nullptr || sourceText == nullptr) return false;
    const SourceRange range = sourceRange(*sourceText, from, to);
    if (range.start >= range.end) return true;

    const auto [dest, copiedEnd] = appendRange(*sourceText, *fTextHelper, range);
    fUpdateOptions = &options;
    // The picked-up tags come to this frame's master version.
    const std::wstring masterVersion = getKARNPageItemData().getMasterVersionObjectID();
    fActionFlags = 0;
    if (!masterVersion.empty()) {
        fActionFlags = kOverride | kApplyVersionObject;
        fVersionObject = masterVersion;
    }
    processTextRange(dest, copiedEnd);
    fUpdateOptions = nullptr;
    fActionFlags = 0;
    return true;
}

void dtpPageItemText::copyInto(dtpPageItem& target, double x, double y) {
    auto* textTarget = dynamic_cast<dtpPageItemText*>(&target);
    if (textTarget == nullptr || !textTarget->fTextHelper || !fTextHelper) return;
    fTextHelper->copyInto(textTarget->fTextHelper.get(), x, y);
}
