// The attribute-group tag on host stories, with values from a karn-sim server serving the
// sample catalogue: a template placed as text becomes one part per attribute of the group,
// and later updates rebind, add and delete parts as the server's group changes, or hide the
// group when it has no attribute left. The query and comparison walks read the whole group
// once.

#include "generic/dtpAttributeGroupRef.h"

#include "generic/dbInterface/dtpBase64Utils.h"
#include "generic/dbInterface/dtpDBInterface.h"
#include "generic/dbInterface/dtpObjectDetailRequest.h"
#include "generic/dbInterface/dtpObjectRetrievalInterface.h"
#include "generic/dtpFrameUpdateDataManipulator.h"
#include "generic/dtpKARNPageItemDataHolder.h"
#include "generic/dtpKARNStringUtils.h"
#include "generic/dtpKARNTextIterator.h"
#include "generic/dtpPageFactory.h"
#include "generic/dtpPageItemIDData.h"
#include "generic/dtpPageItemText.h"
#include "generic/dtpQueryHolder.h"
#include "generic/dtpUpdateCounts.h"
#include "generic/dtpUpdateOptions.h"
#include "generic/dtpUserDetail.h"
#include "indesign/logicCode/inKARNPageItemHelper.h"
#include "tests/generic/LoggedOutput.h"
#include "tests/indesign/logicCode/LogicDocumentFixture.h"
#include "tests/indesign/logicCode/StoryElements.h"
#include "tools/karn-sim/Server.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace dtpattributegrouprefprocesstest {

namespace {

const PMRect kFrame(10, 10, 400, 500);

// A group of the boot with a separator of one return: each part shows the attribute's name
// and its value.
const std::string kTemplate =
    "<KARNGROUP AG=\"AG-Marketing\" O=\"P-1001\" OT=\"Product\" RS=\"\\n\">"
    "<KARNREF A=\"varel.pseudoObjectName\" OT=\"Attribute\"/>: <KARNREF A=\"varel.pseudoAttrValue\"/></KARNGROUP>";

// Depth-first search: a group is compared before the groups nested in it, and those before its
// next sibling, so the first match in catalogue order wins. The result points into the vector it
// was given and holds only until that vector is changed. An id not found gives null.
karnsim::AttributeGroup* findGroup(std::vector<karnsim::AttributeGroup>& groups, const std::string& id) {
    for (karnsim::AttributeGroup& group : groups) {
        if (group.id == id) return &group;
        if (karnsim::AttributeGroup* found = findGroup(group.groups, id)) return found;
    }
    return nullptr;
}

// Each test gets its own one-page document, its own server and a logged-in user. The database
// interface, the retrieval cache and the counts are shared singletons, so both ends of the fixture
// clear them; otherwise one test could read answers or counts left by another.
class dtpAttributeGroupRefProcessTest : public logictest::LogicDocumentFixture {
protected:
    // The server must run before the login can take its URL. The members are set here and not
    // taken from the catalogue as loaded, so a test starts from three attributes in a known order.
    dtpAttributeGroupRefProcessTest() {
        builder.PageSize(600, 800);
        builder.Build();
        std::string error;
        server = karnsim::Server::start(KARN_SIM_SAMPLE_CATALOGUE, {}, error);
        EXPECT_TRUE(server) << error;
        const std::string password = "karn-demo";
        dtpDBInterface::it()->clearCache();
        dtpDBInterface::it()->userDetail = std::make_unique<dtpUserDetail>(
            L"editor",
            dtpBase64Utils::encode(reinterpret_cast<const unsigned char*>(password.data()), password.size()),
            dtpKARNStringUtils::fromUTF8(server->url()), L"", 0, L"", "");
        members({"A-Name", "A-ShortDesc", "A-Colour"});
        dtpUpdateCounts::it()->reset();
    }
    // The body runs before the server member is destroyed, so the cached data and the login go
    // while the server they refer to still exists.
    ~dtpAttributeGroupRefProcessTest() override {
        dtpObjectRetrievalInterface::it()->clearPrefetchCache(false);
        dtpDBInterface::it()->userDetail.reset();
        dtpDBInterface::it()->clearCache();
        dtpUpdateCounts::it()->reset();
    }

    // The members of the marketing group, as the server now has them; the caches forget.
    void members(const std::vector<std::string>& attributes) {
        // A failed ASSERT leaves this helper and not the test that called it. The lambda relies on
        // the sample catalogue holding AG-Marketing, at whatever depth.
        ASSERT_TRUE(server->state().catalogue.modify([&](karnsim::Catalogue& catalogue) {
            findGroup(catalogue.groups, "AG-Marketing")->attributes = attributes;
        }));
        dtpObjectRetrievalInterface::it()->clearPrefetchCache(false);
    }

    // A frame of its own: its data's source keeps it out of any template section, which
    // would re-address the value tags.
    UIDRef frameWith(const std::string& content) {
        const UIDRef frame = text.TextFrame(0, kFrame, content);
        EXPECT_EQ(text.GetLastError(), "");
        dtpKARNPageItemDataHolder data;
        data.attribID = dtpAttribID::Factory::createChildrenSource(L"");
        inKARNPageItemHelper(frame).setKARNPageItemData(data);
        return frame;
    }
    // The text item over the host frame, giving its tags the context and workspace.
    static std::unique_ptr<dtpPageItemText> itemOf(const UIDRef& frame, dtpUpdateOptions* options = nullptr,
                                                   std::uint32_t flags = 0) {
        // For a moment two pointers hold the same item. On a failed cast the first one still owns
        // it and destroys it on return; on success it is released, which prevents a double delete.
        std::unique_ptr<dtpPageItem> item = dtpPageFactory::getPageItem(dtpPageItemIDData(frame), 0);
        std::unique_ptr<dtpPageItemText> text(dynamic_cast<dtpPageItemText*>(item.get()));
        if (!text) return nullptr;
        item.release();
        // Context EN and workspace Main are applied to the tags, which is where the VC and W keys
        // of a re-tagged group come from. kApplyObject is not set here, so the object argument
        // stays empty.
        text->setActionFlags(dtpPageItemText::kApplyContext | dtpPageItemText::kApplyWorkspace | flags);
        text->setActionValues(dtpContextID(L"EN"), dtpWorkspaceID(L"Main"), dtpKARNObjectRef(), L"");
        text->setUpdateOptions(options);
        return text;
    }
    // Processes the first tag of the frame's story as the apply walk does; the tag.
    std::unique_ptr<dtpRef> processFirstTag(const UIDRef& frame, dtpUpdateOptions* options = nullptr,
                                            std::uint32_t flags = 0) {
        // The result is null when the frame is no text item, holds no tag or gives no handler. The
        // item and iterator end with this call, so tests ask the returned tag only for its own
        // state.
        std::unique_ptr<dtpPageItemText> item = itemOf(frame, options, flags);
        if (!item) return nullptr;
        std::unique_ptr<dtpKARNTextIterator> iterator = item->createTextIterator();
        if (!iterator || iterator->next() == dtpKARNTextIterator::NothingFound) return nullptr;
        bool leftOut = false;
        std::unique_ptr<dtpRef> tag = item->getRefHandler(iterator, leftOut, nullptr);
        if (tag) tag->process(iterator, item.get(), false);
        return tag;
    }
    // An update of the group: matching, forced or not.
    std::unique_ptr<dtpRef> update(const UIDRef& frame, bool forced = false) {
        dtpUpdateOptions options = dtpUpdateOptions::everything(forced);
        return processFirstTag(frame, &options);
    }

    std::string storyOf(const UIDRef& frame) { return docfixture::StoryText(text.Story(frame)); }
    std::string elements(const UIDRef& frame) { return logictest::elementsOf(text.Story(frame)); }
    // The "A" keys of the parts, in story order.
    std::string partAttributes(const UIDRef& frame) {
        std::unique_ptr<dtpPageItemText> item = itemOf(frame);
        std::unique_ptr<dtpKARNTextIterator> groups = item->createTextIterator();
        std::string out;
        if (!groups || groups->next() != dtpKARNTextIterator::MarkerFound || groups->name != L"KARNGROUP") {
            return "(no group)";
        }
        // A second iterator is confined to the group's content. contentStart and contentEnd count
        // from the tag's own location, so the location is added to both. next then steps from part
        // to part without entering them: three parts with two value tags each give three keys.
        std::unique_ptr<dtpKARNTextIterator> parts = item->createTextIterator();
        parts->startFrom(groups->getLocation() + groups->contentStart);
        parts->setEnd(groups->getLocation() + groups->contentEnd);
        while (parts->next() != dtpKARNTextIterator::NothingFound) {
            if (!out.empty()) out += ' ';
            out += dtpKARNStringUtils::toUTF8(parts->name == L"KARNAGOBJ" ? parts->getAttrValue(L"A") : L"?");
        }
        return out;
    }
    // The first tag of the frame as a group, with the item and the iterator standing on it.
    struct GroupVisit {
        // Members are destroyed in reverse order, so the group goes first, then the iterator, then
        // the item both were made from.
        std::unique_ptr<dtpPageItemText> item;
        std::unique_ptr<dtpKARNTextIterator> iterator;
        std::unique_ptr<dtpAttributeGroupRef> group;
    };
    // Stops before process, so the story is unchanged and the iterator still stands on the tag, as
    // the query and comparison calls need it. Without a group tag, group stays null.
    static GroupVisit visitGroup(const UIDRef& frame) {
        GroupVisit visit;
        visit.item = itemOf(frame);
        visit.iterator = visit.item ? visit.item->createTextIterator() : nullptr;
        if (!visit.iterator || visit.iterator->next() == dtpKARNTextIterator::NothingFound) return visit;
        bool leftOut = false;
        std::unique_ptr<dtpRef> tag = visit.item->getRefHandler(visit.iterator, leftOut, nullptr);
        if (dynamic_cast<dtpAttributeGroupRef*>(tag.get()) != nullptr) {
            visit.group.reset(static_cast<dtpAttributeGroupRef*>(tag.release()));
        }
        return visit;
    }
    // The ids come in the order of the set, so expected lists are written sorted, A-Colour first,
    // and not in the server's order.
    static std::vector<std::wstring> idsOf(const std::set<dtpAttribID>& attributes) {
        std::vector<std::wstring> ids;
        for (const dtpAttribID& id : attributes) ids.push_back(id.id);
        return ids;
    }
    static int groupCount() { return dtpUpdateCounts::it()->getCount(dtpUpdateCounts::AttributeGroups); }

    // A frame whose group was placed from the template with the three members.
    UIDRef placed(const std::string& before = "Facts: ", const std::string& after = " end") {
        // With the default text before it, the group starts at position 7, the length of "Facts:
        // ". The counts are reset after the placement, so a test sees those of its own update
        // alone.
        const UIDRef frame = frameWith(before + kTemplate + after);
        processFirstTag(frame);
        dtpUpdateCounts::it()->reset();
        return frame;
    }

    std::unique_ptr<karnsim::Server> server;
};

// Braces stand for elements in the story text. The outermost pair is the group, the next the part
// and the innermost a value tag, so each part reads {{name}: {value}}. The return between parts is
// the separator and lies outside them; the last return ends the story.
const std::string kThreeParts =
    "Facts: {{{Product name}: {Ridge GTX hiking boot}}\\r{{Short description}: "
    "{Waterproof leather boot for rough trails}}\\r{{Colour}: {Brown}}} end\\r";

}  // namespace

TEST_F(dtpAttributeGroupRefProcessTest, ATemplateBecomesOnePartPerAttributeInServerOrder) {
    const UIDRef frame = frameWith("Facts: " + kTemplate + " end");
    const std::unique_ptr<dtpRef> group = processFirstTag(frame);

    ASSERT_TRUE(group);
    EXPECT_TRUE(group->isResolved());
    EXPECT_EQ(storyOf(frame), kThreeParts) << "separators only between the parts, the template gone";
    EXPECT_EQ(partAttributes(frame), "A-Name A-ShortDesc A-Colour");
    EXPECT_EQ(groupCount(), 0) << "the first placement counts nothing";
    // The two tags of a part are bound in different ways. The name tag keeps its A key and takes
    // the attribute as its object, A-Colour of type Attribute. The value placeholder gives up its
    // A key for A-Colour and takes the product P-1001. In both, PV equals the text shown.
    const std::string tags = elements(frame);
    EXPECT_NE(tags.find("KARNREF[A=varel.pseudoObjectName O=A-Colour OT=Attribute PV=Colour"), std::string::npos)
        << "the name tag is bound to the attribute: " << tags;
    EXPECT_NE(tags.find("KARNREF[A=A-Colour O=P-1001 OT=Product PV=Brown"), std::string::npos)
        << "the value tag to the group's object and the part's attribute: " << tags;
}

// A template needs no value tag: the value is then put in front of the template's text, so "*"
// becomes {Brown}* in the third part. The template's text is copied into every part, while the
// separator ", " appears between parts only.
TEST_F(dtpAttributeGroupRefProcessTest, ATaglessTemplateShowsTheValues) {
    const UIDRef frame = frameWith(
        "<KARNGROUP AG=\"AG-Marketing\" O=\"P-1001\" OT=\"Product\" RS=\", \">*</KARNGROUP>");
    processFirstTag(frame);

    EXPECT_EQ(storyOf(frame), "{{{Ridge GTX hiking boot}*}, {{Waterproof leather boot for rough trails}*}, "
                              "{{Brown}*}}\\r");
    EXPECT_EQ(partAttributes(frame), "A-Name A-ShortDesc A-Colour");

    const UIDRef empty = frameWith("<KARNGROUP AG=\"AG-Marketing\" O=\"P-1001\" OT=\"Product\" RS=\", \"/>.");
    processFirstTag(empty);
    EXPECT_EQ(storyOf(empty), "{{{Ridge GTX hiking boot}}, {{Waterproof leather boot for rough trails}}, {{Brown}}}.\\r")
        << "an empty tag is a template of the value alone";
}

TEST_F(dtpAttributeGroupRefProcessTest, AnUpdateFollowsTheServersMembers) {
    // Every case starts from the same three placed parts, changes the server's list and updates
    // once. Unforced cases keep the parts whose attribute is still a member and touch the rest;
    // forced ones go by position, so part 0 takes the first member whatever it showed before.
    const struct {
        const char* what;
        std::vector<std::string> members;
        bool forced;
        std::string story;
        std::string parts;
        // Parts rebound, added or deleted, one for each. Forced with two members gives 3, two
        // rebound and one deleted; forced with four gives 4, three rebound and one added. An
        // unforced replacement gives 1, since the spare part is rebound and not deleted and added
        // again.
        int count;
    } cases[] = {
        {"unchanged", {"A-Name", "A-ShortDesc", "A-Colour"}, false, kThreeParts, "A-Name A-ShortDesc A-Colour", 0},
        {"the middle member dropped: its part and the separator before it go",
         {"A-Name", "A-Colour"},
         false,
         "Facts: {{{Product name}: {Ridge GTX hiking boot}}\\r{{Colour}: {Brown}}} end\\r",
         "A-Name A-Colour",
         1},
        {"the first member dropped: the separator after it goes",
         {"A-ShortDesc", "A-Colour"},
         false,
         "Facts: {{{Short description}: {Waterproof leather boot for rough trails}}\\r{{Colour}: {Brown}}} end\\r",
         "A-ShortDesc A-Colour",
         1},
        {"a member added: a copy of the first part behind the last",
         {"A-Name", "A-ShortDesc", "A-Colour", "A-Weight"},
         false,
         "Facts: {{{Product name}: {Ridge GTX hiking boot}}\\r{{Short description}: "
         "{Waterproof leather boot for rough trails}}\\r{{Colour}: {Brown}}\\r{{Weight (g)}: {1240}}} end\\r",
         "A-Name A-ShortDesc A-Colour A-Weight",
         1},
        {"one member replaced: its part is rebound in place",
         {"A-Name", "A-Weight", "A-Colour"},
         false,
         "Facts: {{{Product name}: {Ridge GTX hiking boot}}\\r{{Weight (g)}: {1240}}\\r{{Colour}: {Brown}}} end\\r",
         "A-Name A-Weight A-Colour",
         1},
        {"forced with three: every part rebound from the last", {"A-Name", "A-ShortDesc", "A-Colour"}, true,
         kThreeParts, "A-Name A-ShortDesc A-Colour", 3},
        {"forced with two: parts 0 and 1 reused, part 2 deleted",
         {"A-Colour", "A-Name"},
         true,
         "Facts: {{{Colour}: {Brown}}\\r{{Product name}: {Ridge GTX hiking boot}}} end\\r",
         "A-Colour A-Name",
         3},
        {"forced with four: the part added copies the first part as rebound, shorter now",
         {"A-Colour", "A-Name", "A-ShortDesc", "A-Weight"},
         true,
         "Facts: {{{Colour}: {Brown}}\\r{{Product name}: {Ridge GTX hiking boot}}\\r{{Short description}: "
         "{Waterproof leather boot for rough trails}}\\r{{Weight (g)}: {1240}}} end\\r",
         "A-Colour A-Name A-ShortDesc A-Weight",
         4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        members({"A-Name", "A-ShortDesc", "A-Colour"});
        const UIDRef frame = placed();
        ASSERT_EQ(storyOf(frame), kThreeParts);
        members(c.members);
        const std::unique_ptr<dtpRef> group = update(frame, c.forced);
        ASSERT_TRUE(group);
        EXPECT_TRUE(group->isResolved());
        EXPECT_EQ(storyOf(frame), c.story);
        EXPECT_EQ(partAttributes(frame), c.parts);
        EXPECT_EQ(groupCount(), c.count);
        EXPECT_EQ(dtpUpdateCounts::it()->getCount(dtpUpdateCounts::Text), 0)
            << "values rewritten in a rebound part count with the part";
        EXPECT_FALSE(dtpUpdateCounts::it()->fSuppressCount);
        dtpUpdateCounts::it()->reset();
    }
}

TEST_F(dtpAttributeGroupRefProcessTest, ADuplicatePartIsSpare) {
    const UIDRef frame = placed();
    members({"A-Name", "A-ShortDesc"});
    update(frame, true);
    ASSERT_EQ(partAttributes(frame), "A-Name A-ShortDesc");
    // The second part is bound to the first's attribute, as a copy made by hand would be.
    {
        std::unique_ptr<dtpPageItemText> item = itemOf(frame);
        std::unique_ptr<dtpKARNTextIterator> groups = item->createTextIterator();
        ASSERT_EQ(groups->next(), dtpKARNTextIterator::MarkerFound);
        std::unique_ptr<dtpKARNTextIterator> parts = item->createTextIterator();
        parts->startFrom(groups->getLocation() + groups->contentStart);
        parts->setEnd(groups->getLocation() + groups->contentEnd);
        parts->next();
        ASSERT_EQ(parts->next(), dtpKARNTextIterator::MarkerFound);
        // Copying the element out of the iterator gives a tag that can be edited apart from the
        // story; updateTagging then writes it back at the part's location. Its A key alone is
        // changed, so the value tags inside still show the short description.
        dtpXMLElement second = *parts;
        second.setAttrValue(L"A", L"A-Name");
        item->getPageItemTextHelper()->updateTagging(second, static_cast<long>(parts->getLocation()));
    }
    ASSERT_EQ(partAttributes(frame), "A-Name A-Name");
    dtpUpdateCounts::it()->reset();

    // The first part satisfies A-Name, so the second has no member left to show and A-ShortDesc
    // has no part. Rebinding the one to the other settles both, hence a count of 1.
    update(frame);
    EXPECT_EQ(partAttributes(frame), "A-Name A-ShortDesc") << "the duplicate was rebound to the missing member";
    EXPECT_EQ(groupCount(), 1);
}

TEST_F(dtpAttributeGroupRefProcessTest, AGroupWithoutMembersGoesBackToTextAndComesBack) {
    const UIDRef frame = placed();
    // This template sets no DB or DA key, so a group with nothing to show turns into tag text and
    // is not hidden.
    members({});
    const std::unique_ptr<dtpRef> group = update(frame);
    ASSERT_TRUE(group);
    EXPECT_FALSE(group->isResolved());
    const std::string story = storyOf(frame);
    // Searching backwards from position 0 matches at the start or nowhere, so this tests a prefix.
    EXPECT_EQ(story.rfind("Facts: <KARNGROUP AG=\"AG-Marketing\" O=\"P-1001\" OT=\"Product\" RS=\"\\n\" ", 0), 0u)
        << story;
    EXPECT_NE(story.find("><KARNREF A=\"varel.pseudoObjectName\" O=\"A-Name\" OT=\"Attribute\""), std::string::npos)
        << "the first part's value tags are the template again: " << story;
    EXPECT_EQ(story.find("A-ShortDesc"), std::string::npos) << "the copies are not: " << story;
    EXPECT_NE(story.find("/>: <KARNREF A=\"A-Name\""), std::string::npos) << story;
    EXPECT_NE(story.find("/></KARNGROUP> end"), std::string::npos) << story;
    // The story now contains the word KARNGROUP as plain characters, so only the list of elements
    // can tell that the tag itself is gone.
    EXPECT_EQ(elements(frame).find("KARNGROUP"), std::string::npos) << "no group element is left";
    EXPECT_EQ(groupCount(), 1);

    // The text is processed as a template again. Its value tag is still bound to A-Name, yet the
    // second part shows Brown, because a part rebinds the tags it holds to its own attribute.
    members({"A-Name", "A-Colour"});
    update(frame);
    EXPECT_EQ(storyOf(frame), "Facts: {{{Product name}: {Ridge GTX hiking boot}}\\r{{Colour}: {Brown}}} end\\r");
    EXPECT_EQ(partAttributes(frame), "A-Name A-Colour");
}

TEST_F(dtpAttributeGroupRefProcessTest, AGroupWithoutMembersIsHiddenWithItsSurroundingsAndComesBack) {
    // DB and DA give the characters to hide before and after the group: 7 for "Facts: " and 4 for
    // " end". They cover the whole text of the frame, so hiding leaves an empty element and the
    // final return.
    const std::string hidingTemplate =
        "<KARNGROUP AG=\"AG-Marketing\" O=\"P-1001\" OT=\"Product\" RS=\"\\n\" DB=\"7\" DA=\"4\">"
        "<KARNREF A=\"varel.pseudoObjectName\" OT=\"Attribute\"/>: <KARNREF A=\"varel.pseudoAttrValue\"/>"
        "</KARNGROUP>";
    const UIDRef frame = frameWith("Facts: " + hidingTemplate + " end");
    processFirstTag(frame);
    ASSERT_EQ(storyOf(frame), kThreeParts);
    dtpUpdateCounts::it()->reset();

    members({});
    const std::unique_ptr<dtpRef> group = update(frame);
    ASSERT_TRUE(group);
    EXPECT_EQ(storyOf(frame), "{}\\r") << "the group with seven characters before and four after";
    // The tag holds the hidden text. Tags in it have a backslash before the bracket and their keys
    // in alphabetical order, so DA comes before DB although the template had them the other way
    // round.
    const std::wstring kept = group->getTextDeleted();
    EXPECT_NE(kept.find(L"Facts: "), std::wstring::npos) << dtpKARNStringUtils::toUTF8(kept);
    EXPECT_NE(kept.find(L"\\<KARNGROUP AG=\"AG-Marketing\" DA=\"4\" DB=\"7\""), std::wstring::npos)
        << dtpKARNStringUtils::toUTF8(kept);
    EXPECT_EQ(kept.find(L"KARNAGOBJ"), std::wstring::npos) << "no part tags are kept";
    EXPECT_NE(kept.find(L"\\<KARNREF A=\"A-Name\""), std::wstring::npos) << "the first part is the template";
    EXPECT_EQ(kept.find(L"\\<KARNREF A=\"A-Colour\""), std::wstring::npos) << "the copies are not kept";
    EXPECT_NE(kept.find(L" end"), std::wstring::npos) << dtpKARNStringUtils::toUTF8(kept);
    EXPECT_EQ(groupCount(), 1);

    update(frame);
    EXPECT_EQ(storyOf(frame), "{}\\r") << "a hidden group stays hidden without members";
    EXPECT_EQ(groupCount(), 1);

    // The kept template is still bound to A-Name, which is no longer a member. The part made from
    // it is rebound to A-Colour, and both surrounding texts return.
    members({"A-Colour"});
    update(frame);
    EXPECT_EQ(storyOf(frame), "Facts: {{{Colour}: {Brown}}} end\\r");
}

TEST_F(dtpAttributeGroupRefProcessTest, TheQueryWalkReadsTheGroupOnceWithItsMetaAttributes) {
    GroupVisit visit = visitGroup(placed());
    ASSERT_TRUE(visit.group);

    dtpQueryHolder holder;
    // The group gathers the keys of its parts and the placeholders of the tags inside them into
    // one selector, so a group of three parts costs one request and not one for each tag.
    visit.group->addDBQueryTo(holder, visit.iterator, visit.item.get(), false);
    const std::vector<dtpObjectDetailRequest> requests = holder.getQueryRequests();
    ASSERT_EQ(requests.size(), 1u);
    const dtpObjectDetailSelector* selector = requests[0].setGetObjectDetails();
    ASSERT_NE(selector, nullptr);
    EXPECT_TRUE(selector->attribSelectors.empty()) << "the value tags inside add no read of their own";
    ASSERT_EQ(selector->attribGroupSelectors.size(), 1u);
    const dtpAttribGroupSelector& read = *selector->attribGroupSelectors.begin();
    EXPECT_EQ(read.attributeGroupID, L"AG-Marketing");
    // Four ids: the three attributes of the parts and the name placeholder, which occurs in each
    // part but enters the set once. The value placeholder is absent, because placing replaced it
    // with the real attributes.
    EXPECT_EQ(idsOf(read.attribIDs),
              (std::vector<std::wstring>{L"A-Colour", L"A-Name", L"A-ShortDesc", L"varel.pseudoObjectName"}));
}

TEST_F(dtpAttributeGroupRefProcessTest, TheComparisonReportsTheShownAttributesNotTheNameTags) {
    GroupVisit visit = visitGroup(placed());
    ASSERT_TRUE(visit.group);

    dtpQueryHolder holder;
    dtpFrameUpdateDataManipulator manipulator(dtpContextID(L"EN"), L"");
    visit.group->getUpdateData(manipulator, holder, visit.iterator, visit.item.get(),
                               static_cast<long>(visit.iterator->getLocation()), false);
    // The name tags have the attribute as their object and a placeholder as their A key, so they
    // name no shown attribute and are left out of the set.
    EXPECT_EQ(idsOf(visit.group->getPlacedAttributes()),
              (std::vector<std::wstring>{L"A-Colour", L"A-Name", L"A-ShortDesc"}));
    std::vector<dtpFrameUpdateData::UpdateData> groups;
    std::size_t values = 0;
    for (const auto& [object, records] : manipulator.getFrameUpdateData().fObjectMap) {
        for (const dtpFrameUpdateData::UpdateData& record : records) {
            if (record.fType == dtpFrameUpdateData::AttributeGroupUpdate) {
                EXPECT_EQ(object.fObjectRef, dtpKARNObjectRef(L"P-1001", L"Product"));
                groups.push_back(record);
            } else if (record.fType == dtpFrameUpdateData::AttributeValueUpdate) {
                ++values;
            }
        }
    }
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0].fAttribID.id, L"AG-Marketing");
    EXPECT_EQ(idsOf(groups[0].fPlacedAttribs), (std::vector<std::wstring>{L"A-Colour", L"A-Name", L"A-ShortDesc"}));
    EXPECT_EQ(groups[0].fRangeStart, 7);
    // Three parts with a name tag and a value tag each make six.
    EXPECT_EQ(values, 6u) << "the tags inside report their own values";
}

TEST_F(dtpAttributeGroupRefProcessTest, AForcedUpdateExpandsATemplateWithoutCounting) {
    const UIDRef frame = frameWith("Facts: " + kTemplate + " end");
    // A forced update of three existing parts counts 3. Here the parts are created in the same
    // pass, so rebinding them again would show as a count above 0 even though the story looked
    // right.
    dtpUpdateOptions options = dtpUpdateOptions::everything(true);
    processFirstTag(frame, &options);
    EXPECT_EQ(storyOf(frame), kThreeParts);
    EXPECT_EQ(groupCount(), 0) << "the new parts are not rebound a second time";
}

TEST_F(dtpAttributeGroupRefProcessTest, ATemplateWithoutMembersIsRetaggedOrHidden) {
    members({});
    {
        SCOPED_TRACE("re-tagged with the frame's settings");
        const UIDRef frame = frameWith("Facts: " + kTemplate + " end");
        const std::unique_ptr<dtpRef> group = processFirstTag(frame);
        ASSERT_TRUE(group);
        EXPECT_FALSE(group->isResolved());
        const std::string story = storyOf(frame);
        EXPECT_EQ(story.rfind("Facts: <KARNGROUP AG=\"AG-Marketing\" O=\"P-1001\" OT=\"Product\" RS=\"\\n\" VC=\"EN\" "
                              "W=\"Main\" ><KARNREF",
                              0),
                  0u)
            << story;
        EXPECT_NE(story.find("</KARNGROUP> end"), std::string::npos) << story;
        EXPECT_EQ(groupCount(), 1);
    }
    dtpUpdateCounts::it()->reset();
    {
        SCOPED_TRACE("hidden with its surroundings, counted once");
        const UIDRef frame = frameWith(
            "Facts: <KARNGROUP AG=\"AG-Marketing\" O=\"P-1001\" OT=\"Product\" C=\"EN\" W=\"Main\" DB=\"7\" DA=\"4\">"
            "<KARNREF A=\"varel.pseudoAttrValue\"/></KARNGROUP> end");
        const std::unique_ptr<dtpRef> group = processFirstTag(frame);
        ASSERT_TRUE(group);
        EXPECT_EQ(storyOf(frame), "{}\\r");
        EXPECT_NE(group->getTextDeleted().find(L"Facts: \\<KARNGROUP"), std::wstring::npos)
            << dtpKARNStringUtils::toUTF8(group->getTextDeleted());
        EXPECT_EQ(groupCount(), 1);

        members({"A-Colour"});
        processFirstTag(frame);
        EXPECT_EQ(storyOf(frame), "Facts: {{{Brown}}} end\\r") << "the template comes back and is expanded";
    }
}

TEST_F(dtpAttributeGroupRefProcessTest, AGroupWithoutPartsGetsNone) {
    const UIDRef frame = frameWith("Facts: x end");
    // Position 7 to 8 is the single x behind "Facts: ". The group is an element with content but
    // no part, so there is nothing to copy for the three members: the x stays and nothing is
    // counted.
    text.Tag(text.Story(frame), 7, 8, "KARNGROUP",
             {{"AG", "AG-Marketing"}, {"O", "P-1001"}, {"OT", "Product"}, {"C", "EN"}, {"W", "Main"}});
    ASSERT_EQ(text.GetLastError(), "");
    const std::unique_ptr<dtpRef> group = update(frame);
    ASSERT_TRUE(group);
    EXPECT_EQ(storyOf(frame), "Facts: {x} end\\r");
    EXPECT_EQ(groupCount(), 0);
}

TEST_F(dtpAttributeGroupRefProcessTest, APartWrittenAsTextBecomesAnElement) {
    const UIDRef frame = frameWith(
        "<KARNAGOBJ A=\"A-Colour\" O=\"P-1001\" OT=\"Product\">Colour: <KARNREF A=\"varel.pseudoAttrValue\"/>"
        "</KARNAGOBJ> end");
    std::unique_ptr<dtpRef> part;
    // The message does not stop the work: the text is turned into an element all the same.
    const std::string logged = loggedWhile([&] { part = processFirstTag(frame); });
    ASSERT_TRUE(part);
    EXPECT_NE(logged.find("dtpAttributeGroupAttributeRef should be in ref form"), std::string::npos) << logged;
    EXPECT_EQ(storyOf(frame), "{Colour: {Brown}} end\\r");
    const std::string tags = elements(frame);
    EXPECT_EQ(tags.rfind("KARNAGOBJ[A=A-Colour O=P-1001 OT=Product]@0-", 0), 0u) << tags;
    EXPECT_NE(tags.find("KARNREF[A=A-Colour O=P-1001 OT=Product PV=Brown"), std::string::npos) << tags;
}

TEST_F(dtpAttributeGroupRefProcessTest, AnEmptyPartWrittenAsTextStaysText) {
    const UIDRef frame = frameWith("a<KARNAGOBJ A=\"A-Colour\"/>b");
    std::unique_ptr<dtpRef> part;
    // The same message is logged, but with nothing between the tags the part is not converted, and
    // its characters stay exactly as typed.
    const std::string logged = loggedWhile([&] { part = processFirstTag(frame); });
    ASSERT_TRUE(part);
    EXPECT_NE(logged.find("dtpAttributeGroupAttributeRef should be in ref form"), std::string::npos) << logged;
    EXPECT_EQ(storyOf(frame), "a<KARNAGOBJ A=\"A-Colour\"/>b\\r");
}

// A template placed as text reads its group with the placeholders of its tags, the one batched
// read brings every member, and expanding it asks the server only for the attributes' names.
TEST_F(dtpAttributeGroupRefProcessTest, AFreshTemplateExpandsFromTheBatchedRead) {
    const UIDRef frame = frameWith("Facts: " + kTemplate + " end");
    {
        GroupVisit visit = visitGroup(frame);
        ASSERT_TRUE(visit.group);
        dtpQueryHolder holder;
        visit.group->addDBQueryTo(holder, visit.iterator, visit.item.get(), false);
        // The tags are not bound yet, so both placeholders are still there. In a placed group the
        // value placeholder has given way to the attributes.
        EXPECT_EQ(idsOf(visit.group->getMetaAttributes()),
                  (std::vector<std::wstring>{L"varel.pseudoAttrValue", L"varel.pseudoObjectName"}));
        // The expansion below reads the group from this prefetched answer, so the cache must not
        // be cleared in between, as a call of members would do.
        dtpObjectRetrievalInterface::it()->prefetchData(holder.getQueryRequests(), true);
    }
    const std::size_t batched = server->requests().forOperation("getObjectList").size();
    ASSERT_EQ(batched, 1u);

    processFirstTag(frame);
    EXPECT_EQ(storyOf(frame), kThreeParts);
    const std::vector<karnsim::CapturedRequest> reads = server->requests().forOperation("getObjectList");
    // One batched read and three for names make four. The values of the parts come from the
    // prefetched group and need no request.
    ASSERT_EQ(reads.size(), batched + 3) << "one read per attribute name";
    for (std::size_t i = batched; i < reads.size(); ++i) {
        EXPECT_NE(reads[i].body.find("Attribute"), std::string::npos) << reads[i].body;
        EXPECT_EQ(reads[i].body.find("AG-Marketing"), std::string::npos) << reads[i].body;
    }
}

}  // namespace dtpattributegrouprefprocesstest
