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
#include "generic/dtpKARNPageItemDataHolder.h"
#include "generic/dtpPageItem.h"
#include "host/doc/DocumentStructure.h"
#include "host/doc/testsupport/PageDump.h"
#include "indesign/logicCode/inKARNDocumentHelper.h"
#include "indesign/logicCode/inKARNLogicUtils.h"
#include "indesign/uiCode/inKARNUIActionComponent.h"
#include "indesign/uiCode/inKARNUIDBUpdateIDs.h"
#include "indesign/uiCode/inKARNUIIDs.h"
#include "indesign/uiCode/inKARNUIMWRDialogController.h"
#include "indesign/uiCode/inKARNUIUtils.h"
#include "host/text/FontStyles.h"
#include "host/text/IComposeScanner.h"
#include "host/text/ITextModel.h"
#include "host/text/ITextModelCmds.h"
#include "host/text/TextAttributes.h"
#include "host/text/TextIDs.h"
#include "host/ui/IControlData.h"
#include "host/ui/IDialog.h"
#include "host/ui/ViewPicture.h"
#include "tests/indesign/uiCode/SelectionFixture.h"
#include "tests/indesign/uiCode/ServerFaultKinds.h"
#include "tests/indesign/uiCode/UndoHistory.h"

#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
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

// A write the server refuses is told once, in the system's words naming the call and the server's
// address, never in the transport's text; the results still show it not written.
TEST_F(WriteBackSelection, ARefusedWriteIsToldOnceInWordsNamingTheCallAndTheServer) {
    const uitest::ServerFaultKind kinds[] = {uitest::refusalKinds()[0], uitest::serverFaultKinds()[0]};
    for (const uitest::ServerFaultKind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        const UIDRef frame = taggedFrame("Edited boot");
        ASSERT_TRUE(UserDriver::SelectText(text.Story(frame), 8, 10));
        const std::vector<AlertRecord>& alerts = session().GetUserInteraction().GetAlerts();
        const std::size_t before = alerts.size();
        sample.server->faults().add(karnsim::FaultTarget::operationNamed("write"), kind.fault);
        ASSERT_TRUE(UserDriver::ChooseMenuAction(inKARNUIActions::kWriteBackSelection));
        sample.server->faults().clear();
        EXPECT_NE(storedName(), std::vector<std::string>{"Edited boot"});
        ASSERT_EQ(alerts.size(), before + 1) << "told once";
        const std::string& told = alerts.back().message;
        EXPECT_EQ(alerts.back().kind, AlertKind::Error);
        EXPECT_NE(told.find("(write at " + sample.server->url() + ")"), std::string::npos) << told;
        for (const char* transport : {"SOAP FAULT", "SOAP-ENV", "End of file", "no answer from the server", "HTTP 500"})
            EXPECT_EQ(told.find(transport), std::string::npos) << told;
        EXPECT_NE(shown.find("Not written (server error) - 1"), std::string::npos) << shown;
    }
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

// ---- the write-back lists what the page shows differently from the server ----

// One value of the sample's P-1001 through the database update dialog in write-back mode: the
// server holds it, a frame is filled with it, the designer edits it (or not), the dialog lists
// it (or not) and "Choose all" writes what it lists, the server keeps that, and an update and a
// fresh frame show what the page showed. Pages read as FrameText does, the ends of the value's
// element as "|", each change of face or position in brackets ("[Bold Italic]", "[]" for none).
struct ListingCase {
    const char* what;
    const char* attribute;
    std::string served;
    // What the frame shows once filled.
    std::string placed;
    // The designer's edit: the first occurrence of `from` on the page becomes `to`, with the
    // face given (none: the face of what precedes it); no edit when `from` is empty.
    std::string from;
    std::string to;
    const char* face;
    // What the page shows after the edit, and after the write and an update, and in a fresh frame.
    std::string shown;
    // The server's texts after "Choose all": nothing is written when empty.
    std::vector<std::string> written;
};
void PrintTo(const ListingCase& c, std::ostream* out) {
    *out << c.what;
}

// The document in front, its frames filled from the server and edited as a designer does, and
// the database update dialog over them.
class WriteBackDocument : public WriteBackSelection {
protected:
    WriteBackDocument() { EXPECT_TRUE(session().GetApplication().SetFrontDocument(document.GetDataBase())); }

    // A frame holding nothing but the attribute's tag, filled by a document update.
    UIDRef placedFrame(const std::string& attribute, double top) {
        const UIDRef frame = text.TextFrame(0, PMRect(20, top, 380, top + 140),
                                            "<KARNREF A=\"" + attribute + "\" C=\"EN\" O=\"P-1001\" OT=\"Product\" W=\"Main\"/>");
        EXPECT_FALSE(frame.IsNull()) << text.GetLastError();
        update();
        return frame;
    }
    void update() {
        dtpObjectRetrievalInterface::it()->clearPrefetchCache(false);
        dtpDocument doc(new inKARNDocumentHelper(document));
        EXPECT_TRUE(doc.update(dtpUpdateOptions(true, true, true, -1, -1)));
    }
    // The frame's story as FrameText reads it, with its faces and positions.
    std::string shownOnPage(const UIDRef& frame) {
        const UIDRef story = text.Story(frame);
        InterfacePtr<ITextModel> model(story, IID_ITEXTMODEL);
        InterfacePtr<IComposeScanner> scanner(story, IID_ICOMPOSESCANNER);
        if (!model || !scanner) return "(no story)";
        const std::u32string characters = model->GetText(0, model->TotalLength());
        std::string shown;
        std::string format;
        for (std::size_t at = 0; at < characters.size(); ++at) {
            const auto index = static_cast<TextIndex>(at);
            std::string here;
            if (const auto face = scanner->GetAttribute(index, index + 1, kTextAttrFontStyleBoss)) {
                const std::u32string name = FontStyles::Name(*face).value_or(U"?");
                here += std::string(name.begin(), name.end());
            }
            if (const auto position = scanner->GetAttribute(index, index + 1, kTextAttrPositionBoss)) {
                const std::u32string name = TextPositions::Name(*position).value_or(U"?");
                here += (here.empty() ? "" : ",") + std::string(name.begin(), name.end());
            }
            if (here != format) shown += "[" + here + "]";
            format = here;
            // The ends of the value's element.
            shown += characters[at] == U'\uFEFF' ? "|" : docfixture::ReadableText(characters.substr(at, 1));
        }
        return shown;
    }
    // The first occurrence of `fromText` on the page becomes `toText`, with the face given (none:
    // the face of what precedes it).
    bool edit(const UIDRef& frame, const std::string& fromText, const std::string& toText, const char* withFace) {
        const UIDRef story = text.Story(frame);
        InterfacePtr<ITextModel> model(story, IID_ITEXTMODEL);
        InterfacePtr<ITextModelCmds> commands(story, IID_ITEXTMODELCMDS);
        if (!model || !commands) return false;
        const std::wstring from = dtpKARNStringUtils::fromUTF8(fromText);
        const std::wstring to = dtpKARNStringUtils::fromUTF8(toText);
        const std::size_t at = model->GetText(0, model->TotalLength()).find(std::u32string(from.begin(), from.end()));
        if (at == std::u32string::npos) return false;
        const auto index = static_cast<TextIndex>(at);
        InterfacePtr<ICommand> insert(commands->InsertCmd(index, std::u16string(to.begin(), to.end())));
        if (!insert || CmdUtils::ProcessCommand(insert) != kSuccess) return false;
        const auto inserted = static_cast<int32_t>(to.size());
        InterfacePtr<ICommand> remove(commands->DeleteCmd(index + inserted, static_cast<int32_t>(from.size())));
        if (!remove || CmdUtils::ProcessCommand(remove) != kSuccess) return false;
        if (withFace == nullptr) return true;
        TextAttributes face;
        face.Set(kTextAttrFontStyleBoss,
                 *FontStyles::Code(std::u32string(withFace, withFace + std::char_traits<char>::length(withFace))));
        InterfacePtr<ICommand> apply(commands->ApplyCmd(index, inserted, face, kCharAttrStrandBoss));
        return apply && CmdUtils::ProcessCommand(apply) == kSuccess;
    }
    // Opens the database update dialog in write-back mode, chooses all it lists and writes;
    // what its count said.
    std::string chooseAllAndWrite() { return chooseAllAndApply(true); }
    // Opens the database update dialog in update mode, chooses all it lists and applies it;
    // what its count said.
    std::string chooseAllAndUpdate() {
        dtpObjectRetrievalInterface::it()->clearPrefetchCache(false);
        return chooseAllAndApply(false);
    }

private:
    std::string chooseAllAndApply(bool writeBack) {
        std::string counted = "(not opened)";
        ui().SetDialogDriver(kinKARNUIDBUpdateDialogResourceID, [&](IDialog& dialog) {
            InterfacePtr<IControlView> count(dialog.FindWidget(kinKARNUIDBUpdateCountWidgetID));
            InterfacePtr<ITextControlData> countText(count, IID_ITEXTCONTROLDATA);
            counted = countText ? countText->GetString().GetUTF8String() : "(no count)";
            UserDriver::Click(dialog, kinKARNUIDBUpdateSelectAllWidgetID);
            UserDriver::Click(dialog, kOKButtonWidgetID);
            if (dialog.IsOpen()) UserDriver::Click(dialog, kCancelButtonWidgetID);
        });
        inKARNUIUtils::showDBUpdateDialog(writeBack);
        return counted;
    }
};

class WriteBackListing : public WriteBackDocument, public testing::WithParamInterface<ListingCase> {};

TEST_P(WriteBackListing, TheDialogListsExactlyWhatThePageShowsOtherwiseAndTheRoundTripKeepsIt) {
    const ListingCase& c = GetParam();
    serve(c.attribute, c.served);
    const UIDRef frame = placedFrame(c.attribute, 20);
    ASSERT_EQ(shownOnPage(frame), c.placed) << "placed";
    if (!c.from.empty()) ASSERT_TRUE(edit(frame, c.from, c.to, c.face)) << "edited";
    ASSERT_EQ(shownOnPage(frame), c.shown) << "edited";

    const bool listed = !c.written.empty();
    EXPECT_EQ(chooseAllAndWrite(), listed ? "0 / 1 chosen" : "0 / 0 chosen") << "listed";
    EXPECT_EQ(writes(), listed ? 1u : 0u);
    EXPECT_EQ(stored(c.attribute), listed ? c.written : std::vector<std::string>{c.served}) << "read back";

    EXPECT_EQ(chooseAllAndWrite(), "0 / 0 chosen") << "listed after the write";
    update();
    EXPECT_EQ(shownOnPage(frame), c.shown) << "updated";
    EXPECT_EQ(chooseAllAndWrite(), "0 / 0 chosen") << "listed after the update";
    EXPECT_EQ(shownOnPage(placedFrame(c.attribute, 300)), c.shown) << "placed fresh";
    EXPECT_EQ(chooseAllAndWrite(), "0 / 0 chosen") << "listed with a fresh frame";
    EXPECT_EQ(writes(), listed ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Values, WriteBackListing,
    testing::Values(
        // A plain text keeps what reads as markup as its characters; a return, tab or "<" typed
        // in their place is an edit.
        ListingCase{"text: a line-break element's characters become a return", "A-Colour", "one<br/>two",
                    "|one<br/>two|\\r", "<br/>", "\r", nullptr, "|one\\rtwo|\\r", {"one\ntwo"}},
        ListingCase{"text: a tab element's characters become a tab", "A-Colour", "a<tab/>b", "|a<tab/>b|\\r",
                    "<tab/>", "\t", nullptr, "|a\\tb|\\r", {"a\tb"}},
        ListingCase{"text: a less-than element's characters become less-than", "A-Colour", "a <lt/> b",
                    "|a <lt/> b|\\r", "<lt/>", "<", nullptr, "|a < b|\\r", {"a < b"}},
        ListingCase{"text: CR LF unchanged", "A-Colour", "one\r\ntwo", "|one\\rtwo|\\r", "", "", nullptr,
                    "|one\\rtwo|\\r", {}},
        // Markup: the page's characters that read as markup are characters all the same.
        ListingCase{"markup: bold typed as its markup", "A-Description", "Size <b>40</b> up", "|Size [Bold]40[] up|\\r",
                    "Size 40 up", "Size <b>40</b> up", nullptr, "|Size <b>40</b> up|\\r",
                    {"Size <lt/>b<gt/>40<lt/>/b<gt/> up"}},
        ListingCase{"markup: &lt; unchanged", "A-Description", "a &lt; b", "|a < b|\\r", "", "", nullptr,
                    "|a < b|\\r", {}},
        ListingCase{"markup: &amp; unchanged", "A-Description", "a &amp; b", "|a & b|\\r", "", "", nullptr,
                    "|a & b|\\r", {}},
        ListingCase{"markup: less-than typed as its element", "A-Description", "a <lt/> b", "|a < b|\\r", "<",
                    "<lt/>", nullptr, "|a <lt/> b|\\r", {"a <lt/>lt/<gt/> b"}},
        ListingCase{"markup: a forced line break typed as its element", "A-Description", "one<br/>two",
                    "|one\\ntwo|\\r", "\n", "<br/>", nullptr, "|one<br/>two|\\r", {"one<lt/>br/<gt/>two"}},
        // Bold and italic together.
        ListingCase{"markup: nested bold and italic unchanged", "A-Description", "one <b><i>both</i></b> two",
                    "|one [Bold Italic]both[] two|\\r", "", "", nullptr, "|one [Bold Italic]both[] two|\\r", {}},
        ListingCase{"markup: bold and italic given on the page", "A-Description", "one both two",
                    "|one both two|\\r", "both", "both", "Bold Italic", "|one [Bold Italic]both[] two|\\r",
                    {"one <b><i>both</i></b> two"}},
        ListingCase{"markup: bold and italic given inside bold", "A-Description", "<b>one two</b> end",
                    "|[Bold]one two[] end|\\r", "two", "two", "Bold Italic", "|[Bold]one [Bold Italic]two[] end|\\r",
                    {"<b>one <i>two</i></b> end"}},
        // Forced line breaks and paragraph returns stay what they are.
        ListingCase{"markup: a forced line break unchanged", "A-Description", "one<br/>two", "|one\\ntwo|\\r", "",
                    "", nullptr, "|one\\ntwo|\\r", {}},
        ListingCase{"markup: forced line breaks beside bold unchanged", "A-Description", "<b>one</b><br/>two<br/>three",
                    "|[Bold]one[]\\ntwo\\nthree|\\r", "", "", nullptr, "|[Bold]one[]\\ntwo\\nthree|\\r", {}},
        ListingCase{"markup: a trailing forced line break unchanged", "A-Description", "one<br/>", "|one\\n|\\r", "",
                    "", nullptr, "|one\\n|\\r", {}},
        ListingCase{"markup: an edit beside a forced line break and a return", "A-Description", "a<br/>b\nc",
                    "|a\\nb\\rc|\\r", "b", "B", nullptr, "|a\\nB\\rc|\\r", {"a<br/>B\nc"}},
        ListingCase{"markup: a forced line break becomes a return", "A-Description", "one<br/>two",
                    "|one\\ntwo|\\r", "\n", "\r", nullptr, "|one\\rtwo|\\r", {"one\ntwo"}},
        ListingCase{"markup: a return becomes a forced line break", "A-Description", "one\ntwo", "|one\\rtwo|\\r",
                    "\r", "\n", nullptr, "|one\\ntwo|\\r", {"one<br/>two"}}));

// ---- a frame still showing what its tag placed holds no edit ----

// The results dialog read with every category open, and a write whose answer a test may lose.
class WriteBackResults : public WriteBackDocument {
protected:
    WriteBackResults() {
        ui().SetDialogDriver(kinKARNUIWriteResultsDialogResourceID, [this](IDialog& dialog) {
            InterfacePtr<IControlView> tree(dialog.FindWidget(kinKARNUIMWRTreeWidgetID));
            ViewPicture::TreeSnapshot(tree);
            // Every category opened, the last first, so that the rows above keep their place.
            for (int32_t category = static_cast<int32_t>(kinKARNUIMWRCategoryCount) + 2; category >= 0; --category)
                UserDriver::ExpandTreeRow(dialog.GetDialogView(), kinKARNUIMWRTreeWidgetID, category);
            shown = ViewPicture::TreeSnapshot(tree);
            UserDriver::Click(dialog, kOKButtonWidgetID);
        });
    }
    ~WriteBackResults() override {
        sample.server->faults().clear();
        sample.server->faults().releaseHeld();
        dtpKARNUtils::setKARNAppDataHolder(preferencesBefore);
    }
    std::string translated(const char* key) {
        std::u16string translation;
        if (!session().GetStringTables().Lookup(key, translation)) return key;
        return PMString(translation, false).GetUTF8String();
    }

    const dtpKARNAppDataHolder preferencesBefore = dtpKARNUtils::getKARNAppDataHolder(false);
};

// One value of P-1001 placed in three frames; the designer edits the middle one and writes it
// back through the dialog, "Choose all", the write's answer coming at once, held back after the
// server stored it, or lost with the server storing it only once the client gave up. Then the
// write-back lists nothing: the other two frames still show what their tags placed, which is
// no edit, and writing them would put the old value over the new one. An update lists all
// three, whose tags placed the old value, and makes them show the edit.
struct StaleFramesCase {
    const char* what;
    const char* attribute;
    std::string served;
    std::string from;
    std::string to;
    // The server's texts once the edit was written.
    std::vector<std::string> written;
    // How the write's answer is lost; none: it comes.
    const char* lostAnswer;
};
void PrintTo(const StaleFramesCase& c, std::ostream* out) {
    *out << c.what;
}

class WriteBackStaleFrames : public WriteBackResults, public testing::WithParamInterface<StaleFramesCase> {};

TEST_P(WriteBackStaleFrames, OnlyTheEditIsWrittenAndTheFramesShowingWhatWasPlacedAreUpdatesOnly) {
    const StaleFramesCase& c = GetParam();
    serve(c.attribute, c.served);
    const std::vector<UIDRef> frames{placedFrame(c.attribute, 20), placedFrame(c.attribute, 180),
                                     placedFrame(c.attribute, 340)};
    const std::string placed = shownOnPage(frames[0]);
    ASSERT_TRUE(edit(frames[1], c.from, c.to, nullptr));
    const std::string edited = shownOnPage(frames[1]);
    ASSERT_NE(edited, placed);
    ASSERT_EQ(stored(c.attribute), std::vector<std::string>{c.served});

    const bool lost = c.lostAnswer != nullptr;
    const bool late = lost && std::string(c.lostAnswer) == "Late";
    if (lost) {
        const uitest::ServerFaultKind& kind = uitest::lostAnswerKinds()[late ? 1 : 0];
        sample.server->faults().add(karnsim::FaultTarget::operationNamed("write"), kind.fault, 1);
        uitest::useServerTimeOutsFor(kind);
    }
    const std::size_t alertsBefore = alerts().size();
    EXPECT_EQ(chooseAllAndWrite(), "0 / 1 chosen") << "the edit alone";
    uitest::useLongServerTimeOuts();
    // Stored: the lost answer is the log's; possibly stored: told once.
    EXPECT_EQ(alerts().size(), alertsBefore + (late ? 1u : 0u));
    sample.server->faults().clear();
    const std::vector<karnsim::CapturedRequest> sent = sample.server->requests().forOperation("write");
    ASSERT_EQ(sent.size(), 1u);
    if (late) {
        EXPECT_NE(shown.find(translated("0xa7b00kinKARNUIMWRUnconfirmedKey") + " - 1"), std::string::npos) << shown;
        EXPECT_EQ(stored(c.attribute), std::vector<std::string>{c.served}) << "not stored yet";
        // The server stores it after all; the user, told it may have, writes back again.
        ASSERT_TRUE(uitest::finishLate(*sample.server, sent[0].sequence));
    } else {
        EXPECT_NE(shown.find("Written - 1"), std::string::npos) << shown;
    }
    EXPECT_EQ(stored(c.attribute), c.written);

    EXPECT_EQ(chooseAllAndWrite(), "0 / 0 chosen") << "the frames showing what was placed are no edits";
    EXPECT_EQ(writes(), 1u);
    EXPECT_EQ(stored(c.attribute), c.written) << "the edit stays stored";

    EXPECT_EQ(chooseAllAndUpdate(), "0 / 3 chosen") << "each tag placed the value the server changed since";
    for (const UIDRef& frame : frames) EXPECT_EQ(shownOnPage(frame), edited);
    EXPECT_EQ(chooseAllAndWrite(), "0 / 0 chosen") << "after the update";
    EXPECT_EQ(chooseAllAndUpdate(), "0 / 0 chosen") << "after the update";
    EXPECT_EQ(writes(), 1u);
    EXPECT_EQ(stored(c.attribute), c.written);
}

INSTANTIATE_TEST_SUITE_P(
    Values, WriteBackStaleFrames,
    testing::Values(
        StaleFramesCase{"markup", "A-Description", "<b>Waterproof</b> leather upper", "leather", "suede",
                        {"<b>Waterproof</b> suede upper"}, nullptr},
        StaleFramesCase{"markup, the answer held back", "A-Description", "<b>Waterproof</b> leather upper", "leather",
                        "suede", {"<b>Waterproof</b> suede upper"}, "HeldAnswer"},
        StaleFramesCase{"markup, stored late", "A-Description", "<b>Waterproof</b> leather upper", "leather", "suede",
                        {"<b>Waterproof</b> suede upper"}, "Late"},
        StaleFramesCase{"text", "A-ShortDesc", "Waterproof leather boot", "leather", "suede",
                        {"Waterproof suede boot"}, nullptr},
        StaleFramesCase{"text holding less-than, the answer held back", "A-ShortDesc", "Sizes <40 in leather",
                        "leather", "suede", {"Sizes <40 in suede"}, "HeldAnswer"},
        StaleFramesCase{"text, stored late", "A-ShortDesc", "Waterproof leather boot", "leather", "suede",
                        {"Waterproof suede boot"}, "Late"}));

// Two frames of one value edited differently, the third as placed: "Choose all" writes the
// first frame's edit, and the results name the other as not written, and why, after the six
// categories and after the write the server may have stored when its answer was lost. The edit
// not written stays on offer; the frame as placed is never offered.
class WriteBackTwoEdits : public WriteBackResults, public testing::WithParamInterface<bool> {};

TEST_P(WriteBackTwoEdits, TheFirstIsWrittenAndTheOtherNamedAsNotWritten) {
    const bool late = GetParam();
    serve("A-Description", "<b>Waterproof</b> leather upper");
    const std::vector<UIDRef> frames{placedFrame("A-Description", 20), placedFrame("A-Description", 180),
                                     placedFrame("A-Description", 340)};
    ASSERT_TRUE(edit(frames[0], "leather", "suede", nullptr));
    ASSERT_TRUE(edit(frames[2], "leather", "nubuck", nullptr));

    if (late) {
        sample.server->faults().add(karnsim::FaultTarget::operationNamed("write"), karnsim::Fault::hold(), 1);
        uitest::useServerTimeOuts(1);
    }
    EXPECT_EQ(chooseAllAndWrite(), "0 / 2 chosen");
    uitest::useLongServerTimeOuts();
    const std::vector<karnsim::CapturedRequest> sent = sample.server->requests().forOperation("write");
    ASSERT_EQ(sent.size(), 1u);
    if (late) ASSERT_TRUE(uitest::finishLate(*sample.server, sent[0].sequence));
    EXPECT_EQ(stored("A-Description"), std::vector<std::string>{"<b>Waterproof</b> suede upper"});
    const std::string object = "     Context:EN| Workspace:Main| Object:P-1001| Type:Product: A-Description = ";
    const std::string written = object + "<b>Waterproof</b> suede upper\n";
    EXPECT_EQ(shown,
              (late ? "   Written - 0\n" : "+  Written - 1\n" + written) +
                  "   Values refused - 0\n"
                  "   Unknown attributes - 0\n"
                  "   Validation failed - 0\n"
                  "   Not permitted - 0\n"
                  "   Not written (server error) - 0\n" +
                  (late ? "+  " + translated("0xa7b00kinKARNUIMWRUnconfirmedKey") + " - 1\n" + written : "") + "+  " +
                  translated("0xa7b00kinKARNUIMWRNotWrittenOtherEditKey") + " - 1\n" + object +
                  "<b>Waterproof</b> nubuck upper\n");

    EXPECT_EQ(chooseAllAndWrite(), "0 / 1 chosen") << "the edit not written, and not the frame as placed";
    EXPECT_EQ(stored("A-Description"), std::vector<std::string>{"<b>Waterproof</b> nubuck upper"});
}

INSTANTIATE_TEST_SUITE_P(Answers, WriteBackTwoEdits, testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "StoredLate" : "Answered"); });

// ---- one stored value is one write, whatever layer its frames lie on ----

// P-1001's description placed as the market variants place it: once on the euro market's text
// layer, twice on the pound market's. The server keeps the description without a version and a
// write names none, so the three frames show one stored value: "Choose all" writes it once, the
// first edit in page order, and names each other edit once, with its own text.
struct VersionLayersCase {
    const char* what;
    // What "leather" becomes in the EUR frame and the two GBP frames; null: left as placed.
    std::array<const char*, 3> edits;
    const char* listed;
    // The description the server holds after the write.
    std::string written;
    // The other edits named as not written, in page order.
    std::vector<std::string> notWritten;
};
void PrintTo(const VersionLayersCase& c, std::ostream* out) {
    *out << c.what;
}

// Frames of P-1001 on the text layers of the market variants, each frame bound to its layer's
// version.
class WriteBackOnVersionLayers : public WriteBackResults {
protected:
    // A frame of the attribute on a layer of its own version, its tag read in that version, as
    // a mount places it, filled by an update.
    UIDRef placedFor(const char* layer, const wchar_t* version, double top,
                     const std::string& attribute = "A-Description") {
        Database* db = document.GetDataBase();
        if (builder.GetLayer(layer) == kInvalidUID)
            EXPECT_NE(DocumentStructure::NewLayer(db, PMString(layer, false), true, true, false, -1), kInvalidUID);
        const UIDRef frame = text.TextFrame(0, PMRect(20, top, 380, top + 120),
                                            "<KARNREF A=\"" + attribute +
                                                "\" C=\"EN\" O=\"P-1001\" OT=\"Product\" W=\"Main\" VO=\"" +
                                                dtpKARNStringUtils::toUTF8(version) + "\"/>",
                                            1, PMRect(), layer);
        EXPECT_FALSE(frame.IsNull()) << text.GetLastError();
        const std::unique_ptr<dtpPageItem> item = inKARNLogicUtils::createPageItem(frame);
        EXPECT_TRUE(item);
        if (item) {
            dtpKARNPageItemDataHolder data = item->getKARNPageItemData();
            data.masterVersionObjectID = version;
            item->setKARNPageItemData(data);
        }
        update();
        return frame;
    }
};

class WriteBackVersionLayers : public WriteBackOnVersionLayers,
                               public testing::WithParamInterface<VersionLayersCase> {};

TEST_P(WriteBackVersionLayers, OneStoredValueIsOneWriteAndEachOtherEditIsNamedOnce) {
    const VersionLayersCase& c = GetParam();
    const std::string served = "<b>Waterproof</b> leather upper";
    serve("A-Description", served);
    const std::vector<UIDRef> frames{placedFor("Text EUR", L"V-EUR", 20), placedFor("Text GBP", L"V-GBP", 160),
                                     placedFor("Text GBP", L"V-GBP", 300)};
    for (const UIDRef& frame : frames) ASSERT_EQ(shownOnPage(frame), shownOnPage(frames[0])) << "one value on every layer";
    for (std::size_t i = 0; i < frames.size(); ++i) {
        if (c.edits[i] != nullptr) ASSERT_TRUE(edit(frames[i], "leather", c.edits[i], nullptr));
    }

    EXPECT_EQ(chooseAllAndWrite(), c.listed);
    EXPECT_EQ(writes(), 1u) << "one value, one write";
    EXPECT_EQ(stored("A-Description"), std::vector<std::string>{c.written});
    const std::string object = "     Context:EN| Workspace:Main| Object:P-1001| Type:Product: A-Description = ";
    std::string expected = "+  Written - 1\n" + object + c.written + "\n" +
                           "   Values refused - 0\n"
                           "   Unknown attributes - 0\n"
                           "   Validation failed - 0\n"
                           "   Not permitted - 0\n"
                           "   Not written (server error) - 0\n";
    if (!c.notWritten.empty()) {
        expected += "+  " + translated("0xa7b00kinKARNUIMWRNotWrittenOtherEditKey") + " - " +
                    std::to_string(c.notWritten.size()) + "\n";
        for (const std::string& other : c.notWritten) expected += object + other + "\n";
    }
    EXPECT_EQ(shown, expected);

}

INSTANTIATE_TEST_SUITE_P(
    Edits, WriteBackVersionLayers,
    testing::Values(
        VersionLayersCase{"one edit on each layer",
                          {"suede", "nubuck", nullptr},
                          "0 / 2 chosen",
                          "<b>Waterproof</b> suede upper",
                          {"<b>Waterproof</b> nubuck upper"}},
        VersionLayersCase{"the same edit on both layers",
                          {"suede", nullptr, "suede"},
                          "0 / 2 chosen",
                          "<b>Waterproof</b> suede upper",
                          {}},
        VersionLayersCase{"two frames of one layer holding the same other edit",
                          {"suede", "nubuck", "nubuck"},
                          "0 / 3 chosen",
                          "<b>Waterproof</b> suede upper",
                          {"<b>Waterproof</b> nubuck upper"}},
        VersionLayersCase{"the GBP layer's edit first in page order",
                          {nullptr, "nubuck", "suede"},
                          "0 / 2 chosen",
                          "<b>Waterproof</b> nubuck upper",
                          {"<b>Waterproof</b> suede upper"}}),
    [](const auto& info) {
        std::string name;
        for (const char c : std::string(info.param.what)) {
            if (std::isalnum(static_cast<unsigned char>(c))) name += c;
        }
        return name;
    });

// ---- an edit is written to the value its frame shows ----

// P-1001's short description on the euro market's text layer and on the pound market's. The
// server holds it without version, which the euro frame shows, and in some rows V-GBP holds a
// value of its own, which the pound frame then shows. A write names no version: it stores the
// value without version. So an edit of that value is written from either layer, and an edit of
// V-GBP's own value is never offered: each write-back names it as not written, with its version
// and why, and no edit is written over another edition's value. The write is answered or
// refused; the document, its undo history and Redo stay as they were.
constexpr const char* kServed = "Leather boot";
constexpr const char* kPound = "Leather boot, UK sizes";

struct VersionValueCase {
    const char* what;
    // V-GBP's own value; null: it has none.
    const char* poundValue;
    // The euro frame's and the pound frame's value once edited; null: as placed.
    std::array<const char*, 2> edits;
    bool refused;
    const char* listed;
    // The edit sent, the other edit named as not written for it, the edit named as V-GBP's own
    // value not written; null: none.
    const char* sent;
    const char* otherEdit;
    const char* versionEdit;
    // Written back again, the write answered: what the dialog lists and the value without
    // version afterwards.
    const char* listedAgain;
    std::string baseAgain;
};
void PrintTo(const VersionValueCase& c, std::ostream* out) {
    *out << c.what;
}

class WriteBackVersionValue : public WriteBackOnVersionLayers {
protected:
    // The short description as the server holds it for the version; empty: without version.
    std::vector<std::string> storedFor(const std::string& version) {
        std::vector<std::string> texts;
        sample.server->state().catalogue.modify([&](karnsim::Catalogue& catalogue) {
            for (const karnsim::AttributeValue& value : catalogue.findObject("P-1001")->values) {
                if (value.attribute == "A-ShortDesc" && value.version.value_or("") == version) texts = value.texts;
            }
        });
        return texts;
    }
    // The short description served (with V-GBP's own value beside it, when given) and placed
    // in a euro frame, then in a pound frame.
    std::vector<UIDRef> placedInBothEditions(const char* poundValue) {
        serve("A-ShortDesc", kServed);
        if (poundValue != nullptr) servePound(poundValue);
        return {placedFor("Text EUR", L"V-EUR", 20, "A-ShortDesc"), placedFor("Text GBP", L"V-GBP", 160, "A-ShortDesc")};
    }
    // V-GBP's own value from now on.
    void servePound(const std::string& value) {
        sample.server->state().catalogue.modify([&](karnsim::Catalogue& catalogue) {
            karnsim::AttributeValue own;
            own.attribute = "A-ShortDesc";
            own.texts = {value};
            own.version = "V-GBP";
            catalogue.findObject("P-1001")->values.push_back(own);
        });
    }
    // The items and the data the plug-in keeps on them, and the undo history with Redo.
    std::string documentState() {
        docfixture::DumpOptions options = docfixture::WithFrameText();
        options.boundData = [](const UIDRef& item) {
            InterfacePtr<IinKARNPageItemData> data(item, IID_IINKARNPAGEITEMDATA);
            return data ? dtpKARNStringUtils::toUTF8(data->getData().toString()) : std::string();
        };
        return docfixture::DumpDocument(document.GetDataBase(), options) + uitest::undoHistory(document.GetDataBase());
    }
    // The results dialog's rows for the lines given, each category open.
    std::string results(const char* written, const char* refused, const char* otherEdit, const char* versionEdit) {
        const std::string object = "     Context:EN| Workspace:Main| Object:P-1001| Type:Product";
        const auto category = [&](const std::string& label, const char* line, const std::string& version = "") {
            if (line == nullptr) return "   " + label + " - 0\n";
            return "+  " + label + " - 1\n" + object + version + ": A-ShortDesc = " + line + "\n";
        };
        std::string rows = category("Written", written) + "   Values refused - 0\n" + "   Unknown attributes - 0\n" +
                           "   Validation failed - 0\n" + "   Not permitted - 0\n" +
                           category("Not written (server error)", refused);
        if (otherEdit != nullptr)
            rows += category(translated("0xa7b00kinKARNUIMWRNotWrittenOtherEditKey"), otherEdit);
        if (versionEdit != nullptr)
            rows += category(translated("0xa7b00kinKARNUIMWRNotWrittenVersionValueKey"), versionEdit, "| Version:V-GBP");
        return rows;
    }
};

class WriteBackVersionValues : public WriteBackVersionValue, public testing::WithParamInterface<VersionValueCase> {};

TEST_P(WriteBackVersionValues, AnEditIsWrittenToTheValueItsFrameShowsOrNamedWhereAWriteCannotNameIt) {
    const VersionValueCase& c = GetParam();
    const std::vector<UIDRef> frames = placedInBothEditions(c.poundValue);
    ASSERT_EQ(shownOnPage(frames[0]), "|" + std::string(kServed) + "|\\r");
    ASSERT_EQ(shownOnPage(frames[1]), "|" + std::string(c.poundValue != nullptr ? c.poundValue : kServed) + "|\\r");
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const std::string placed = i == 1 && c.poundValue != nullptr ? c.poundValue : kServed;
        if (c.edits[i] != nullptr) ASSERT_TRUE(edit(frames[i], placed, c.edits[i], nullptr));
    }
    ASSERT_TRUE(uitest::leaveAStepToRedo(document.GetDataBase()));
    const std::string documentBefore = documentState();
    const std::vector<std::string> poundBefore = storedFor("V-GBP");

    if (c.refused) {
        sample.server->faults().add(karnsim::FaultTarget::operationNamed("write"),
                                    uitest::serverFaultKinds().front().fault, 1);
    }
    const std::size_t alertsBefore = alerts().size();
    EXPECT_EQ(chooseAllAndWrite(), c.listed);
    EXPECT_EQ(writes(), c.sent != nullptr ? 1u : 0u);
    const bool stored = c.sent != nullptr && !c.refused;
    EXPECT_EQ(storedFor(""), std::vector<std::string>{stored ? c.sent : kServed});
    EXPECT_EQ(storedFor("V-GBP"), poundBefore) << "V-GBP's own value is never written";
    EXPECT_EQ(shown, results(stored ? c.sent : nullptr, stored ? nullptr : c.sent, c.otherEdit, c.versionEdit));
    EXPECT_EQ(alerts().size(), alertsBefore + (c.refused && c.sent != nullptr ? 1u : 0u)) << "a refusal told once";
    EXPECT_EQ(documentState(), documentBefore) << "a write-back leaves the document and its history";

    sample.server->faults().clear();
    EXPECT_EQ(chooseAllAndWrite(), c.listedAgain) << "written back again";
    EXPECT_EQ(storedFor(""), std::vector<std::string>{c.baseAgain});
    EXPECT_EQ(storedFor("V-GBP"), poundBefore);
    if (c.versionEdit != nullptr) {
        EXPECT_NE(shown.find(translated("0xa7b00kinKARNUIMWRNotWrittenVersionValueKey") + " - 1"), std::string::npos)
            << "named again\n" << shown;
    }
    EXPECT_EQ(documentState(), documentBefore);
}

// Page order: the euro frame first.
INSTANTIATE_TEST_SUITE_P(
    Values, WriteBackVersionValues,
    testing::ValuesIn([] {
        std::vector<VersionValueCase> cases;
        for (const bool refused : {false, true}) {
            std::vector<VersionValueCase> rows = {
                // The value without version: its own layer is the euro market's.
                {"the value without version, edited on its own layer", nullptr, {"Suede boot", nullptr}, refused,
                 "0 / 1 chosen", "Suede boot", nullptr, nullptr, "0 / 0 chosen", "Suede boot"},
                {"the value without version, edited on the other edition's layer", nullptr, {nullptr, "Nubuck boot"},
                 refused, "0 / 1 chosen", "Nubuck boot", nullptr, nullptr, "0 / 0 chosen", "Nubuck boot"},
                {"the value without version, both edited alike", nullptr, {"Suede boot", "Suede boot"}, refused,
                 "0 / 2 chosen", "Suede boot", nullptr, nullptr, "0 / 0 chosen", "Suede boot"},
                // The pound frame's edit stays on offer, and then is written over the euro's.
                {"the value without version, edited differently", nullptr, {"Suede boot", "Nubuck boot"}, refused,
                 "0 / 2 chosen", "Suede boot", "Nubuck boot", nullptr, "0 / 1 chosen", "Nubuck boot"},
                // V-GBP's own value: its own layer is the pound market's.
                {"a version's own value, edited on its own layer", kPound, {nullptr, "Nubuck boot, UK sizes"}, refused,
                 "0 / 0 chosen", nullptr, nullptr, "Nubuck boot, UK sizes", "0 / 0 chosen", kServed},
                {"a version's own value, edited on the other edition's layer", kPound, {"Suede boot", nullptr},
                 refused, "0 / 1 chosen", "Suede boot", nullptr, nullptr, "0 / 0 chosen", "Suede boot"},
                {"a version's own value, both edited alike", kPound, {"Suede boot", "Suede boot"}, refused,
                 "0 / 1 chosen", "Suede boot", nullptr, "Suede boot", "0 / 0 chosen", "Suede boot"},
                {"a version's own value, edited differently", kPound, {"Suede boot", "Nubuck boot, UK sizes"},
                 refused, "0 / 1 chosen", "Suede boot", nullptr, "Nubuck boot, UK sizes", "0 / 0 chosen",
                 "Suede boot"},
            };
            // A refused write leaves every edit as it was: written back again, the same is listed
            // and the same edit sent.
            for (VersionValueCase& row : rows) {
                if (!refused) continue;
                row.listedAgain = row.listed;
                row.baseAgain = row.sent != nullptr ? row.sent : kServed;
            }
            cases.insert(cases.end(), rows.begin(), rows.end());
        }
        return cases;
    }()),
    [](const auto& info) {
        std::string name = info.param.refused ? "Refused_" : "Answered_";
        for (const char c : std::string(info.param.what)) {
            if (std::isalnum(static_cast<unsigned char>(c))) name += c;
        }
        return name;
    });

// Write Back Selection names no version either: under a selection in the pound frame, the edit
// of V-GBP's own value is not sent and is named; under one in the euro frame, the edit of the
// value without version is written.
TEST_F(WriteBackVersionValue, TheSelectionWritesOnlyTheValueItsFrameShows) {
    const std::vector<UIDRef> frames = placedInBothEditions(kPound);
    ASSERT_TRUE(edit(frames[0], kServed, "Suede boot", nullptr));
    ASSERT_TRUE(edit(frames[1], kPound, "Nubuck boot, UK sizes", nullptr));

    ASSERT_TRUE(UserDriver::SelectText(text.Story(frames[1]), 2, 4));
    ASSERT_TRUE(UserDriver::ChooseMenuAction(inKARNUIActions::kWriteBackSelection));
    EXPECT_EQ(writes(), 0u);
    EXPECT_EQ(storedFor(""), std::vector<std::string>{kServed});
    EXPECT_EQ(storedFor("V-GBP"), std::vector<std::string>{kPound});
    EXPECT_EQ(shown, results(nullptr, nullptr, nullptr, "Nubuck boot, UK sizes"));

    ASSERT_TRUE(UserDriver::SelectText(text.Story(frames[0]), 2, 4));
    ASSERT_TRUE(UserDriver::ChooseMenuAction(inKARNUIActions::kWriteBackSelection));
    EXPECT_EQ(writes(), 1u);
    EXPECT_EQ(storedFor(""), std::vector<std::string>{"Suede boot"});
    EXPECT_EQ(storedFor("V-GBP"), std::vector<std::string>{kPound});
    EXPECT_EQ(shown, results("Suede boot", nullptr, nullptr, nullptr));
}

// The update reads each frame's value with its frame's version. Once the euro frame's edit is
// written, the update offers the euro frame, whose tag placed the value before, and never the
// pound frame, which shows V-GBP's own value: the euro text never reaches the pound frame, and
// fresh frames show each edition's value.
TEST_F(WriteBackVersionValue, TheUpdateAfterTheWriteLeavesEachEditionItsValue) {
    const std::vector<UIDRef> frames = placedInBothEditions(kPound);
    ASSERT_TRUE(edit(frames[0], kServed, "Suede boot", nullptr));
    EXPECT_EQ(chooseAllAndWrite(), "0 / 1 chosen");
    EXPECT_EQ(storedFor(""), std::vector<std::string>{"Suede boot"});

    EXPECT_EQ(chooseAllAndUpdate(), "0 / 1 chosen") << "the euro frame alone";
    EXPECT_EQ(shownOnPage(frames[0]), "|Suede boot|\\r");
    EXPECT_EQ(shownOnPage(frames[1]), "|" + std::string(kPound) + "|\\r");
    EXPECT_EQ(shownOnPage(placedFor("Text EUR", L"V-EUR", 300, "A-ShortDesc")), "|Suede boot|\\r");
    EXPECT_EQ(shownOnPage(placedFor("Text GBP", L"V-GBP", 440, "A-ShortDesc")), "|" + std::string(kPound) + "|\\r");
    EXPECT_EQ(chooseAllAndWrite(), "0 / 0 chosen");
    EXPECT_EQ(chooseAllAndUpdate(), "0 / 0 chosen");
    EXPECT_EQ(writes(), 1u);
}

}  // namespace
}  // namespace inkarnuiwritebackselectiontest

namespace inkarnuiwritebackselectiontest {
namespace {

// The reads that tell whether the pound frame shows V-GBP's own value are reads like any other
// of the dialog: refused once, each in turn, they are asked again and answered, and the edit of
// the value without version that the pound frame shows is written; it is never named as a
// version's own value, which V-GBP does not hold.
TEST_F(WriteBackVersionValue, AReadRefusedOnceDoesNotMakeTheValueWithoutVersionAVersionsOwn) {
    const std::vector<UIDRef> frames = placedInBothEditions(nullptr);
    ASSERT_TRUE(edit(frames[1], kServed, "Nubuck boot", nullptr));
    const std::size_t reads = [&] {
        const std::size_t before = sample.server->requests().forOperation("getObjectList").size();
        EXPECT_EQ(chooseAllAndWrite(), "0 / 1 chosen");
        serve("A-ShortDesc", kServed);
        return sample.server->requests().forOperation("getObjectList").size() - before;
    }();
    ASSERT_GT(reads, 0u);
    std::size_t written = writes();
    for (std::size_t skip = 0; skip < reads; ++skip) {
        SCOPED_TRACE("read " + std::to_string(skip + 1) + " of " + std::to_string(reads) + " refused");
        karnsim::FaultTarget target = karnsim::FaultTarget::operationNamed("getObjectList");
        target.skip = static_cast<int>(skip);
        sample.server->faults().add(target, uitest::serverFaultKinds().front().fault, 1);
        chooseAllAndWrite();
        sample.server->faults().clear();
        EXPECT_EQ(shown.find(translated("0xa7b00kinKARNUIMWRNotWrittenVersionValueKey")), std::string::npos) << shown;
        EXPECT_EQ(storedFor("V-GBP"), std::vector<std::string>{});
        EXPECT_EQ(writes(), ++written) << "asked again and answered, the edit is written";
        EXPECT_EQ(storedFor(""), std::vector<std::string>{"Nubuck boot"});
        serve("A-ShortDesc", kServed);
    }
}

// ---- every kind of placed value an edit can be made to is named in the results ----

// A value of P-1001 placed as a tag with the keys given, shown on the page as `edited`, which
// the server does not hold: the results name it under the outcome given, and a value the server
// derives is never sent.
struct PlacedKindCase {
    const char* what;
    std::vector<std::pair<std::string, std::string>> keys;  // beside C, O, OT and W
    const char* edited;
    dtpObjectWriteDetail::Attrib::WriteResult outcome;
};
void PrintTo(const PlacedKindCase& c, std::ostream* out) {
    *out << c.what;
}

class WriteBackPlacedKinds : public WriteBackResults,
                             public testing::WithParamInterface<std::tuple<PlacedKindCase, bool>> {
protected:
    // The edited value tagged in a frame of its own.
    UIDRef placeEdited(const PlacedKindCase& c, TextIndex& start, TextIndex& end) {
        std::vector<std::pair<std::string, std::string>> keys = c.keys;
        for (const auto& key : std::vector<std::pair<std::string, std::string>>{
                 {"C", "EN"}, {"O", "P-1001"}, {"OT", "Product"}, {"W", "Main"}})
            keys.push_back(key);
        const std::string edited = c.edited;
        const auto length = static_cast<TextIndex>(dtpKARNStringUtils::fromUTF8(edited).size());
        const UIDRef frame = text.TextFrame(0, PMRect(20, 20, 380, 120), "Value: " + edited);
        start = 7;
        end = start + length;
        EXPECT_FALSE(text.Tag(text.Story(frame), start, end, "KARNREF", keys).IsNull()) << text.GetLastError();
        return frame;
    }
    std::vector<std::string> storedPrices() {
        std::vector<std::string> prices;
        sample.server->state().catalogue.modify([&](karnsim::Catalogue& catalogue) {
            for (const karnsim::AttributeValue& value : catalogue.findObject("P-1001")->values)
                if (value.attribute == "A-Price")
                    for (const std::string& held : value.texts) prices.push_back(held);
        });
        return prices;
    }
};

TEST_P(WriteBackPlacedKinds, EachEditIsNamedInTheResultsAsWrittenOrWhyNot) {
    const auto& [c, fromDialog] = GetParam();
    TextIndex start = 0;
    TextIndex end = 0;
    const UIDRef frame = placeEdited(c, start, end);
    const std::vector<std::string> pricesBefore = storedPrices();
    const std::size_t writesBefore = writes();
    if (fromDialog) {
        chooseAllAndWrite();
    } else {
        ASSERT_TRUE(UserDriver::SelectText(text.Story(frame), start + 1, start + 2));
        ASSERT_TRUE(UserDriver::ChooseMenuAction(inKARNUIActions::kWriteBackSelection));
    }
    const std::string attribute = c.keys.front().second;
    const std::string line = ": " + attribute + " = " + c.edited;
    std::vector<dtpObjectWriteDetail::Attrib::WriteResult> named;
    for (const auto& [outcome, text] : dtpDBUpdateModel::getWriteResults()) {
        EXPECT_FALSE(text.empty()) << "a result line that names nothing";
        if (dtpKARNStringUtils::toUTF8(text).find(line) != std::string::npos) named.push_back(outcome);
    }
    EXPECT_EQ(named, std::vector<dtpObjectWriteDetail::Attrib::WriteResult>{c.outcome}) << shown;
    EXPECT_NE(shown.find(line), std::string::npos) << shown;
    if (c.outcome == dtpObjectWriteDetail::Attrib::NotWrittenDerivedValue) {
        EXPECT_NE(shown.find(translated("0xa7b00kinKARNUIMWRNotWrittenDerivedValueKey") + " - 1"), std::string::npos)
            << shown;
        EXPECT_EQ(writes(), writesBefore) << "nothing to send";
        EXPECT_EQ(storedPrices(), pricesBefore);
    } else {
        EXPECT_EQ(writes(), writesBefore + 1);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, WriteBackPlacedKinds,
    testing::Combine(
        testing::Values(
            PlacedKindCase{"AttributeText", {{"A", "A-Name"}}, "Edited boot", dtpObjectWriteDetail::Attrib::Written},
            PlacedKindCase{"PriceWithoutCurrency", {{"A", "A-Price"}}, "175.00", dtpObjectWriteDetail::Attrib::Written},
            PlacedKindCase{"PriceInACurrency", {{"A", "A-Price"}, {"TN", "TR-EUR"}}, "179.00",
                           dtpObjectWriteDetail::Attrib::NotWrittenDerivedValue},
            PlacedKindCase{"PriceEntry", {{"A", "A-Price"}, {"PN", "1"}}, "178.00",
                           dtpObjectWriteDetail::Attrib::NotWrittenDerivedValue},
            PlacedKindCase{"PriceEntryInACurrency", {{"A", "A-Price"}, {"PN", "2"}, {"TN", "TR-EUR"}}, "176.00",
                           dtpObjectWriteDetail::Attrib::NotWrittenDerivedValue}),
        testing::Bool()),
    [](const testing::TestParamInfo<std::tuple<PlacedKindCase, bool>>& info) {
        return std::string(std::get<0>(info.param).what) + (std::get<1>(info.param) ? "_Dialog" : "_Selection");
    });

// ---- a price the server derives beside other values ----

class WriteBackDerivedBeside : public WriteBackResults {
protected:
    // A frame holding the price in euros, filled by an update: what the server's price shows.
    UIDRef placedEuroPrice(double top) {
        const UIDRef frame = text.TextFrame(
            0, PMRect(20, top, 380, top + 140),
            "<KARNREF A=\"A-Price\" TN=\"TR-EUR\" C=\"EN\" O=\"P-1001\" OT=\"Product\" W=\"Main\"/>");
        EXPECT_FALSE(frame.IsNull()) << text.GetLastError();
        update();
        return frame;
    }
    std::size_t named(dtpObjectWriteDetail::Attrib::WriteResult outcome) {
        std::size_t count = 0;
        for (const auto& [kind, line] : dtpDBUpdateModel::getWriteResults())
            if (kind == outcome) ++count;
        return count;
    }
};

TEST_F(WriteBackDerivedBeside, AnUneditedPriceInACurrencyIsNeitherListedNorNamed) {
    const UIDRef price = placedEuroPrice(300);
    const std::string placed = docfixture::FrameText(price);
    ASSERT_FALSE(placed.empty());
    serve("A-Name", "Trail boot");
    const UIDRef name = placedFrame("A-Name", 20);
    ASSERT_TRUE(edit(name, "boot", "clog", nullptr)) << docfixture::FrameText(name);
    EXPECT_EQ(chooseAllAndWrite(), "0 / 1 chosen") << placed;
    EXPECT_EQ(named(dtpObjectWriteDetail::Attrib::NotWrittenDerivedValue), 0u) << shown;
    EXPECT_EQ(named(dtpObjectWriteDetail::Attrib::Written), 1u) << shown;
}

TEST_F(WriteBackDerivedBeside, AnUneditedPriceInACurrencySelectedAloneSendsAndOpensNothing) {
    const UIDRef price = placedEuroPrice(300);
    const std::size_t writesBefore = writes();
    const std::size_t dialogs = ui().GetDialogRecords().size();
    ASSERT_TRUE(UserDriver::SelectText(text.Story(price), 0, 3));
    ASSERT_TRUE(UserDriver::ChooseMenuAction(inKARNUIActions::kWriteBackSelection));
    EXPECT_EQ(writes(), writesBefore);
    EXPECT_EQ(named(dtpObjectWriteDetail::Attrib::NotWrittenDerivedValue), 0u) << shown;
    EXPECT_EQ(ui().GetDialogRecords().size(), dialogs) << shown;
}

// A text edit and a price edit in one story, written back through the dialog, the write answered
// or refused.
TEST_F(WriteBackDerivedBeside, ATextAndAPriceEditInOneStory) {
    for (const bool refused : {false, true}) {
        SCOPED_TRACE(refused ? "refused" : "answered");
        const std::string edited = refused ? "Edited shoe" : "Edited boot";
        const std::string words = "Name: " + edited + " Price: 179.00";
        const UIDRef frame = text.TextFrame(0, PMRect(20, 20, 380, 120), words);
        const UIDRef story = text.Story(frame);
        ASSERT_FALSE(text.Tag(story, 6, 17, "KARNREF",
                              {{"A", "A-Name"}, {"C", "EN"}, {"O", "P-1001"}, {"OT", "Product"}, {"W", "Main"}})
                         .IsNull());
        // The first tag's two ends are characters of the story.
        ASSERT_FALSE(text.Tag(story, 27, 33, "KARNREF",
                              {{"A", "A-Price"}, {"TN", "TR-EUR"}, {"C", "EN"}, {"O", "P-1001"}, {"OT", "Product"},
                               {"W", "Main"}})
                         .IsNull());
        const std::vector<AlertRecord>& alerts = session().GetUserInteraction().GetAlerts();
        const std::size_t before = alerts.size();
        if (refused)
            sample.server->faults().add(karnsim::FaultTarget::operationNamed("write"),
                                        uitest::serverFaultKinds()[0].fault);
        const std::size_t writesBefore = writes();
        // A selection over both tags offers no Write Back Selection: the dialog writes them.
        EXPECT_EQ(chooseAllAndWrite(), "0 / 1 chosen");
        sample.server->faults().clear();
        EXPECT_EQ(writes(), writesBefore + 1);
        EXPECT_EQ(named(dtpObjectWriteDetail::Attrib::NotWrittenDerivedValue), 1u) << shown;
        EXPECT_NE(shown.find(": A-Price = 179.00\n"), std::string::npos) << shown;
        EXPECT_EQ(named(dtpObjectWriteDetail::Attrib::Written), refused ? 0u : 1u) << shown;
        EXPECT_EQ(alerts.size(), before + (refused ? 1u : 0u));
        if (!refused) EXPECT_EQ(storedName(), std::vector<std::string>{edited});
        if (refused) EXPECT_NE(storedName(), std::vector<std::string>{edited});
        for (const std::string& held : stored("A-Price")) EXPECT_EQ(held.find("179"), std::string::npos) << held;
    }
}

// A text edit in a frame without a version of its own, beside a price in pounds that names its
// version: the text tag names no version, so its edit is written to the value without version,
// whether or not the price beside it is in the frame.
class WriteBackBesideAVersionedPrice : public WriteBackVersionValue, public testing::WithParamInterface<bool> {};

TEST_P(WriteBackBesideAVersionedPrice, TheTextEditIsWrittenAsWithoutThePrice) {
    const bool withPrice = GetParam();
    serve("A-ShortDesc", "Soft boot");
    servePound("Weich boot");
    const std::string words = std::string("Desc: Firm boot") + (withPrice ? " Price: 99.99" : "");
    const UIDRef frame = text.TextFrame(0, PMRect(20, 300, 380, 420), words);
    const UIDRef story = text.Story(frame);
    ASSERT_FALSE(text.Tag(story, 6, 15, "KARNREF",
                          {{"A", "A-ShortDesc"}, {"C", "EN"}, {"O", "P-1001"}, {"OT", "Product"}, {"W", "Main"}})
                     .IsNull());
    if (withPrice)
        // The first tag's two ends are characters of the story.
        ASSERT_FALSE(text.Tag(story, 25, 30, "KARNREF",
                              {{"A", "A-Price"}, {"TN", "TR-GBP"}, {"VO", "V-GBP"}, {"C", "EN"}, {"O", "P-1001"},
                               {"OT", "Product"}, {"W", "Main"}})
                         .IsNull());
    EXPECT_EQ(chooseAllAndWrite(), "0 / 1 chosen") << shown;
    EXPECT_EQ(storedFor(""), std::vector<std::string>{"Firm boot"}) << shown;
    EXPECT_EQ(storedFor("V-GBP"), std::vector<std::string>{"Weich boot"}) << shown;
}

INSTANTIATE_TEST_SUITE_P(Price, WriteBackBesideAVersionedPrice, testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "Beside" : "Without"); });

}  // namespace
}  // namespace inkarnuiwritebackselectiontest
