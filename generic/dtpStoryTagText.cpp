/*
 * Rebuilds a story range as text by walking it with an iterator: plain stretches come from the
 * helper, and a marked element is written as a tag around its content. That content goes through
 * the same function again, so tags inside tags are kept. The cursor marks how far the range has
 * been written.
 */
#include "generic/dtpStoryTagText.h"

#include "generic/dtpKARNTextIterator.h"
#include "generic/dtpPageItemText.h"
#include "generic/dtpPageItemTextHelper.h"

#include <memory>

std::wstring getTextWithTags(dtpPageItemText& frame, long start, long end) {
    dtpPageItemTextHelper* helper = frame.getPageItemTextHelper();
    if (helper == nullptr || end <= start) return std::wstring();
    std::unique_ptr<dtpKARNTextIterator> iterator = frame.createTextIterator();
    // Without an iterator the range still comes back, but as plain text with no tags.
    if (!iterator) return helper->getText(static_cast<int>(start), static_cast<int>(end), false);
    iterator->startFrom(start);
    iterator->setEnd(end);

    std::wstring text;
    long cursor = start;
    while (iterator->next() != dtpKARNTextIterator::NothingFound) {
        const long location = static_cast<long>(iterator->getLocation());
        const long endLocation = static_cast<long>(iterator->getEndLocation());
        // Text the iterator passed over on its way to this find would otherwise be lost.
        if (location > cursor) text += helper->getText(static_cast<int>(cursor), static_cast<int>(location), false);
        if (iterator->getState() == dtpKARNTextIterator::MarkerFound) {
            // The host marks an element's ends with characters that plain text leaves out, and
            // the element with them: its tag is written around its content.
            const dtpXMLElement element(*iterator);
            // The content offsets count from the element's start: location 100 with offsets 1 and
            // 5 gives the range 101 to 105.
            const long contentStart = location + static_cast<long>(iterator->contentStart);
            const long contentEnd = location + static_cast<long>(iterator->contentEnd);
            if (contentEnd > contentStart) {
                text += element.toString(dtpXMLElement::OpenTag) + getTextWithTags(frame, contentStart, contentEnd) +
                        element.toString(dtpXMLElement::CloseTag);
            } else {
                text += element.toString(dtpXMLElement::EmptyElement);
            }
        } else {
            text += helper->getText(static_cast<int>(location), static_cast<int>(endLocation), false);
        }
        // Continues behind the whole find, so an element's content and end marks are not written a
        // second time as plain text.
        cursor = endLocation;
    }
    if (end > cursor) text += helper->getText(static_cast<int>(cursor), static_cast<int>(end), false);
    return text;
}
