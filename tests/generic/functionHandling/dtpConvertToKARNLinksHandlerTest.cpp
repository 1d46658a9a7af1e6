// The "convertToKARNLinks" action over a stand-in document, with karn-sim serving the sample
// catalogue: one item bound to the server, a designer's document turned into a product
// template of P-1002, and the errors the action answers with.

#include "generic/dtpDocument.h"
#include "generic/dtpKARNDocDataHolder.h"
#include "generic/dtpKARNPageItemDataHolder.h"
#include "generic/dtpKARNStringUtils.h"
#include "generic/dtpPlaceData.h"
#include "generic/functionHandling/dtpConvertToKARNLinksHandler.h"
#include "host/doc/IGraphicStyle.h"
#include "host/doc/ISwatchUtils.h"
#include "host/text/TextIDs.h"
#include "indesign/logicCode/inKARNDocumentHelper.h"
#include "indesign/logicCode/inKARNPageItemAssetHelper.h"
#include "tests/indesign/logicCode/LogicDataFixture.h"
#include "tests/indesign/logicCode/SampleServerSession.h"
#include "tools/karn-sim/Server.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace dtpconverttokarnlinkshandlertest {

namespace {

// Names the request's root element and also the root of a successful answer.
const std::wstring kElement = L"convertToKARNLinks";

// Gives each test its own document and simulated server, and turns a place request into the XML
// the action takes. The tests then read the answer, the stories and the alerts. Since a fresh
// fixture is made for every test, changes to the catalogue or the document's data level do not
// carry over.
class ConvertToLinksTest : public logictest::LogicDataFixture {
protected:
    // A failed build is reported with EXPECT, because the ASSERT macros return from the function
    // and cannot be used in a constructor.
    ConvertToLinksTest() {
        const UIDRef document = builder.PageSize(600, 800).Build();
        EXPECT_FALSE(document.IsNull()) << builder.GetLastError();
        doc = std::make_unique<dtpDocument>(new inKARNDocumentHelper(document));
    }

    // The action element with the place request of the item and the attributes.
    static std::wstring action(const dtpPlaceData& request, const std::map<std::wstring, std::wstring>& attributes) {
        // The request's own XML becomes the action element by renaming its root. The attributes
        // are then set on that root, so one element carries both the place data and options such
        // as pageItemID, start and end.
        dtpXMLElement element = request.toXMLElement();
        element.name = kElement;
        for (const auto& [key, value] : attributes) element.setAttrValue(key, value);
        return element.toString(dtpXMLElement::Hierarchy);
    }
    // An empty attribute together with OBJECT_TEXT asks for the object as a whole, which the
    // template tests use. The version can be replaced to provoke the lookup error.
    static dtpPlaceData attributeOf(const std::wstring& attribute, dtpPlaceData::TextType type,
                                    const std::wstring& version = L"V-BASE") {
        dtpPlaceData request;
        request.appendItem(dtpKARNObjectRef(L"P-1002", L"Product"), dtpAttribID(attribute), type);
        request.addVersionObjectID(version);
        return request;
    }
    static std::wstring uidOf(const UIDRef& item) { return std::to_wstring(item.GetUID().Get()); }

    // A new handler serves every call, so nothing a handler keeps can pass from one request to the
    // next.
    std::wstring perform(const std::wstring& xml) { return dtpConvertToKARNLinksHandler().perform(*doc, xml); }
    std::string storyOf(const UIDRef& frame) { return docfixture::StoryText(text.Story(frame)); }
    // Compares swatch identifiers rather than colour values, so a frame filled with another swatch
    // of the same colour does not count.
    bool filledWith(const UIDRef& frame, const char* swatch) const {
        return Query<IGraphicStyle>(frame)->GetFillSwatchUID() ==
               QueryUtils<ISwatchUtils>()->FindSwatch(db(), PMString(swatch, false));
    }
    std::vector<std::string> alertTexts() const {
        std::vector<std::string> out;
        for (const AlertRecord& alert : alerts()) out.push_back(alert.message);
        return out;
    }

    // Declared before the document, so the server is running when the constructor body builds the
    // document and is still there when the document is destroyed.
    logictest::SampleServerSession server;
    std::unique_ptr<dtpDocument> doc;
};

TEST_F(ConvertToLinksTest, ATextRangeOfOneFrameBecomesAReferenceTag) {
    // Offsets count from 0 and the end is exclusive. In "Shoe name here" the range 5 to 9 is
    // "name"; an end of 4 without a start takes "Shoe". With neither, the whole text goes, but the
    // closing paragraph mark stays.
    const struct {
        const char* what;
        std::map<std::wstring, std::wstring> range;
        const char* story;
    } cases[] = {
        {"the frame's whole text", {}, "<KARNREF A=\"A-Name\" O=\"P-1002\" OT=\"Product\" />\\r"},
        {"start and end", {{L"start", L"5"}, {L"end", L"9"}}, "Shoe <KARNREF A=\"A-Name\" O=\"P-1002\" OT=\"Product\" /> here\\r"},
        {"end without start", {{L"end", L"4"}}, "<KARNREF A=\"A-Name\" O=\"P-1002\" OT=\"Product\" /> name here\\r"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a new frame, since the one before already holds a tag that would shift
        // the offsets.
        const UIDRef frame = text.TextFrame(0, PMRect(10, 10, 300, 100), "Shoe name here");
        std::map<std::wstring, std::wstring> attributes = c.range;
        attributes[L"pageItemID"] = uidOf(frame);
        EXPECT_EQ(perform(action(attributeOf(L"A-Name", dtpPlaceData::ATTRIBUTE_TEXT), attributes)),
                  L"<convertToKARNLinks numCreatedLinks=\"1\" />");
        EXPECT_EQ(storyOf(frame), c.story);
    }
    // Linking even a single range marks the document as a product template.
    EXPECT_EQ(doc->getDocDataHolder().dataLevel, dtpKARNDocDataHolder::PRODUCT_TEMPLATE);
}

// The page refuses the text's removal or the tag's insertion: no link is made or counted, and
// the answer says so, naming the product, for the caller to take the action back.
TEST_F(ConvertToLinksTest, AnEditThePageRefusesIsAnsweredAsAFailure) {
    // The conversion deletes the range and then inserts the tag, so each command is refused in
    // turn to cover both points of failure.
    for (const ClassID refused : {kDeleteTextCmdBoss, kInsertTextCmdBoss}) {
        SCOPED_TRACE(refused.Get());
        const UIDRef frame = text.TextFrame(0, PMRect(10, 10, 300, 100), "Shoe name here");
        // The refusal is set up after the frame is made, because making the frame inserts text as
        // well and would use it up.
        processor().FailNextCommand(refused, 5, PMString("locked", false));
        const std::wstring reply = perform(action(attributeOf(L"A-Name", dtpPlaceData::ATTRIBUTE_TEXT),
                                                  {{L"pageItemID", uidOf(frame)}, {L"start", L"5"}, {L"end", L"9"}}));
        EXPECT_EQ(reply, L"The text could not be linked to P-1002");
        // Looks for the tag alone and makes no claim about the remaining text.
        EXPECT_EQ(storyOf(frame).find("KARNREF"), std::string::npos) << storyOf(frame);
    }
}

// A range that cuts an existing tag would take that tag's link away with part of its text: it is
// refused before anything changes, the document's data level included. Inside plain text, or
// holding whole tags, the range converts.
TEST_F(ConvertToLinksTest, ARangeCrossingATagIsRefusedAndChangesNothing) {
    // The tag takes one position at each end, so in "Shoe {name} here" the braces stand at 5 and
    // 10 and "name" at 6 to 9. The range 3 to 8 is "e {na" and 8 to 13 is "me} h", each holding
    // one brace without its partner. The range 6 to 9 is "nam", which leaves the "e" inside the
    // old tag.
    const struct {
        const char* what;
        const wchar_t* start;
        const wchar_t* end;
        bool converts;
        const char* story;
    } cases[] = {
        {"across the tag's start", L"3", L"8", false, "Shoe {name} here\\r"},
        {"across the tag's end", L"8", L"13", false, "Shoe {name} here\\r"},
        {"inside its content", L"6", L"9", true,
         "Shoe {<KARNREF A=\"A-Name\" O=\"P-1002\" OT=\"Product\" />e} here\\r"},
        {"plain text before it", L"0", L"4", true, "<KARNREF A=\"A-Name\" O=\"P-1002\" OT=\"Product\" /> {name} here\\r"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const UIDRef frame = text.TextFrame(0, PMRect(10, 10, 300, 100), "Shoe name here");
        // The existing tag names another product and attribute, so the stories can tell it from
        // the new one. The offsets here are those of the untagged text; the ranges in the table
        // count the tag's two ends as well.
        ASSERT_FALSE(text.Tag(text.Story(frame), 5, 9, "KARNREF", {{"A", "A-ArticleNo"}, {"O", "P-1001"}}).IsNull());
        ASSERT_EQ(storyOf(frame), "Shoe {name} here\\r");
        // Read anew for each case, because a conversion changes the level and would spoil a
        // baseline taken once.
        const dtpKARNDocDataHolder before = doc->getDocDataHolder();
        // Alerts pile up in the session, so they are cleared for the exact comparison below to see
        // this case alone.
        session->GetUserInteraction().ClearRecords();
        const std::wstring reply = perform(action(attributeOf(L"A-Name", dtpPlaceData::ATTRIBUTE_TEXT),
                                                  {{L"pageItemID", uidOf(frame)}, {L"start", c.start}, {L"end", c.end}}));
        EXPECT_EQ(storyOf(frame), c.story);
        if (c.converts) {
            EXPECT_EQ(reply, L"<convertToKARNLinks numCreatedLinks=\"1\" />");
            EXPECT_TRUE(alerts().empty());
            continue;
        }
        EXPECT_EQ(reply, L"The text range crosses a tag");
        EXPECT_EQ(doc->getDocDataHolder().dataLevel, before.dataLevel);
        // The answer and the alert carry the same message; the alert adds a prefix and a line
        // feed.
        EXPECT_EQ(alertTexts(), std::vector<std::string>{"Error - The text range crosses a tag\n"});
    }
}

TEST_F(ConvertToLinksTest, AGraphicFrameLosesItsImagesAndAGroupOnlyTakesItsData) {
    const UIDRef picture = builder.ImageFrame(0, PMRect(10, 10, 200, 200),
                                              std::string(KARN_SIM_SAMPLE_CATALOGUE) + "/assets/IMG-1002.png");
    // One image must be present beforehand, or its absence after the action would prove nothing.
    ASSERT_FALSE(picture.IsNull()) << builder.GetLastError();
    ASSERT_EQ(inKARNPageItemAssetHelper(picture).getAssetFilenames().size(), 1u);
    dtpKARNPageItemDataHolder data;
    data.object = dtpKARNObjectRef(L"P-1002", L"Product");
    // This attribute differs from the A-Image of the request. The holder travels as text in
    // pageItemData, and it is what gets stored on the frame.
    data.attribID = dtpAttribID(L"MainImage");
    EXPECT_EQ(perform(action(attributeOf(L"A-Image", dtpPlaceData::ASSET_TEXT),
                             {{L"pageItemID", uidOf(picture)}, {L"pageItemData", data.toString()}})),
              L"<convertToKARNLinks numCreatedLinks=\"1\" />");
    EXPECT_TRUE(inKARNPageItemAssetHelper(picture).getAssetFilenames().empty());
    EXPECT_EQ(pageItemData(picture).object, data.object);

    // The request asks for attribute text, yet the text frame inside the group keeps its story: a
    // group stores the data on itself and does not pass the action on to its members.
    const UIDRef inside = text.TextFrame(0, PMRect(10, 300, 300, 400), "Untouched");
    const UIDRef group = builder.Group({inside, builder.Rectangle(0, PMRect(10, 450, 100, 500))});
    EXPECT_EQ(perform(action(attributeOf(L"A-Name", dtpPlaceData::ATTRIBUTE_TEXT),
                             {{L"pageItemID", uidOf(group)}, {L"pageItemData", data.toString()}})),
              L"<convertToKARNLinks numCreatedLinks=\"1\" />");
    EXPECT_EQ(pageItemData(group).object, data.object);
    EXPECT_EQ(storyOf(inside), "Untouched\\r");
}

// Name, article number, own id and a description whose markup the comparison ignores become
// tags, and the frame showing the shoe's image is bound to it; a frame of plain text and an
// empty graphic frame are coloured and counted.
TEST_F(ConvertToLinksTest, AWholeTemplateLinksTheObjectsValuesAndColoursTheRest) {
    ASSERT_TRUE(server.server->state().catalogue.modify([](karnsim::Catalogue& catalogue) {
        for (karnsim::AttributeValue& value : catalogue.findObject("P-1002")->values) {
            // The bold markup drops out, the lt and gt elements stand for the signs and the bare
            // sign stays, so the value compares equal to "Size <M> fits < 2" in the frame below.
            if (value.attribute == "A-ShortDesc") value.texts = {"<b>Size</b> <lt/>M<gt/> fits < 2"};
        }
    }));
    // The frame texts must equal the catalogue's values for P-1002, since a link arises from a
    // match and not from a hint in the frame. Changing the sample catalogue means changing these
    // texts too.
    const UIDRef name = text.TextFrame(0, PMRect(10, 10, 300, 60), "Summit Lite trail shoe");
    const UIDRef article = text.TextFrame(0, PMRect(10, 70, 300, 120), "TH-1002");
    const UIDRef description = text.TextFrame(0, PMRect(10, 130, 300, 220),
                                              "Mesh upper, rock plate and a cushioned midsole.");
    const UIDRef sizes = text.TextFrame(0, PMRect(10, 230, 300, 280), "Size <M> fits < 2");
    const UIDRef id = text.TextFrame(0, PMRect(10, 290, 300, 340), "P-1002");
    const UIDRef plain = text.TextFrame(0, PMRect(10, 350, 300, 400), "Hello there");
    const UIDRef graphic = builder.Rectangle(0, PMRect(320, 10, 500, 200));
    const UIDRef picture = builder.ImageFrame(0, PMRect(320, 300, 500, 500),
                                              std::string(KARN_SIM_SAMPLE_CATALOGUE) + "/assets/IMG-1002.png");
    ASSERT_FALSE(picture.IsNull()) << builder.GetLastError();

    // Without a pageItemID the action goes through the whole document. bgColour names the swatch
    // that fills the frames in which nothing was found.
    const std::wstring reply = perform(action(attributeOf(L"", dtpPlaceData::OBJECT_TEXT), {{L"bgColour", L"Black"}}));

    // Six links are the five matching text frames and the picture. The two frames without content
    // are the plain text and the empty rectangle. Ten characters are the letters of "Hello there",
    // the space between the words not counted.
    EXPECT_EQ(reply, L"<convertToKARNLinks numCreatedLinks=\"6\" numFramesNoContent=\"2\" numUnreferencedChars=\"10\" />");
    EXPECT_EQ(storyOf(name), "<KARNREF A=\"A-Name\" />\\r");
    EXPECT_EQ(storyOf(article), "<KARNREF A=\"A-ArticleNo\" />\\r");
    EXPECT_EQ(storyOf(description), "<KARNREF A=\"A-Description\" />\\r");
    EXPECT_EQ(storyOf(sizes), "<KARNREF A=\"A-ShortDesc\" />\\r");
    // Checks that a tag was made without fixing which attribute it names.
    EXPECT_NE(storyOf(id).find("<KARNREF"), std::string::npos) << storyOf(id);
    EXPECT_EQ(storyOf(plain), "Hello there\\r");
    EXPECT_TRUE(filledWith(plain, "Black"));
    EXPECT_TRUE(filledWith(graphic, "Black"));
    // Frames that received a link keep their own fill.
    EXPECT_FALSE(filledWith(name, "Black"));
    EXPECT_FALSE(filledWith(picture, "Black"));
    EXPECT_EQ(pageItemData(picture).attribID.compare(dtpAttribID(L"MainImage")), 0) << "bound to the shoe's image";
    EXPECT_TRUE(alertTexts().empty());
    // One read of every attribute and asset, in the server's own format.
    const std::vector<karnsim::CapturedRequest> reads = server.server->requests().forOperation("getObjectList");
    // Stops the test here when the count is wrong, because the loop below reads the first entry.
    // One request for six matches also shows that the values are fetched together and not frame by
    // frame.
    ASSERT_EQ(reads.size(), 1u);
    for (const char* part : {"assetForm=\"5\"", "tableForm=\"2\"", "getAllAttr=\"true\"", "getAllAsset=\"true\"",
                             "format=\"\""})
        EXPECT_NE(reads[0].body.find(part), std::string::npos) << part << " in " << reads[0].body;
}

// Counts of zero are left out of the answer: numCreatedLinks is absent, not "0". The seven
// characters are the letters of "Nothing", and the frame is coloured although no link was made.
TEST_F(ConvertToLinksTest, NothingMatchingGivesNoCreatedLinks) {
    const UIDRef plain = text.TextFrame(0, PMRect(10, 10, 300, 60), "Nothing");
    EXPECT_EQ(perform(action(attributeOf(L"", dtpPlaceData::OBJECT_TEXT), {{L"bgColour", L"Black"}})),
              L"<convertToKARNLinks numFramesNoContent=\"1\" numUnreferencedChars=\"7\" />");
    EXPECT_TRUE(filledWith(plain, "Black"));
}

// Each request fails at a different check, and the answer must be the bare message. The requests
// share one frame, whose story is compared at the end to show that none of them got as far as
// editing.
TEST_F(ConvertToLinksTest, EveryErrorIsReportedAndAnswered) {
    const UIDRef frame = text.TextFrame(0, PMRect(10, 10, 300, 60), "Text");
    const dtpPlaceData noItem;
    dtpPlaceData noObject;
    // An item is present but its object reference is empty, which gives a different error from a
    // request with no item at all.
    noObject.appendItem(dtpKARNObjectRef(), dtpAttribID(L"A-Name"), dtpPlaceData::ATTRIBUTE_TEXT);
    noObject.addVersionObjectID(L"V-BASE");
    const std::wstring unknownVersion = action(attributeOf(L"", dtpPlaceData::OBJECT_TEXT, L"V-NONE"), {});
    // Built by hand because attributeOf adds a version to every request.
    const std::wstring withoutVersion = [] {
        dtpPlaceData request;
        request.appendItem(dtpKARNObjectRef(L"P-1002", L"Product"));
        return action(request, {});
    }();
    const std::wstring wrong = L"<somethingElse pageItemID=\"1\"/>";
    // These requests are kept as strings because the expected message repeats the request's XML
    // after its text.
    const std::wstring emptyRequest = action(noItem, {});
    const std::wstring objectMissing = action(noObject, {});
    // The order of the checks shows in the messages. A request without items that names an unknown
    // page item fails on the page item; with an existing frame it fails on the missing data. The
    // range cases cover a start below 0, an end before the start and an end past the four
    // characters of "Text".
    const struct {
        std::wstring xml;
        std::wstring error;
        bool withoutDocument = false;
    } cases[] = {
        {wrong, L"Wrong element passed: " + wrong},
        {action(noItem, {{L"pageItemID", L"1"}}), L"Document not found", true},
        {action(noItem, {{L"pageItemID", L"99999"}}), L"Page item not found"},
        {action(noItem, {{L"pageItemID", uidOf(frame)}}), L"no data in placedata?"},
        {emptyRequest, L"objectplace data missing: \n" + emptyRequest},
        {objectMissing, L"Object Ref missing: \n" + objectMissing},
        {withoutVersion, L"Invalid Version specified: \n" + withoutVersion},
        {unknownVersion, L"Invalid Version specified: \n" + unknownVersion},
        // A range outside the frame's story changes nothing.
        {action(attributeOf(L"A-Name", dtpPlaceData::ATTRIBUTE_TEXT),
                {{L"pageItemID", uidOf(frame)}, {L"start", L"-3"}, {L"end", L"2"}}),
         L"Invalid text range"},
        {action(attributeOf(L"A-Name", dtpPlaceData::ATTRIBUTE_TEXT),
                {{L"pageItemID", uidOf(frame)}, {L"start", L"3"}, {L"end", L"1"}}),
         L"Invalid text range"},
        {action(attributeOf(L"A-Name", dtpPlaceData::ATTRIBUTE_TEXT),
                {{L"pageItemID", uidOf(frame)}, {L"start", L"1"}, {L"end", L"400"}}),
         L"Invalid text range"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(dtpKARNStringUtils::toUTF8(c.error));
        session->GetUserInteraction().ClearRecords();
        // A document without a helper stands for no open document. Both sides of the choice below
        // are existing objects of one type, so the handler gets a reference and no document is
        // copied.
        dtpDocument withoutHelper(nullptr);
        const std::wstring reply =
            dtpConvertToKARNLinksHandler().perform(c.withoutDocument ? withoutHelper : *doc, c.xml);
        EXPECT_EQ(reply, c.error);
        // An unknown version is also reported by the version lookup itself.
        const std::vector<std::string> texts = alertTexts();
        // The last entry is read next, which an empty list does not have.
        ASSERT_FALSE(texts.empty());
        EXPECT_EQ(texts.back(), "Error - " + dtpKARNStringUtils::toUTF8(c.error) + "\n");
    }
    EXPECT_EQ(storyOf(frame), "Text\\r") << "nothing converted";
}

}  // namespace

}  // namespace dtpconverttokarnlinkshandlertest
