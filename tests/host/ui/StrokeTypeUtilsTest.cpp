// The host's stroke types and the drop-downs that offer them: the list with its classes, a
// list filled and selected by class, the chosen type read back, and the release.

#include "host/core/InterfacePtr.h"
#include "host/session/Session.h"
#include "host/ui/IControlData.h"
#include "host/ui/IControlView.h"
#include "host/ui/IStrokeTypeUtils.h"
#include "host/ui/UIClasses.h"
#include "host/ui/UIState.h"
#include "host/ui/UserDriver.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace stroketypeutilstest {
namespace {

// Loads a small view with two drop-downs and a text field, then has the stroke type utilities
// fill, read and release the drop-downs. A list is filled with the class to select; the selected
// type is read back as a class and a UID, and the utilities count the lists they have filled until
// they are released. These widget IDs have to match the ones in the view's text.
constexpr WidgetID kList{0x61};
constexpr WidgetID kOther{0x62};
constexpr WidgetID kText{0x63};

class StrokeTypes : public ::testing::Test {
protected:
    // The UI classes come first, then the view's resource, then its panel, and last the widgets in
    // it. The panel is shown before the widgets are looked up.
    StrokeTypes() {
        RegisterUIClasses(session.GetObjectModel());
        std::string fault;
        // The view has the number 72, by which the panel is queried below.
        EXPECT_TRUE(UIState::Current()->LoadPlugInResources(
            {{"strokes.view", "view 72\npanel 0 frame 0 0 200 100\n  dropdown 0x61 frame 5 5 150 22\n"
                              "  dropdown 0x62 frame 5 30 150 22\n  textedit 0x63 frame 5 55 150 22\n"}},
            fault))
            << fault;
        panel.reset(UIState::Current()->QueryPanel(72));
        panel->Show();
        list.reset(panel->FindWidget(kList, 9999));
        other.reset(panel->FindWidget(kOther, 9999));
        text.reset(panel->FindWidget(kText, 9999));
        utils.reset(static_cast<IStrokeTypeUtils*>(session.QueryUtils(IID_ISTROKETYPEUTILS)));
    }
    std::string shown(IControlView* view) {
        InterfacePtr<ITextControlData> data(view, IID_ITEXTCONTROLDATA);
        return data ? data->GetString().GetUTF8String() : std::string("<none>");
    }
    // Gives -1 for a widget that has no string list, and 0 for a list that is empty.
    int32_t entries(IControlView* view) {
        InterfacePtr<IStringListControlData> data(view, IID_ISTRINGLISTCONTROLDATA);
        return data ? data->Length() : -1;
    }

    // Declared first so that it is destroyed after the widgets and utilities below.
    Session session;
    InterfacePtr<IControlView> panel;
    InterfacePtr<IControlView> list;
    InterfacePtr<IControlView> other;
    InterfacePtr<IControlView> text;
    InterfacePtr<IStrokeTypeUtils> utils;
};

}  // namespace

TEST_F(StrokeTypes, TheHostOffersItsOwnTypesSolidFirstAndOneClassAboveSixteenBits) {
    ASSERT_TRUE(utils);
    const std::vector<StrokeTypeInfo> types = utils->GetStrokeTypes(nullptr);
    ASSERT_GE(types.size(), 2u);
    EXPECT_EQ(types[0].name, PMString("Solid"));
    EXPECT_EQ(types[0].strokeClass, kSolidStrokeTypeClass);
    EXPECT_EQ(kSolidStrokeTypeClass.Get(), 0x5A29u);
    // At least one class must need more than 16 bits, or cutting a class down to 16 bits would go
    // unnoticed.
    bool wide = false;
    for (const StrokeTypeInfo& type : types) {
        // No document is passed in, and each type listed comes without a UID.
        EXPECT_EQ(type.uid, kInvalidUID) << type.name.GetUTF8String();
        wide = wide || type.strokeClass.Get() > 0xFFFFu;
    }
    EXPECT_TRUE(wide);
}

TEST_F(StrokeTypes, AFilledListSelectsByClassAndGivesTheChosenTypeBack) {
    ASSERT_TRUE(utils);
    const std::vector<StrokeTypeInfo> types = utils->GetStrokeTypes(nullptr);
    // The class is wider than 16 bits, and the list has to find \"Wavy\" by the whole of it.
    ASSERT_TRUE(utils->FillStrokeTypeList(list, nullptr, ClassID(0x1A4E1)));
    EXPECT_EQ(entries(list), static_cast<int32_t>(types.size()));
    EXPECT_EQ(shown(list), "Wavy");
    ClassID chosen;
    // Starts with a real value, so the check below shows that the call sets it to kInvalidUID.
    UID uid(7);
    ASSERT_TRUE(utils->GetSelectedStrokeType(list, chosen, uid));
    EXPECT_EQ(chosen, ClassID(0x1A4E1));
    EXPECT_EQ(uid, kInvalidUID);
    // A choice made by a person is read back in the same way as one made while filling.
    ASSERT_TRUE(UserDriver::ChooseDropDownEntry(panel, kList, PMString("Dashed")));
    ASSERT_TRUE(utils->GetSelectedStrokeType(list, chosen, uid));
    EXPECT_EQ(chosen, ClassID(0x5A2A));

    // Only the low 16 bits of a wide class: no type has it, none is chosen.
    ASSERT_TRUE(utils->FillStrokeTypeList(other, nullptr, ClassID(0xA4E1)));
    // 0x1A4E1 without its upper bits is 0xA4E1. The list is filled all the same, but shows no
    // entry as chosen.
    EXPECT_EQ(shown(other), "");
    // A known value, to show that a failed read leaves the class untouched.
    chosen = ClassID(1);
    EXPECT_FALSE(utils->GetSelectedStrokeType(other, chosen, uid));
    EXPECT_EQ(chosen, ClassID(1));
    // Both lists count as filled, including the one with nothing chosen.
    EXPECT_EQ(utils->CountFilledLists(), 2);

    // A text field is refused and does not raise the count.
    EXPECT_FALSE(utils->FillStrokeTypeList(text, nullptr, kSolidStrokeTypeClass)) << "no drop-down";
    EXPECT_EQ(utils->CountFilledLists(), 2);
}

TEST_F(StrokeTypes, AReleasedListIsEmptyAndGivesNoType) {
    ASSERT_TRUE(utils);
    ASSERT_TRUE(utils->FillStrokeTypeList(list, nullptr, kSolidStrokeTypeClass));
    // The release empties the widget's own list and also takes it out of the count of filled
    // lists.
    utils->ReleaseStrokeTypeList(list);
    EXPECT_EQ(entries(list), 0);
    EXPECT_EQ(shown(list), "");
    ClassID chosen;
    UID uid;
    EXPECT_FALSE(utils->GetSelectedStrokeType(list, chosen, uid));
    EXPECT_EQ(utils->CountFilledLists(), 0);
    // A list never filled: nothing to let go.
    utils->ReleaseStrokeTypeList(other);
    // The release before this had nothing to do, and reading the type still fails in the ordinary
    // way.
    EXPECT_FALSE(utils->GetSelectedStrokeType(other, chosen, uid));
}

}  // namespace stroketypeutilstest
