/*
 * Cuts the marked content range out of a record's text and makes an element of each piece from a
 * "<" to the next "/>".
 */
#include "generic/dtpKARNHolderChildren.h"

#include <algorithm>

std::vector<dtpXMLElement> dtpKARNHolderChildren::read(const std::wstring& text, const dtpXMLElement& startTag) {
    std::vector<dtpXMLElement> children;
    // A self-closing record marks its content end before its start.
    if (startTag.contentStart < 0 || startTag.contentEnd <= startTag.contentStart) return children;
    // A content end past the text is cut back to its length, so a shortened text yields fewer
    // children.
    const std::size_t end = std::min(static_cast<std::size_t>(startTag.contentEnd), text.size());
    const std::size_t start = static_cast<std::size_t>(startTag.contentStart);
    if (start >= end) return children;
    const std::wstring content = text.substr(start, end - start);

    std::size_t position = 0;
    while (true) {
        const std::size_t open = content.find(L'<', position);
        if (open == std::wstring::npos) break;
        const std::size_t close = content.find(L"/>", open);
        if (close == std::wstring::npos) break;
        dtpXMLElement child;
        // In a<b/>c, open is 1 and close is 3, so four characters are taken and the search resumes
        // at 5.
        child.setString(content.substr(open, close + 2 - open));
        children.push_back(std::move(child));
        position = close + 2;
    }
    return children;
}
