// The asset options of the structure panel: the stored option and value, the observer that
// shows them and stores what the user chooses and types, and their life past the panel.

#include "host/core/IPMStream.h"
#include "host/db/MemoryXferBytes.h"
#include "host/db/XferStream.h"
#include "host/ui/IControlData.h"
#include "host/ui/IPanelControlData.h"
#include "host/ui/UserDriver.h"
#include "host/ui/WidgetDataStore.h"
#include "indesign/uiCode/IinKARNAssetOptions.h"
#include "indesign/uiCode/inKARNAssetOptionsObserver.h"
#include "indesign/uiCode/inKARNUIDragDropIDs.h"
#include "tests/generic/LoggedOutput.h"
#include "tests/indesign/uiCode/UIPlugInFixture.h"

#include <cmath>

namespace inkarnassetoptionstest {
namespace {

// Drives the asset options panel as a user would and compares its controls with what
// IinKARNAssetOptions stores. A chosen entry or typed value travels from the control through the
// observer into the stored option and value; attaching the observer goes the other way and fills
// the controls from the store. Entry, option and field have separate numbering: "Scale" is entry
// 2, option 5 and field 3. The saved form is checked as well, by reading its bytes and by building
// a second panel from it.
constexpr WidgetID kDropDown{0xa7b60};

// Holds the panel, the options widget inside it and the widget's stored options. Among the
// widget's children, position 0 is the drop-down and 1 to 5 are the value fields, so an entry's
// field is its index plus one: entry 4 shows field 5.
class AssetOptions : public uitest::UIPlugInFixture {
protected:
    AssetOptions() {
        panel.reset(ui().QueryPanel(kinKARNAssetOptionsPanelResourceID));
        EXPECT_TRUE(panel);
        // The panel may be null after a failed query. The guards here and on the next line let
        // construction finish, so the failure is reported instead of crashing the run.
        if (panel) panel->Show();
        widget.reset(panel ? panel->FindWidget(kinKARNAssetOptionsWidgetID, 9999) : nullptr);
        options = InterfacePtr<IinKARNAssetOptions>(widget, IID_IINKARNASSETOPTIONS);
        EXPECT_TRUE(options);
    }
    IControlView* child(int position) {
        InterfacePtr<IPanelControlData> children(widget, IID_IPANELCONTROLDATA);
        return children ? children->GetWidget(position) : nullptr;
    }
    // The positions of the value fields shown.
    std::vector<int> shownFields() {
        // Collects all visible positions, not just the first, so comparing with a one-element list
        // also proves that the other fields are hidden.
        std::vector<int> shown;
        for (int position = 1; position <= 5; ++position)
            if (child(position) && child(position)->IsVisible()) shown.push_back(position);
        return shown;
    }
    int selectedEntry() {
        InterfacePtr<IDropDownListController> dropDown(child(0), IID_IDROPDOWNLISTCONTROLLER);
        // A missing drop-down gives -2, which matches none of the entries the tests expect, so it
        // fails the comparison.
        return dropDown ? dropDown->GetSelected() : -2;
    }
    PMString fieldText(int position) {
        InterfacePtr<ITextControlData> text(child(position), IID_ITEXTCONTROLDATA);
        return text ? text->GetString() : PMString();
    }

    InterfacePtr<IControlView> panel;
    InterfacePtr<IControlView> widget;
    InterfacePtr<IinKARNAssetOptions> options;
};

TEST_F(AssetOptions, NewOptionsAreTheProportionalFitWithNoValueShownAsTheirEntry) {
    ASSERT_TRUE(options);
    // Compared as a number because the option is streamed as an integer: renumbering the
    // enumeration would change the meaning of saved data.
    EXPECT_EQ(static_cast<int>(options->getSizeOption()), 4);
    EXPECT_EQ(options->getOptionValue(), 0.0);
    EXPECT_EQ(selectedEntry(), 4);
    EXPECT_EQ(shownFields(), std::vector<int>{5});
    EXPECT_EQ(fieldText(5), PMString("0"));
}

TEST_F(AssetOptions, EachEntryStoresItsSizeOptionAndShowsItsOwnField) {
    // Entry order and option numbers differ. The five entries store 0, 1, 5, 3 and 4 in turn, so
    // an entry's index cannot serve as its option; "Scale", the third, would come out as 2 instead
    // of 5.
    const struct {
        const char* entry;
        int option;
        int field;
    } cases[] = {{"Fit to width, frame follows", 0, 1}, {"Fit to height, frame follows", 1, 2},
                 {"Scale", 5, 3},                       {"Fit to width", 3, 4},
                 {"Fit proportionally", 4, 5}};
    for (const auto& c : cases) {
        ASSERT_TRUE(UserDriver::ChooseDropDownEntry(panel, kDropDown, PMString(c.entry))) << c.entry;
        EXPECT_EQ(static_cast<int>(options->getSizeOption()), c.option) << c.entry;
        EXPECT_EQ(shownFields(), std::vector<int>{c.field}) << c.entry;
    }
}

TEST_F(AssetOptions, ATypedValueIsStoredAndShownAgainWhenTheWidgetAttachesAgain) {
    ASSERT_TRUE(UserDriver::ChooseDropDownEntry(panel, kDropDown, PMString("Scale")));
    // The typed text reaches the store with no further step, as the next line reads it back at
    // once as the number 42.5.
    ASSERT_TRUE(UserDriver::SetText(panel, WidgetID(0xa7b63), PMString("42.5")));
    EXPECT_EQ(options->getOptionValue(), 42.5);

    InterfacePtr<IObserver> observer(widget, IID_IOBSERVER);
    auto* attaching = dynamic_cast<inKARNAssetOptionsObserver*>(observer.get());
    ASSERT_TRUE(attaching);
    attaching->AutoDetach();
    // Detached, the widget's controls change nothing stored.
    InterfacePtr<IDropDownListController> dropDown(child(0), IID_IDROPDOWNLISTCONTROLLER);
    // Entry 0 stands for option 0, so an observer still listening would overwrite the stored 5.
    // This also leaves the control out of step with the store, which gives the attach below
    // something to correct.
    dropDown->Select(0, true);
    EXPECT_EQ(static_cast<int>(options->getSizeOption()), 5);
    // Attaching reads the store into the controls: the drop-down goes from entry 0 back to 2, and
    // field 3 shows 42.5 again.
    attaching->AutoAttach();
    EXPECT_EQ(selectedEntry(), 2);
    EXPECT_EQ(shownFields(), std::vector<int>{3});
    EXPECT_EQ(fieldText(3), PMString("42.5"));
}

TEST_F(AssetOptions, TheOptionsStreamAsAnIntegerAndADoubleAndComeBackAfterASave) {
    options->setSizeOption(IinKARNAssetOptions::AssetSizeOption{5});
    options->setOptionValue(75);
    ASSERT_TRUE(ui().SaveWidgetData());
    // Opens the saved data separately from the live widgets, so the bytes examined are those that
    // the save wrote.
    WidgetDataStore store(session().GetHomeFolder().GetPath() + "/SavedWidgetData");
    const std::vector<uint8_t>* bytes = store.Find(kinKARNAssetOptionsWidgetID, kinKARNAssetOptionsDataImpl);
    ASSERT_TRUE(bytes);
    // Four bytes for the integer and eight for the double, with no padding between them.
    ASSERT_EQ(bytes->size(), 12u);
    // The store hands out const bytes while the memory stream takes a pointer to a vector it may
    // change, so it is given a copy.
    std::vector<uint8_t> copy = *bytes;
    MemoryXferBytes memory(&copy);
    XferStream stream(&memory, XferStream::Direction::Read);
    int32_t option = 0;
    double value = 0;
    // The stream has no field names, so the reading order has to be the writing order: first the
    // integer, then the double.
    stream.XferInt32(option);
    stream.XferReal(value);
    EXPECT_EQ(option, 5);
    EXPECT_EQ(value, 75.0);

    // A widget made anew, as after a restart, gets them back.
    options->setSizeOption(IinKARNAssetOptions::AssetSizeOption{1});
    InterfacePtr<IControlView> again(ui().BuildView(kinKARNAssetOptionsPanelResourceID));
    ASSERT_TRUE(again);
    InterfacePtr<IControlView> madeAgain(again->FindWidget(kinKARNAssetOptionsWidgetID, 9999));
    InterfacePtr<IinKARNAssetOptions> restored(madeAgain, IID_IINKARNASSETOPTIONS);
    ASSERT_TRUE(restored);
    EXPECT_EQ(static_cast<int>(restored->getSizeOption()), 5);
    EXPECT_EQ(restored->getOptionValue(), 75.0);
}

// The field an entry shows says what a drop will use: the stored value, and for the scale 100
// (the image at its own size) where no scale was stored, which is then stored too, so that a drop
// is not refused over a field that shows a scale.
TEST_F(AssetOptions, TheChosenEntrysFieldShowsTheStoredValueAndAScaleOfAHundredWhenNoneWasStored) {
    // Under "Scale", the stored values 0, -20 and not-a-number all become 100, in the field and in
    // the store, while 42.5 stays. Under "Fit to width" a stored 0 remains 0, so the replacement
    // belongs to the scale alone.
    const struct {
        double stored;
        const char* entry;
        int field;
        const char* shown;
        double kept;
    } cases[] = {
        {0, "Scale", 3, "100", 100},       {-20, "Scale", 3, "100", 100},   {std::nan(""), "Scale", 3, "100", 100},
        {42.5, "Scale", 3, "42.5", 42.5}, {30, "Fit to width", 4, "30", 30}, {0, "Fit to width", 4, "0", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.entry) + " over " + std::to_string(c.stored));
        // Moves to another entry first, so that choosing the tested one is a real change. The
        // value is set in between because it is the choice that fills the field.
        ASSERT_TRUE(UserDriver::ChooseDropDownEntry(panel, kDropDown, PMString("Fit proportionally")));
        options->setOptionValue(c.stored);
        ASSERT_TRUE(UserDriver::ChooseDropDownEntry(panel, kDropDown, PMString(c.entry)));
        EXPECT_EQ(shownFields(), std::vector<int>{c.field});
        EXPECT_EQ(fieldText(c.field), PMString(c.shown));
        EXPECT_EQ(options->getOptionValue(), c.kept);
    }

    // Stored so before, as the options come back after a restart.
    options->setOptionValue(0);
    InterfacePtr<IObserver> observer(widget, IID_IOBSERVER);
    auto* attaching = dynamic_cast<inKARNAssetOptionsObserver*>(observer.get());
    ASSERT_TRUE(attaching);
    attaching->AutoDetach();
    // Set while detached, so the drop-down still stands on the last case's "Fit to width". The
    // store now holds a scale of 0, and attaching has to select entry 2 and replace the 0 with
    // 100.
    options->setSizeOption(IinKARNAssetOptions::AssetSizeOption{5});
    attaching->AutoAttach();
    EXPECT_EQ(selectedEntry(), 2);
    EXPECT_EQ(fieldText(3), PMString("100"));
    EXPECT_EQ(options->getOptionValue(), 100.0);
}

TEST_F(AssetOptions, AValueThatIsNotANumberIsStoredOnEachSet) {
    options->setOptionValue(std::nan(""));
    // Not-a-number is unequal even to itself, so EXPECT_EQ would fail on a correctly stored value.
    // The 3 set next shows that such a value can be replaced.
    EXPECT_TRUE(std::isnan(options->getOptionValue()));
    options->setOptionValue(3);
    EXPECT_EQ(options->getOptionValue(), 3.0);
}

}  // namespace
}  // namespace inkarnassetoptionstest
