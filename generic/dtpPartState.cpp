/*
 * Fits the parts of a text to the entries it must show. trimSpareParts picks spare parts for reuse
 * and deletes the others; bindMissingParts then binds the picked ones and appends copies of the
 * first part for the remaining entries. rebindPartTags binds the tags found in a range anew and
 * processes them. Deletions do not refresh the stored offsets of the parts, so the order of the
 * steps matters.
 */
#include "generic/dtpPartState.h"

#include "generic/dtpKARNTextIterator.h"
#include "generic/dtpPageItemText.h"
#include "generic/dtpPageItemTextHelper.h"
#include "generic/dtpRef.h"

#include <algorithm>

long storyLength(const dtpPageItemTextHelper& helper) {
    long start = 0;
    long end = 0;
    long storyEnd = 0;
    helper.getTextRange(start, end, storyEnd);
    return storyEnd;
}

std::vector<unsigned long> trimSpareParts(std::vector<PartState>& parts, std::size_t needed,
                                          dtpPageItemTextHelper& helper, dtpUpdateCounts::UpdateType type) {
    std::vector<unsigned long> reuse;
    // The lowest spare parts are picked, so whatever is deleted lies behind them and their offsets
    // stay right for bindMissingParts.
    for (std::size_t i = 0; i < parts.size() && reuse.size() < needed; ++i) {
        if (!parts[i].fSpare) continue;
        reuse.push_back(static_cast<unsigned long>(i));
        parts[i].fSpare = false;
    }
    for (std::size_t i = parts.size(); i-- > 0;) {
        if (!parts[i].fSpare) continue;
        dtpUpdateCounts::it()->incrementCount(type);
        if (i > 0) {
            // The separator before the part goes with it: in "A, B, C" part B is 3-4, and deleting
            // 1-4 leaves "A, C".
            helper.deleteText(static_cast<long>(parts[i - 1].fEnd), static_cast<long>(parts[i].fEnd));
            continue;
        }
        // The first part takes the separator after it, so that the part that becomes the first
        // has none before it. The parts deleted between them went with the separators before
        // them, so that separator is the one before the first part that stays. The helper's
        // ranges end before their end index.
        std::int64_t end = parts[0].fEnd;
        // In "A, B, C" with A and B spare, B went first as 1-4. The end is then 1 plus 6 - 4, so
        // deleting 0-3 leaves "C".
        for (std::size_t stays = 1; stays < parts.size(); ++stays) {
            if (parts[stays].fSpare) continue;
            end += parts[stays].fStart - parts[stays - 1].fEnd;
            break;
        }
        helper.deleteText(static_cast<long>(parts[0].fStart), static_cast<long>(end));
    }
    return reuse;
}

void bindMissingParts(std::vector<PartState>& parts, const std::vector<unsigned long>& reuse, std::size_t missing,
                      dtpKARNTextIterator& iterator, dtpPageItemTextHelper& helper, const std::wstring& separator,
                      long endOffset, dtpUpdateCounts::UpdateType type, const PartBinder& bind) {
    const std::size_t reused = std::min(reuse.size(), missing);
    // Backwards, so that a change of length in one part does not move those still to be bound.
    for (std::size_t j = reused; j-- > 0;) {
        PartState& part = parts[reuse[j]];
        const long before = storyLength(helper);
        bind(static_cast<long>(part.fStart), static_cast<long>(part.fEnd), j);
        // The first part is the template for the copies below, so its end must follow its new
        // length.
        if (reuse[j] == 0) part.fEnd += storyLength(helper) - before;
        dtpUpdateCounts::it()->incrementCount(type);
    }
    if (reused == missing || parts.empty()) return;

    const PartState first = parts.front();
    const long templateLength = static_cast<long>(first.fEnd - first.fStart);
    for (std::size_t entry = reused; entry < missing; ++entry) {
        // Measured anew each round, as bind can change the length. With a story of 50 and an
        // endOffset of -1, a separator that adds 2 goes in at 49 and the copy at 51.
        long at = storyLength(helper) + endOffset;
        iterator.preChange();
        if (!separator.empty()) {
            const long before = storyLength(helper);
            helper.insertText(separator, at, false);
            at += storyLength(helper) - before;
        }
        helper.duplicateText(static_cast<long>(first.fStart), static_cast<long>(first.fEnd), at);
        iterator.postChange(-1);
        bind(at, at + templateLength, entry);
        dtpUpdateCounts::it()->incrementCount(type);
    }
}

void rebindPartTags(dtpRef& list, std::unique_ptr<dtpKARNTextIterator>& iterator, long start, long end,
                    dtpPageItemText& frame, const std::function<void(dtpRef& tag)>& rebind) {
    if (!iterator) return;
    iterator->startFrom(start);
    iterator->setEnd(end);
    while (iterator->next() != dtpKARNTextIterator::NothingFound) {
        bool leftOut = false;
        std::unique_ptr<dtpRef> tag = frame.getRefHandler(iterator, leftOut, &list);
        if (!tag) {
            if (leftOut) list.setResolved(true);
            continue;
        }
        // Runs first so that process meets the tag with its new binding.
        rebind(*tag);
        dtpUpdateCounts::it()->fSuppressCount = true;
        tag->process(iterator, &frame, false);
        dtpUpdateCounts::it()->fSuppressCount = false;
    }
}
