#pragma once

// A table tag is found by its attribute, object and version keys together; a test that knows
// only the attribute takes the other keys from the table placed in the frame.

#include "generic/dtpPageFactory.h"
#include "generic/dtpPageItemFilter.h"
#include "generic/dtpPageItemIterator.h"
#include "generic/dtpPageItemTable.h"
#include "generic/dtpPageItemText.h"
#include "generic/dtpTableRef.h"

#include <memory>
#include <string>

namespace logictest {

// The tag of the first table piece in the frame's text whose element carries the attribute;
// a tag of the attribute alone when there is none.
inline std::unique_ptr<dtpTableRef> tableTagIn(dtpPageItemText& frame, const std::wstring& attribute) {
    dtpPageItemFilter filter = dtpPageItemFilter::none();
    filter.includeTables = true;
    const std::unique_ptr<dtpPageItemIterator> children = dtpPageFactory::createChildIterator(filter, &frame);
    while (children && children->hasNext()) {
        const std::unique_ptr<dtpPageItem> child = children->get();
        const auto* table = dynamic_cast<const dtpPageItemTable*>(child.get());
        const dtpPageItemTableHelper* helper = table != nullptr ? table->getPageItemTableHelper() : nullptr;
        if (helper == nullptr) continue;
        const dtpXMLElement element = helper->getXMLElement();
        if (element.getAttrValue(dtpTableRef::TABLE_KEY) == attribute) return std::make_unique<dtpTableRef>(element);
    }
    dtpXMLElement element;
    element.name = dtpTableRef::ELEMENTNAME;
    element.setAttrValue(dtpTableRef::TABLE_KEY, attribute);
    return std::make_unique<dtpTableRef>(element);
}

}  // namespace logictest
