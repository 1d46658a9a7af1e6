#pragma once

// The placed parts of a list tag (the copies of a repeat, the parts of an attribute group)
// while an update matches them to the server's list: where each part lies in the story and
// whether it matched nothing and may be reused or must go; how spare parts are trimmed and
// how the entries of the list that have no part get one.

#include "generic/dtpUpdateCounts.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class dtpKARNTextIterator;
class dtpPageItemText;
class dtpPageItemTextHelper;
class dtpRef;

struct PartState {
    std::int64_t fStart = 0;
    std::int64_t fEnd = 0;
    bool fSpare = false;
};

// The story length, which every edit of a list tag is measured by.
long storyLength(const dtpPageItemTextHelper& helper);

// Takes the first spare parts, up to needed, for reuse (their indices, ascending, and no
// longer spare) and deletes the other spare parts from the last to the first, each with the
// separator before it; a deleted first part takes the separator before the first part that
// stays. Counts one change of the type per deleted part.
std::vector<unsigned long> trimSpareParts(std::vector<PartState>& parts, std::size_t needed,
                                          dtpPageItemTextHelper& helper, dtpUpdateCounts::UpdateType type);

// Rebinds the tags of [start, end) to the entry of the list that has no part yet.
using PartBinder = std::function<void(long start, long end, std::size_t entry)>;

// Gives a part to each of the missing entries (0 to missing - 1, in list order). The reused
// parts take the first entries; they are rebound from the last, so that no edit moves a part
// still to come, and part 0's end follows its new content, as the first part is the template
// of the rest. Each entry left gets a copy of the first part appended at the end of the list's
// content (the story length plus endOffset), behind the separator, with the iterator told of
// the edit. Counts one change of the type per part rebound or added; a list without parts
// gets none.
void bindMissingParts(std::vector<PartState>& parts, const std::vector<unsigned long>& reuse, std::size_t missing,
                      dtpKARNTextIterator& iterator, dtpPageItemTextHelper& helper, const std::wstring& separator,
                      long endOffset, dtpUpdateCounts::UpdateType type, const PartBinder& bind);

// Processes every tag of [start, end) (a part being bound to its entry) after rebind has set
// the entry on it, without counting the values it rewrites: the list counts the part once. A
// tag the frame leaves out counts as resolved for the list.
void rebindPartTags(dtpRef& list, std::unique_ptr<dtpKARNTextIterator>& iterator, long start, long end,
                    dtpPageItemText& frame, const std::function<void(dtpRef& tag)>& rebind);
