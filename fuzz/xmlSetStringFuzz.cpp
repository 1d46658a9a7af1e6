// setString on arbitrary text; a tag written back in OpenTag form must read back the same.

#include "FuzzInput.h"
#include "generic/dtpLog.h"
#include "generic/dtpXMLElement.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The log keeps messages until it is initialised; start each input afresh so they do not pile up.
    dtpLog::resetInstance();
    const std::wstring text = wideFuzzText(data, size);
    dtpXMLElement element;
    element.setString(text);
    FUZZ_CHECK(element.contentStart >= 0 && element.contentStart <= static_cast<std::int64_t>(text.size()));
    FUZZ_CHECK(element.contentEnd >= -2 && element.contentEnd <= static_cast<std::int64_t>(text.size()));

    dtpXMLElement reread;
    reread.setString(element.toString(dtpXMLElement::OpenTag));
    FUZZ_CHECK(reread.name == element.name);
    FUZZ_CHECK(reread.attributes == element.attributes);

    // The typed getters accept any stored text.
    for (const auto& [key, value] : element.attributes) {
        int i = 0;
        unsigned long u = 0;
        double d = 0;
        bool b = false;
        element.getAttrValue(key, i);
        element.getAttrValue(key, u);
        element.getAttrValue(key, d);
        element.getAttrValue(key, b);
    }
    return 0;
}
