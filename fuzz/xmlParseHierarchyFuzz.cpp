// parseHierarchy on arbitrary text; a tree read and written again reads back to the same
// text, unless an element has a descendant of its own name (whose close tag ends the
// ancestor early).

#include "FuzzInput.h"
#include "generic/dtpLog.h"
#include "generic/dtpXMLElement.h"

#include <set>

namespace {

bool hasDescendantOfItsOwnName(const dtpXMLElement& element, std::multiset<std::wstring>& ancestors) {
    if (ancestors.count(element.name) != 0) return true;
    const auto self = ancestors.insert(element.name);
    bool found = false;
    for (const dtpXMLElement& child : element.children) {
        if (hasDescendantOfItsOwnName(child, ancestors)) {
            found = true;
            break;
        }
    }
    ancestors.erase(self);
    return found;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The log keeps messages until it is initialised; start each input afresh so they do not pile up.
    dtpLog::resetInstance();
    const std::wstring text = wideFuzzText(data, size);
    dtpXMLElement element;
    element.parseHierarchy(text);
    const std::wstring written = element.toString(dtpXMLElement::Hierarchy);
    (void)element.toPrettyString(0);

    std::multiset<std::wstring> ancestors;
    if (!hasDescendantOfItsOwnName(element, ancestors)) {
        dtpXMLElement reread;
        reread.parseHierarchy(written);
        FUZZ_CHECK(reread.toString(dtpXMLElement::Hierarchy) == written);
    }

    std::size_t position = 0;
    for (int i = 0; i < 64; ++i) {
        const std::wstring next = dtpXMLElement::getChildElement(text, position);
        if (next.empty()) break;
        position += next.size();
    }
    return 0;
}
