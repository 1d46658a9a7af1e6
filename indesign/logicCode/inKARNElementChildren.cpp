#include "indesign/logicCode/inKARNElementChildren.h"

#include "generic/dtpLogFrontEnds.h"
#include "host/core/InterfacePtr.h"
#include "host/text/IIDXMLElement.h"
#include "host/text/IXMLUtils.h"

namespace {

// The text indices a child's element spans; false when the child cannot be read or spans no
// text of its own.
bool elementChildIndices(const IXMLUtils* utils, const IIDXMLElement* element, int32_t i, TextIndex& start,
                         TextIndex& end) {
    InterfacePtr<IIDXMLElement> child(element->GetNthChild(i), IID_IIDXMLELEMENT);
    return child && utils->GetElementIndices(child, &start, &end);
}

// The first child whose text holds the index, by looking at each in turn; -1 when none.
int32_t firstElementChildHolding(const IXMLUtils* utils, const IIDXMLElement* element, TextIndex index) {
    for (int32_t i = 0; i < element->GetChildCount(); ++i) {
        InterfacePtr<IIDXMLElement> child(element->GetNthChild(i), IID_IIDXMLELEMENT);
        if (!child) {
            dtpAssert::method(__FILE__, __LINE__, __func__, "xmlElement");
            continue;
        }
        TextIndex start = 0;
        TextIndex end = 0;
        if (utils->GetElementIndices(child, &start, &end) && start <= index && index <= end) return i;
    }
    return -1;
}

}  // namespace

int32_t inKARNElementChildren::holding(const IXMLUtils* utils, const IIDXMLElement* element, TextIndex index) {
    int32_t low = 0;
    int32_t high = element->GetChildCount();
    int32_t candidate = -1;
    TextIndex candidateEnd = 0;
    while (low < high) {
        const int32_t middle = low + (high - low) / 2;
        TextIndex start = 0;
        TextIndex end = 0;
        if (!elementChildIndices(utils, element, middle, start, end))
            return firstElementChildHolding(utils, element, index);
        if (start <= index) {
            candidate = middle;
            candidateEnd = end;
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    return candidate >= 0 && index <= candidateEnd ? candidate : firstElementChildHolding(utils, element, index);
}
