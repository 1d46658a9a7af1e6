#include "indesign/logicCode/inKARNPageItemHelper.h"
#include "indesign/logicCode/IinKARNPageItemCompanion.h"

#include "generic/dtpKARNPageItemDataHolder.h"
#include "generic/dtpPageItem.h"
#include "generic/dtpVersionedRef.h"
#include "generic/dtpLogFrontEnds.h"
#include "host/cmd/CmdUtils.h"
#include "host/cmd/ICommand.h"
#include "host/doc/DocQuery.h"
#include "host/doc/DocumentIDs.h"
#include "host/doc/IHierarchy.h"
#include "host/doc/QueryUtils.h"
#include "host/text/IIDXMLElement.h"
#include "host/text/IXMLReferenceData.h"
#include "host/text/IXMLUtils.h"
#include "indesign/common/inKARNStringUtils.h"
#include "indesign/logicCode/IinKARNPageItemData.h"
#include "indesign/logicCode/inKARNLogicUtils.h"

namespace {

// Items that carry no data all answer with this one holder, made on first use and never
// changed.
const dtpKARNPageItemDataHolder& emptyPageItemData() {
    static const dtpKARNPageItemDataHolder empty;
    return empty;
}

// The companion plug-in's page-item interface hears of a deletion before the host deletes
// the item. The plug-in declares no such interface yet, so nothing is told.
// A companion that keeps data of its own about the item hears of the deletion first.
void noticeCompanionOfDestroy(const UIDRef& item) {
    InterfacePtr<IinKARNPageItemCompanion> companion(item, IID_IINKARNPAGEITEMCOMPANION);
    if (companion) companion->destroying();
}

bool isPlaceElement(const IIDXMLElement* element) {
    return inKARNStringUtils::toStdWstring(element->GetTagString()) == dtpKARNPlaceDataHolder::getTagName();
}

}  // namespace

const dtpKARNPageItemDataHolder& inKARNPageItemHelper::getKARNPageItemData() const {
    InterfacePtr<IinKARNPageItemData> data(fReference, IID_IINKARNPAGEITEMDATA);
    if (!data) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "itemData");
        return emptyPageItemData();
    }
    // The holder lives with the item in its database, not with the interface pointer.
    return data->getData();
}

void inKARNPageItemHelper::setKARNPageItemData(const dtpKARNPageItemDataHolder& holder) {
    // An equal holder runs no command, so it leaves no undo step behind.
    if (getKARNPageItemData() == holder) return;
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kinKARNSetPageItemDataCmdBoss));
    if (!command) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "setDataCmd");
        return;
    }
    InterfacePtr<IinKARNPageItemData> data(command, IID_IINKARNPAGEITEMDATA);
    if (!data) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "setData");
        return;
    }
    data->setData(holder);
    command->SetItemList(UIDList(fReference));
    inKARNLogicUtils::processCommand(command);
}

void inKARNPageItemHelper::destroy() {
    noticeCompanionOfDestroy(fReference);
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kDeleteCmdBoss));
    if (!command) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "deleteCmd");
        return;
    }
    command->SetItemList(UIDList(fReference));
    inKARNLogicUtils::processCommand(command);
    fReference = UIDRef();
}

dtpKARNPlaceDataHolder inKARNPageItemHelper::getPlaceDataHolder() const { return getPlaceDataHolder(fReference); }

dtpKARNPlaceDataHolder inKARNPageItemHelper::getPlaceDataHolder(const UIDRef& item) {
    InterfacePtr<IIDXMLElement> element(findXMLElement(item));
    if (!element) return {};
    return dtpKARNPlaceDataHolder(inKARNLogicUtils::makeElement(element));
}

IIDXMLElement* inKARNPageItemHelper::findXMLElement(const UIDRef& item) {
    std::set<UID> visited;
    InterfacePtr<IXMLReferenceData> data(queryXMLReferenceData(item, visited));
    if (!data || !data->GetReference().IsValid()) {
        dtpLogMessage::debug(__FILE__, __LINE__, __func__, "Can't find valid XML Reference on frame");
        return nullptr;
    }
    InterfacePtr<IIDXMLElement> element(data->GetReference(), IID_IIDXMLELEMENT);
    if (!element) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "elem");
        return nullptr;
    }
    // A placement may be recorded inside another one; the outermost place element is the
    // item's.
    InterfacePtr<IIDXMLElement> outermost;
    while (element) {
        if (isPlaceElement(element)) outermost = element;
        const XMLReference parent = element->GetParent();
        if (!parent.IsValid()) break;
        element = InterfacePtr<IIDXMLElement>(parent, IID_IIDXMLELEMENT);
    }
    return outermost.forget();
}

IXMLReferenceData* inKARNPageItemHelper::queryXMLReferenceData(const UIDRef& item, std::set<UID>& visited) {
    if (item.IsNull() || !visited.insert(item.GetUID()).second) return nullptr;
    InterfacePtr<IXMLUtils> utils = QueryUtils<IXMLUtils>();
    if (!utils) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "xmlUtils");
        return nullptr;
    }
    InterfacePtr<IXMLReferenceData> own(utils->QueryXMLReferenceData(item));
    if (own && own->GetReference().IsValid()) return own.forget();
    if (InterfacePtr<IHierarchy> hierarchy = Query<IHierarchy>(item); hierarchy) {
        for (int32_t index = 0; index < hierarchy->GetChildCount(); ++index) {
            InterfacePtr<IXMLReferenceData> child(
                queryXMLReferenceData(UIDRef(item.GetDataBase(), hierarchy->GetChildUID(index)), visited));
            if (child && child->GetReference().IsValid()) return child.forget();
        }
    }
    return own.forget();
}

dtpVersionedRef inKARNPageItemHelper::getVersionedRef() const {
    return dtpVersionedRef(getKARNPageItemData());
}

bool inKARNPageItemHelper::existsInDatabase() {
    return false;
}

void inKARNPageItemHelper::adjust() {}

std::unique_ptr<dtpPageItem> inKARNPageItemHelper::duplicate() const {
    return nullptr;
}

bool inKARNPageItemHelper::setPlaceDataHolder(const dtpKARNPlaceDataHolder&) {
    return false;
}

void inKARNPageItemHelper::setFillColour(const std::wstring&, double) {}
