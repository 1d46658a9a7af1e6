// The host half of plan and layer-version work: each operation on the front document, and its
// neutral answer without one; the toggle-XML-view command the layer update schedules.

#include "generic/dtpKARNAppDataHolder.h"
#include "generic/dtpKARNUtils.h"
#include "generic/dtpPlaceData.h"
#include "generic/ui/dtpUIDTPAdaptor.h"
#include "host/cmd/CmdUtils.h"
#include "host/cmd/CommandProcessor.h"
#include "host/doc/testsupport/DocumentBuilder.h"
#include "host/session/Application.h"
#include "host/ui/ControlView.h"
#include "host/ui/IStructureUtils.h"
#include "host/ui/UserDriver.h"
#include "indesign/uiCode/inKARNUIDragDropIDs.h"
#include "tests/generic/LoggedOutput.h"
#include "tests/indesign/uiCode/UIPlugInFixture.h"

#include <functional>

namespace dtpuidtpadaptortest {
namespace {

// Exercises the dtpUIDTPAdaptor functions in three settings: no front document, no logic plug-in,
// and a front document with two pages and a "Text" layer. The fixture constructors put the session
// into its setting. The tests then call the static functions and read the effect from what the
// session kept: logged text, dialog records, alerts, or scheduled commands. A scheduled command
// takes effect when UserDriver::RunScheduledCommands runs it, so the toggle tests look at the
// structure pane before and after that call.
size_t occurrences(const std::string& text, const std::string& part) {
    size_t count = 0;
    // The search resumes one character after the last hit, not behind it, so overlapping hits
    // count too: "aa" is found twice in "aaa". A text without the part gives 0.
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

// Without a front document: every operation that needs the document's facade says so once
// and answers its neutral value.
class AdaptorWithoutDocument : public uitest::UIPlugInFixture {};

TEST_F(AdaptorWithoutDocument, EachDocumentOperationLogsLogicDocCmdOnceAndAnswersNeutrally) {
    const struct {
        const char* name;
        // Calls the operation and tells whether its answer was the neutral one. The void
        // operations have no answer to judge and return true, so for them the log count is the
        // whole check.
        std::function<bool()> neutral;
    } cases[] = {
        {"getLayerMap", [] { return dtpUIDTPAdaptor::getLayerMap().empty(); }},
        {"canUpdateLayer", [] { return !dtpUIDTPAdaptor::canUpdateLayer(L"Layer 1"); }},
        {"performLayerVersionUpdates",
         [] { return !dtpUIDTPAdaptor::performLayerVersionUpdates(dtpLayerMap(), false, dtpPageItem::DataUpdateRule{}, false); }},
        {"openChooseMountVariantDialog",
         [] {
             // One variant goes in, so a size of 1 afterwards shows that the refused call neither
             // emptied nor extended the caller's list.
             dtpUIDTPAdaptor::Variants variants(1);
             return !dtpUIDTPAdaptor::openChooseMountVariantDialog(dtpLocation(), variants) && variants.size() == 1;
         }},
        {"verifyPlansForPublication", [] { dtpUIDTPAdaptor::verifyPlansForPublication(dtpObjectDetail()); return true; }},
        {"importNotes", [] { dtpUIDTPAdaptor::importNotes(); return true; }},
    };
    for (const auto& c : cases) {
        bool neutral = false;
        // The answer leaves through the captured variable because loggedWhile returns the log
        // text. Both results come from a single call, so the operation is not run a second time
        // and cannot log twice on that account.
        const std::string logged = loggedWhile([&] { neutral = c.neutral(); });
        EXPECT_TRUE(neutral) << c.name;
        // The comma before and the line break after tie the hit to the end of a log entry. A count
        // of 0 means the operation stayed silent, and 2 means that it looked for the document
        // facade twice.
        EXPECT_EQ(occurrences(logged, ", logicDocCmd\n"), 1u) << c.name << "\n" << logged;
    }
    // Checked once after the loop, so it covers all the cases together. The one to watch is
    // performLayerVersionUpdates, which schedules the toggle when there is a document.
    EXPECT_TRUE(session().GetCommandProcessor().GetScheduledRecords().empty()) << "no toggle without a document";
}

// No panels are set here, so each call falls through to a real dialog. With no driver to answer
// it, the dialog closes as cancelled, and the functions returning bool give false.
TEST_F(AdaptorWithoutDocument, WithoutStandInPanelsTheChooseDialogsOpenAndAnswerAsCancelled) {
    dtpPlaceData request;
    dtpPagePlanState state;
    EXPECT_FALSE(dtpUIDTPAdaptor::openChooseMountVersionDialog(request, {}));
    EXPECT_FALSE(dtpUIDTPAdaptor::choosePlan(dtpKARNObjectRef(L"PUB-2024", L"Publication"), state));
    dtpUIDTPAdaptor::openChooseVersionDialog();
    dtpObjectDetail publication;
    dtpUIDTPAdaptor::choosePublication(&publication);
    EXPECT_TRUE(publication.object.empty()) << "nothing chosen";
    std::vector<int32_t> opened;
    for (const DialogRecord& record : ui().GetDialogRecords()) {
        opened.push_back(record.resourceID);
        EXPECT_EQ(record.outcome, DialogRecord::Outcome::kCancelledNoDriver);
    }
    // The identifiers stand in call order: 4321 for the mount version, then 4320 for the plan, the
    // version and the publication. Comparing the whole list also catches a missing, additional or
    // reordered dialog.
    EXPECT_EQ(opened, (std::vector<int32_t>{4321, 4320, 4320, 4320}));
    EXPECT_TRUE(dtpUIDTPAdaptor::getPathToVersion(L"V-BASE").empty()) << "not connected";
}

// Plan panels that open nothing and leave a distinct trace for each call, so a test can tell which
// method the adaptor reached and with which arguments.
class OpeningPanels : public dtpUIDTPAdaptor::PlanPanels {
public:
    bool openChoosePlan(const dtpKARNObjectRef&, dtpPagePlanState& state) override {
        state.planPath = L"chosen";
        return true;
    }
    void openChooseVersion() override { ++versions; }
    // Keeps the address and not a copy, so the test can prove that the caller's own object was
    // handed on. The pointer is valid as long as that object lives.
    void openChoosePublication(dtpObjectDetail* publication) override { given = publication; }
    // True for exactly two paths, so a true answer shows that the list arrived with its full
    // length.
    bool openChooseMountVersion(dtpPlaceData&, const std::vector<dtpIntPath>& paths) override {
        return paths.size() == 2;
    }
    dtpUIDTPAdaptor::Variants chooseVariants(const dtpUIDTPAdaptor::Variants&, const dtpUIDTPAdaptor::Variants&) override {
        return {};
    }
    dtpIntPath getPathToVersion(const std::wstring&) override { return dtpIntPath({3}); }
    int versions = 0;
    dtpObjectDetail* given = nullptr;
};

TEST_F(AdaptorWithoutDocument, ThePanelsSetInPlaceAnswerForTheirDialogs) {
    OpeningPanels panels;
    // The adaptor calls into this local object from here on, so it has to be taken out again
    // before the test returns.
    dtpUIDTPAdaptor::setPlanPanels(&panels);
    dtpPlaceData request;
    EXPECT_TRUE(dtpUIDTPAdaptor::openChooseMountVersionDialog(request, {dtpIntPath({1}), dtpIntPath({2})}));
    dtpPagePlanState state;
    EXPECT_TRUE(dtpUIDTPAdaptor::choosePlan(dtpKARNObjectRef(L"PUB-2024", L"Publication"), state));
    EXPECT_EQ(state.planPath, L"chosen");
    dtpUIDTPAdaptor::openChooseVersionDialog();
    EXPECT_EQ(panels.versions, 1);
    dtpObjectDetail publication;
    dtpUIDTPAdaptor::choosePublication(&publication);
    EXPECT_EQ(panels.given, &publication);
    EXPECT_EQ(dtpUIDTPAdaptor::getPathToVersion(L"V-BASE"), dtpIntPath({3}));
    // Must stay the last step: panels dies with this scope, and a later call would otherwise go
    // through a dangling pointer. The checks above are EXPECT and not ASSERT, so a failed one does
    // not return before this line.
    dtpUIDTPAdaptor::setPlanPanels(nullptr);
}

TEST_F(AdaptorWithoutDocument, TheChosenVersionAndContextAreKeptInTheApplicationData) {
    dtpUIDTPAdaptor::saveChosenUIVersion(L"V-UK");
    dtpUIDTPAdaptor::saveChosenUIContext(L"DE");
    // The values are read from the application data holder and not through the adaptor, so the
    // test shows where they were stored as well as that they were kept.
    const dtpKARNAppDataHolder& settings = dtpKARNUtils::getKARNAppDataHolder(false);
    EXPECT_EQ(settings.version, L"V-UK");
    EXPECT_EQ(settings.displayContext, L"DE");
}

TEST_F(AdaptorWithoutDocument, TheShiftKeyIsTheUsers) {
    EXPECT_FALSE(dtpUIDTPAdaptor::isShiftKeyPressed());
    session().GetUserInteraction().SetShiftKeyPressed(true);
    EXPECT_TRUE(dtpUIDTPAdaptor::isShiftKeyPressed());
    // Released again, so the test ends with the key state it began with.
    session().GetUserInteraction().SetShiftKeyPressed(false);
}

// Passing false to the base is what sets this fixture apart. Its tests look for the logicCmd
// entry, where those lacking a document look for logicDocCmd.
class AdaptorWithoutLogic : public uitest::UIPlugInFixture {
protected:
    AdaptorWithoutLogic() : UIPlugInFixture(false) {}
};

TEST_F(AdaptorWithoutLogic, ServerDocumentsCannotBeOpenedWithoutTheLogicPlugIn) {
    const std::string logged = loggedWhile([] {
        EXPECT_FALSE(dtpUIDTPAdaptor::openDBDocument(dtpKARNObjectRef(L"DOC-1", L"DTPDocument")));
        EXPECT_FALSE(dtpUIDTPAdaptor::openDBDocumentForActualPage(dtpObjectDetail()));
    });
    // Both calls run inside one capture, so the expected 2 is one entry for each of them.
    EXPECT_EQ(occurrences(logged, ", logicCmd\n"), 2u) << logged;
}

// A front document of the logic plug-in's.
class AdaptorWithDocument : public uitest::UIPlugInFixture {
protected:
    // The document has to be in front before a test body runs, as the adaptor is given no document
    // and works on the front one. The check is an EXPECT because GoogleTest's ASSERT macros return
    // from the function, which a constructor does not allow.
    AdaptorWithDocument() {
        document = builder.Pages(2).Layer("Text").Build();
        EXPECT_TRUE(session().GetApplication().SetFrontDocument(document.GetDataBase()));
    }
    InterfacePtr<IControlView> structurePane() { return InterfacePtr<IControlView>(ui().QueryStructurePane(document)); }
    docfixture::DocumentBuilder builder;
    UIDRef document;
};

TEST_F(AdaptorWithDocument, TheLayerUpdateSchedulesTheToggleWhichShowsTheShownStructureAnew) {
    ASSERT_TRUE(dtpUIDTPAdaptor::canUpdateLayer(L"Text"));
    EXPECT_TRUE(dtpUIDTPAdaptor::getLayerMap().empty()) << "nothing is mounted yet";
    // The pane has to be shown first, since the toggle leaves a hidden one alone and there would
    // be no visibility changes to count.
    ASSERT_TRUE(ui().DoAction(kToggleStructureViewActionID, nullptr));
    InterfacePtr<IControlView> pane = structurePane();
    ASSERT_TRUE(pane);
    // The change counter is read through the concrete ControlView, hence the cast from the
    // interface.
    auto* counted = dynamic_cast<ControlView*>(pane.get());
    ASSERT_TRUE(counted);
    ASSERT_TRUE(pane->IsVisible());

    EXPECT_TRUE(dtpUIDTPAdaptor::performLayerVersionUpdates(dtpLayerMap(), false, dtpPageItem::DataUpdateRule{}, false));
    const auto& scheduled = session().GetCommandProcessor().GetScheduledRecords();
    // An ASSERT, because the next lines index the first record and an empty list must stop the
    // test here.
    ASSERT_EQ(scheduled.size(), 1u);
    EXPECT_EQ(scheduled[0].cls, kinKARNUIToggleXMLViewCmdBoss);
    EXPECT_EQ(scheduled[0].priority, 0);
    // Read after scheduling and before running, so the difference belongs to the scheduled
    // command. Showing the pane earlier is already contained in this number.
    const int32_t before = counted->GetVisibilityChanges();
    UserDriver::RunScheduledCommands();
    // The pane is visible both before and after, so visibility alone would not reveal the toggle.
    // Hiding and showing make two changes: a count of 1 before becomes 3.
    EXPECT_EQ(counted->GetVisibilityChanges(), before + 2) << "hidden, then shown";
    EXPECT_TRUE(pane->IsVisible());
}

// The counterpart of the test above: the structure action is not run, so the pane is still hidden
// when the command comes. An unchanged count also rules out a brief showing that ends hidden
// again.
TEST_F(AdaptorWithDocument, AHiddenStructureStaysHiddenWhenTheToggleRuns) {
    InterfacePtr<IControlView> pane = structurePane();
    ASSERT_TRUE(pane);
    auto* counted = dynamic_cast<ControlView*>(pane.get());
    ASSERT_TRUE(counted);
    EXPECT_TRUE(dtpUIDTPAdaptor::performLayerVersionUpdates(dtpLayerMap(), false, dtpPageItem::DataUpdateRule{}, false));
    const int32_t before = counted->GetVisibilityChanges();
    UserDriver::RunScheduledCommands();
    EXPECT_EQ(counted->GetVisibilityChanges(), before);
    EXPECT_FALSE(pane->IsVisible());
}

TEST_F(AdaptorWithDocument, ADropWhereNoPlanIsMountedMountsNoVariants) {
    dtpUIDTPAdaptor::Variants variants(2);
    // With a document but no plan at the location the answer is true, while the same call without
    // a document gives false. A true result therefore does not mean that variants were mounted.
    EXPECT_TRUE(dtpUIDTPAdaptor::openChooseMountVariantDialog(dtpLocation{10, 10}, variants));
    EXPECT_EQ(variants.size(), 2u) << "untouched";
}

TEST_F(AdaptorWithDocument, APageWithoutPlansAsksNothing) {
    dtpObjectDetail publication;
    // The publication is filled in so that the silence comes from the page having no plans and not
    // from an empty publication.
    publication.object = dtpKARNObjectRef(L"PUB-2024", L"Publication");
    publication.name = L"Catalogue 2024";
    const std::string logged = loggedWhile([&] { dtpUIDTPAdaptor::verifyPlansForPublication(publication); });
    EXPECT_TRUE(session().GetUserInteraction().GetAlerts().empty());
    EXPECT_EQ(occurrences(logged, "software assert"), 0u) << logged;
}

}  // namespace
}  // namespace dtpuidtpadaptortest
