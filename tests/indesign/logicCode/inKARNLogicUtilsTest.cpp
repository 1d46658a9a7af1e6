// The host toolbox over real stand-in documents: the generic page item of each host kind,
// attributes written to a host element, the spread that takes a new frame, layers, spline
// items and failed host commands.

#include "generic/dtpPageItemAsset.h"
#include "generic/dtpPageItemButton.h"
#include "generic/dtpPageItemMultiState.h"
#include "generic/dtpPageItemTable.h"
#include "generic/dtpPageItemText.h"
#include "generic/dtpXMLElement.h"
#include "host/doc/DocQuery.h"
#include "host/doc/DocumentIDs.h"
#include "host/doc/IDocument.h"
#include "host/doc/IGeometryUtils.h"
#include "host/doc/IHierarchy.h"
#include "host/doc/ILayerList.h"
#include "host/doc/ISpreadList.h"
#include "host/doc/ITransform.h"
#include "host/doc/QueryUtils.h"
#include "host/doc/testsupport/TestImages.h"
#include "host/text/IIDXMLElement.h"
#include "host/text/TextIDs.h"
#include "indesign/logicCode/inKARNLogicUtils.h"
#include "indesign/logicCode/inKARNPageItemHelper.h"
#include "indesign/logicCode/inKARNPageItemTableHelper.h"
#include "indesign/logicCode/inKARNTablePageItemHelper.h"
#include "tests/generic/LoggedOutput.h"
#include "tests/indesign/logicCode/LogicDocumentFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <utility>
#include <vector>

namespace inkarnlogicutilstest {

using logictest::LogicDocumentFixture;
using ::testing::HasSubstr;

namespace {

// The most derived generic kind of a page item.
std::string kindOf(const dtpPageItem* item) {
    // The order decides the answer: a dynamic_cast to a base type also succeeds for a derived
    // object. Multi-state and button are asked before group, so an item that is also a group is
    // still named by its narrower kind.
    if (item == nullptr) return "none";
    if (dynamic_cast<const dtpPageItemText*>(item) != nullptr) return "text";
    if (dynamic_cast<const dtpPageItemMultiState*>(item) != nullptr) return "multi-state";
    if (dynamic_cast<const dtpPageItemButton*>(item) != nullptr) return "button";
    if (dynamic_cast<const dtpPageItemGroup*>(item) != nullptr) return "group";
    if (dynamic_cast<const dtpPageItemAsset*>(item) != nullptr) return "asset";
    if (dynamic_cast<const dtpPageItemTable*>(item) != nullptr) return "table";
    return "other";
}

class inKARNLogicUtilsTest : public LogicDocumentFixture {
protected:
    // The host element's attributes in their order, as "name=value" separated by blanks.
    static std::string attributesOf(const UIDRef& element) {
        InterfacePtr<IIDXMLElement> host(element, IID_IIDXMLELEMENT);
        std::string out;
        // Without a host element the loop does not run, so an empty result means either no
        // attributes or no element. An attribute with an empty value still shows, as "c=".
        for (int32_t i = 0; host && i < host->GetAttributeCount(); ++i) {
            const WideString name = host->GetAttributeNameAt(i);
            if (!out.empty()) out += ' ';
            out += PMString(name.GetUTF16()).GetUTF8String() + "=" +
                   PMString(host->GetAttributeValue(name).GetUTF16()).GetUTF8String();
        }
        return out;
    }

    // The index counts from zero. A UID means something only together with its database, hence the
    // pair.
    UIDRef spread(int32_t index) const {
        InterfacePtr<ISpreadList> spreads = Query<ISpreadList>(builder.GetDocument());
        return UIDRef(db(), spreads->GetNthSpreadUID(index));
    }
};

}  // namespace

TEST_F(inKARNLogicUtilsTest, EachHostKindBecomesItsGenericPageItem) {
    builder.Build();
    const std::string image = (home / "picture.png").string();
    // The picture has to exist on disk before the image frame that places it is built.
    ASSERT_TRUE(docfixture::WritePNG(image, 20, 10));
    const UIDRef textFrame = text.TextFrame(0, PMRect(10, 10, 200, 100), "Hello");
    const UIDRef multiState = builder.MultiState({builder.Rectangle(0, PMRect(10, 120, 60, 160))});
    const UIDRef button = builder.Button({builder.Rectangle(0, PMRect(70, 120, 120, 160))});
    // Put into a group on the next line, yet its reference stays in use: a button must be
    // recognised by what it is, whatever its parent.
    const UIDRef groupedButton = builder.Button({builder.Rectangle(0, PMRect(130, 120, 180, 160))});
    builder.Group({groupedButton, builder.Rectangle(0, PMRect(190, 120, 240, 160))});
    const UIDRef imageFrame = builder.ImageFrame(0, PMRect(10, 200, 100, 260), image);
    // Groups nested in a group must give one generic group for the outer item, not the kind of
    // something found inside.
    const UIDRef groupOfGroups =
        builder.Group({builder.Group({builder.Rectangle(0, PMRect(10, 300, 40, 330)),
                                      builder.Oval(0, PMRect(50, 300, 80, 330))}),
                       builder.Group({builder.Rectangle(0, PMRect(90, 300, 120, 330)),
                                      builder.Oval(0, PMRect(130, 300, 160, 330))})});
    const UIDRef table = text.Table(text.Story(textFrame), 0, 0, 2, 0, 2);
    const UIDRef page(db(), builder.GetPage(0));
    // The builders keep their errors instead of throwing, so a document that failed to build is
    // caught here and not mistaken for a wrong kind.
    ASSERT_EQ(builder.GetLastError(), "");
    ASSERT_EQ(text.GetLastError(), "");

    // The last two rows both give no item but differ in the log: a page is a real object of an
    // unsupported kind and is reported, while a null reference is passed over silently.
    const struct {
        const char* what;
        UIDRef item;
        const char* kind;
        bool logged;
    } cases[] = {
        {"text frame", textFrame, "text", false},
        {"multi-state object", multiState, "multi-state", false},
        {"button", button, "button", false},
        {"button in a group", groupedButton, "button", false},
        {"image frame", imageFrame, "asset", false},
        {"group of groups", groupOfGroups, "group", false},
        {"table", table, "table", false},
        {"page", page, "none", true},
        {"null reference", UIDRef::gNull, "none", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<dtpPageItem> item;
        const std::string logged = loggedWhile([&] { item = inKARNLogicUtils::createPageItem(c.item); });
        EXPECT_EQ(kindOf(item.get()), c.kind);
        if (c.logged) {
            EXPECT_THAT(logged, ::testing::StartsWith("ERR "));
            EXPECT_THAT(logged, HasSubstr("indesign/logicCode/inKARNLogicUtils.cpp("));
            EXPECT_THAT(logged, HasSubstr(":createPageItem) Don't know how to handle that item\n"));
        } else {
            EXPECT_EQ(logged, "");
        }
        // Page and null reference end here; the checks below need an item with a helper.
        if (!item) continue;
        auto* helper = dynamic_cast<inKARNPageItemHelper*>(item->getPageItemHelper());
        ASSERT_NE(helper, nullptr);
        if (auto* table = dynamic_cast<dtpPageItemTable*>(item.get())) {
            // A table answers for itself through both adapters; its frame is the text frame
            // that holds it.
            auto* tableHelper = dynamic_cast<inKARNPageItemTableHelper*>(table->getPageItemTableHelper());
            ASSERT_NE(tableHelper, nullptr);
            EXPECT_EQ(tableHelper->getItemUIDRef(), c.item);
            ASSERT_NE(dynamic_cast<inKARNTablePageItemHelper*>(helper), nullptr);
            EXPECT_EQ(helper->getFrameUIDRef(), textFrame);
            continue;
        }
        // For items other than tables the frame is the very item that was passed in, also for a
        // button inside a group.
        EXPECT_EQ(helper->getFrameUIDRef(), c.item);
    }
}

TEST_F(inKARNLogicUtilsTest, ElementAttributesBecomeTheSourcesWithTheTextUntouched) {
    builder.Build();
    const UIDRef frame = text.TextFrame(0, PMRect(10, 10, 200, 100), "Hello world");
    const UIDRef story = text.Story(frame);
    const UIDRef element = text.Tag(story, 0, 5, "KARNREF", {{"c", "3"}, {"a", "1"}, {"b", "2"}});
    ASSERT_EQ(text.GetLastError(), "");
    // Kept to show afterwards that changing attributes leaves the tagged text as it was.
    const std::string storyBefore = docfixture::StoryText(story);

    // The source is the full wanted state and not a list of changes: "a" is missing from it and
    // must therefore disappear from the element.
    dtpXMLElement source;
    source.attributes = {{L"b", L"20"}, {L"c", L""}, {L"d", L"4"}};
    InterfacePtr<IIDXMLElement> host(element, IID_IIDXMLELEMENT);
    const std::string logged = loggedWhile([&] { inKARNLogicUtils::setElementAttributes(host, source); });

    // "a" goes, "b" changes, "c" goes and comes back empty after it, "d" is new.
    EXPECT_EQ(attributesOf(element), "b=20 c= d=4");
    EXPECT_EQ(docfixture::StoryText(story), storyBefore);
    EXPECT_EQ(logged, "");
    EXPECT_TRUE(alerts().empty());

    // Reading back leaves out "c", whose value is empty, although the host element still has it. A
    // copy made this way is thus not a full picture of the host's attributes.
    const dtpXMLElement copy = inKARNLogicUtils::makeElement(host);
    EXPECT_EQ(copy.name, L"KARNREF");
    EXPECT_EQ(copy.attributes, (std::map<std::wstring, std::wstring>{{L"b", L"20"}, {L"d", L"4"}}));
}

TEST_F(inKARNLogicUtilsTest, AFailedAttributeCommandIsReportedAndTheHostErrorCleared) {
    builder.Build();
    const UIDRef story = text.Story(text.TextFrame(0, PMRect(10, 10, 200, 100), "Hello"));
    const UIDRef element = text.Tag(story, 0, 5, "KARNREF");
    ASSERT_EQ(text.GetLastError(), "");
    dtpXMLElement source;
    source.attributes = {{L"ID", L"7"}};

    // Armed after the element has been tagged, so that the failure meets the attribute command and
    // not one of the preparation. The 42 must come back in the log and in the alert.
    processor().FailNextCommand(kXMLEditCmdBoss, 42, PMString("refused", false));
    InterfacePtr<IIDXMLElement> host(element, IID_IIDXMLELEMENT);
    const std::string logged = loggedWhile([&] { inKARNLogicUtils::setElementAttributes(host, source); });

    EXPECT_THAT(logged, HasSubstr("CreateAttribute 42\n"));
    // The host's error code is global and outlives the call. Left set, it would be taken for a
    // failure of whatever runs next.
    EXPECT_EQ(ErrorUtils::GetGlobalErrorCode(), kSuccess);
    ASSERT_EQ(alerts().size(), 1u);
    EXPECT_THAT(alerts()[0].message, HasSubstr("CreateAttribute 42"));
    EXPECT_EQ(attributesOf(element), "");

    // A null element is reported by the name of the argument and nothing is changed; the call
    // returns normally.
    const std::string missing = loggedWhile([] { inKARNLogicUtils::setElementAttributes(nullptr, dtpXMLElement()); });
    EXPECT_THAT(missing, HasSubstr("pElem"));
}

TEST_F(inKARNLogicUtilsTest, AttributesChangeInOneCommandAndNoneWhenNothingChanges) {
    builder.Build();
    // The text has 38 characters, enough for seven cases that each tag one character, the last of
    // them starting at 18.
    const UIDRef story =
        text.Story(text.TextFrame(0, PMRect(10, 10, 200, 100), "Each case tags a character of its own."));
    ASSERT_EQ(text.GetLastError(), "");
    // The number of changes chooses the command: none gives no command, a single one gives the
    // command for that kind, several give one "Change Attributes". Moving an empty value to the
    // end counts as several, but one that already stands last counts as no change.
    const struct {
        const char* what;
        // A vector, because the order on the host element matters; the source is a map and sorted
        // by name. With c before a on the host and equal values, the result stays "c=3 a=1" and
        // does not take the map's order.
        std::vector<std::pair<std::string, std::string>> host;
        std::map<std::wstring, std::wstring> source;
        const char* after;
        const char* command;  // none: no command at all
    } cases[] = {
        {"same values", {{"c", "3"}, {"a", "1"}}, {{L"a", L"1"}, {L"c", L"3"}}, "c=3 a=1", nullptr},
        {"an empty value already last", {{"a", "1"}, {"c", ""}}, {{L"a", L"1"}, {L"c", L""}}, "a=1 c=", nullptr},
        {"one value", {{"c", "3"}, {"a", "1"}}, {{L"a", L"2"}, {L"c", L"3"}}, "c=3 a=2", "Change Attribute"},
        {"one new", {{"a", "1"}}, {{L"a", L"1"}, {L"b", L"2"}}, "a=1 b=2", "New Attribute"},
        {"one gone", {{"a", "1"}, {"b", "2"}}, {{L"b", L"2"}}, "b=2", "Delete Attribute"},
        {"an empty value goes to the end", {{"c", ""}, {"a", "1"}}, {{L"a", L"1"}, {L"c", L""}}, "a=1 c=",
         "Change Attributes"},
        {"deleted, changed, emptied and new", {{"c", "3"}, {"a", "1"}, {"b", "2"}},
         {{L"b", L"20"}, {L"c", L""}, {L"d", L"4"}}, "b=20 c= d=4", "Change Attributes"},
    };
    int32_t start = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const UIDRef element = text.Tag(story, start, start + 1, "KARNREF", c.host);
        // Starts run 0, 3, 6 and so on, which keeps the one-character ranges of the cases apart in
        // the shared story.
        start += 3;
        ASSERT_EQ(text.GetLastError(), "");
        InterfacePtr<IIDXMLElement> host(element, IID_IIDXMLELEMENT);
        const std::string before = attributesOf(element);
        // Tagging the element goes before this, so its commands and undo steps are dropped here
        // and what is counted below belongs to the call under test.
        processor().ClearRecords();
        processor().ClearUndoHistory(db());
        dtpXMLElement source;
        source.attributes = c.source;
        const std::string logged = loggedWhile([&] { inKARNLogicUtils::setElementAttributes(host, source); });

        EXPECT_EQ(logged, "");
        EXPECT_EQ(attributesOf(element), c.after);
        const auto& processed = processor().GetProcessedCommands();
        if (c.command == nullptr) {
            // An unchanged element must leave no command and no undo step, or the user would find
            // an undo entry that does nothing.
            EXPECT_TRUE(processed.empty());
            EXPECT_FALSE(processor().CanUndo(db()));
            continue;
        }
        ASSERT_EQ(processed.size(), 1u);
        EXPECT_EQ(processed[0].name, c.command);
        // One undo step gives back every attribute, in its place.
        ASSERT_EQ(processor().GetUndoDepth(db()), 1u);
        ASSERT_TRUE(processor().Undo(db()));
        // Compares order as well as values, since attributesOf lists the attributes as the host
        // holds them.
        EXPECT_EQ(attributesOf(element), before);
    }
}

TEST_F(inKARNLogicUtilsTest, AFailedChangeOfSeveralAttributesIsReportedAndChangesNothing) {
    builder.Build();
    const UIDRef story = text.Story(text.TextFrame(0, PMRect(10, 10, 200, 100), "Hello"));
    const UIDRef element = text.Tag(story, 0, 5, "KARNREF", {{"a", "1"}, {"b", "2"}});
    ASSERT_EQ(text.GetLastError(), "");
    dtpXMLElement source;
    // Three changes at once: "a" goes, "b" changes and "c" is new. They travel in one command, so
    // a failure must leave the element as it was and not half changed.
    source.attributes = {{L"b", L"3"}, {L"c", L"4"}};

    processor().FailNextCommand(kXMLEditCmdBoss, 42, PMString("refused", false));
    InterfacePtr<IIDXMLElement> host(element, IID_IIDXMLELEMENT);
    const std::string logged = loggedWhile([&] { inKARNLogicUtils::setElementAttributes(host, source); });

    // The message for several changes differs from the CreateAttribute one for a single new
    // attribute, so the log tells which way was taken.
    EXPECT_THAT(logged, HasSubstr("ChangeAttributes 42\n"));
    EXPECT_EQ(ErrorUtils::GetGlobalErrorCode(), kSuccess);
    ASSERT_EQ(alerts().size(), 1u);
    EXPECT_EQ(attributesOf(element), "a=1 b=2");
}

TEST_F(inKARNLogicUtilsTest, ANewFrameGoesToTheSpreadThatHoldsItsTopLeftCorner) {
    builder.Pages(2).Build();
    const UID layer = builder.GetLayer("Layer 1");
    InterfacePtr<IGeometryUtils> geometry = QueryUtils<IGeometryUtils>();
    ASSERT_TRUE(geometry);
    const PMRect second = geometry->GetPasteboardBounds(spread(1));
    // Taken from the spread itself, to turn the result back into pasteboard coordinates later.
    const PMMatrix secondToPasteboard = Query<ITransform>(spread(1))->GetInnerToPasteboardMatrix();

    // Half the tolerance outside the second spread's left edge still counts.
    const PMRect wanted(second.Left() - 0.5e-8, second.Top() + 100, second.Left() + 50, second.Top() + 150);
    // The rectangle goes in as pasteboard coordinates and comes out in those of the chosen spread,
    // so the wanted one is kept apart for comparison.
    PMRect rect = wanted;
    UIDRef parent;
    ASSERT_TRUE(inKARNLogicUtils::getPageItemCreateData(parent, rect, layer, builder.GetDocument()));
    // The parent for the new frame is the layer's node within the spread, not the spread itself.
    EXPECT_EQ(parent, builder.GetSpreadLayer(1));
    // Turning the result back must give the wanted rectangle. The 1e-9 allowed below is finer than
    // the 0.5e-8 by which the corner lies outside, so moving the corner onto the spread's edge
    // would be noticed.
    const PMRect back = secondToPasteboard.TransformBounds(rect);
    EXPECT_NEAR(back.Left(), wanted.Left(), 1e-9);
    EXPECT_NEAR(back.Top(), wanted.Top(), 1e-9);
    EXPECT_NEAR(back.Right(), wanted.Right(), 1e-9);
    EXPECT_NEAR(back.Bottom(), wanted.Bottom(), 1e-9);

    // Outside every spread, beyond the tolerance: nothing changes.
    const PMRect outside(second.Left() - 1e-6, second.Top() + 100, second.Left() + 50, second.Top() + 150);
    rect = outside;
    // Reset because the first call left the second spread's layer here, which would hide whether
    // the refused call wrote to it.
    parent = UIDRef::gNull;
    EXPECT_FALSE(inKARNLogicUtils::getPageItemCreateData(parent, rect, layer, builder.GetDocument()));
    EXPECT_EQ(rect, outside);
    EXPECT_EQ(parent, UIDRef::gNull);
}

TEST_F(inKARNLogicUtilsTest, LayersDocumentsAndSplineItems) {
    builder.Build();
    const UIDRef document = builder.GetDocument();
    InterfacePtr<ILayerList> layers = Query<ILayerList>(document);
    // The count tells a lookup from a creation: with false as last argument a missing layer gives
    // kInvalidUID and the count stays, with true it grows by one.
    const int32_t count = layers->GetCount();
    EXPECT_EQ(inKARNLogicUtils::getLayerUID(document, L"Layer 1", false), builder.GetLayer("Layer 1"));
    EXPECT_EQ(inKARNLogicUtils::getLayerUID(document, L"Extra \u00e9", false), kInvalidUID);
    EXPECT_EQ(layers->GetCount(), count);
    const UID made = inKARNLogicUtils::getLayerUID(document, L"Extra \u00e9", true);
    EXPECT_TRUE(made.IsValid());
    EXPECT_EQ(layers->GetCount(), count + 1);
    // Asking again with creation allowed finds the layer made before, so repeated updates do not
    // pile up layers of the same name.
    EXPECT_EQ(inKARNLogicUtils::getLayerUID(document, L"Extra \u00e9", true), made);
    EXPECT_EQ(layers->GetCount(), count + 1);

    const std::string image = (home / "picture.png").string();
    ASSERT_TRUE(docfixture::WritePNG(image, 20, 10));
    const UIDRef frame = builder.ImageFrame(0, PMRect(10, 200, 100, 260), image);
    InterfacePtr<IHierarchy> hierarchy = Query<IHierarchy>(frame);
    ASSERT_EQ(hierarchy->GetChildCount(), 1);
    // The picture is a child of its frame. Asking for its spline item has to climb to the frame,
    // while a page has none above it and gives the null reference.
    const UIDRef picture(db(), hierarchy->GetChildUID(0));
    EXPECT_EQ(inKARNLogicUtils::getSplineItem(picture), frame);
    EXPECT_EQ(inKARNLogicUtils::getSplineItem(UIDRef(db(), builder.GetPage(0))), UIDRef::gNull);
    // Works from an item nested inside a frame, so callers need not find the outer item first.
    EXPECT_EQ(inKARNLogicUtils::getDocumentUIDRef(picture), document);
    EXPECT_TRUE(inKARNLogicUtils::queryDocument(frame));
    EXPECT_FALSE(inKARNLogicUtils::queryDocument(UIDRef::gNull));
}

TEST_F(inKARNLogicUtilsTest, AFailedCommandIsReportedWithTheHostsCodeAndText) {
    builder.Build();
    const UIDRef frame = builder.Rectangle(0, PMRect(10, 10, 60, 60));
    // Makes the delete command fail with a code and a text of its own, both of which must turn up
    // in the log line.
    processor().FailNextCommand(kDeleteCmdBoss, 5, PMString("locked", false));
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kDeleteCmdBoss));
    command->SetItemList(UIDList(frame));
    // Starts as true so that the false below is known to come from the call.
    bool done = true;
    const std::string logged = loggedWhile([&] { done = inKARNLogicUtils::processCommand(command); });
    EXPECT_FALSE(done);
    EXPECT_THAT(logged, HasSubstr("Process Command failed (5 : locked)\n"));
    EXPECT_EQ(ErrorUtils::GetGlobalErrorCode(), kSuccess);
    EXPECT_EQ(alerts().size(), 1u);
    // The failed command must not have removed the rectangle.
    EXPECT_TRUE(frame.ExistsInDB());
    // Code 0 is success and answers true; the text, with its place for the code, is meant for a
    // failing one.
    EXPECT_TRUE(inKARNLogicUtils::chkSuccess(0, "never %d"));
}

}  // namespace inkarnlogicutilstest
