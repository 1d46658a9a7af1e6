// The template panel over a product template logged in to karn-sim: the text selection inside
// a tag decides which rows show and how they stack, each edit rewrites the tag once (read back
// from the story), the transformation is chosen at once or in dialog 2400, and the panel's menu
// inserts tags and sets the template type.

#include "generic/dtpCondRef.h"
#include "generic/dtpKARNAppDataHolder.h"
#include "generic/dtpKARNDocDataHolder.h"
#include "generic/dtpKARNStringUtils.h"
#include "generic/dtpKARNUtils.h"
#include "generic/dtpLog.h"
#include "generic/dtpPlaceData.h"
#include "generic/dtpRepeatRef.h"
#include "generic/dtpTextRef.h"
#include "generic/dtpXMLElement.h"
#include "generic/ui/dtpAttrTreeController.h"
#include "generic/ui/dtpUIDBFacade.h"
#include "host/cmd/CommandProcessor.h"
#include "host/core/InterfacePtr.h"
#include "host/doc/LayoutHelper.h"
#include "host/doc/testsupport/DocumentBuilder.h"
#include "host/session/Application.h"
#include "host/doc/testsupport/TextBuilder.h"
#include "host/session/SessionIDs.h"
#include "host/ui/IControlView.h"
#include "host/ui/IDialog.h"
#include "host/ui/UserDriver.h"
#include "host/ui/ViewPicture.h"
#include "indesign/logicCode/IinKARNLogicDocCmd.h"
#include "indesign/logicCode/IinKARNPlaceData.h"
#include "indesign/uiCode/inKARNPanelControlDataAdaptor.h"
#include "indesign/uiCode/inKARNUITemplatePanelActionComponent.h"
#include "indesign/uiCode/inKARNUITemplatePanelIDs.h"
#include "indesign/uiCode/inKARNUITemplatePanelObserver.h"
#include "indesign/uiCode/inKARNUITransSelectDialogController.h"
#include "indesign/uiCode/inKARNUIUtils.h"
#include "tests/indesign/uiCode/SelectionFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace inkarnuitemplatepaneltest {
namespace {

using uitest::SampleServer;

// Every value tag built here points at this one object, so the edit test can compare the object
// reference read back from the story with it and see that a rewrite left it alone.
const dtpKARNObjectRef kBoot(L"P-1001", L"Product");

std::string narrow(const std::wstring& text) { return dtpKARNStringUtils::toUTF8(text); }

// A value tag of the boot's attribute with the given place data's settings.
std::string valueTag(const std::wstring& attribute, const std::function<void(dtpPlaceData&)>& edit = nullptr) {
    // The edit runs after the item is in the list, so it can change settings beside it, such as a
    // delete count, or read the attribute id, clear the list and append a changed item, as the
    // reference source test does. Without an edit the tag carries the EN context and the one
    // attribute.
    dtpPlaceData data;
    data.context = dtpContextID(L"EN");
    data.appendItem(kBoot, dtpAttribID(attribute), dtpPlaceData::ATTRIBUTE_TEXT);
    if (edit) edit(data);
    return narrow(dtpTextRef(data, nullptr).getTag());
}

std::string repeatTag(const std::string& content, const std::function<void(dtpPlaceData&)>& edit = nullptr) {
    // The place data gets the tag type before the edit runs and holds no item, since a repeat tag
    // stands around content instead of naming a value. The content sits unchanged between the
    // start and end tag, so a value tag could be nested there as well as plain text.
    dtpPlaceData data;
    data.tagType = dtpPlaceData::REPEAT_TAG;
    if (edit) edit(data);
    dtpRepeatRef tag(data, nullptr);
    return narrow(tag.getTag()) + content + narrow(tag.getTagEnd());
}

std::string conditionTag(const std::string& content, const std::function<void(dtpPlaceData&)>& edit = nullptr) {
    // Built like the repeat tag, except that one dtpCondRef writes both ends, chosen by the
    // argument of toString. conditionTag("if") gives the opening tag, then if, then the closing
    // tag, and the row cases look for its start, <KARNCOND.
    dtpPlaceData data;
    data.tagType = dtpPlaceData::CONDITION_TAG;
    if (edit) edit(data);
    const dtpCondRef tag(data);
    return narrow(tag.toString(dtpXMLElement::OpenTag)) + content + narrow(tag.toString(dtpXMLElement::CloseTag));
}

// Fixture for the panel tests. The constructor stores the preferences, logs in and makes the
// document a product template; a test then calls open() with its text, selects with selectIn() and
// drives widgets. Results are read from three sides: the story through tagAtSelection(), the undo
// depth, and the panel's rows. The selection and document come from the base fixture.
class TemplatePanel : public uitest::SelectionFixture {
protected:
    TemplatePanel() {
        // The data choice is static in the observer, so it outlives a panel. It is reset here and
        // again in the destructor so that no test starts with the type an earlier one left behind.
        inKARNUITemplatePanelObserver::resetDataChoice();
        // This is a local copy: the version and context set below count only once
        // setKARNAppDataHolder hands it back, which happens before the login. The other
        // preferences go back with the values they had.
        dtpKARNAppDataHolder preferences(dtpKARNUtils::getKARNAppDataHolder(false));
        preferences.version = L"V-BASE";
        preferences.displayContext = L"";
        dtpKARNUtils::setKARNAppDataHolder(preferences);
        // EXPECT is used because GoogleTest's ASSERT macros return from the function and can't be
        // used in a constructor. A failed login is reported, and the test body still runs.
        EXPECT_TRUE(dtpUIDBFacade::it()->authenticate(sample.url(), L"editor", SampleServer::password(), L"", 0, L"",
                                                      ""));
        // This is the starting type. A test that needs another one calls setTemplateType() again,
        // and the row cases do so before open(), so their panel is first shown with that type.
        setTemplateType(dtpKARNDocDataHolder::PRODUCT_TEMPLATE);
    }
    ~TemplatePanel() override {
        // The panel reference is given up before the static choice is reset. Both happen in the
        // destructor's body, so before the members and the base fixture are destroyed.
        panel.reset();
        inKARNUITemplatePanelObserver::resetDataChoice();
    }

    void setTemplateType(dtpKARNDocDataHolder::DataChoice type) {
        // The holder is read, changed and stored whole, so the document's other data stays as it
        // was. A test that wants a panel already on show to take up the new type follows this with
        // a selection change, such as DeselectAll().
        dtpKARNDocDataHolder holder = inKARNUIUtils::getKARNDocDataHolder();
        holder.dataLevel = type;
        inKARNUIUtils::setKARNDocData(holder);
    }
    // The template's frame, holding the content, and the panel shown.
    void open(const std::string& content) {
        // A second call in the same test makes another frame, and frame and story then name the
        // new one, so storyText() and selectIn() no longer see the first text. The rectangle is
        // 360 wide and 280 high.
        frame = text.TextFrame(0, PMRect(20, 20, 380, 300), content);
        ASSERT_EQ(text.GetLastError(), "");
        story = text.Story(frame);
        panel.reset(ui().QueryPanel(kinKARNUITemplatePanelResourceID));
        ASSERT_TRUE(panel);
        ui().ShowPanel(kinKARNUITemplatePanelResourceID);
        InterfacePtr<IObserver> found(panel, IID_IOBSERVER);
        // The cast gives a plain pointer that keeps no reference, and found lets go of its own at
        // the end of this function. The observer may therefore be used only while panel keeps the
        // view alive.
        observer = dynamic_cast<inKARNUITemplatePanelObserver*>(found.get());
        ASSERT_NE(observer, nullptr);
    }
    // Tags are part of the story's text, so searches for <KARNREF or for an attribute value inside
    // a tag work on this string.
    std::string storyText() { return docfixture::StoryText(story); }
    // Puts the insertion point inside the first occurrence of the text.
    bool selectIn(const std::string& needle, int32_t offset = 2, int32_t length = 0) {
        // The position in the string is used directly as a text index, which holds while one char
        // stands for one character, as in the ASCII texts here. In "Name: <KARNREF" the bracket is
        // at 6, so the default offset of 2 puts the insertion point at 8, inside the tag. For
        // "Name: boot end", offset 0 and length 4 select 6 to 10. A needle that isn't found
        // returns false and leaves the selection alone.
        const std::size_t at = storyText().find(needle);
        if (at == std::string::npos) return false;
        const int32_t start = static_cast<int32_t>(at) + offset;
        return UserDriver::SelectText(story, start, start + length);
    }
    // The tag at the selection as the logic plug-in reads it.
    dtpPlaceData tagAtSelection() {
        // The tag is read through the logic plug-in's command and not from the widgets, so a test
        // sees what was written to the story. Without a text selection or without the command, a
        // default dtpPlaceData comes back; the edit test first asks for exactly one item to be
        // sure it stands on a real tag. The tag's start is an output the call wants and is not
        // used here.
        UIDRef selected;
        int32_t start = 0;
        int32_t end = 0;
        if (!UserDriver::GetTextSelection(selected, start, end)) return dtpPlaceData();
        InterfacePtr<IinKARNLogicDocCmd> cmd(inKARNUIUtils::queryDocCommand());
        long tagStart = 0;
        return cmd ? cmd->getPlaceDataForSelection(frame, start, end, &tagStart) : dtpPlaceData();
    }
    std::size_t undoDepth() {
        // The depth belongs to the document's database. Comparing it before and after an edit
        // shows how many undoable steps the edit made: one more means a single rewrite, the same
        // means nothing was written.
        return session().GetCommandProcessor().GetUndoDepth(document.GetDataBase());
    }
    // The rows shown, by their number from 1, with "-" for a disabled one; and whether each
    // shown row starts 5 below the one before (the first at 5).
    std::string shownRows(bool* stacked = nullptr) {
        std::string out;
        // nextTop is where the next shown row has to begin. If the first row starts at 5 and its
        // lowest widget ends at 25, the second must start at 30.
        double nextTop = 5.0;
        bool ok = true;
        const std::vector<KARNCTemplate::WidgetRow*>& rows = observer->getRows();
        for (std::size_t n = 0; n < rows.size(); ++n) {
            const std::vector<inKARNWidget*>& widgets = rows[n]->getWidgets();
            // The first widget speaks for the whole row, both for being shown and for being
            // enabled. A hidden row is skipped before nextTop moves, so it must leave no gap
            // between its neighbours.
            if (widgets.empty() || !widgets.front()->getControlView() || !widgets.front()->isVisible()) continue;
            if (!out.empty()) out += " ";
            // The number is the row's place in the full list and not among the shown ones, so it
            // stays the same when rows above are hidden: index 3 is written as 4, or as 4- when
            // disabled.
            out += std::to_string(n + 1);
            if (!widgets.front()->isEnabled()) out += "-";
            double bottom = 0;
            for (inKARNWidget* widget : widgets) {
                if (!widget->getControlView()) continue;
                // All widgets of a row that have a view must share its top, within a small
                // tolerance for floating point. The lowest bottom among them decides where the
                // next row starts, so a tall widget isn't overlapped.
                if (std::abs(widget->getTop() - nextTop) > 1e-6) ok = false;
                bottom = std::max(bottom, widget->getBottom());
            }
            nextTop = bottom + 5.0;
        }
        // When no row is shown the string is empty and stacked is still true, which the NoTemplate
        // case relies on.
        if (stacked) *stacked = ok;
        return out;
    }
    std::string picture(const std::string& name) {
        // The picture is for looking at: the test fails if it can't be written, but its content
        // isn't compared with anything.
        const std::string path = std::string(KARN_TEST_OUTPUT_DIR) + "/" + name;
        EXPECT_TRUE(ViewPicture::WritePNG(panel, path));
        return path;
    }

    // Members are built before the constructor's body runs, so the server is there when the body
    // asks for its address to log in.
    SampleServer sample;
    UIDRef frame;
    UIDRef story;
    InterfacePtr<IControlView> panel;
    // Borrowed from panel and null until open() has found it; shownRows() uses it without a check,
    // so open() has to come first.
    inKARNUITemplatePanelObserver* observer = nullptr;
};

// ---- rows by tag kind and settings ----

struct RowCase {
    const char* name;
    // A function and not a finished string, so the tag is built in the test body after the fixture
    // is set up, and not while the cases are being registered.
    std::function<std::string()> content;
    const char* needle;
    dtpKARNDocDataHolder::DataChoice type;
    // The expected answer of shownRows(): row numbers from 1, separated by blanks, with a dash
    // after a disabled row. An empty string means that no row is shown.
    const char* rows;
};

class TemplatePanelRows : public TemplatePanel, public ::testing::WithParamInterface<RowCase> {};

TEST_P(TemplatePanelRows, TheTagUnderTheSelectionDecidesWhichRowsShowAndTheyStackFromFive) {
    const RowCase& c = GetParam();
    setTemplateType(c.type);
    // The text in front gives the NoTag case a place outside the tag. Its needle, Name, is found
    // first at 0 and not in A-Name further on, so the insertion point lands at 2, before the tag
    // begins.
    open("Name: " + c.content() + " end");
    ASSERT_TRUE(selectIn(c.needle));
    bool stacked = false;
    EXPECT_EQ(shownRows(&stacked), c.rows);
    EXPECT_TRUE(stacked) << "shown rows stack from 5 with gaps of 5";
}

// The numbers can be read with the help of the edit tests: 5 and 6 are the two delete counts, 7
// the default text, 8 the price number, 9 the transformation and 10 the separator text. Delete
// counts and default text exclude each other, so a tag with default text gives 5- 6- and a tag
// with a delete count gives 7-. Adding a row to the panel's list in front of others shifts these
// numbers in all cases.
INSTANTIATE_TEST_SUITE_P(
    Tags, TemplatePanelRows,
    ::testing::Values(
        // A value tag: the tree and every row of kind 2, the tag's attribute selected in the
        // tree; a name needs no price number. In a publication template, or without a tree
        // selection, the reference source is shown disabled.
        RowCase{"ValueTag", [] { return valueTag(L"A-Name"); }, "<KARNREF", dtpKARNDocDataHolder::PRODUCT_TEMPLATE,
                "1 2 3 4 5 6 7 8- 9 10"},
        RowCase{"ValueTagWithDefaultText",
                [] { return valueTag(L"A-Name", [](dtpPlaceData& d) { d.setAttrDefaultText(L"n/a"); }); }, "<KARNREF",
                dtpKARNDocDataHolder::PRODUCT_TEMPLATE, "1 2 3 4 5- 6- 7 8- 9 10"},
        RowCase{"ValueTagWithADeleteCount",
                [] { return valueTag(L"A-Name", [](dtpPlaceData& d) { d.setDeleteBefore(2); }); }, "<KARNREF",
                dtpKARNDocDataHolder::PRODUCT_TEMPLATE, "1 2 3 4 5 6 7- 8- 9 10"},
        RowCase{"ValueTagInAPublicationTemplate", [] { return valueTag(L"A-Name"); }, "<KARNREF",
                dtpKARNDocDataHolder::PUBLICATION_TEMPLATE, "1 2 3 4- 5 6 7 8- 9 10"},
        RowCase{"ConditionTag", [] { return conditionTag("if"); }, "<KARNCOND", dtpKARNDocDataHolder::PRODUCT_TEMPLATE,
                "5 6 7 11"},
        RowCase{"ConditionTagWithDefaultText",
                [] { return conditionTag("if", [](dtpPlaceData& d) { d.setAttrDefaultText(L"none"); }); },
                "<KARNCOND", dtpKARNDocDataHolder::PRODUCT_TEMPLATE, "5- 6- 7 11"},
        RowCase{"RepeatTag", [] { return repeatTag("item"); }, "<KARNREPEAT", dtpKARNDocDataHolder::PRODUCT_TEMPLATE,
                "5 6 7 10 12 13 14 15 16 17"},
        // Outside any tag the panel edits the tree's description: the rows of kind 2.
        RowCase{"NoTag", [] { return valueTag(L"A-Name"); }, "Name", dtpKARNDocDataHolder::PRODUCT_TEMPLATE,
                "1 2 3 4- 5 6 7 8- 9 10"},
        RowCase{"NoTemplate", [] { return valueTag(L"A-Name"); }, "<KARNREF", dtpKARNDocDataHolder::PAGE_DATA, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- edits ----

TEST_F(TemplatePanel, EachEditRewritesTheTagOnceAndAnEditThatChangesNothingWritesNothing) {
    open("Name: " + valueTag(L"A-Name") + " end");
    ASSERT_TRUE(selectIn("<KARNREF"));
    ASSERT_EQ(tagAtSelection().items.size(), 1u);

    // The depth is read afresh before a step that is measured, since the rewrites before it have
    // already moved it.
    std::size_t steps = undoDepth();
    ASSERT_TRUE(UserDriver::SetText(panel, kinKARNTPDeleteBeforeWidgetID, PMString("3")));
    EXPECT_EQ(undoDepth(), steps + 1) << "one rewrite";
    EXPECT_EQ(tagAtSelection().getDeleteBefore(), 3) << storyText();
    EXPECT_EQ(shownRows(), "1 2 3 4 5 6 7- 8- 9 10") << "a delete count disables the default text at once";

    steps = undoDepth();
    ASSERT_TRUE(UserDriver::SetText(panel, kinKARNTPDeleteBeforeWidgetID, PMString("3.7")));
    EXPECT_EQ(undoDepth(), steps) << "the integer part is the same: nothing to write";

    steps = undoDepth();
    ASSERT_TRUE(UserDriver::SetText(panel, kinKARNTPDeleteAfterWidgetID, PMString("1")));
    EXPECT_EQ(undoDepth(), steps + 1);
    EXPECT_EQ(tagAtSelection().getDeleteAfter(), 1);

    steps = undoDepth();
    EXPECT_FALSE(UserDriver::SetText(panel, kinKARNTPPriceNumberWidgetID, PMString("2")))
        << "disabled for a name, which has no price entries";
    EXPECT_EQ(undoDepth(), steps);

    // Both counts go back to 0 first, because a delete count keeps the default text disabled and
    // SetText fails on a disabled widget, as the price number just showed. These two edits are
    // rewrites themselves, so the depth is taken after them.
    ASSERT_TRUE(UserDriver::SetText(panel, kinKARNTPDeleteBeforeWidgetID, PMString("0")));
    ASSERT_TRUE(UserDriver::SetText(panel, kinKARNTPDeleteAfterWidgetID, PMString("0")));
    steps = undoDepth();
    ASSERT_TRUE(UserDriver::SetText(panel, kinKARNTPDefaultTextWidgetID, PMString("unknown")));
    EXPECT_EQ(undoDepth(), steps + 1);
    EXPECT_EQ(tagAtSelection().getAttrDefaultText(), L"unknown");
    EXPECT_EQ(shownRows(), "1 2 3 4 5- 6- 7 8- 9 10");

    steps = undoDepth();
    // The list shows the context's name while the tag stores its id, so choosing German has to
    // arrive as DE.
    ASSERT_TRUE(UserDriver::ChooseDropDownEntry(panel, kinKARNTPContextWidgetID, PMString("German", false)));
    EXPECT_EQ(undoDepth(), steps + 1);
    EXPECT_EQ(tagAtSelection().context.id, L"DE") << storyText();
    EXPECT_EQ(tagAtSelection().getObjectRef(), kBoot) << "the rest of the tag stays";
    EXPECT_EQ(tagAtSelection().getAttribID().id, L"A-Name");
    picture("templatepanel-value.png");
}

TEST_F(TemplatePanel, APriceTermsTagTakesItsPriceNumberInOneRewrite) {
    dtpPlaceData price;
    price.context = dtpContextID(L"EN");
    // A price value needs an attribute id made by the factory, which valueTag() can't give because
    // it builds the id from a plain string. That is why this tag is put together by hand.
    price.appendItem(kBoot, dtpAttribID::Factory::createPriceValue(dtpUserTypeDetail::ID(L"UT-Retail")),
                     dtpPlaceData::ATTRIBUTE_TEXT);
    open("Price: " + narrow(dtpTextRef(price, nullptr).getTag()) + " end");
    ASSERT_TRUE(selectIn("<KARNREF"));
    EXPECT_EQ(shownRows(), "1 2 3 4 5 6 7 8 9 10") << "a price term needs its number";
    const std::size_t steps = undoDepth();
    ASSERT_TRUE(UserDriver::SetText(panel, kinKARNTPPriceNumberWidgetID, PMString("2")));
    EXPECT_EQ(undoDepth(), steps + 1);
    EXPECT_EQ(tagAtSelection().getAttribID().priceNumber, 2) << storyText();
    EXPECT_EQ(dtpAttrTreeController::it()->priceNumber, 2) << "the tree's drags take it too";
}

TEST_F(TemplatePanel, RepeatOptionsAreWrittenAndEntryZeroEmptiesALineStyle) {
    // The styles are made before the panel is shown and the repeat tag selected, so that the style
    // lists can offer them by name.
    text.ParagraphStyle("Odd");
    text.ParagraphStyle("Even");
    open("List: " + repeatTag("item") + " end");
    ASSERT_TRUE(selectIn("<KARNREPEAT"));
    ASSERT_EQ(shownRows(), "5 6 7 10 12 13 14 15 16 17");

    std::size_t steps = undoDepth();
    ASSERT_TRUE(UserDriver::SetText(panel, kinKARNTPSeparatorTextWidgetID, PMString(", ")));
    EXPECT_EQ(undoDepth(), steps + 1);
    EXPECT_EQ(tagAtSelection().getRepeatSeparator(), L", ") << storyText();

    steps = undoDepth();
    ASSERT_TRUE(UserDriver::ChooseDropDownEntry(panel, kinKARNTPOddStyleWidgetID, PMString("Odd", false)));
    EXPECT_EQ(undoDepth(), steps + 1);
    EXPECT_EQ(tagAtSelection().repeatOptions.getOddLineStyle(), L"Odd") << storyText();

    // The text of entry 0 is read from the list itself, so the test depends on the entry's
    // position and not on its wording. It is chosen after Odd was written, so the empty style read
    // back proves that the old value was removed.
    InterfacePtr<IControlView> odd(panel->FindWidget(kinKARNTPOddStyleWidgetID, 9999));
    InterfacePtr<IStringListControlData> entries(odd, IID_ISTRINGLISTCONTROLDATA);
    ASSERT_TRUE(entries);
    ASSERT_GT(entries->Length(), 0);
    steps = undoDepth();
    ASSERT_TRUE(UserDriver::ChooseDropDownEntry(panel, kinKARNTPOddStyleWidgetID, entries->GetString(0)));
    EXPECT_EQ(undoDepth(), steps + 1);
    EXPECT_EQ(tagAtSelection().repeatOptions.getOddLineStyle(), L"") << "entry 0 is no style";

    // A rewrite replaces the tag as a whole, so options set earlier have to be carried over. The
    // separator written at the start of this test must still be there after the filter is added.
    steps = undoDepth();
    ASSERT_TRUE(UserDriver::ChooseDropDownEntry(panel, kinKARNTPDataFilterWidgetID, PMString("Accessories", false)));
    EXPECT_EQ(undoDepth(), steps + 1);
    EXPECT_EQ(tagAtSelection().repeatOptions.getNodeFilter(), L"Accessories");
    EXPECT_EQ(tagAtSelection().repeatOptions.getOddLineStyle(), L"") << "the other options stay";
    EXPECT_EQ(tagAtSelection().getRepeatSeparator(), L", ");
    picture("templatepanel-repeat.png");
}

TEST_F(TemplatePanel, OutsideAnyTagAnEditWritesNothingAndTheTreesDescriptionDoesNotGrow) {
    open("Name: " + valueTag(L"A-Name") + " end");
    // The insertion point goes to index 1, between N and a of the leading word, so it is outside
    // the tag.
    ASSERT_TRUE(selectIn("Name", 1));
    const std::string before = storyText();
    const std::size_t steps = undoDepth();
    // An attribute chosen in the tree, then edits outside the tag.
    ASSERT_TRUE(UserDriver::ExpandTreeRow(panel, kinKARNTPAttribTreeWidgetID, 0));
    // Row numbers count the rows visible at that moment, so the root has to be opened before row 1
    // exists, and row 1 before row 3 is the intended one.
    ASSERT_TRUE(UserDriver::ExpandTreeRow(panel, kinKARNTPAttribTreeWidgetID, 1));
    ASSERT_TRUE(UserDriver::SelectTreeRow(panel, kinKARNTPAttribTreeWidgetID, 3));
    ASSERT_TRUE(UserDriver::SetText(panel, kinKARNTPDeleteBeforeWidgetID, PMString("2")));
    ASSERT_TRUE(UserDriver::SetText(panel, kinKARNTPDeleteAfterWidgetID, PMString("4")));
    // Text and depth are both compared, because rewriting a tag with the same content would leave
    // the text equal and still add an undo step.
    EXPECT_EQ(storyText(), before);
    EXPECT_EQ(undoDepth(), steps);
    // The tree carries place data of its own. Choosing an attribute and editing the counts outside
    // a tag must not append items to it, or they would pile up from one edit to the next.
    InterfacePtr<IControlView> tree(panel->FindWidget(kinKARNTPAttribTreeWidgetID, 9999));
    InterfacePtr<IinKARNPlaceData> held(tree, IID_IINKARNPLACEDATA);
    ASSERT_TRUE(held);
    EXPECT_TRUE(held->getData().items.empty()) << "the tree's own description is left as it was";
}

// ---- transformations ----

TEST_F(TemplatePanel, ATransformationIsTakenAtOnceChosenInTheDialogOrCleared) {
    open("Price: " + valueTag(L"A-Price") + " Name: " + valueTag(L"A-Name") + " end");
    // Both tags begin with <KARNREF, so the attribute's text is used to tell them apart. Offset 0
    // is enough, since this text already lies inside the tag.
    ASSERT_TRUE(selectIn("A=\"A-Price\"", 0));
    int opened = 0;
    std::string listed;
    // The dialog driver is registered once and calls whatever choose holds when the dialog opens,
    // so a step changes the answer by assigning a new function before it types. opened keeps
    // counting through the whole test, and an unchanged count means that no dialog came up.
    std::function<void(IDialog&)> choose;
    ui().SetDialogDriver(kinKARNUITransSelectDialogResourceID, [&](IDialog& dialog) {
        ++opened;
        InterfacePtr<IControlView> tree(dialog.FindWidget(kinKARNTransSelectTreeWidgetID));
        // Opened from the bottom up: the two groups are rows 0 and 1 while closed, and opening row
        // 0 first would push the second group down, so row 1 would no longer be it.
        for (int row = 1; row >= 0; --row) UserDriver::ExpandTreeRow(dialog.GetDialogView(), kinKARNTransSelectTreeWidgetID, row);
        listed = ViewPicture::TreeSnapshot(tree);
        if (opened == 1)
            ViewPicture::WritePNG(dialog.GetDialogView(), std::string(KARN_TEST_OUTPUT_DIR) + "/transselect.png");
        if (choose) choose(dialog);
    });
    const auto type = [&](const char* typed) {
        return UserDriver::SetText(panel, kinKARNTPTransformationWidgetID, PMString(typed, false));
    };

    // Two matches: the dialog lists both; the second is chosen.
    choose = [](IDialog& dialog) {
        // With the groups opened the rows are 0 for the attribute's group, 1 for Price in EUR, 2
        // for Price in GBP and 3 for the other group, so row 2 is TR-GBP.
        UserDriver::SelectTreeRow(dialog.GetDialogView(), kinKARNTransSelectTreeWidgetID, 2);
        UserDriver::Click(dialog, kOKButtonWidgetID);
    };
    std::size_t steps = undoDepth();
    ASSERT_TRUE(type("Price"));
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(listed, "+  Transformations of the attribute\n     Price in EUR\n     Price in GBP\n"
                      "   Transformations of every attribute\n") << "the sample has no generic ones";
    EXPECT_EQ(observer->getRows()[8]->getWidgets()[0]->getControlView() != nullptr, true);
    EXPECT_EQ(tagAtSelection().getAttribID().transformation.id, L"TR-GBP") << storyText();
    // The typed text and the choice in the dialog together make one undo step, so the unfinished
    // text Price never reaches the tag as a rewrite of its own.
    EXPECT_EQ(undoDepth(), steps + 1);
    InterfacePtr<IControlView> shown(panel->FindWidget(kinKARNTPTransformationWidgetID, 9999));
    InterfacePtr<ITextControlData> shownText(shown, IID_ITEXTCONTROLDATA);
    EXPECT_EQ(shownText->GetString().GetUTF8String(), "Price in GBP");

    // "*" asks for all; confirming with a group selected clears the row and the tag.
    choose = [](IDialog& dialog) {
        UserDriver::SelectTreeRow(dialog.GetDialogView(), kinKARNTransSelectTreeWidgetID, 0);
        UserDriver::Click(dialog, kOKButtonWidgetID);
    };
    ASSERT_TRUE(type("*"));
    EXPECT_EQ(opened, 2);
    EXPECT_EQ(tagAtSelection().getAttribID().transformation.id, L"") << storyText();
    EXPECT_EQ(shownText->GetString().GetUTF8String(), "");

    // Cancel clears too.
    choose = [](IDialog& dialog) { UserDriver::Click(dialog, kCancelButtonWidgetID); };
    // This text fits both Price in EUR and Price in GBP, so the dialog has to open and can be
    // cancelled.
    ASSERT_TRUE(type("Price in"));
    EXPECT_EQ(opened, 3);
    EXPECT_EQ(tagAtSelection().getAttribID().transformation.id, L"");

    // One match is taken at once.
    ASSERT_TRUE(selectIn("A=\"A-Name\"", 0));
    // Upper fits one transformation of this attribute, Upper case, and its id TR-Upper is written
    // without asking. The depth is taken after moving to the other tag, so it measures just this
    // edit.
    steps = undoDepth();
    ASSERT_TRUE(type("Upper"));
    EXPECT_EQ(opened, 3) << "no dialog for one match";
    EXPECT_EQ(tagAtSelection().getAttribID().transformation.id, L"TR-Upper") << storyText();
    EXPECT_EQ(undoDepth(), steps + 1);

    // An empty text empties the transformation.
    ASSERT_TRUE(type(""));
    EXPECT_EQ(tagAtSelection().getAttribID().transformation.id, L"");
}

TEST_F(TemplatePanel, TheConvertDialogsUpdateOfTheTransformationTextWritesTheMatchIntoThePlaceData) {
    open("Name: " + valueTag(L"A-Name") + " end");
    // The row is used on its own here, without the observer, and writes into a place data that
    // belongs to the test and not to the story. activate() ties it to the panel's widgets and has
    // to come before its text is asked for its view.
    KARNCTemplate::TransformationRow row;
    row.activate(IControlViewIPanelControlDataAdaptor(panel));
    IControlView* text = row.getText().getControlView();
    ASSERT_NE(text, nullptr);
    dtpPlaceData data;
    data.appendItem(kBoot, dtpAttribID(L"A-Name"), dtpPlaceData::ATTRIBUTE_TEXT);
    // handleUpdate() tells by the view passed in whether the change concerns this row. With
    // another view, null in this case, it returns false, so a caller can offer the change to the
    // next row.
    EXPECT_FALSE(row.handleUpdate(nullptr, data)) << "not its text";
    row.getText().setString(std::wstring(L"Upp"), false);
    EXPECT_TRUE(row.handleUpdate(text, data));
    EXPECT_EQ(data.getAttribID().transformation.id, L"TR-Upper");
    EXPECT_EQ(row.getTransformation().name, L"Upper case");
    row.getText().setString(std::wstring(), false);
    EXPECT_TRUE(row.handleUpdate(text, data));
    EXPECT_EQ(row.getTransformation().id.id, L"") << "an empty text empties the current transformation";
}

TEST_F(TemplatePanel, AnotherDocumentOfTheSameTypeKeepsTheTreeAndAnotherTypeRebuildsIt) {
    open("Name: " + valueTag(L"A-Name") + " end");
    InterfacePtr<IControlView> tree(panel->FindWidget(kinKARNTPAttribTreeWidgetID, 9999));
    ASSERT_TRUE(UserDriver::ExpandTreeRow(panel, kinKARNTPAttribTreeWidgetID, 0));
    // The opened root serves as a marker: a tree that is built again starts with a closed root,
    // shown as "-", so an unchanged snapshot proves that it wasn't rebuilt.
    const std::string opened = ViewPicture::TreeSnapshot(tree);
    ASSERT_EQ(opened.substr(0, 3), "+  ");

    const UIDRef second = docfixture::DocumentBuilder().Pages(1).Build();
    // The new document has to be in front before its type is set, since setTemplateType() names no
    // document. Clearing the selection then gives the panel the occasion to look at the document
    // again.
    ASSERT_TRUE(session().GetApplication().SetFrontDocument(second.GetDataBase()));
    setTemplateType(dtpKARNDocDataHolder::PRODUCT_TEMPLATE);
    ASSERT_TRUE(UserDriver::DeselectAll());
    EXPECT_EQ(ViewPicture::TreeSnapshot(tree), opened) << "the same type: the tree stays as it was";

    setTemplateType(dtpKARNDocDataHolder::PRICE_TEMPLATE);
    ASSERT_TRUE(UserDriver::DeselectAll());
    EXPECT_EQ(ViewPicture::TreeSnapshot(tree).substr(0, 3), "-  ") << "another type: built again from its root";
    // 7 is the choice the panel holds for a price template, just as the menu test finds 4 for a
    // page template.
    EXPECT_EQ(inKARNUITemplatePanelObserver::getDataChoice(), 7);
}

// ---- reference source ----

TEST_F(TemplatePanel, TheReferenceSourceOfAnAssetTagFollowsTheListsAndAnUnknownSourceIsLogged) {
    open("Image: " + valueTag(L"A-Image", [](dtpPlaceData& d) {
             // The id is copied before the list is cleared, because it comes from the item that is
             // about to go. The copy gets the source and is appended as the single item, so the
             // tag still names the same attribute.
             dtpAttribID id = d.getAttribID();
             d.clearItemList();
             id.setSourceRef(L"MainImage", L"");
             d.appendItem(kBoot, id, dtpPlaceData::ATTRIBUTE_TEXT);
         }) + " Other: " + valueTag(L"A-Image", [](dtpPlaceData& d) {
             dtpAttribID id = d.getAttribID();
             d.clearItemList();
             id.setSourceRef(L"NoSuchReference", L"");
             d.appendItem(kBoot, id, dtpPlaceData::ATTRIBUTE_TEXT);
         }) + " end");
    ASSERT_TRUE(selectIn("<KARNREF"));
    InterfacePtr<IControlView> kind(panel->FindWidget(kinKARNTPSourceKindWidgetID, 9999));
    InterfacePtr<IStringListControlData> kinds(kind, IID_ISTRINGLISTCONTROLDATA);
    InterfacePtr<IControlView> reference(panel->FindWidget(kinKARNTPReferenceWidgetID, 9999));
    InterfacePtr<IStringListControlData> references(reference, IID_ISTRINGLISTCONTROLDATA);
    InterfacePtr<IDropDownListController> kindChosen(kind, IID_IDROPDOWNLISTCONTROLLER);
    InterfacePtr<IDropDownListController> referenceChosen(reference, IID_IDROPDOWNLISTCONTROLLER);
    ASSERT_TRUE(kinds && references && kindChosen && referenceChosen);
    // Of the four kinds, this test meets entry 1 for asset references, 2 for product references
    // and 3 for the template section.
    ASSERT_EQ(kinds->Length(), 4);
    EXPECT_EQ(kindChosen->GetSelected(), 1) << "an asset reference";
    EXPECT_EQ(references->GetString(referenceChosen->GetSelected()).GetUTF8String(), "Main image");

    // Another kind builds the list of its references, and choosing one rewrites the tag.
    std::size_t steps = undoDepth();
    // Changing the kind refills the second list but leaves the tag with its old source until a
    // reference is picked. The depth isn't read again in between, so the later check for one more
    // step covers both choices together.
    ASSERT_TRUE(UserDriver::ChooseDropDownEntry(panel, kinKARNTPSourceKindWidgetID, kinds->GetString(2)));
    EXPECT_EQ(undoDepth(), steps) << "the kind alone writes nothing";
    ASSERT_GT(references->Length(), 0);
    EXPECT_EQ(references->GetString(0).GetUTF8String(), "Accessories") << "a product reference";
    ASSERT_TRUE(UserDriver::ChooseDropDownEntry(panel, kinKARNTPReferenceWidgetID, PMString("Accessories", false)));
    EXPECT_EQ(undoDepth(), steps + 1);
    // The list shows Accessories while its id Accessory is stored, both in the tag and as the
    // source in the tree's controller.
    EXPECT_EQ(tagAtSelection().getAttribID().sourceRef.id, L"Accessory") << storyText();
    EXPECT_EQ(dtpAttrTreeController::it()->referenceSource, L"Accessory");

    // The template section needs no list.
    ASSERT_TRUE(UserDriver::ChooseDropDownEntry(panel, kinKARNTPSourceKindWidgetID, kinds->GetString(3)));
    EXPECT_FALSE(reference->IsEnabled());

    // An unknown source: logged, the lists left as they were.
    ASSERT_TRUE(selectIn("NoSuchReference", 0));
    // 3 is the template section chosen just before. Still finding it after moving to the tag with
    // the unknown source shows that the lists weren't touched.
    EXPECT_EQ(kindChosen->GetSelected(), 3);
}

TEST_F(TemplatePanel, ATagFromTheTemplateSectionShowsEntryThreeWithoutReferences) {
    open("Section: " + valueTag(L"A-Name", [](dtpPlaceData& d) {
             d.setReferenceSource(L"varel.pseudoTemplateSectionReference");
         }) + " end");
    ASSERT_TRUE(selectIn("<KARNREF"));
    // Here the tag itself leads to entry 3, where the test before reached it through the list. The
    // reference list must be empty and disabled on this way too.
    InterfacePtr<IControlView> kind(panel->FindWidget(kinKARNTPSourceKindWidgetID, 9999));
    InterfacePtr<IDropDownListController> kindChosen(kind, IID_IDROPDOWNLISTCONTROLLER);
    InterfacePtr<IControlView> reference(panel->FindWidget(kinKARNTPReferenceWidgetID, 9999));
    InterfacePtr<IStringListControlData> references(reference, IID_ISTRINGLISTCONTROLDATA);
    ASSERT_TRUE(kindChosen && references);
    EXPECT_EQ(kindChosen->GetSelected(), 3);
    EXPECT_EQ(references->Length(), 0);
    EXPECT_FALSE(reference->IsEnabled());
}

// ---- the menu ----

TEST_F(TemplatePanel, TheMenuWrapsASelectedRangeInAConditionOrRepeatTag) {
    open("Name: boot end");
    // Starts at -1 so that a dialog that never opened can't be mistaken for one that showed no
    // rows.
    int shownRowsInDialog = -1;
    double dialogBottom = 0;
    double lastTop = 0;
    // Both menu entries open this same dialog, so one driver answers for both. Of the 11 widgets
    // asked about, a condition tag shows 4 and a repeat tag 10.
    ui().SetDialogDriver(kinKARNUITextTagOptionsDialogResourceID, [&](IDialog& dialog) {
        IControlView* view = dialog.GetDialogView();
        shownRowsInDialog = 0;
        for (WidgetID id : {kinKARNTPDeleteBeforeWidgetID, kinKARNTPDeleteAfterWidgetID, kinKARNTPDefaultTextWidgetID,
                            kinKARNTPSeparatorTextWidgetID, kinKARNTPRequireAllWidgetID, kinKARNTPFirstStyleWidgetID,
                            kinKARNTPOddStyleWidgetID, kinKARNTPEvenStyleWidgetID, kinKARNTPLastOddStyleWidgetID,
                            kinKARNTPLastEvenStyleWidgetID, kinKARNTPDataFilterWidgetID}) {
            InterfacePtr<IControlView> widget(dialog.FindWidget(id));
            if (widget && widget->IsVisible()) {
                ++shownRowsInDialog;
                // The place where a further row would begin, 5 below the lowest shown widget. The
                // dialog must end 23 below that: with the lowest bottom at 120 this gives 125, and
                // a dialog bottom of 148.
                lastTop = std::max(lastTop, widget->GetFrame().Bottom() + 5.0);
            }
        }
        // Measured before the edit and before OK, while the dialog is still open and as it was
        // first laid out.
        dialogBottom = view->GetFrame().Bottom();
        UserDriver::SetText(dialog, kinKARNTPDeleteBeforeWidgetID, PMString("2"));
        InterfacePtr<IControlView> defaultText(dialog.FindWidget(kinKARNTPDefaultTextWidgetID));
        EXPECT_FALSE(defaultText->IsEnabled()) << "a delete count disables the default text at once";
        ViewPicture::WritePNG(view, std::string(KARN_TEST_OUTPUT_DIR) + "/texttagoptions.png");
        UserDriver::Click(dialog, kOKButtonWidgetID);
    });

    // Without a text range the entries are disabled.
    EXPECT_FALSE(ui().GetActionState(kinKARNTPInsertCondTagActionID, nullptr).state & kEnabledAction);
    ASSERT_TRUE(selectIn("boot", 0, 4));
    ASSERT_TRUE(UserDriver::ChooseMenuAction(kinKARNTPInsertCondTagActionID));
    EXPECT_EQ(shownRowsInDialog, 4);
    EXPECT_NEAR(dialogBottom, lastTop + 23.0, 1e-6);
    EXPECT_NE(storyText().find("<KARNCOND"), std::string::npos) << storyText();
    // The opening tag carries options, so it is searched for by its start alone. The closing part
    // with the selected word directly before it shows that the range was wrapped and not replaced.
    EXPECT_NE(storyText().find(">boot</KARNCOND>"), std::string::npos) << storyText();

    open("List: item end");
    ASSERT_TRUE(selectIn("item", 0, 4));
    ASSERT_TRUE(UserDriver::ChooseMenuAction(kinKARNTPInsertRepeatTagActionID));
    EXPECT_EQ(shownRowsInDialog, 10);
    EXPECT_NE(storyText().find("<KARNREPEAT"), std::string::npos) << storyText();
}

TEST_F(TemplatePanel, OKWithoutATextSelectionInsertsNothing) {
    open("Name: boot end");
    const std::string before = storyText();
    ASSERT_TRUE(UserDriver::DeselectAll());
    ui().SetDialogDriver(kinKARNUITextTagOptionsDialogResourceID,
                         [](IDialog& dialog) { UserDriver::Click(dialog, kOKButtonWidgetID); });
    // The dialog is opened directly, because the menu entry is disabled without a text range and
    // couldn't lead here. This reaches the dialog's own handling of OK when there is nothing to
    // wrap.
    ASSERT_TRUE(inKARNUIUtils::showDialog(kinKARNUITextTagOptionsDialogResourceID, true,
                                          PMString("0xa7b00kinKARNTPInsertCondKey"), false));
    EXPECT_EQ(storyText(), before);
}

TEST_F(TemplatePanel, SettingTheTemplateTypeAsksOnlyWhenOneIsSetAndTellsThePanel) {
    open("Name: " + valueTag(L"A-Name") + " end");
    InterfacePtr<IControlView> typeText(panel->FindWidget(kinKARNTPTemplateTypeWidgetID, 9999));
    InterfacePtr<ITextControlData> typeData(typeText, IID_ITEXTCONTROLDATA);
    ASSERT_TRUE(typeData);
    EXPECT_EQ(ViewPicture::Snapshot(typeText).find("Product template") != std::string::npos, true)
        << ViewPicture::Snapshot(typeText);

    UserInteraction& user = session().GetUserInteraction();
    // Alerts add up over the session, so the tests compare with the count taken before and not
    // with fixed numbers.
    const std::size_t asked = user.GetAlerts().size();
    EXPECT_TRUE(ui().GetActionState(kinKARNTPProductTemplateActionID, nullptr).state & kSelectedAction);
    ASSERT_TRUE(UserDriver::ChooseMenuAction(kinKARNTPProductTemplateActionID));
    EXPECT_EQ(user.GetAlerts().size(), asked) << "the type it already has: nothing asked";

    // The answer has to be queued before the menu action, since the question is asked while the
    // action runs. 2 refuses and leaves the type alone; 1, queued further down, accepts the
    // change.
    user.QueueAnswer(2);
    ASSERT_TRUE(UserDriver::ChooseMenuAction(kinKARNTPPageTemplateActionID));
    EXPECT_EQ(user.GetAlerts().size(), asked + 1);
    EXPECT_EQ(inKARNUIUtils::getKARNDocDataHolder().dataLevel, dtpKARNDocDataHolder::PRODUCT_TEMPLATE) << "refused";

    user.QueueAnswer(1);
    ASSERT_TRUE(UserDriver::ChooseMenuAction(kinKARNTPPageTemplateActionID));
    EXPECT_EQ(inKARNUIUtils::getKARNDocDataHolder().dataLevel, dtpKARNDocDataHolder::PAGE_TEMPLATE);
    EXPECT_EQ(inKARNUITemplatePanelObserver::getDataChoice(), 4) << "the panel was told";
    EXPECT_NE(ViewPicture::Snapshot(typeText).find("Page template"), std::string::npos);

    setTemplateType(dtpKARNDocDataHolder::NO_DATA);
    // Counted again, because the two page template attempts have added alerts by now. No answer is
    // queued, since a document without a type isn't expected to ask.
    const std::size_t before = user.GetAlerts().size();
    ASSERT_TRUE(UserDriver::ChooseMenuAction(kinKARNTPPriceTemplateActionID));
    EXPECT_EQ(user.GetAlerts().size(), before) << "a document without a type is not asked";
    EXPECT_EQ(inKARNUIUtils::getKARNDocDataHolder().dataLevel, dtpKARNDocDataHolder::PRICE_TEMPLATE);
}

TEST_F(TemplatePanel, ShowAdornmentsTogglesThePreferenceEvenWithNoDocumentOpen) {
    const bool before = dtpKARNUtils::getKARNAppDataHolder(false).showAdornments;
    inKARNUITemplatePanelActionComponent::toggleShowAdornments();
    EXPECT_NE(dtpKARNUtils::getKARNAppDataHolder(false).showAdornments, before);
    // The document is closed between the two toggles, so the second one runs with none open. It
    // also brings the preference back to its first value, which matters because the setting
    // belongs to the application and not to the document.
    ASSERT_EQ(LayoutHelper::CloseDocument(document), kSuccess);
    inKARNUITemplatePanelActionComponent::toggleShowAdornments();
    EXPECT_EQ(dtpKARNUtils::getKARNAppDataHolder(false).showAdornments, before);
}

TEST_F(TemplatePanel, ThePanelKeepsItsMinimumSizeAndLaysOutAgainWhenResized) {
    open("Name: " + valueTag(L"A-Name") + " end");
    ASSERT_TRUE(selectIn("<KARNREF"));
    InterfacePtr<IControlView> tree(panel->FindWidget(kinKARNTPAttribTreeWidgetID, 9999));
    // The tree's height at the panel's first size, against which the shrinking is measured.
    const double tall = tree->GetFrame().Height();
    // Shorter: the tree gives up the room and the rows end 21 above the bottom.
    ASSERT_TRUE(UserDriver::ResizePanel(panel, PMPoint(260, 450)));
    EXPECT_EQ(panel->GetFrame().Height(), 450);
    EXPECT_LT(tree->GetFrame().Height(), tall);
    EXPECT_GT(tree->GetFrame().Height(), 60);
    bool stacked = false;
    shownRows(&stacked);
    EXPECT_TRUE(stacked);
    // The separator text is row 10, the last one shown for a value tag. At a height of 450 its
    // bottom must be at 424: 21 are left free at the foot and 5 belong to the gap below the row.
    InterfacePtr<IControlView> lastRow(panel->FindWidget(kinKARNTPSeparatorTextWidgetID, 9999));
    EXPECT_NEAR(lastRow->GetFrame().Bottom() + 5 + 21, 450, 1e-6);
    // Below the least the tree keeps its 60 and the panel grows back to fit the rows; never
    // smaller than 207 by 244.
    ASSERT_TRUE(UserDriver::ResizePanel(panel, PMPoint(100, 100)));
    // The width asked for, 100, is raised to 207. The height ends above its own least of 244,
    // because the rows with the tree at its smallest need more room than that.
    EXPECT_EQ(panel->GetFrame().Width(), 207);
    shownRows(&stacked);
    EXPECT_TRUE(stacked);
    EXPECT_GT(panel->GetFrame().Height(), 244) << "grown to fit the rows";
    EXPECT_GE(panel->GetFrame().Bottom(), lastRow->GetFrame().Bottom());
}

}  // namespace
}  // namespace inkarnuitemplatepaneltest
