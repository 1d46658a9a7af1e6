#pragma once

// One part of a list tag in a story: a copy of the list's template bound to one entry of the
// list (an attribute of a group, an object of a repeat). The list reads and reports for all
// its parts, so a part adds nothing to the query and comparison walks; a hidden list keeps no
// part tags; a part is written as an open tag ending " >". A part met as tag text is made a
// story element before the tags in it are processed.

#include "generic/dtpRef.h"

#include <cstddef>
#include <string>

class dtpListPartRef : public dtpRef {
public:
    using dtpRef::dtpRef;

    std::wstring getOpenTagText() override;
    std::wstring getCloseTagText() override;
    // The open tag, ending in " >".
    std::wstring getTag() override;
    void addDBQueryTo(dtpQueryHolder& holder, TextIterator& iterator, dtpPageItemText* frame, bool nested) override;
    void getUpdateData(dtpFrameUpdateDataManipulator& manipulator, dtpQueryHolder& holder, TextIterator& iterator,
                       dtpPageItemText* frame, long location, bool skip) override;
    bool isValid() const override;

    // Found as literal text in the story.
    bool isTextualForm() const { return fTextualForm; }

protected:
    // The part's tag text around its content becomes a story element over the content: the
    // close tag of closeTagLength characters and the open tag go. Where the content starts now.
    long makeElement(dtpPageItemTextHelper& helper, long location, long endLocation, std::size_t closeTagLength);
    // The element takes the part's keys, and the tags of its content are processed.
    void processContent(TextIterator& iterator, dtpPageItemText* frame, long location, long start, long length);

    bool fTextualForm = false;
};
