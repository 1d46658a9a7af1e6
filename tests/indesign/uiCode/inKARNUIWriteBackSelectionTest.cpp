// The selection write-back menu action with both plug-ins, karn-sim and a real document: the
// placed value under the text selection goes to the server without the database update
// dialog, and the results dialog opens; a selection without a placed value sends nothing.

#include "generic/dbInterface/dtpObjectRetrievalInterface.h"
#include "generic/dtpDocument.h"
#include "generic/dtpKARNAppDataHolder.h"
#include "generic/dtpKARNStringUtils.h"
#include "generic/dtpKARNUtils.h"
#include "generic/dtpUpdateOptions.h"
#include "generic/ui/dtpDBUpdateModel.h"
#include "indesign/logicCode/inKARNDocumentHelper.h"
#include "indesign/uiCode/inKARNUIActionComponent.h"
#include "indesign/uiCode/inKARNUIIDs.h"
#include "indesign/uiCode/inKARNUIMWRDialogController.h"
#include "host/ui/ViewPicture.h"
#include "tests/indesign/uiCode/SelectionFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace inkarnuiwritebackselectiontest {
namespace {

using uitest::SampleServer;

class WriteBackSelection : public uitest::SelectionFixture {
protected:
    WriteBackSelection() {
        dtpDBUpdateModel::resetInstance();
        // The version stored: the login asks for none.
        dtpKARNAppDataHolder stored = dtpKARNUtils::getKARNAppDataHolder(false);
        stored.version = L"V-BASE";
        dtpKARNUtils::setKARNAppDataHolder(stored);
        EXPECT_TRUE(
            dtpUIDBFacade::it()->authenticate(sample.url(), L"editor", SampleServer::password(), L"", 0, L"", ""));
        dtpUIDBFacade::it()->setVersion(L"V-BASE", dtpContextID(), false, true, true);
        ui().SetDialogDriver(kinKARNUIWriteResultsDialogResourceID, [this](IDialog& dialog) {
            InterfacePtr<IControlView> tree(dialog.FindWidget(kinKARNUIMWRTreeWidgetID));
            ViewPicture::TreeSnapshot(tree);
            UserDriver::ExpandTreeRow(dialog.GetDialogView(), kinKARNUIMWRTreeWidgetID, 0);
            shown = ViewPicture::TreeSnapshot(tree);
            UserDriver::Click(dialog, kOKButtonWidgetID);
        });
    }
    ~WriteBackSelection() override { dtpDBUpdateModel::resetInstance(); }

    // "Name: <value>" with the value tagged as the product's attribute, "Name: " and the value
    // counted in characters.
    UIDRef taggedFrame(const std::string& value, const std::string& attribute = "A-Name",
                       const std::string& product = "P-1001") {
        const UIDRef frame = text.TextFrame(0, PMRect(20, 20, 380, 120), "Name: " + value);
        const auto length = static_cast<int32_t>(dtpKARNStringUtils::fromUTF8(value).size());
        const UIDRef tag = text.Tag(text.Story(frame), 6, 6 + length, "KARNREF",
                                    {{"A", attribute}, {"C", "EN"}, {"O", product}, {"OT", "Product"}, {"W", "Main"}});
        EXPECT_FALSE(tag.IsNull()) << text.GetLastError();
        return frame;
    }
    std::vector<std::string> stored(const std::string& attribute, const std::string& product = "P-1001") {
        std::vector<std::string> texts;
        sample.server->state().catalogue.modify([&](karnsim::Catalogue& catalogue) {
            for (const karnsim::AttributeValue& value : catalogue.findObject(product)->values) {
                if (value.attribute == attribute && !value.version) texts = value.texts;
            }
        });
        return texts;
    }
    std::vector<std::string> storedName() { return stored("A-Name"); }
    void serve(const std::string& attribute, const std::string& value, const std::string& product = "P-1001") {
        sample.server->state().catalogue.modify([&](karnsim::Catalogue& catalogue) {
            for (karnsim::AttributeValue& held : catalogue.findObject(product)->values) {
                if (held.attribute == attribute && !held.version) held.texts = {value};
            }
        });
    }
    // A new frame with the attribute's tag typed in it, filled from the server by a document
    // update: what the server's value shows on a page.
    std::string placedAnew(const std::string& attribute, const std::string& product = "P-1001") {
        const UIDRef frame = text.TextFrame(0, PMRect(20, 300, 380, 500),
                                            "<KARNREF A=\"" + attribute + "\" C=\"EN\" O=\"" + product +
                                                "\" OT=\"Product\" W=\"Main\"/>");
        dtpObjectRetrievalInterface::it()->clearPrefetchCache(false);
        dtpDocument doc(new inKARNDocumentHelper(document));
        EXPECT_TRUE(doc.update(dtpUpdateOptions(true, true, true, -1, -1)));
        return docfixture::FrameText(frame);
    }
    // The value as FrameText shows it inside its element in a frame of its own.
    static std::string shownAlone(const std::string& value) {
        const std::wstring wide = dtpKARNStringUtils::fromUTF8(value);
        return "{" + docfixture::ReadableText(std::u32string(wide.begin(), wide.end())) + "}\\r";
    }
    std::size_t writes() const { return sample.server->requests().forOperation("write").size(); }

    SampleServer sample;
    std::string shown;
};

TEST_F(WriteBackSelection, ThePlacedValueUnderTheSelectionIsWrittenAndTheResultsShown) {
    const UIDRef frame = taggedFrame("Edited boot");
    ASSERT_TRUE(UserDriver::SelectText(text.Story(frame), 8, 10));
    ASSERT_TRUE(UserDriver::ChooseMenuAction(inKARNUIActions::kWriteBackSelection));
    EXPECT_EQ(writes(), 1u);
    EXPECT_EQ(storedName(), std::vector<std::string>{"Edited boot"});
    const dtpDBUpdateModel::WriteResults& results = dtpDBUpdateModel::getWriteResults();
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results.begin()->first, dtpObjectWriteDetail::Attrib::Written);
    ASSERT_EQ(ui().GetDialogRecords().size(), 1u) << "the results, without the update dialog";
    EXPECT_EQ(ui().GetDialogRecords()[0].resourceID, kinKARNUIWriteResultsDialogResourceID);
    EXPECT_EQ(shown,
              "+  Written - 1\n"
              "     Context:EN| Workspace:Main| Object:P-1001| Type:Product: A-Name = Edited boot\n"
              "   Values refused - 0\n"
              "   Unknown attributes - 0\n"
              "   Validation failed - 0\n"
              "   Not permitted - 0\n"
              "   Not written (server error) - 0\n");
}

TEST_F(WriteBackSelection, ASelectionWithoutAPlacedValueSendsNothingAndOpensNothing) {
    const UIDRef frame = text.TextFrame(0, PMRect(20, 20, 380, 120), "Plain words");
    ASSERT_TRUE(UserDriver::SelectText(text.Story(frame), 0, 5));
    UserDriver::ChooseMenuAction(inKARNUIActions::kWriteBackSelection);
    EXPECT_EQ(writes(), 0u);
    EXPECT_TRUE(ui().GetDialogRecords().empty());
    EXPECT_EQ(storedName(), std::vector<std::string>{"Ridge GTX hiking boot"});
}

// ---- what is written is what the page shows ----

struct RoundTripCase {
    const char* what;
    const char* attribute;
    std::string shown;
    // The server's texts afterwards; empty: markup, not compared.
    std::vector<std::string> stored;
};
void PrintTo(const RoundTripCase& c, std::ostream* out) {
    *out << c.what;
}

class WriteBackRoundTrip : public WriteBackSelection, public testing::WithParamInterface<RoundTripCase> {};

TEST_P(WriteBackRoundTrip, TheServerGetsAndGivesBackWhatThePageShows) {
    const RoundTripCase& c = GetParam();
    const UIDRef frame = taggedFrame(c.shown, c.attribute);
    ASSERT_TRUE(UserDriver::SelectText(text.Story(frame), 7, 8));
    ASSERT_TRUE(UserDriver::ChooseMenuAction(inKARNUIActions::kWriteBackSelection));
    EXPECT_EQ(writes(), 1u);
    const dtpDBUpdateModel::WriteResults& results = dtpDBUpdateModel::getWriteResults();
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results.begin()->first, dtpObjectWriteDetail::Attrib::Written);
    if (!c.stored.empty()) EXPECT_EQ(stored(c.attribute), c.stored);
    const std::vector<std::string> held = stored(c.attribute);
    EXPECT_EQ(placedAnew(c.attribute), shownAlone(c.shown)) << "stored: " << (held.empty() ? "" : held.front());
}

INSTANTIATE_TEST_SUITE_P(
    Texts, WriteBackRoundTrip,
    testing::Values(
        RoundTripCase{"text: the multi-value separator", "A-Colour", "Brown, dark tan", {"Brown", "dark tan"}},
        RoundTripCase{"text: less-than and ampersand", "A-Colour", "Size <40 & up", {"Size <40 & up"}},
        RoundTripCase{"text: greater-than, semicolon, quotes", "A-Colour", "a > b; \"c\" 'd'", {"a > b; \"c\" 'd'"}},
        RoundTripCase{"text: entity-like text", "A-Colour", "&lt;b&gt; &amp;", {"&lt;b&gt; &amp;"}},
        RoundTripCase{"text: tag-like text", "A-Colour", "x <b>y</b> <br/>", {"x <b>y</b> <br/>"}},
        RoundTripCase{"text: a backslash", "A-Colour", "a\\b \\<", {"a\\b \\<"}},
        RoundTripCase{"text: tab", "A-Colour", "a\tb", {"a\tb"}},
        RoundTripCase{"text: a paragraph return", "A-Colour", "one\rtwo", {"one\ntwo"}},
        RoundTripCase{"text: umlauts, euro, a shoe", "A-Colour", "Grün über 12 € \xF0\x9F\x91\x9F", {"Grün über 12 € \xF0\x9F\x91\x9F"}},
        RoundTripCase{"markup: separator, less-than, ampersand", "A-Description", "Mesh, <40 & up; \"x\" > y", {}},
        RoundTripCase{"markup: entity- and tag-like text", "A-Description", "&lt; <b>y</b> <lt/>", {}},
        RoundTripCase{"markup: tab, umlaut, euro, a shoe", "A-Description", "a\tGrün € \xF0\x9F\x91\x9F", {}},
        RoundTripCase{"markup: a paragraph return", "A-Description", "one\rtwo", {"one\ntwo"}}));

}  // namespace
}  // namespace inkarnuiwritebackselectiontest
