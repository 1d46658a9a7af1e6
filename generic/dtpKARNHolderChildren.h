#pragma once

// The child elements of the document and page-item records. A record's text is its start
// tag, self-closing children and its close tag; the children are read one "<" ... "/>" at a
// time from the content that the start tag read marks, so that anything else in between is
// passed over.

#include "generic/dtpXMLElement.h"

#include <string>
#include <vector>

namespace dtpKARNHolderChildren {

// The self-closing elements in the content of the text, in order. startTag is the element
// that setString read from the same text.
std::vector<dtpXMLElement> read(const std::wstring& text, const dtpXMLElement& startTag);

}  // namespace dtpKARNHolderChildren
