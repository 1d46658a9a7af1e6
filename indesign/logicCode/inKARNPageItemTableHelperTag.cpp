#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpVersionedRef.h"
#include "generic/dtpXMLElement.h"
#include "host/doc/DocQuery.h"
#include "host/text/IIDXMLElement.h"
#include "host/text/ITableTextContainer.h"
#include "host/text/IXMLReferenceData.h"
#include "indesign/logicCode/inKARNLogicUtils.h"
#include "indesign/logicCode/inKARNPageItemBaseTextHelper.h"
#include "indesign/logicCode/inKARNPageItemTableHelper.h"
#include "indesign/logicCode/inKARNTextIterator.h"
#include "indesign/logicCode/inKARNTextIteratorTextHelperAdaptor.h"

DTP_LOG_AS_PART_OF("inKARNPageItemTableHelper.cpp");

namespace {

void missing(const char* function, const char* what) {
    dtpAssert::method(__FILE__, __LINE__, function, what);
}

// The host element the XML reference data of the object names; null (reported) when the
// object has no reference data or its element is gone, null without a message when the
// object is untagged.
InterfacePtr<IIDXMLElement> queryTagElement(const UIDRef& object, const char* function) {
    InterfacePtr<IXMLReferenceData> data = Query<IXMLReferenceData>(object);
    if (!data) {
        missing(function, "xmlRefData");
        return {};
    }
    const XMLReference reference = data->GetReference();
    if (!reference.IsValid()) return {};
    InterfacePtr<IIDXMLElement> element(reference, IID_IIDXMLELEMENT);
    if (!element) missing(function, "xmlElement");
    return element;
}

// The iterator of a table's text, owning the adaptor it reads, so that every iterator stays
// usable however many more are made.
struct AdaptorHolder {
    explicit AdaptorHolder(std::unique_ptr<inKARNTextIteratorTextHelperAdaptor> adaptor) : fAdaptor(std::move(adaptor)) {}
    std::unique_ptr<inKARNTextIteratorTextHelperAdaptor> fAdaptor;
};

class TableTextIterator : private AdaptorHolder, public inKARNTextIterator {
public:
    explicit TableTextIterator(std::unique_ptr<inKARNTextIteratorTextHelperAdaptor> adaptor)
        : AdaptorHolder(std::move(adaptor)), inKARNTextIterator(fAdaptor.get()) {}
};

}  // namespace

dtpXMLElement inKARNPageItemTableHelper::getXMLElement() const {
    dtpXMLElement result;
    InterfacePtr<IIDXMLElement> element = queryTagElement(getModelUIDRef(), __func__);
    if (element) inKARNLogicUtils::assignElement(result, element.get());
    return result;
}

void inKARNPageItemTableHelper::setXMLElement(const dtpXMLElement& element) {
    // Looked up on the item itself: a table frame carries no tag of its own.
    InterfacePtr<IIDXMLElement> target = queryTagElement(fItem, __func__);
    if (target) inKARNPageItemBaseTextHelper::setElemAttributes(target.get(), element);
}

dtpVersionedRef inKARNPageItemTableHelper::getVersionedRef() const {
    return dtpVersionedRef(getXMLElement(), nullptr);
}

dtpPageItemTextHelper* inKARNPageItemTableHelper::createTextHelper() {
    const UIDRef model = getModelUIDRef();
    InterfacePtr<ITableTextContainer> container = Query<ITableTextContainer>(model);
    if (!container) {
        missing(__func__, "tableTextContainer");
        return nullptr;
    }
    return new inKARNTextIteratorTextHelperAdaptor(container->GetTextModelRef(), model);
}

std::unique_ptr<dtpKARNTextIterator> inKARNPageItemTableHelper::createKARNTextIterator() {
    const UIDRef model = getModelUIDRef();
    InterfacePtr<ITableTextContainer> container = Query<ITableTextContainer>(model);
    if (!container) {
        missing(__func__, "tableTextContainer");
        return nullptr;
    }
    auto iterator = std::make_unique<TableTextIterator>(
        std::make_unique<inKARNTextIteratorTextHelperAdaptor>(container->GetTextModelRef(), model));
    // The current range is the table's text, as for a tag found in running text.
    iterator->setLocation(container->GetTextIndex() + container->GetTextSpan());
    iterator->setDataLength(container->GetTextSpan());
    return iterator;
}
