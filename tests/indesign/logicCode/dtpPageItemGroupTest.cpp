// Groups and buttons over host groups and buttons with the sample catalogue of a karn-sim
// server: a plain group is read, updated and locked through its members; a template-section
// group reads for its whole section from its last part, reports the section there, clears its
// members for the section and gives their space usage the section's source; a URL button is
// bound to the attribute its URL text names, shows that attribute's value as its URL and
// compares it.

#include "generic/dbInterface/dtpObjectDetailRequest.h"
#include "generic/dbInterface/dtpObjectRetrievalInterface.h"
#include "generic/dtpDocument.h"
#include "generic/dtpKARNPageItemDataHolder.h"
#include "generic/dtpKARNPlaceDataHolder.h"
#include "generic/dtpLayerMap.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpPageFactory.h"
#include "generic/dtpPageItemButton.h"
#include "generic/dtpPageItemFilter.h"
#include "generic/dtpPageItemIDData.h"
#include "generic/dtpPageItemIterator.h"
#include "generic/dtpQueryHolder.h"
#include "generic/dtpUpdateCounts.h"
#include "generic/dtpUpdateOptions.h"
#include "generic/placeHandling/dtpTabletModularPlaceHandler.h"
#include "host/cmd/CmdUtils.h"
#include "host/cmd/ICommand.h"
#include "host/doc/DocQuery.h"
#include "host/doc/GenericCmdData.h"
#include "host/doc/IBehaviorData.h"
#include "host/doc/IBehaviorList.h"
#include "host/doc/QueryUtils.h"
#include "indesign/logicCode/inKARNDocumentHelper.h"
#include "indesign/logicCode/inKARNLogicIDs.h"
#include "indesign/logicCode/inKARNPageItemButtonHelper.h"
#include "tests/generic/LoggedOutput.h"
#include "tests/indesign/logicCode/TextItemServerFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace dtppageitemgrouptest {

using ::testing::HasSubstr;

namespace {

const dtpKARNObjectRef kBoot(L"P-1001", L"Product");
const dtpKARNObjectRef kSock(L"P-1004", L"Product");
const dtpKARNObjectRef kBottle(L"P-1005", L"Product");

class dtpPageItemGroupTest : public logictest::TextItemServerFixture {
protected:
    static std::unique_ptr<dtpPageItem> itemAt(const UIDRef& item) {
        return dtpPageFactory::getPageItem(dtpPageItemIDData(item), -1);
    }

    // A group of one text frame with a value tag of the object, at the height.
    UIDRef groupAt(double top, const std::string& product) {
        const UIDRef frame = frameWith(logictest::productTag(product, "A-Name"), "Prices", PMRect(10, top, 200, top + 40));
        return builder.Group({frame, builder.Rectangle(0, PMRect(210, top, 260, top + 40), "Prices")});
    }
    // One part of the section 7 that the boot's accessories repeat over, showing the object.
    void makeSectionPart(const UIDRef& group, const dtpKARNObjectRef& object) {
        dtpKARNPageItemDataHolder record;
        record.attribID.setSourceRef(L"Accessories", L"");
        record.sectionID = 7;
        record.parentObject = kBoot;
        record.object = object;
        itemAt(group)->setKARNPageItemData(record);
    }
    static dtpUpdateOptions sectionUpdate() {
        dtpUpdateOptions options = dtpUpdateOptions::everything(false);
        options.fTemplateSection = true;
        return options;
    }
    static std::vector<std::wstring> objectsRead(const dtpQueryHolder& holder) {
        std::vector<std::wstring> objects;
        for (const dtpObjectDetailRequest& request : holder.getQueryRequests()) {
            objects.push_back(request.objectRef.objectID);
        }
        return objects;
    }

    // A button on the page whose go-to-URL behaviour has the address, made the frame type.
    UIDRef urlButton(const std::string& url, dtpKARNPageItemDataHolder::FrameType type) {
        const UIDRef button = builder.Button({builder.Rectangle(0, PMRect(10, 300, 110, 330), "Prices")});
        InterfacePtr<ICommand> create(CmdUtils::CreateCommand(kCreateBehaviorCmdBoss));
        QueryOn<IBehaviorData>(create.get())->SetURL(PMString(url, false));
        create->SetItemList(UIDList(button));
        EXPECT_EQ(CmdUtils::ProcessCommand(create), kSuccess);
        InterfacePtr<ICommand> attach(CmdUtils::CreateCommand(kAttachBehaviorCmdBoss));
        QueryOn<IBehaviorEventData>(attach.get())->Set(kMouseReleaseEvent);
        QueryOn<IUIDData>(attach.get())->Set(button);
        EXPECT_EQ(CmdUtils::ProcessCommand(attach), kSuccess);

        const std::unique_ptr<dtpPageItem> item = itemAt(button);
        dtpKARNPageItemDataHolder record;
        record.frameType = type;
        record.masterVersionContext = dtpContextID(L"EN");
        record.workspace = dtpWorkspaceID(L"Main");
        record.masterVersionObjectID = L"V-BASE";
        item->setKARNPageItemData(record);
        dtpPlaceData request;
        request.appendItem(kBoot);
        inKARNDocumentHelper(builder.GetDocument()).markPlacedItems(request, {item.get()}, {});
        return button;
    }
    std::unique_ptr<dtpPageItemButton> buttonAt(const UIDRef& button) {
        std::unique_ptr<dtpPageItem> item = itemAt(button);
        auto* typed = dynamic_cast<dtpPageItemButton*>(item.get());
        if (typed == nullptr) return nullptr;
        item.release();
        return std::unique_ptr<dtpPageItemButton>(typed);
    }
    static std::wstring urlOf(const UIDRef& button) { return inKARNPageItemButtonHelper(button).getButtonURLText(); }
    static int textUpdates() { return dtpUpdateCounts::it()->getCount(dtpUpdateCounts::Text); }
};

}  // namespace

// Outside a section update, and for a group without a data source in one, the members read
// for themselves; a section reads once, from its last part, under its parent object.
TEST_F(dtpPageItemGroupTest, ASectionGroupReadsForTheWholeSectionFromItsLastPart) {
    const UIDRef plain = groupAt(10, "P-1002");
    const UIDRef first = groupAt(100, "P-1004");
    const UIDRef last = groupAt(200, "P-1005");
    makeSectionPart(first, kSock);
    makeSectionPart(last, kBottle);

    dtpQueryHolder plainRead;
    itemAt(plain)->getUpdateQuery(plainRead, sectionUpdate(), false);
    EXPECT_EQ(objectsRead(plainRead), std::vector<std::wstring>{L"P-1002"});

    dtpQueryHolder firstRead;
    itemAt(first)->getUpdateQuery(firstRead, sectionUpdate(), false);
    EXPECT_TRUE(objectsRead(firstRead).empty());

    // Every read of the section, its members' included, goes to the parent object.
    dtpQueryHolder lastRead;
    itemAt(last)->getUpdateQuery(lastRead, sectionUpdate(), false);
    const std::vector<std::wstring> sectionRead = objectsRead(lastRead);
    ASSERT_FALSE(sectionRead.empty());
    EXPECT_EQ(std::count(sectionRead.begin(), sectionRead.end(), L"P-1001"), std::ssize(sectionRead));

    // A section whose placed object the update leaves out reads nothing.
    dtpUpdateOptions otherObject = sectionUpdate();
    otherObject.fObjectFilter = kSock;
    dtpKARNPlaceDataHolder placed;
    placed.mountObject = kBoot;
    itemAt(last)->setPlaceDataHolder(placed);
    dtpQueryHolder filteredRead;
    itemAt(last)->getUpdateQuery(filteredRead, otherObject, false);
    EXPECT_TRUE(objectsRead(filteredRead).empty());

    // Outside a section update a plain group's members read for themselves.
    dtpQueryHolder memberRead;
    itemAt(plain)->getUpdateQuery(memberRead, dtpUpdateOptions::everything(false), false);
    EXPECT_EQ(objectsRead(memberRead), std::vector<std::wstring>{L"P-1002"});
}

TEST_F(dtpPageItemGroupTest, OnlyTheLastPartReportsTheSection) {
    const UIDRef plain = groupAt(10, "P-1002");
    const UIDRef first = groupAt(100, "P-1004");
    const UIDRef last = groupAt(200, "P-1005");
    makeSectionPart(first, kSock);
    makeSectionPart(last, kBottle);

    dtpQueryHolder holder;
    EXPECT_TRUE(itemAt(plain)->getUpdateData(holder, false).fObjectMap.empty());
    EXPECT_TRUE(itemAt(first)->getUpdateData(holder, false).fObjectMap.empty());
    EXPECT_TRUE(itemAt(last)->getUpdateData(holder, true).fObjectMap.empty());

    const dtpFrameUpdateData section = itemAt(last)->getUpdateData(holder, false);
    ASSERT_EQ(section.fObjectMap.size(), 1u);
    const auto& [key, records] = *section.fObjectMap.begin();
    EXPECT_EQ(key.fObjectRef, kBoot);
    EXPECT_EQ(key.fSourceRef.id, L"Accessories");
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].fType, dtpFrameUpdateData::TemplateSectionUpdate);
    EXPECT_EQ(records[0].fPlacedObjects.count(kSock), 1u);
}

// Members of a section must not vanish for want of content nor repeat a section of their
// own; a plain group asked not to leaves its members alone.
TEST_F(dtpPageItemGroupTest, ASectionGroupClearsItsMembersForTheSection) {
    const UIDRef group = groupAt(100, "P-1004");
    const std::unique_ptr<dtpPageItem> item = itemAt(group);
    std::vector<UIDRef> members;
    const dtpPageItemFilter filter = dtpPageItemFilter::withFlags(true, true, true, true, false, false, true, false,
                                                                  false, false);
    const std::unique_ptr<dtpPageItemIterator> children = dtpPageFactory::createChildIterator(filter, item.get());
    while (children && children->hasNext()) {
        std::unique_ptr<dtpPageItem> member = children->get();
        dtpKARNPageItemDataHolder record;
        record.deleteWhenNoContent = true;
        record.attribID.setSourceRef(L"Accessories", L"");
        member->setKARNPageItemData(record);
        members.push_back(member->getPageItemHelper()->getFrameUIDRef());
    }
    ASSERT_EQ(members.size(), 2u);

    EXPECT_EQ(item->setForTemplateSection(false), 0) << "a plain group passes the false on";
    EXPECT_TRUE(itemAt(members[0])->getKARNPageItemData().deleteWhenNoContent);

    makeSectionPart(group, kSock);
    EXPECT_EQ(itemAt(group)->setForTemplateSection(false), 3);
    for (const UIDRef& member : members) {
        const dtpKARNPageItemDataHolder record = itemAt(member)->getKARNPageItemData();
        EXPECT_FALSE(record.deleteWhenNoContent);
        EXPECT_TRUE(record.attribID.sourceRef.empty());
    }
    EXPECT_EQ(itemAt(group)->getKARNPageItemData().attribID.sourceRef.id, L"Accessories") << "asked with false";
    EXPECT_EQ(itemAt(group)->setForTemplateSection(false), 0) << "nothing left to change";
}

// The URL text written as a tag names the attribute; the button reads it for the object it
// was placed for, shows the value as its URL and counts that once.
TEST_F(dtpPageItemGroupTest, AURLButtonIsBoundFromItsURLTextAndShowsTheValue) {
    const UIDRef button = urlButton("<KARNREF A=\"A-ShortDesc\"/>", dtpKARNPageItemDataHolder::URL_BUTTON);

    dtpQueryHolder holder;
    buttonAt(button)->addDBQueryTo(holder);
    EXPECT_EQ(buttonAt(button)->getKARNPageItemData().attribID.id, L"A-ShortDesc");
    EXPECT_EQ(objectsRead(holder), std::vector<std::wstring>{L"P-1001"});

    const dtpUpdateOptions options = dtpUpdateOptions::everything(false);
    dtpQueryHolder updateRead;
    buttonAt(button)->getUpdateQuery(updateRead, options, false);
    prefetch(updateRead);
    dtpUpdateCounts::it()->reset();
    EXPECT_TRUE(buttonAt(button)->update(options));
    EXPECT_EQ(urlOf(button), L"Waterproof leather boot for rough trails");
    EXPECT_EQ(textUpdates(), 1);

    EXPECT_TRUE(buttonAt(button)->update(options));
    EXPECT_EQ(textUpdates(), 1) << "an unchanged URL is not counted";
}

TEST_F(dtpPageItemGroupTest, AURLButtonReportsItsURLAndComparesItWithTheServer) {
    const UIDRef button = urlButton("old", dtpKARNPageItemDataHolder::URL_BUTTON);
    {
        const std::unique_ptr<dtpPageItem> item = itemAt(button);
        dtpKARNPageItemDataHolder record = item->getKARNPageItemData();
        record.attribID = dtpAttribID(L"A-ShortDesc");
        item->setKARNPageItemData(record);
    }
    dtpQueryHolder holder;
    const dtpFrameUpdateData data = buttonAt(button)->getUpdateData(holder, false);
    EXPECT_EQ(data.fFrameVersion, L"V-BASE");
    ASSERT_EQ(data.fObjectMap.size(), 1u);
    const auto& [key, records] = *data.fObjectMap.begin();
    EXPECT_EQ(key.fObjectRef, kBoot);
    ASSERT_EQ(records.size(), 1u);
    dtpFrameUpdateData::UpdateData record = records[0];
    EXPECT_EQ(record.fType, dtpFrameUpdateData::AttributeValueUpdate);
    EXPECT_EQ(record.fDataValue, L"old");
    EXPECT_EQ(objectsRead(holder), std::vector<std::wstring>{L"P-1001"});

    prefetch(holder);
    EXPECT_FALSE(buttonAt(button)->compareFrameUpdateDataWithDB(data, record, key, false));
    EXPECT_EQ(record.fDbValue, L"Waterproof leather boot for rough trails");
    record.fDataValue = record.fDbValue;
    EXPECT_TRUE(buttonAt(button)->compareFrameUpdateDataWithDB(data, record, key, false));
}

// Buttons of other types, and URL buttons without an attribute or URL text, read and
// report nothing; their comparison takes the record as it came.
TEST_F(dtpPageItemGroupTest, OtherButtonsReadAndReportNothing) {
    const UIDRef empty = urlButton("", dtpKARNPageItemDataHolder::URL_BUTTON);
    const UIDRef other = urlButton("<KARNREF A=\"A-ShortDesc\"/>", dtpKARNPageItemDataHolder::SHOW_DETAIL);
    for (const UIDRef& button : {empty, other}) {
        dtpQueryHolder holder;
        buttonAt(button)->addDBQueryTo(holder);
        buttonAt(button)->getUpdateQuery(holder, dtpUpdateOptions::everything(false), false);
        EXPECT_TRUE(holder.getQueryRequests().empty());
        EXPECT_TRUE(buttonAt(button)->getKARNPageItemData().attribID.empty());
        EXPECT_TRUE(buttonAt(button)->getUpdateData(holder, false).fObjectMap.empty());
    }
    dtpFrameUpdateData::UpdateData record;
    record.fDataValue = L"a";
    record.fDbValue = L"a";
    const dtpFrameUpdateData::ObjectData key(dtpContextID(L"EN"), dtpWorkspaceID(L"Main"), kBoot, L"");
    EXPECT_TRUE(buttonAt(other)->compareFrameUpdateDataWithDB(dtpFrameUpdateData(), record, key, false));
    record.fDbValue = L"b";
    EXPECT_FALSE(buttonAt(other)->compareFrameUpdateDataWithDB(dtpFrameUpdateData(), record, key, false));
}

// Show-detail and hide-detail buttons switch the detail view of a tablet placement in
// progress; without one they keep their show state.
TEST_F(dtpPageItemGroupTest, DetailButtonsSwitchOnlyTheDetailViewOfATabletPlacement) {
    const UIDRef show = urlButton("", dtpKARNPageItemDataHolder::SHOW_DETAIL);
    const UIDRef hide = urlButton("", dtpKARNPageItemDataHolder::HIDE_DETAIL);
    const std::string before = dump();
    for (const UIDRef& button : {show, hide}) {
        const std::string logged = loggedWhile([&] { buttonAt(button)->addActions(); });
        EXPECT_EQ(logged, "");
    }
    EXPECT_EQ(dump(), before);

    // A plain item as the detail view: the button adapter is asked and refuses it.
    dtpTabletModularPlaceHandler tablet;
    tablet.fDetailView = std::make_unique<dtpTabletModularPlaceHandler::DetailViewRecord>();
    tablet.fDetailView->pageItem = itemAt(builder.Rectangle(0, PMRect(300, 300, 350, 350)));
    dtpTabletModularPlaceHandler::sActiveTabletHandlers.push_back(&tablet);
    for (const UIDRef& button : {show, hide}) {
        const std::string logged = loggedWhile([&] { buttonAt(button)->addActions(); });
        EXPECT_THAT(logged, HasSubstr("mso != 0"));
    }
    dtpTabletModularPlaceHandler::sActiveTabletHandlers.clear();
}

// What the members of an unfilled section place belongs to the objects the section repeats
// over; a plain group gives its bounds only to a record that has none.
TEST_F(dtpPageItemGroupTest, ASectionGroupsSpaceUsageNamesTheSectionsSource) {
    const UIDRef member = frameWith("Sock name", "Prices", PMRect(10, 100, 200, 140));
    ASSERT_TRUE(text.Tag(text.Story(member), 0, 4, "KARNREF", logictest::productKeys("P-1004", "A-Name", "Sock"))
                    .GetDataBase());
    const UIDRef group = builder.Group({member});
    {
        dtpKARNPageItemDataHolder record;
        record.attribID.setSourceRef(L"Accessories", L"");
        record.sectionID = 7;
        record.parentObject = kBoot;
        itemAt(group)->setKARNPageItemData(record);
    }
    dtpSpaceUsageModel::FrameInfo info;
    itemAt(group)->getSpaceUsage(info);
    const auto tagUsage = std::find_if(info.usages.begin(), info.usages.end(), [](const auto& usage) {
        return usage.type == dtpSpaceUsageModel::USAGE_ATTRIBUTE;
    });
    ASSERT_NE(tagUsage, info.usages.end());
    EXPECT_EQ(tagUsage->attribute.id, L"A-Name");
    EXPECT_EQ(tagUsage->attribute.sourceRef.id, L"Accessories");
    EXPECT_EQ(tagUsage->object, kBoot);

    const UIDRef plain = groupAt(200, "P-1002");
    dtpSpaceUsageModel::FrameInfo given;
    given.rectangle = {1, 2, 3, 4};
    itemAt(plain)->getSpaceUsage(given);
    EXPECT_EQ(given.rectangle.left, 1);
    EXPECT_EQ(given.rectangle.bottom, 4);
    for (const auto& usage : given.usages) EXPECT_TRUE(usage.attribute.sourceRef.empty());

    dtpSpaceUsageModel::FrameInfo measured;
    itemAt(plain)->getSpaceUsage(measured);
    double left = 0, top = 0, right = 0, bottom = 0;
    ASSERT_TRUE(itemAt(plain)->getLocation(left, top, right, bottom, true, false));
    EXPECT_EQ(measured.rectangle.left, left);
    EXPECT_EQ(measured.rectangle.bottom, bottom);
}

// Relinking binds a section to the new object; a plain group keeps no object of its own.
TEST_F(dtpPageItemGroupTest, RelinkingBindsASectionGroupToTheNewObject) {
    const UIDRef plain = groupAt(10, "P-1002");
    const UIDRef section = groupAt(100, "P-1004");
    makeSectionPart(section, kSock);
    const dtpLayerMap noLayers;

    EXPECT_TRUE(itemAt(plain)->changeKARNLinks(kBottle, noLayers, false, dtpPageItem::kUpdateValues));
    EXPECT_TRUE(itemAt(plain)->getKARNPageItemData().object.empty());

    EXPECT_TRUE(itemAt(section)->changeKARNLinks(kBottle, noLayers, false, dtpPageItem::kUpdateValues));
    EXPECT_EQ(itemAt(section)->getKARNPageItemData().object, kBottle);
}

// A plain group is updated through its members, from the one batched read they made.
TEST_F(dtpPageItemGroupTest, AGroupIsUpdatedThroughItsMembers) {
    const UIDRef group = groupAt(10, "P-1002");
    const dtpUpdateOptions options = dtpUpdateOptions::everything(false);
    dtpQueryHolder holder;
    itemAt(group)->getUpdateQuery(holder, options, false);
    prefetch(holder);
    dtpUpdateCounts::it()->reset();

    EXPECT_TRUE(itemAt(group)->update(options));

    EXPECT_EQ(textUpdates(), 1);
    const std::unique_ptr<dtpPageItem> item = itemAt(group);
    const dtpPageItemFilter filter = dtpDocument::getUpdateFilter(options, false);
    const std::unique_ptr<dtpPageItemIterator> members = dtpPageFactory::createChildIterator(filter, item.get());
    ASSERT_TRUE(members && members->hasNext());
    const std::unique_ptr<dtpPageItem> member = members->get();
    ASSERT_NE(member->getPageItemTextHelper(), nullptr);
    EXPECT_EQ(storyOf(member->getPageItemHelper()->getFrameUIDRef()), "{Summit Lite trail shoe}\\r");
}

// Locking a group locks what it holds, nested groups included.
TEST_F(dtpPageItemGroupTest, LockingAGroupLocksItsMembers) {
    const UIDRef inner = groupAt(10, "P-1002");
    const UIDRef outer = builder.Group({inner, builder.Rectangle(0, PMRect(10, 300, 60, 340), "Prices")});
    EXPECT_FALSE(itemAt(outer)->isLocked());

    itemAt(outer)->setLockState(true);

    EXPECT_TRUE(itemAt(outer)->isLocked());
    EXPECT_TRUE(itemAt(inner)->isLocked());
    const std::unique_ptr<dtpPageItem> item = itemAt(inner);
    const dtpPageItemFilter filter =
        dtpPageItemFilter::withFlags(true, true, true, true, false, false, true, false, false, false);
    const std::unique_ptr<dtpPageItemIterator> members = dtpPageFactory::createChildIterator(filter, item.get());
    int locked = 0;
    while (members && members->hasNext()) locked += members->get()->isLocked() ? 1 : 0;
    EXPECT_EQ(locked, 2);
}

}  // namespace dtppageitemgrouptest
