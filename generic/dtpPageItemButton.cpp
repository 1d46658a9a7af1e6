/*
 * Gives a group the behaviour of a button, chosen by the frame type in its record: a URL taken
 * from a server attribute, or the showing or hiding of a detail view. For a URL button the query
 * methods first register a read in the holder, and addActions later fetches the value and writes
 * it to the button through the adapter. The check of a document registers the same read, records
 * the button's present URL and compares it with the server's value. The attribute comes from the
 * page item's record, the object and page from its place record.
 */
#include "generic/dtpPageItemButton.h"

#include "generic/dbInterface/dtpAttributeValue.h"
#include "generic/dbInterface/dtpObjectRetrievalInterface.h"
#include "generic/dtpFrameUpdateDataManipulator.h"
#include "generic/dtpKARNPageItemDataHolder.h"
#include "generic/dtpKARNPlaceDataHolder.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpQueryHolder.h"
#include "generic/dtpUpdateCounts.h"
#include "generic/dtpUpdateOptions.h"
#include "generic/dtpXMLElement.h"
#include "generic/placeHandling/dtpTabletModularPlaceHandler.h"

namespace {

const wchar_t* const kValueSeparator = L", ";

bool isURLButton(const dtpKARNPageItemDataHolder& data) {
    return data.frameType == dtpKARNPageItemDataHolder::URL_BUTTON;
}

// The read of the URL attribute for the object the button was placed for.
void addURLRead(dtpQueryHolder& holder, const dtpKARNPageItemDataHolder& data, const dtpKARNPlaceDataHolder& placed) {
    holder.addAttrib(data.attribID, data.getContextID(), data.getWorkspaceID(), placed.object,
                     data.getMasterVersionObjectID(), placed.plannedPageID);
}

// Names the same attribute, context, workspace, object, version and page as addURLRead, so the
// value fetched belongs to the read that was registered. A change to one has to be made in the
// other.
std::wstring urlValue(const dtpKARNPageItemDataHolder& data, const dtpKARNPlaceDataHolder& placed) {
    return dtpObjectRetrievalInterface::it()
        ->getAttributeValue(data.getContextID(), data.getWorkspaceID(), placed.object, data.attribID,
                            data.getMasterVersionObjectID(), placed.plannedPageID)
        .getValueString(kValueSeparator);
}

}  // namespace

void dtpPageItemButton::getUpdateQuery(dtpQueryHolder& holder, const dtpUpdateOptions& options, bool) {
    const dtpKARNPageItemDataHolder& data = getKARNPageItemData();
    if (!isURLButton(data) || !fButtonHelper || data.attribID.empty() || !options.isAttrIncluded(data.attribID)) {
        return;
    }
    // A single attribute read opens no selector in the holder, so there is nothing to leave
    // afterwards.
    addURLRead(holder, data, getPlaceDataHolder());
}

bool dtpPageItemButton::update(const dtpUpdateOptions& options) {
    const dtpKARNPageItemDataHolder& data = getKARNPageItemData();
    // Only URL buttons go on to addActions. Setting the show state adds a behaviour, so passing
    // the detail buttons on as well would add another at each update.
    if (isURLButton(data) && fButtonHelper && options.isAttrIncluded(data.attribID)) addActions();
    return true;
}

int dtpPageItemButton::applyToTemplate(const dtpPlaceData& placeData, bool sectionStart, TemplateCache& cache,
                                       std::uint64_t* count, dtpTemplateItem* templateItem) {
    if (!fButtonHelper) return 0;
    // The group is applied first and its result is dropped: with an adapter the answer is 1 even
    // if the URL stays as it was. The count is whatever the group made of it.
    dtpPageItemGroup::applyToTemplate(placeData, sectionStart, cache, count, templateItem);
    addActions();
    return 1;
}

void dtpPageItemButton::addDBQueryTo(dtpQueryHolder& holder) {
    dtpKARNPageItemDataHolder data(getKARNPageItemData());
    if (!isURLButton(data) || !fButtonHelper) return;
    if (data.attribID.empty()) {
        // A URL text written as a tag, <... A="..."/>, names the attribute to show.
        const std::wstring url = fButtonHelper->getButtonURLText();
        if (!url.empty()) {
            dtpXMLElement element;
            element.setString(url);
            const dtpAttribID attribID(element);
            if (!attribID.empty()) {
                data.attribID = attribID;
                // The variable data is a copy, so the binding has to be stored. addActions reads
                // the record afresh and would otherwise find no attribute and leave the URL alone.
                // Text that yields no attribute changes nothing and adds no read.
                setKARNPageItemData(data);
            }
        }
    }
    if (!data.attribID.empty()) addURLRead(holder, data, getPlaceDataHolder());
}

void dtpPageItemButton::addActions() {
    const dtpKARNPageItemDataHolder& data = getKARNPageItemData();
    switch (data.frameType) {
        case dtpKARNPageItemDataHolder::SHOW_DETAIL:
        case dtpKARNPageItemDataHolder::HIDE_DETAIL: {
            const dtpPageItem* detailView = dtpTabletModularPlaceHandler::getDetailView();
            // Without a detail view there is nothing to switch, so the button gets no show-state
            // behaviour.
            if (detailView == nullptr) return;
            fButtonHelper->setShowState(data.frameType == dtpKARNPageItemDataHolder::SHOW_DETAIL
                                            ? dtpPageItemMultiStateHelper::SHOW_DETAIL_VIEW
                                            : dtpPageItemMultiStateHelper::HIDE_DETAIL_VIEW,
                                        detailView);
            return;
        }
        case dtpKARNPageItemDataHolder::URL_BUTTON: {
            if (data.attribID.empty()) return;
            const std::wstring url = urlValue(data, getPlaceDataHolder());
            // Counts a text update only when the address really changed: a button already showing
            // the fetched value adds nothing. An empty value is handed over like any other.
            if (fButtonHelper->setButtonURLText(url)) dtpUpdateCounts::it()->incrementCount(dtpUpdateCounts::Text);
            return;
        }
        default:
            return;
    }
}

dtpFrameUpdateData dtpPageItemButton::getUpdateData(dtpQueryHolder& holder, bool final) {
    const dtpFrameUpdateData group = dtpPageItemGroup::getUpdateData(holder, final);
    dtpFrameUpdateDataManipulator manipulator(group.fFrameContext, group.fFrameVersion);
    // Starts from the group's data, so the button's own record is added to what the group
    // collected.
    manipulator.fData = group;
    const dtpKARNPageItemDataHolder data(getKARNPageItemData());
    if (isURLButton(data) && fButtonHelper && !data.attribID.empty()) {
        const dtpKARNPlaceDataHolder placed = getPlaceDataHolder();
        addURLRead(holder, data, placed);
        // Records the URL the button shows now, not the server's value, which
        // compareFrameUpdateDataWithDB fetches later.
        manipulator.add(data.getContextID(), data.getWorkspaceID(), placed.object, data.attribID, 0, 0,
                        fButtonHelper->getButtonURLText(), std::wstring(), std::wstring(), std::wstring());
        const std::wstring master = data.getMasterVersionObjectID();
        std::wstring& version = manipulator.fData.fFrameVersion;
        if (!master.empty()) {
            // A frame carries one version. An empty one takes the button's, an equal one stays,
            // and a different one is reported and kept: with "7" from the group and "9" from the
            // button, the frame stays at "7".
            if (version.empty()) {
                version = master;
            } else if (version != master) {
                dtpReportError::method(__FILE__, __LINE__, "getUpdateData", "frame has > 1 version.");
            }
        }
    }
    return manipulator.fData;
}

bool dtpPageItemButton::compareFrameUpdateDataWithDB(const dtpFrameUpdateData&, dtpFrameUpdateData::UpdateData& record,
                                                     const dtpFrameUpdateData::ObjectData&, bool) const {
    const dtpKARNPageItemDataHolder& data = getKARNPageItemData();
    // The fetched value is also left in the caller's record. For other buttons, or without an
    // attribute, fDbValue is compared as it came in.
    if (isURLButton(data) && !data.attribID.empty()) record.fDbValue = urlValue(data, getPlaceDataHolder());
    // The comparison is exact, so a difference in case or spacing alone counts as a change.
    return record.fDbValue == record.fDataValue;
}
