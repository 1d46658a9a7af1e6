// The text frame's part of the document dump: the link to its next frame, its text as plain
// runs and tags, the text that overflows a last frame and the items anchored in its text.

#include "generic/dtpPageItemText.h"

#include "generic/dtpKARNStringUtils.h"
#include "generic/dtpKARNTextIterator.h"
#include "generic/dtpPageFactory.h"
#include "generic/dtpPageItemFilter.h"
#include "generic/dtpPageItemIDData.h"
#include "generic/dtpPageItemIterator.h"
#include "generic/dtpRef.h"
#include "generic/functionHandling/dtpDumpDocumentHandler.h"

#include <algorithm>
#include <ostream>

namespace {

std::string entities(const std::wstring& text) {
    return dtpKARNStringUtils::toUTF8(dtpXMLElement::toEntity(text));
}

std::string tagForm(const dtpXMLElement& tag, dtpXMLElement::StringForm form) {
    return dtpKARNStringUtils::toUTF8(tag.toString(form));
}

}  // namespace

void dtpPageItemText::dumpItem(dtpDumpDocumentHandler& handler) const {
    std::ostream& stream = handler.getStream();
    const dtpPageItemIDData next = getNextLinkedFrame();
    if (handler.getLinkFlag() && !next.isEmpty()) {
        stream << "<LINK NEXT=\"" << dtpKARNStringUtils::toUTF8(next.toString()) << "\" />\n";
    }
    if (fTextHelper) {
        long start = 0;
        long frameEnd = 0;
        long storyEnd = 0;
        long storyStart = 0;
        long visibleEnd = 0;
        fTextHelper->getTextRange(start, frameEnd, storyEnd, &storyStart, &visibleEnd);
        dumpTextRange(stream, start, storyStart, visibleEnd);
        // A frame before the last hands what does not fit on to the next one.
        if (visibleEnd < storyEnd && next.isEmpty()) {
            stream << "<OVERSET>\n";
            dumpTextRange(stream, visibleEnd, storyStart, storyEnd);
            stream << "</OVERSET>\n";
        }
    }
    dtpPageItemFilter filter = dtpPageItemFilter::none();
    filter.includeGraphics = true;
    filter.includeTables = true;
    const std::unique_ptr<dtpPageItemIterator> children = dtpPageFactory::createChildIterator(filter, this);
    while (children && children->hasNext()) {
        if (const std::unique_ptr<dtpPageItem> child = children->get()) handler.doPageItem(*child, children->getTextIndex());
    }
}

void dtpPageItemText::dumpTextRange(std::ostream& stream, long from, long iteratorStart, long to) const {
    // The tag factory only reads the story.
    auto* self = const_cast<dtpPageItemText*>(this);
    long cursor = from;
    const bool walked = forEachTagInRange(from, iteratorStart, to, [&](std::unique_ptr<dtpKARNTextIterator>& iterator,
                                                                       long tagStart, long tagEnd) {
        if (cursor < tagStart) dumpStaticText(stream, cursor, tagStart);
        // Only the part inside the range: a tag cut by a frame's end is written by each side once.
        const long first = std::max(tagStart, from);
        const long last = std::min(tagEnd, to);
        if (iterator->getState() != dtpKARNTextIterator::MarkerFound) {
            // A tag typed as text is text.
            dumpStaticText(stream, first, last);
            cursor = last;
            return;
        }
        bool leftOut = false;
        const std::unique_ptr<dtpRef> tag = self->getRefHandler(iterator, leftOut, nullptr);
        if (!tag) return;
        cursor = last;
        for (const auto& [a, b] : fTextHelper->getExportableRanges(first, last)) {
            const std::wstring text = fTextHelper->getText(static_cast<int>(a), static_cast<int>(b), true);
            if (text.empty()) {
                stream << tagForm(*iterator, dtpXMLElement::EmptyElement) << "\n";
            } else {
                stream << tagForm(*iterator, dtpXMLElement::OpenTag) << entities(text)
                       << tagForm(*iterator, dtpXMLElement::CloseTag) << "\n";
            }
        }
    });
    if (walked && cursor < to) dumpStaticText(stream, cursor, to);
}

void dtpPageItemText::dumpStaticText(std::ostream& stream, long from, long to) const {
    if (!fTextHelper) return;
    for (const auto& [a, b] : fTextHelper->getExportableRanges(from, to)) {
        stream << "<STATICTEXT>" << entities(fTextHelper->getText(static_cast<int>(a), static_cast<int>(b), true))
               << "</STATICTEXT>\n";
        stream.flush();
    }
}
