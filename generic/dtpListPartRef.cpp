/*
 * Turns a list part met as tag text into a story element over its content, and stays out of the
 * query and comparison walks by leaving their methods empty.
 */
#include "generic/dtpListPartRef.h"

#include "generic/dtpKARNTextIterator.h"
#include "generic/dtpPageItemText.h"
#include "generic/dtpPageItemTextHelper.h"

std::wstring dtpListPartRef::getOpenTagText() {
    return std::wstring();
}

std::wstring dtpListPartRef::getCloseTagText() {
    return std::wstring();
}

std::wstring dtpListPartRef::getTag() {
    std::wstring tag = toString(EmptyElement);
    // Removes the slash of the closing "/>", so "<X />" becomes "<X >".
    if (tag.size() >= 2) tag.erase(tag.size() - 2, 1);
    return tag;
}

void dtpListPartRef::addDBQueryTo(dtpQueryHolder&, TextIterator&, dtpPageItemText*, bool) {}

void dtpListPartRef::getUpdateData(dtpFrameUpdateDataManipulator&, dtpQueryHolder&, TextIterator&, dtpPageItemText*,
                                   long, bool) {}

bool dtpListPartRef::isValid() const {
    return true;
}

long dtpListPartRef::makeElement(dtpPageItemTextHelper& helper, long location, long endLocation,
                                 std::size_t closeTagLength) {
    const long closeAt = endLocation - static_cast<long>(closeTagLength);
    // The edits run from back to front so that the earlier positions stay valid. With location 10,
    // contentStart 5, endLocation 30 and closeTagLength 4, this deletes 26 to 30, marks 15 to 26,
    // deletes 10 to 15 and returns 11.
    helper.deleteText(closeAt, endLocation);
    helper.markRange(*this, location + static_cast<long>(contentStart), closeAt);
    helper.deleteText(location, location + static_cast<long>(contentStart));
    return location + 1;
}

void dtpListPartRef::processContent(TextIterator& iterator, dtpPageItemText* frame, long location, long start,
                                    long length) {
    dtpPageItemTextHelper* helper = frame->getPageItemTextHelper();
    iterator->preChange();
    // The host's iterator lets go of the story while it changes: the element starts where its
    // tag text started.
    helper->updateTagging(*this, location);
    processRange(start, start + length, frame);
    iterator->postChange(-1);
}
