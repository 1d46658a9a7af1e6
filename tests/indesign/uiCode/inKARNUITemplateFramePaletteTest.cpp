// The frame palette over template documents logged in to karn-sim: the template type and the
// selection decide which rows show and which frame types are offered, and each widget change
// through the user driver writes the selection's page-item data, read back from the document.

#include "generic/dtpAttribID.h"
#include "generic/dtpKARNAppDataHolder.h"
#include "generic/dtpKARNDocDataHolder.h"
#include "generic/dtpKARNStringUtils.h"
#include "generic/dtpKARNUtils.h"
#include "generic/ui/dtpUIDBFacade.h"
#include "host/core/InterfacePtr.h"
#include "host/doc/testsupport/PageDump.h"
#include "host/cmd/CommandProcessor.h"
#include "host/session/ISubject.h"
#include "host/session/UserInteraction.h"
#include "host/ui/IControlData.h"
#include "host/ui/IControlView.h"
#include "host/ui/UserDriver.h"
#include "host/ui/ViewPicture.h"
#include "indesign/uiCode/inKARNUITemplateFramePaletteIDs.h"
#include "indesign/uiCode/inKARNUITemplateFramePaletteObserver.h"
#include "indesign/uiCode/inKARNUITemplatePanelActionComponent.h"
#include "indesign/uiCode/inKARNUITemplatePanelIDs.h"
#include "indesign/uiCode/inKARNUIUtils.h"
#include "tests/indesign/uiCode/SelectionFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace inkarnuitemplateframepalettetest {
namespace {

using uitest::SampleServer;
using Level = dtpKARNDocDataHolder::DataChoice;

// The kinds of selection a case can ask for. kNothing has no page item behind it, so itemOf()
// answers it with a null UIDRef and select() handles it on its own path.
enum class Selected { kTextFrame, kGraphicFrame, kGroup, kButton, kNothing };

// The shared fixture. The constructor logs in and builds the page items, but the palette stays
// closed until a test calls open(), so a test can first set the template type, bind records and
// make its selection, and the palette then opens on that state.
class FramePalette : public uitest::SelectionFixture {
protected:
    // Checks here are EXPECT_ rather than ASSERT_, because a googletest ASSERT_ returns from the
    // enclosing function and can't be used in a constructor.
    FramePalette() {
        // The preferences are read, changed in two fields and written back, so the other
        // preferences keep their values. This is done before the login below.
        dtpKARNAppDataHolder preferences(dtpKARNUtils::getKARNAppDataHolder(false));
        preferences.version = L"V-BASE";
        preferences.displayContext = L"";
        dtpKARNUtils::setKARNAppDataHolder(preferences);
        EXPECT_TRUE(dtpUIDBFacade::it()->authenticate(sample.url(), L"editor", SampleServer::password(), L"", 0, L"",
                                                      ""));
        // The items are spaced so that none overlaps another: two frames in a top row, the two
        // future group members below them, then the button. The two-frame test places its extra
        // frame lower still, starting at 300.
        textFrame = text.TextFrame(0, PMRect(20, 20, 200, 120), "Name");
        graphicFrame = builder.Rectangle(0, PMRect(220, 20, 380, 120));
        member1 = text.TextFrame(0, PMRect(20, 140, 200, 200), "One");
        member2 = builder.Rectangle(0, PMRect(220, 140, 380, 200));
        // The members keep records of their own inside the group: the group test binds one to
        // member1 and reads it back separately from the group's.
        group = builder.Group({member1, member2});
        buttonItem = builder.Button({builder.Rectangle(0, PMRect(20, 220, 120, 260))});
        EXPECT_FALSE(group.IsNull()) << builder.GetLastError();
        EXPECT_FALSE(buttonItem.IsNull()) << builder.GetLastError();
        // A product template is the default for the tests. One that needs another type calls
        // setTemplateType() before open().
        setTemplateType(Level::PRODUCT_TEMPLATE);
    }
    // Gives up the panel reference before the remaining members and the base fixture are torn
    // down.
    ~FramePalette() override { panel.reset(); }

    // Reads the document's holder, changes the level alone and writes the whole holder back, so
    // that the other document settings survive.
    void setTemplateType(Level type) {
        dtpKARNDocDataHolder holder = inKARNUIUtils::getKARNDocDataHolder();
        holder.dataLevel = type;
        inKARNUIUtils::setKARNDocData(holder);
    }
    // Maps a case's selection to the item built in the constructor. The store tests use the same
    // mapping to bind the record before the change and to read it after.
    UIDRef itemOf(Selected selected) const {
        switch (selected) {
        case Selected::kTextFrame: return textFrame;
        case Selected::kGraphicFrame: return graphicFrame;
        case Selected::kGroup: return group;
        case Selected::kButton: return buttonItem;
        default: return UIDRef();
        }
    }
    bool select(Selected selected) {
        // Nothing selected needs a real deselect call; passing the null reference from itemOf() on
        // as a list would not be the same thing.
        if (selected == Selected::kNothing) return UserDriver::DeselectAll();
        const UIDRef item = itemOf(selected);
        return UserDriver::SelectPageItems(UIDList(item));
    }
    // Shows the palette and finds its observer. It returns void because the ASSERT_ macros need a
    // void function. Template type, records and selection should be in place before the call.
    void open() {
        panel.reset(ui().QueryPanel(kinKARNUITemplateFramePaletteResourceID));
        ASSERT_TRUE(panel);
        ui().ShowPanel(kinKARNUITemplateFramePaletteResourceID);
        InterfacePtr<IObserver> found(panel, IID_IOBSERVER);
        // The cast to the concrete class is needed for getRows(), which shownRows() and the layout
        // tests read. The pointer kept in the fixture holds no reference of its own, so it is
        // usable only while the panel lives.
        observer = dynamic_cast<inKARNUITemplateFramePaletteObserver*>(found.get());
        ASSERT_NE(observer, nullptr);
    }
    // The rows shown, by their number from 1, with "-" for a disabled one; and whether each
    // shown row starts 5 below the one before (the first at 5).
    std::string shownRows(bool* stacked = nullptr) {
        std::string out;
        // The top expected of the next shown row. It moves on only when a row is shown, so hidden
        // rows must leave no gap.
        double nextTop = 5.0;
        bool ok = true;
        const std::vector<KARNFTemplate::WidgetRow*>& rows = observer->getRows();
        for (std::size_t n = 0; n < rows.size(); ++n) {
            const std::vector<inKARNWidget*>& widgets = rows[n]->getWidgets();
            // A row is judged by its first widget. A row that is empty, has no control view there
            // or is hidden is skipped, but still uses up its number: with row 2 hidden the text
            // runs "1 3".
            if (widgets.empty() || !widgets.front()->getControlView() || !widgets.front()->isVisible()) continue;
            if (!out.empty()) out += " ";
            out += std::to_string(n + 1);
            if (!widgets.front()->isEnabled()) out += "-";
            double bottom = 0;
            // The widgets of a row must share one top, and the lowest bottom among them decides
            // where the next row starts. With bottoms of 20 and 24, the next top has to be 29.
            for (inKARNWidget* widget : widgets) {
                if (!widget->getControlView()) continue;
                // A small tolerance, since the positions are floating-point sums.
                if (std::abs(widget->getTop() - nextTop) > 1e-6) ok = false;
                bottom = std::max(bottom, widget->getBottom());
            }
            nextTop = bottom + 5.0;
        }
        // The stacking result is optional; callers that only compare row numbers leave the pointer
        // out.
        if (stacked) *stacked = ok;
        return out;
    }
    InterfacePtr<IControlView> widget(WidgetID id) { return InterfacePtr<IControlView>(panel->FindWidget(id, 9999)); }
    // A drop-down's entries, "-" after a disabled one, "*" after the selected one.
    std::string entries(WidgetID id) {
        InterfacePtr<IControlView> list = widget(id);
        InterfacePtr<IStringListControlData> strings(list, IID_ISTRINGLISTCONTROLDATA);
        InterfacePtr<IDropDownListController> controller(list, IID_IDROPDOWNLISTCONTROLLER);
        // A "?" stands for a widget that lacks the list interfaces, so the comparison fails with
        // readable text instead of using a null pointer.
        if (!strings || !controller) return "?";
        std::string out;
        for (int32_t index = 0; index < strings->Length(); ++index) {
            if (index) out += "|";
            // A blank entry carries a single space as its text, which is why expected lists begin
            // with " *" when the blank entry is selected.
            out += strings->GetString(index).GetUTF8String();
            // The disabled mark goes before the selected mark, so an entry that is both would read
            // "-*".
            if (!controller->IsItemEnabled(index)) out += "-";
            if (controller->GetSelected() == index) out += "*";
        }
        return out;
    }
    std::string textOf(WidgetID id) {
        InterfacePtr<ITextControlData> data(widget(id), IID_ITEXTCONTROLDATA);
        // As in entries(), "?" marks a widget without the interface, which keeps it apart from a
        // field that is merely empty.
        return data ? data->GetString().GetUTF8String() : "?";
    }
    bool visible(WidgetID id) {
        InterfacePtr<IControlView> view = widget(id);
        // A widget that can't be found counts as not visible, so a false result alone doesn't
        // prove that the widget exists.
        return view && view->IsVisible();
    }
    // Writes the palette as a PNG for a person to look at. Only the writing is checked; no pixels
    // are compared.
    std::string picture(const std::string& name) {
        const std::string path = std::string(KARN_TEST_OUTPUT_DIR) + "/" + name;
        EXPECT_TRUE(ViewPicture::WritePNG(panel, path));
        return path;
    }
    // Tests compare this count before and after a step, so alerts shown earlier in the same test
    // don't matter.
    std::size_t alertCount() { return alerts().size(); }
    std::string lastAlert() { return alerts().empty() ? std::string() : alerts().back().message; }
    // Runs a string key through the host's translation, so an alert can be compared by its key
    // rather than by wording copied into the test.
    std::string translated(const char* key) {
        PMString text(key);
        text.Translate();
        return text.GetUTF8String();
    }

    // Declared first of these members, so it is built before them and destroyed after them. The
    // login in the constructor uses its address.
    SampleServer sample;
    UIDRef textFrame;
    UIDRef graphicFrame;
    UIDRef member1;
    UIDRef member2;
    UIDRef group;
    UIDRef buttonItem;
    InterfacePtr<IControlView> panel;
    // Null until open() has run, so shownRows() and getRows() can be used only after that.
    inKARNUITemplateFramePaletteObserver* observer = nullptr;
};

// ---- which rows show ----

struct VisibilityCase {
    const char* name;
    Level level;
    Selected selected;
    // The expected rows in the notation of shownRows(): "1 3 8-" means that rows 1, 3 and 8 show
    // and that 8 is disabled. An empty string means that no row shows.
    const char* rows;
    // Written in the notation of entries(), so the order of the entries, the disabled ones and the
    // selected one are all checked by a single comparison.
    const char* frameTypes;  // the frame-type drop-down's entries
    bool frameOrder;         // the frame-order field shows
};

class FramePaletteRows : public FramePalette, public ::testing::WithParamInterface<VisibilityCase> {};

// Type first, then selection, then open(): the palette works out its rows from both as it opens. A
// later change of type alone would leave the rows as they are until the next selection change, as
// the template panel menu test shows.
TEST_P(FramePaletteRows, TheTemplateTypeAndTheSelectionDecideTheRowsAndTheFrameTypes) {
    const VisibilityCase& c = GetParam();
    setTemplateType(c.level);
    ASSERT_TRUE(select(c.selected));
    open();
    bool stacked = false;
    EXPECT_EQ(shownRows(&stacked), c.rows);
    EXPECT_TRUE(stacked) << "shown rows stack from 5 with gaps of 5";
    EXPECT_EQ(entries(kinKARNFTFrameTypeWidgetID), c.frameTypes);
    EXPECT_EQ(visible(kinKARNFTFrameOrderWidgetID), c.frameOrder);
    InterfacePtr<IControlView> view(panel);
    EXPECT_GE(view->GetFrame().Bottom(), 0.0);
}

// Reading the table: a product text frame gives "1 3 4 5 6 7 8 15 16- 17- 18- 19-", so row 2 is
// hidden and rows 16 to 19 show disabled. The graphic frame drops 5 and 7, gains 9 to 14 and has
// 17 to 19 enabled. A button turns the frame types round: the price and detail entries that frames
// and groups may choose are disabled, and "Detail view" and "URL button" are enabled. The price
// template and plain page data cases show no rows and only the blank entry.
INSTANTIATE_TEST_SUITE_P(
    Selections, FramePaletteRows,
    ::testing::Values(
        VisibilityCase{"ProductTextFrame", Level::PRODUCT_TEMPLATE, Selected::kTextFrame,
                       "1 3 4 5 6 7 8 15 16- 17- 18- 19-",
                       " *|Price location|Show detail|Hide detail|Detail view-|URL button-", false},
        VisibilityCase{"ProductGraphicFrame", Level::PRODUCT_TEMPLATE, Selected::kGraphicFrame,
                       "1 3 4 6 8- 9 10 11 12 13 14 15 16- 17 18 19",
                       " *|Price location|Show detail|Hide detail|Detail view-|URL button-", false},
        VisibilityCase{"ProductGroup", Level::PRODUCT_TEMPLATE, Selected::kGroup,
                       "1 3 4 6 7 8- 15 16- 17- 18- 19- 20",
                       " *|Price location|Show detail|Hide detail|Detail view-|URL button-", false},
        VisibilityCase{"ProductButton", Level::PRODUCT_TEMPLATE, Selected::kButton, "1 3 4 6 8- 15 16- 17- 18- 19-",
                       " *|Price location-|Show detail-|Hide detail-|Detail view|URL button", false},
        VisibilityCase{"PageTextFrame", Level::PAGE_TEMPLATE, Selected::kTextFrame, "1 2",
                       " *|Furniture|Galley text frame|Key letter|Image location-|Module location|Text location|"
                       "Object location",
                       true},
        VisibilityCase{"PageGraphicFrame", Level::PAGE_TEMPLATE, Selected::kGraphicFrame, "1 2 9 10 11 12 13 14",
                       " *|Furniture|Galley text frame-|Key letter-|Image location|Module location|Text location-|"
                       "Object location",
                       true},
        VisibilityCase{"PublicationTextFrame", Level::PUBLICATION_TEMPLATE, Selected::kTextFrame, "1",
                       " *|Product continuation before split|Product continuation after split", false},
        VisibilityCase{"PublicationGraphicFrame", Level::PUBLICATION_TEMPLATE, Selected::kGraphicFrame, "1",
                       " *|Product continuation before split-|Product continuation after split-", false},
        VisibilityCase{"PriceTemplate", Level::PRICE_TEMPLATE, Selected::kTextFrame, "", " *", false},
        VisibilityCase{"NoTemplate", Level::PAGE_DATA, Selected::kTextFrame, "", " *", false},
        // Nothing selected: the suite answers every "all" question for no items, so the
        // frame is taken as inside a group whose members may delete themselves.
        VisibilityCase{"ProductNothingSelected", Level::PRODUCT_TEMPLATE, Selected::kNothing,
                       "1 3 4- 6- 8- 15 16- 17- 18- 19-",
                       " *|Price location-|Show detail-|Hide detail-|Detail view-|URL button-", false}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- stores ----

struct StoreCase {
    const char* name;
    Selected selected;
    // May be null, in which case the item starts from a default record plus the workspace that the
    // test sets.
    std::function<void(dtpKARNPageItemDataHolder&)> before;  // the record the item starts with
    // Returns whether the user driver could make the change. The test stops there if it could not,
    // since the record would say nothing.
    std::function<bool(IControlView*)> change;                // the user's change
    // Receives the record read back from the document after the change, not the palette's view of
    // it.
    std::function<void(const dtpKARNPageItemDataHolder&)> expect;
    // An exact count, so a case with 0 also proves that the change stays silent.
    int alerts;  // alerts the change shows
};

class FramePaletteStores : public FramePalette, public ::testing::WithParamInterface<StoreCase> {};

// Binds a starting record, opens the palette on it, makes one user change and reads the record
// back. Each case supplies the starting record, the change and the expectations.
TEST_P(FramePaletteStores, AWidgetChangeWritesThePageItemData) {
    const StoreCase& c = GetParam();
    const UIDRef item = itemOf(c.selected);
    dtpKARNPageItemDataHolder start;
    // A workspace is set up front so that the check for an empty one after the change has
    // something to prove; a default record could pass it without any store.
    start.workspace = dtpWorkspaceID(L"WS-OLD");
    if (c.before) c.before(start);
    // The record has to be on the item before the selection and open(), because the palette fills
    // its rows from the selected item's record.
    ASSERT_TRUE(bind(item, start));
    ASSERT_TRUE(select(c.selected));
    open();
    // Counted once the palette is open, so an alert shown while opening isn't charged to the
    // change.
    const std::size_t alertsBefore = alertCount();
    ASSERT_TRUE(c.change(panel));
    const dtpKARNPageItemDataHolder after = dataOf(item);
    EXPECT_TRUE(after.workspace.empty()) << "every store clears the workspace";
    // Adds the whole record to the message of a failure in the lines below, which helps because
    // the case lambdas check only a few fields.
    SCOPED_TRACE(dtpKARNStringUtils::toUTF8(after.toString()));
    c.expect(after);
    EXPECT_EQ(alertCount() - alertsBefore, static_cast<std::size_t>(c.alerts)) << lastAlert();
}

// Sets the box to a given state rather than toggling it, so a case doesn't depend on the state it
// starts in.
bool tick(IControlView* panel, WidgetID id, bool on) { return UserDriver::SetCheckBox(panel, id, on); }
// Picks the entry by its displayed text, so the names in the cases must match the drop-down's
// wording exactly.
bool choose(IControlView* panel, WidgetID id, const char* entry) {
    return UserDriver::ChooseDropDownEntry(panel, id, PMString(entry, false));
}
// Hands over the text as a user would type it. Turning it into a number, with any limit or cut, is
// left to the palette, and that is what the scale and frame order tests check.
bool type(IControlView* panel, WidgetID id, const char* typed) {
    return UserDriver::SetText(panel, id, PMString(typed, false));
}

// Takes the ID from the factory instead of repeating it as a literal, so the tests follow the
// factory. The static is filled on the first call and the returned reference stays valid
// afterwards.
const std::wstring& childrenSource() {
    static const std::wstring id = dtpAttribID::Factory::createChildrenSource(L"").sourceRef.id;
    return id;
}

INSTANTIATE_TEST_SUITE_P(
    Changes, FramePaletteStores,
    ::testing::Values(
        StoreCase{"KeepWithNext", Selected::kTextFrame, nullptr,
                  [](IControlView* p) { return tick(p, kinKARNFTKeepWithNextWidgetID, true); },
                  [](const dtpKARNPageItemDataHolder& d) { EXPECT_TRUE(d.keepWithNext); }, 0},
        StoreCase{
            "FrameType", Selected::kTextFrame, nullptr,
            [](IControlView* p) { return choose(p, kinKARNFTFrameTypeWidgetID, "Hide detail"); },
            [](const dtpKARNPageItemDataHolder& d) { EXPECT_EQ(d.frameType, dtpKARNPageItemDataHolder::HIDE_DETAIL); },
            0},
        StoreCase{"NoSourceOnATextFrameClearsTheAttributeAndKeepsTheFilter", Selected::kTextFrame,
                  [](dtpKARNPageItemDataHolder& d) {
                      // Starts with an attribute, a source and a filter, so the case can tell
                      // which of the three the choice of "The object" clears.
                      d.attribID = dtpAttribID(L"A-Name");
                      d.attribID.setSourceRef(L"Accessory", L"Products");
                  },
                  [](IControlView* p) { return choose(p, kinKARNFTDataSourceWidgetID, "The object"); },
                  [](const dtpKARNPageItemDataHolder& d) {
                      // On a text frame the attribute goes together with its source, while the
                      // node filter "Products" is left alone.
                      EXPECT_EQ(d.attribID.id, L"");
                      EXPECT_EQ(d.attribID.sourceRef.id, L"");
                      EXPECT_EQ(d.attribID.sourceRef.nodeFilter, L"Products");
                  },
                  0},
        StoreCase{"NoSourceOnAnAssetFrameKeepsTheAttribute", Selected::kGraphicFrame,
                  [](dtpKARNPageItemDataHolder& d) {
                      // Unlike the text frame case above, the attribute here is the asset content
                      // itself, which makes sense without a source.
                      d.attribID = dtpAttribID::Factory::createAsset(dtpAttribID::SourceRefID());
                      d.attribID.setSourceRef(childrenSource(), L"Products");
                  },
                  [](IControlView* p) { return choose(p, kinKARNFTDataSourceWidgetID, "The object"); },
                  [](const dtpKARNPageItemDataHolder& d) {
                      // Only the source ID is emptied: the asset attribute and the filter both
                      // stay.
                      EXPECT_EQ(d.attribID.id, dtpAttribID::Factory::createAsset(dtpAttribID::SourceRefID()).id);
                      EXPECT_EQ(d.attribID.sourceRef.id, L"");
                      EXPECT_EQ(d.attribID.sourceRef.nodeFilter, L"Products");
                  },
                  0},
        StoreCase{"ChildrenEmptiesTheFilter", Selected::kTextFrame,
                  [](dtpKARNPageItemDataHolder& d) { d.attribID.setSourceRef(L"", L"Products"); },
                  [](IControlView* p) { return choose(p, kinKARNFTDataSourceWidgetID, "The object's children"); },
                  [](const dtpKARNPageItemDataHolder& d) {
                      // Choosing the children replaces the source and drops the filter "Products",
                      // whereas choosing "The object" keeps it.
                      EXPECT_EQ(d.attribID.sourceRef.id, childrenSource());
                      EXPECT_EQ(d.attribID.sourceRef.nodeFilter, L"");
                  },
                  0},
        StoreCase{"AnAssetReferenceMakesAnAssetFramesAttributeTheAssetContent", Selected::kGraphicFrame, nullptr,
                  [](IControlView* p) { return choose(p, kinKARNFTDataSourceWidgetID, "Main image"); },
                  [](const dtpKARNPageItemDataHolder& d) {
                      // The record started without an attribute, so the asset content ID can only
                      // have come from the choice. The entry "Main image" is stored by its ID,
                      // MainImage.
                      EXPECT_EQ(d.attribID.id, dtpAttribID::Factory::createAsset(dtpAttribID::SourceRefID()).id);
                      EXPECT_EQ(d.attribID.sourceRef.id, L"MainImage");
                  },
                  0},
        StoreCase{"AProductReferenceOnATextFrame", Selected::kTextFrame,
                  [](dtpKARNPageItemDataHolder& d) { d.attribID = dtpAttribID(L"A-Name"); },
                  [](IControlView* p) { return choose(p, kinKARNFTDataSourceWidgetID, "Accessories"); },
                  [](const dtpKARNPageItemDataHolder& d) {
                      // A product reference changes only where the value comes from; the attribute
                      // A-Name stays. The entry reads "Accessories", but the stored ID is
                      // "Accessory".
                      EXPECT_EQ(d.attribID.id, L"A-Name");
                      EXPECT_EQ(d.attribID.sourceRef.id, L"Accessory");
                  },
                  0},
        StoreCase{"FitTickedTurnsNineIntoFive", Selected::kGraphicFrame,
                  [](dtpKARNPageItemDataHolder& d) {
                      const double scale = 80;
                      // The scale is passed by pointer, so that a record can also be given an
                      // option with no scale, as the cases with nullptr do.
                      d.setAssetSizeOption(dtpKARNPageItemDataHolder::AssetSizeOption{9}, &scale);
                  },
                  [](IControlView* p) { return tick(p, kinKARNFTFitFrameToAssetWidgetID, true); },
                  [](const dtpKARNPageItemDataHolder& d) {
                      // Ticking the box moves the option from 9 to 5. The 80 set beforehand must
                      // come through, so the store may not reset the scale along with the option.
                      EXPECT_EQ(d.getAssetSizeOption(), 5);
                      EXPECT_EQ(d.getAssetScale(), 80.0) << "the scale stays";
                  },
                  0},
        StoreCase{"EntryThreeTurnsSixIntoSeven", Selected::kGraphicFrame,
                  [](dtpKARNPageItemDataHolder& d) {
                      // The list reads "Fixed scale", "Scale into frame", "Fit to width", "Fit to
                      // height", so counting from 0 the last one is entry 3, and choosing it turns
                      // option 6 into 7.
                      d.setAssetSizeOption(dtpKARNPageItemDataHolder::AssetSizeOption{6}, nullptr);
                  },
                  [](IControlView* p) { return choose(p, kinKARNFTAssetOptionWidgetID, "Fit to height"); },
                  [](const dtpKARNPageItemDataHolder& d) { EXPECT_EQ(d.getAssetSizeOption(), 7); }, 0},
        StoreCase{"ALowScaleWarnsAndIsStored", Selected::kGraphicFrame,
                  [](dtpKARNPageItemDataHolder& d) {
                      // This case and the next bracket the warning limit: 24.9 is stored with one
                      // alert, 25 is stored with none. The warning doesn't block the store.
                      d.setAssetSizeOption(dtpKARNPageItemDataHolder::AssetSizeOption{9}, nullptr);
                  },
                  [](IControlView* p) { return type(p, kinKARNFTAssetScaleWidgetID, "24.9"); },
                  [](const dtpKARNPageItemDataHolder& d) { EXPECT_EQ(d.getAssetScale(), 24.9); }, 1},
        StoreCase{"TwentyFiveIsSilent", Selected::kGraphicFrame,
                  [](dtpKARNPageItemDataHolder& d) {
                      d.setAssetSizeOption(dtpKARNPageItemDataHolder::AssetSizeOption{9}, nullptr);
                  },
                  [](IControlView* p) { return type(p, kinKARNFTAssetScaleWidgetID, "25"); },
                  [](const dtpKARNPageItemDataHolder& d) { EXPECT_EQ(d.getAssetScale(), 25.0); }, 0},
        StoreCase{"SixHundredIsAHundredAsFixedScale", Selected::kGraphicFrame,
                  [](dtpKARNPageItemDataHolder& d) {
                      // The scale starts at 50, so the expected 100 can't be a leftover. With
                      // option 5, typing 600 stores neither 600 nor the old value, but 100, and
                      // shows no alert.
                      const double scale = 50;
                      d.setAssetSizeOption(dtpKARNPageItemDataHolder::AssetSizeOption{5}, &scale);
                  },
                  [](IControlView* p) { return type(p, kinKARNFTAssetScaleWidgetID, "600"); },
                  [](const dtpKARNPageItemDataHolder& d) { EXPECT_EQ(d.getAssetScale(), 100.0); }, 0},
        StoreCase{"SixHundredClearsTheMaximumScale", Selected::kGraphicFrame,
                  [](dtpKARNPageItemDataHolder& d) {
                      // The same input as in the case before, but under option 4 the stored result
                      // is 0 instead of 100. What an oversized entry becomes depends on the size
                      // option, so the two must be kept apart.
                      const double scale = 50;
                      d.setAssetSizeOption(dtpKARNPageItemDataHolder::AssetSizeOption{4}, &scale);
                  },
                  [](IControlView* p) { return type(p, kinKARNFTAssetScaleWidgetID, "600"); },
                  [](const dtpKARNPageItemDataHolder& d) { EXPECT_EQ(d.getAssetScale(), 0.0); }, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// Checks that a notification which changes nothing leaves no undo step behind. The undo depth is
// the measure, since the record would look the same either way.
TEST_F(FramePalette, TheSameFrameTypeChosenAgainAppliesNothing) {
    ASSERT_TRUE(select(Selected::kTextFrame));
    open();
    ASSERT_TRUE(choose(panel, kinKARNFTFrameTypeWidgetID, "Show detail"));
    EXPECT_EQ(dataOf(textFrame).frameType, dtpKARNPageItemDataHolder::SHOW_DETAIL);
    // Taken after the first choice, which is itself a store, so that only the repeated
    // notification is measured.
    const std::size_t steps = session().GetCommandProcessor().GetUndoDepth(document.GetDataBase());
    // The host tells the observer of a choice only when it changes: the palette is told
    // directly, as a second choice of the same entry would tell it.
    InterfacePtr<IControlView> list = widget(kinKARNFTFrameTypeWidgetID);
    InterfacePtr<IObserver> paletteObserver(panel, IID_IOBSERVER);
    InterfacePtr<ISubject> subject(list, IID_ISUBJECT);
    // The drop-down still shows "Show detail" and the record already holds SHOW_DETAIL, so the
    // palette has nothing to write.
    paletteObserver->Update(kPopupChangeStateMessage, subject, IID_ISTRINGLISTCONTROLDATA, nullptr);
    EXPECT_EQ(session().GetCommandProcessor().GetUndoDepth(document.GetDataBase()), steps) << "nothing applied";
}

// Ticks, unticks and ticks again, so both directions are shown to be written, and then checks how
// a split setting affects the row without touching the record.
TEST_F(FramePalette, KeepWithNextIsWrittenEachTimeItChanges) {
    ASSERT_TRUE(select(Selected::kTextFrame));
    open();
    ASSERT_TRUE(tick(panel, kinKARNFTKeepWithNextWidgetID, true));
    EXPECT_TRUE(dataOf(textFrame).keepWithNext);
    ASSERT_TRUE(tick(panel, kinKARNFTKeepWithNextWidgetID, false));
    EXPECT_FALSE(dataOf(textFrame).keepWithNext);
    ASSERT_TRUE(tick(panel, kinKARNFTKeepWithNextWidgetID, true));
    // The box is ticked at this point. Allowing a split disables row 4, which is the "4-" in the
    // expected rows.
    ASSERT_TRUE(choose(panel, kinKARNFTSplitSettingsWidgetID, "May split"));
    EXPECT_EQ(dataOf(textFrame).getCanSplit(), 1);
    EXPECT_EQ(shownRows(), "1 3 4- 5 6 7 8 15 16- 17- 18- 19-") << "keep-with-next is disabled once it may split";
    // Reads the check box itself, because the display and the record differ here on purpose: the
    // box is unselected while keepWithNext is still true. Code that wrote the shown state back
    // would lose the stored value.
    InterfacePtr<ITriStateControlData> box(widget(kinKARNFTKeepWithNextWidgetID), IID_ITRISTATECONTROLDATA);
    ASSERT_TRUE(box);
    EXPECT_EQ(box->GetState(), ITriStateControlData::kUnselected) << "a disabled row shows nothing";
    EXPECT_TRUE(dataOf(textFrame).keepWithNext) << "while the record keeps its value";
}

// The rows show the first selected frame's record; a change goes to every selected frame as
// that one setting alone, each keeping its own binding. One Undo takes it back from all.
struct TwoFrameCase {
    const char* name;
    std::function<bool(IControlView*)> change;
    // Applied to a copy of each frame's starting record, so everything that the lambda doesn't
    // touch is expected to stay as it was.
    std::function<void(dtpKARNPageItemDataHolder&)> expect;  // makes a frame's record the expected one
};

// googletest finds this by argument-dependent lookup, so it has to stay in the namespace of
// TwoFrameCase. Without it a failing case would be printed as raw bytes instead of by name.
void PrintTo(const TwoFrameCase& c, std::ostream* out) { *out << c.name; }

class FramePaletteTwoFrames : public FramePalette, public ::testing::WithParamInterface<TwoFrameCase> {};

// Gives two frames different records, selects both, makes one change and compares both complete
// records, then undoes it and compares again.
TEST_P(FramePaletteTwoFrames, AChangeSetsThatOptionAloneOnEachSelectedFrame) {
    const TwoFrameCase& c = GetParam();
    const UIDRef price = text.TextFrame(0, PMRect(20, 300, 200, 360), "Price");
    ASSERT_FALSE(price.IsNull()) << text.GetLastError();
    // The two records differ in attribute, frame ID, workspace and version set. If the palette
    // copied the first frame's record to the second instead of setting one option, the second
    // comparison would fail.
    dtpKARNPageItemDataHolder name;
    name.object = product(L"P-1002");
    name.attribID = dtpAttribID(L"A-Name");
    name.frameID = L"F-NAME";
    dtpKARNPageItemDataHolder priced;
    priced.object = product(L"P-1002");
    priced.attribID = dtpAttribID(L"A-Price");
    priced.frameID = L"F-PRICE";
    priced.workspace = dtpWorkspaceID(L"WS-OLD");
    priced.versionSet = {L"V-BASE"};
    ASSERT_TRUE(bind(textFrame, name));
    ASSERT_TRUE(bind(price, priced));
    // The order matters: textFrame comes first, so its record is the one that the rows show.
    UIDList both(textFrame);
    both.Append(price.GetUID());
    ASSERT_TRUE(UserDriver::SelectPageItems(both));
    open();
    Database* db = document.GetDataBase();
    CommandProcessor& processor = session().GetCommandProcessor();
    // Taken after binding and opening, so the steps made by the setup are not counted. The dump
    // below is the matching state that Undo must bring back.
    const std::size_t steps = processor.GetUndoDepth(db);
    const std::string others = docfixture::DumpDocument(db);

    ASSERT_TRUE(c.change(panel));
    dtpKARNPageItemDataHolder expectName(name);
    c.expect(expectName);
    dtpKARNPageItemDataHolder expectPrice(priced);
    c.expect(expectPrice);
    // The store clears the workspace on both frames. Only the second had one, WS-OLD, so only its
    // expected record needs the extra edit.
    expectPrice.workspace = dtpWorkspaceID();
    EXPECT_EQ(dataOf(textFrame).toString(), expectName.toString());
    EXPECT_EQ(dataOf(price).toString(), expectPrice.toString()) << "the second frame keeps its own binding";
    // member1 was not bound in this test, so it has to read as a default record still.
    EXPECT_EQ(dataOf(member1).toString(), dtpKARNPageItemDataHolder().toString()) << "no other frame changes";
    // Both frames are written in a single undo step; two separate steps would give steps + 2 and
    // leave one frame changed after one Undo.
    EXPECT_EQ(processor.GetUndoDepth(db), steps + 1) << "one step";

    ASSERT_TRUE(processor.Undo(db));
    // Undo must also bring back WS-OLD on the second frame, which comparing with the untouched
    // starting record covers. The dump then checks the document as a whole.
    EXPECT_EQ(dataOf(textFrame).toString(), name.toString());
    EXPECT_EQ(dataOf(price).toString(), priced.toString());
    EXPECT_EQ(docfixture::DumpDocument(db), others);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, FramePaletteTwoFrames,
    ::testing::Values(
        TwoFrameCase{"KeepWithNext", [](IControlView* p) { return tick(p, kinKARNFTKeepWithNextWidgetID, true); },
                     [](dtpKARNPageItemDataHolder& d) { d.keepWithNext = true; }},
        TwoFrameCase{"FrameType", [](IControlView* p) { return choose(p, kinKARNFTFrameTypeWidgetID, "Hide detail"); },
                     [](dtpKARNPageItemDataHolder& d) { d.frameType = dtpKARNPageItemDataHolder::HIDE_DETAIL; }},
        TwoFrameCase{"DeleteWhenEmpty",
                     [](IControlView* p) { return tick(p, kinKARNFTDeleteNoContentWidgetID, true); },
                     [](dtpKARNPageItemDataHolder& d) { d.deleteWhenNoContent = true; }}),
    [](const auto& info) { return std::string(info.param.name); });

// The record holds a type that belongs to product templates while the document is a page template.
// The palette must show that nothing matches, yet not erase the stored type.
TEST_F(FramePalette, AFrameTypeThePageTemplateDoesNotOfferSelectsNothing) {
    setTemplateType(Level::PAGE_TEMPLATE);
    dtpKARNPageItemDataHolder shown;
    shown.frameType = dtpKARNPageItemDataHolder::SHOW_DETAIL;
    shown.frameOrder = 3;
    ASSERT_TRUE(bind(textFrame, shown));
    ASSERT_TRUE(select(Selected::kTextFrame));
    open();
    // No entry may carry the selected mark, not even the blank one, since SHOW_DETAIL is not in
    // the page template's list.
    EXPECT_EQ(entries(kinKARNFTFrameTypeWidgetID).find('*'), std::string::npos) << entries(kinKARNFTFrameTypeWidgetID);
    EXPECT_EQ(textOf(kinKARNFTFrameOrderWidgetID), "3");
    // 7.9 tells cutting from rounding: cutting gives 7, rounding would give 8.
    ASSERT_TRUE(type(panel, kinKARNFTFrameOrderWidgetID, "7.9"));
    EXPECT_EQ(dataOf(textFrame).frameOrder, 7) << "the frame order is the number's integer part";
    // Storing the order must not write the drop-down's empty selection back over the type.
    EXPECT_EQ(dataOf(textFrame).frameType, dtpKARNPageItemDataHolder::SHOW_DETAIL) << "the type stays";
}

// Puts F-1 on another frame, then types first a free ID and then that one, to compare an accepted
// entry with a refused one.
TEST_F(FramePalette, AFrameIDInUseIsRefusedAndTheFieldShowsTheFramesOwnAgain) {
    setTemplateType(Level::PAGE_TEMPLATE);
    dtpKARNPageItemDataHolder other;
    other.frameID = L"F-1";
    ASSERT_TRUE(bind(graphicFrame, other));
    dtpKARNPageItemDataHolder own;
    own.frameID = L"F-0";
    ASSERT_TRUE(bind(textFrame, own));
    ASSERT_TRUE(select(Selected::kTextFrame));
    open();
    EXPECT_EQ(textOf(kinKARNFTFrameIDWidgetID), "F-0");
    // The accepted change also moves the frame's own ID from F-0 to F-2, so the field must later
    // go back to the current record and not to the value it had when the palette opened.
    ASSERT_TRUE(type(panel, kinKARNFTFrameIDWidgetID, "F-2"));
    EXPECT_EQ(dataOf(textFrame).frameID, L"F-2") << "a free ID is taken";
    const std::size_t before = alertCount();
    // F-1 belongs to graphicFrame. The driver call still succeeds, because the typing works; the
    // refusal shows in the alert, the record and the field.
    ASSERT_TRUE(type(panel, kinKARNFTFrameIDWidgetID, "F-1"));
    EXPECT_EQ(alertCount(), before + 1);
    EXPECT_EQ(lastAlert(), translated("0xa7b00kinKARNTPFrameIDInUseKey"));
    EXPECT_EQ(dataOf(textFrame).frameID, L"F-2") << "the record keeps its ID";
    EXPECT_EQ(textOf(kinKARNFTFrameIDWidgetID), "F-2") << "and the field shows it again";
}

// Giving the group a source affects two places: the group's own record gets the source, and a
// member loses its own source and its delete setting.
TEST_F(FramePalette, AGroupGivenADataSourceTakesItFromItsMembersAfterItsOwnRecordIsApplied) {
    dtpKARNPageItemDataHolder member;
    // The member starts with both things that the group's source takes away, the delete setting
    // and the source "Accessory", so the one alert has to cover both.
    member.deleteWhenNoContent = true;
    member.attribID = dtpAttribID(L"A-Name");
    member.attribID.setSourceRef(L"Accessory", L"");
    ASSERT_TRUE(bind(member1, member));
    ASSERT_TRUE(select(Selected::kGroup));
    open();
    const std::size_t before = alertCount();
    ASSERT_TRUE(choose(panel, kinKARNFTDataSourceWidgetID, "The object's children"));
    EXPECT_EQ(dataOf(group).attribID.sourceRef.id, childrenSource()) << "the group's record is applied";
    ASSERT_EQ(alertCount(), before + 1);
    EXPECT_EQ(lastAlert(), translated("0xa7b00kinKARNTPDeleteNoContentAndSourceRemovedKey"));
    // The member loses its source ID and the delete setting, but its attribute A-Name stays: it is
    // still bound, only without a source of its own.
    const dtpKARNPageItemDataHolder after = dataOf(member1);
    EXPECT_FALSE(after.deleteWhenNoContent);
    EXPECT_EQ(after.attribID.sourceRef.id, L"");
    EXPECT_EQ(after.attribID.id, L"A-Name");
}

// ---- subjects and layout ----

TEST_F(FramePalette, ANewLoginRebuildsTheListsWithoutMovingARow) {
    ASSERT_TRUE(select(Selected::kGraphicFrame));
    open();
    const std::string rows = shownRows();
    std::vector<double> tops;
    // Takes the top of every row, hidden ones included, so that a move of a row not on show is
    // noticed too. It relies on each row having at least one widget.
    for (KARNFTemplate::WidgetRow* row : observer->getRows()) tops.push_back(row->getWidgets().front()->getTop());
    const std::string sources = entries(kinKARNFTDataSourceWidgetID);
    // The two headings are disabled entries, so the "-" after their closing dashes and space is
    // the mark added by entries(), not part of the heading.
    EXPECT_EQ(sources, "The object*|The object's children| --- Asset references --- -|Main image|Detail image|"
                       " --- Product references --- -|Accessories");
    InterfacePtr<IControlView> reference = widget(kinKARNFTAssetReferenceWidgetID);
    InterfacePtr<IStringListControlData> strings(reference, IID_ISTRINGLISTCONTROLDATA);
    ASSERT_TRUE(strings);
    // Empties the list by hand, so the entries checked below can only come from a rebuild and not
    // from the filling done in open().
    strings->Clear();
    // Sends the connection change notice directly instead of logging in a second time.
    DbConnectionChange::it.notify();
    EXPECT_EQ(entries(kinKARNFTAssetReferenceWidgetID), " *|Asset content|Main image|Detail image");
    EXPECT_EQ(shownRows(), rows);
    std::vector<double> after;
    for (KARNFTemplate::WidgetRow* row : observer->getRows()) after.push_back(row->getWidgets().front()->getTop());
    // Compared without a tolerance: the rebuild should leave the positions untouched rather than
    // compute them anew to nearly the same values.
    EXPECT_EQ(after, tops);
}

// The menu changes the document's type while the palette is open. The type text follows at once,
// but the rows wait for the selection to change.
TEST_F(FramePalette, TheTemplatePanelsMenuChangesOnlyTheTypeText) {
    ASSERT_TRUE(select(Selected::kTextFrame));
    open();
    EXPECT_EQ(textOf(kinKARNFTTemplateTypeWidgetID), "Product template");
    const std::string rows = shownRows();
    ASSERT_TRUE(UserDriver::ChooseMenuAction(kinKARNTPPageTemplateActionID));
    EXPECT_EQ(textOf(kinKARNFTTemplateTypeWidgetID), "Page template");
    EXPECT_EQ(shownRows(), rows) << "until the next selection change";
    // Goes to another frame and back, so that the selection really changes before the rows are
    // read. They then match the page template text frame case, "1 2".
    ASSERT_TRUE(select(Selected::kGraphicFrame));
    ASSERT_TRUE(select(Selected::kTextFrame));
    EXPECT_EQ(shownRows(), "1 2");
}

// The palette is opened on the graphic frame and then switched to the text frame, which hides rows
// 9 to 14. The panel must not shrink when they go.
TEST_F(FramePalette, ASelectionThatHidesRowsLeavesThePaletteAsTallAsBefore) {
    ASSERT_TRUE(select(Selected::kGraphicFrame));
    open();
    const double tall = panel->GetFrame().Bottom();
    double lastBottom = 0;
    for (KARNFTemplate::WidgetRow* row : observer->getRows())
        if (row->hasVisibleWidget()) lastBottom = std::max(lastBottom, row->getWidgets().front()->getBottom());
    // The panel has to reach at least 26 below the lowest visible row, the gap of 5 plus 21 more,
    // less a small tolerance for rounding.
    EXPECT_GE(tall, lastBottom + 5.0 + 21.0 - 1e-6);
    ASSERT_TRUE(select(Selected::kTextFrame));
    EXPECT_EQ(panel->GetFrame().Bottom(), tall);
}

// ---- pictures ----

TEST_F(FramePalette, PicturesOfTheTextFrameAndGraphicFrameRows) {
    // This local record hides the fixture member of the same name, which builds text frames, for
    // the rest of the test.
    dtpKARNPageItemDataHolder text;
    text.keepWithNext = true;
    text.setCanSplit(0);
    text.frameType = dtpKARNPageItemDataHolder::PRICE_LOCATION;
    ASSERT_TRUE(bind(textFrame, text));
    dtpKARNPageItemDataHolder asset;
    asset.attribID = dtpAttribID::Factory::createAsset(dtpAttribID::SourceRefID());
    // The source is set after the asset attribute has been made, so the attribute stays the asset
    // content and only gains MainImage as its source.
    asset.attribID.setSourceRef(L"MainImage", L"");
    const double scale = 80;
    asset.setAssetSizeOption(dtpKARNPageItemDataHolder::AssetSizeOption{5}, &scale);
    asset.imageAlignment = 4;
    asset.tileAcross = true;
    asset.gap = 6;
    ASSERT_TRUE(bind(graphicFrame, asset));
    ASSERT_TRUE(select(Selected::kTextFrame));
    open();
    picture("framepalette-textframe.png");
    // The selection changes with the palette still open, so this picture and the checks below also
    // cover the refresh from one frame's record to another's.
    ASSERT_TRUE(select(Selected::kGraphicFrame));
    // Option 5 is shown as "Fixed scale", and the scale of 80 set above appears in the field as
    // plain "80" without decimals.
    EXPECT_EQ(entries(kinKARNFTAssetOptionWidgetID), "Fixed scale*|Scale into frame|Fit to width|Fit to height");
    EXPECT_EQ(textOf(kinKARNFTAssetScaleWidgetID), "80");
    EXPECT_EQ(textOf(kinKARNFTAssetScaleLabelWidgetID), "Scale:");
    picture("framepalette-graphicframe.png");
}

}  // namespace
}  // namespace inkarnuitemplateframepalettetest
