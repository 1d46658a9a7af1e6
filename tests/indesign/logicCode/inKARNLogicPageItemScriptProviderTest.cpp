// Scripts placing into one page item: an attribute of a server object, a place request given as
// XML, and the item's place data asked for with the place data's own element.

#include "generic/dbInterface/dtpDBInterface.h"
#include "generic/dtpKARNPlaceDataHolder.h"
#include "tests/generic/LoggedOutput.h"
#include "tests/indesign/logicCode/PageScriptFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace inkarnlogicpageitemscriptprovidertest {

namespace {

class PageItemScriptTest : public pagescripttest::PageScriptFixture {
protected:
    // The story is looked up here: the builder's look-up forgets the undo history.
    UIDRef textFrame() {
        const UIDRef frame = text.TextFrame(0, PMRect(60, 60, 260, 200), "", 1, PMRect(), "Text");
        EXPECT_EQ(text.GetLastError(), "");
        story = text.Story(frame);
        return frame;
    }
    std::string storyText() const { return docfixture::StoryText(story); }

    UIDRef story;

    // The request to place the object's attribute, as the XML scripts give.
    std::string placeXML(const dtpKARNObjectRef& object, const wchar_t* attribute) const {
        dtpPlaceData place(request);
        place.appendItem(object, dtpAttribID(attribute), dtpPlaceData::ATTRIBUTE_TEXT);
        return dtpKARNStringUtils::toUTF8(place.toXMLElement().toString(dtpXMLElement::Hierarchy));
    }
};

TEST_F(PageItemScriptTest, AnAttributePlacedIntoTheItemIsOneUndoStep) {
    const UIDRef frame = textFrame();
    const std::size_t depth = undoDepth();
    const pagescripttest::ScriptRun placed =
        run("item(" + id(frame) + ").placeAttribute('P-1002', 'Product', 'A-Name', 0, 0, 'V-BASE');");
    ASSERT_EQ(placed.code, kSuccess) << placed.error;
    EXPECT_EQ(placed.result, "true");
    EXPECT_EQ(storyText(), "{Summit Lite trail shoe}\\r");
    EXPECT_EQ(undoDepth(), depth + 1);
    ASSERT_TRUE(undo());
    EXPECT_EQ(storyText(), "\\r");
}

// The version a placement into the item names, refused by the server on both asks: nothing is
// placed under no version (which shows the base edition's price), the answer is that of a
// placement that failed and the refusal is told once naming the operation; refused once, it is
// asked again and the edition's price placed.
TEST_F(PageItemScriptTest, AVersionTheServerDidNotAnswerForPlacesNothing) {
    const struct {
        const char* name;
        const char* call;
        const char* failed;
        const char* placed;
    } roads[] = {
        {"the attribute's placement", "placeAttribute('P-1002', 'Product', 'A-Price', 0, 0, 'V-UK')", "false", "true"},
        {"the XML action",
         "xmlAction('<placedata x=\"0\" y=\"0\" versionid=\"V-UK\"><attribplace A=\"A-Price\" texttype=\"1\">"
         "<objectref O=\"P-1002\" OT=\"Product\"/></attribplace></placedata>')",
         "failed", "OK"},
    };
    const karnsim::FaultTarget mapping = karnsim::FaultTarget::operationNamed("getMapping");
    const std::vector<AlertRecord>& alerts = session->GetUserInteraction().GetAlerts();
    for (const auto& road : roads) {
        SCOPED_TRACE(road.name);
        const UIDRef frame = textFrame();
        const std::string before = dump();
        const std::size_t depth = undoDepth();
        const std::size_t told = alerts.size();
        const std::string script = "item(" + id(frame) + ")." + road.call + ";";

        dtpDBInterface::it()->notify();
        server.server->faults().add(mapping, karnsim::Fault::dropConnection(), 2);
        const pagescripttest::ScriptRun refused = run(script);
        ASSERT_EQ(refused.code, kSuccess) << refused.error;
        EXPECT_EQ(refused.result, road.failed);
        EXPECT_EQ(dump(), before);
        EXPECT_EQ(undoDepth(), depth);
        ASSERT_EQ(alerts.size(), told + 1);
        EXPECT_NE(alerts.back().message.find("(getMapping at " + server.server->url() + ")"), std::string::npos)
            << alerts.back().message;

        dtpDBInterface::it()->notify();
        server.server->faults().add(mapping, karnsim::Fault::httpStatus(500), 1);
        const pagescripttest::ScriptRun placed = run(script);
        ASSERT_EQ(placed.code, kSuccess) << placed.error;
        EXPECT_EQ(placed.result, road.placed);
        EXPECT_EQ(storyText(), "{109.00}\\r");
        EXPECT_EQ(alerts.size(), told + 1);
    }
}

// A placement that fails (no attribute to tag) answers false and leaves the item as it was; a parameter that cannot be
// read ends the method with the reader's code before anything is placed.
TEST_F(PageItemScriptTest, AFailedPlacementIsUndoneAndAMissingParameterPlacesNothing) {
    const UIDRef frame = textFrame();
    const std::string before = dump();
    const std::size_t depth = undoDepth();
    const pagescripttest::ScriptRun failed =
        run("item(" + id(frame) + ").placeAttribute('P-1002', 'Product', '', 0, 0, 'V-BASE');");
    ASSERT_EQ(failed.code, kSuccess) << failed.error;
    EXPECT_EQ(failed.result, "false");
    EXPECT_EQ(dump(), before);
    EXPECT_EQ(undoDepth(), depth);

    for (const char* method : {"placeAttribute", "placeAsset", "placeTable"}) {
        SCOPED_TRACE(method);
        const pagescripttest::ScriptRun missing =
            run("item(" + id(frame) + ")." + method + "('P-1002', 'Product', 'A-Name', 0, 0);");
        EXPECT_EQ(missing.code, kFailure);
        EXPECT_EQ(missing.error, std::string("Error: ") + method + " failed with error 0xA7A01");
    }
    EXPECT_EQ(dump(), before);
}

TEST_F(PageItemScriptTest, TheXMLActionAnswersThePlaceDataAskedForAndChangesNothing) {
    const UIDRef frame = textFrame();
    const pagescripttest::ScriptRun placed = run("item(" + id(frame) + ").xmlAction('" + placeXML(placeactiontest::kShoe, L"A-Name") + "');");
    ASSERT_EQ(placed.code, kSuccess) << placed.error;
    ASSERT_EQ(placed.result, "OK");
    std::unique_ptr<dtpPageItem> item = inKARNLogicUtils::createPageItem(frame);
    ASSERT_NE(item, nullptr);
    const std::string held = dtpKARNStringUtils::toUTF8(item->getPlaceDataHolder().toString());
    const std::string before = dump();
    const std::size_t depth = undoDepth();

    // Attributes and children of the element asked with are not looked at.
    const pagescripttest::ScriptRun asked =
        run("item(" + id(frame) + ").xmlAction('<KARNPLACE mountObject=\"P-1001\"><x/></KARNPLACE>');");
    ASSERT_EQ(asked.code, kSuccess) << asked.error;
    EXPECT_EQ(asked.result, held);
    EXPECT_EQ(dump(), before);
    EXPECT_EQ(undoDepth(), depth);
}

TEST_F(PageItemScriptTest, AnXMLPlacementThatFailsAnswersFailedWithTheItemUnchanged) {
    const UIDRef frame = textFrame();
    const std::string before = dump();
    const std::size_t depth = undoDepth();
    // A request without items places nothing; nor does one of an attribute the server does not
    // have, which would leave its raw tag text in the frame.
    for (const std::string& request :
         {std::string("<placedata x=\"10\" y=\"10\" />"), placeXML(placeactiontest::kShoe, L"A-NOPE")}) {
        SCOPED_TRACE(request);
        const pagescripttest::ScriptRun failed = run("item(" + id(frame) + ").xmlAction('" + request + "');");
        ASSERT_EQ(failed.code, kSuccess) << failed.error;
        EXPECT_EQ(failed.result, "failed");
        EXPECT_EQ(dump(), before);
        EXPECT_EQ(undoDepth(), depth);
    }
}

}  // namespace

}  // namespace inkarnlogicpageitemscriptprovidertest
