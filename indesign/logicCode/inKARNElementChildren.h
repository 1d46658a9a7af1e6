#pragma once

#include "host/text/TextChars.h"

#include <cstdint>

class IIDXMLElement;
class IXMLUtils;

// Finding an element's child by a text index of its story.
namespace inKARNElementChildren {
// The child whose text holds the index, -1 when none. The children of an element lie in text
// order without overlapping, so the only candidate is the last child that starts at or before
// the index, found by halving. A child that cannot be read or spans no text leaves the order
// unknown: the children are then looked at one by one, as they are when halving finds none.
int32_t holding(const IXMLUtils* utils, const IIDXMLElement* element, TextIndex index);
}  // namespace inKARNElementChildren
