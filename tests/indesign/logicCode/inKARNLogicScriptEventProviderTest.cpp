/*
 * Runs handler scripts against the app.karnEvent object and checks what they can read from it and
 * change through it. A typical test builds frames on a page, writes defaultHandler.jsx, raises an
 * event through events() and compares reports(), the error messages the run left behind. Scripts
 * hand values back by throwing them, so a report such as "doc none" is a result and not a failure.
 * Many tests end with afterAddPage on a null UIDRef, an event that brings no items, to show that
 * nothing of an earlier event is still visible. Apart from these, one test calls the script
 * provider directly, and another counts the dialogs opened.
 */
#include "generic/dtpDocument.h"
#include "generic/dtpPlaceData.h"
#include "generic/dtpTemplateItem.h"
#include "host/db/Database.h"
#include "host/doc/testsupport/TextBuilder.h"
#include "indesign/logicCode/inKARNDocumentHelper.h"
#include "indesign/logicCode/inKARNPageItemHelper.h"
#include "generic/dtpLogFrontEnds.h"
#include "host/core/HostImpl.h"
#include "host/script/IScriptProvider.h"
#include "host/script/ScriptEngineUtils.h"
#include "host/script/ScriptObject.h"
#include "host/script/ScriptRequestData.h"
#include "host/session/SessionIDs.h"
#include "host/session/StringTables.h"
#include "indesign/common/IinKARNUIServices.h"
#include "tests/indesign/logicCode/ScriptEventFixture.h"

#include <functional>

namespace inkarnlogicscripteventprovidertest {

namespace {

using namespace logictest;

// The ids of the event's page items, in ascending order, joined by ",".
constexpr const char* kReportPageItems =
    "var ids = []; var items = app.karnEvent.allPageItems;"
    "for (var i = 0; i < items.length; i++) ids.push(items[i].id);"
    "ids.sort(function (a, b) { return a - b; }); throw new Error('items ' + ids.join(','));";

// A script function that finds the front document's page item of an id.
constexpr const char* kFindItem =
    "function item(id) { var all = app.activeDocument.allPageItems;"
    " for (var i = 0; i < all.length; i++) if (all[i].id == id) return all[i]; }";

// Gives the UID in decimal, as a script's item.id appears in text, so that it fits both the
// expected reports and the item(...) calls written into scripts.
std::string id(const UIDRef& item) {
    return std::to_string(item.GetUID().Get());
}

// Makes the template items that adjustment and mount events take. The vector from templateItems
// owns the nodes while listOf only lends their addresses, so a test must keep the vector alive as
// long as the list is in use.
class EventScriptObject : public ScriptEventFixture {
protected:
    // Template items of frames, each on its own.
    std::vector<std::unique_ptr<dtpTemplateItem>> templateItems(const std::vector<UIDRef>& frames) {
        std::vector<std::unique_ptr<dtpTemplateItem>> nodes;
        for (const UIDRef& f : frames) {
            std::unique_ptr<dtpPageItem> item = pageItem(f);
            nodes.push_back(std::make_unique<dtpTemplateItem>(item, nullptr));
        }
        return nodes;
    }
    // Keeps the order of the nodes, which is what a script's index refers to: associate(1, ...)
    // means nodes[1].
    static dtpKARNLogicEvent::TemplateItemList listOf(const std::vector<std::unique_ptr<dtpTemplateItem>>& nodes) {
        dtpKARNLogicEvent::TemplateItemList list;
        for (const auto& node : nodes) list.push_back(node.get());
        return list;
    }
};

// Only the text "1" turns the pickup on; "true" counts as off, just like "0".
TEST_F(EventScriptObject, PickupItemStateSetByAHandlerDecidesThePickup) {
    const std::pair<const char*, bool> values[] = {{"1", true}, {"true", false}, {"0", false}};
    for (const auto& [value, expected] : values) {
        SCOPED_TRACE(value);
        writeHandler("defaultHandler.jsx",
                     std::string("var e = app.karnEvent; e.setValue('clearEventFilter', 'notifyItemPickup');"
                                 "if (e.getValue('event') == 'notifyItemPickup') e.setValue('pickupItemState', '") +
                         value + "');");
        // The pickup events reach the handler once it has cleared them from its filter.
        events().afterAddPage(UIDRef());
        // Starts as the opposite of the expected result, so a handler that was never reached fails
        // the check: for "1" it starts false and has to become true.
        bool pickUp = !expected;
        events().notifyItemPickup(nullptr, nullptr, pickUp);
        EXPECT_EQ(pickUp, expected);
    }
}

// The key 'event' can be read but not set. The refusal shows up twice: as a report with the
// method's name and code, and as a log line with the key and the value.
TEST_F(EventScriptObject, SettingTheEventFailsTheMethodAndLogsTheRefusal) {
    writeHandler("defaultHandler.jsx", "app.karnEvent.setValue('event', 'x');");
    const std::string logged = loggedWhile([&] { events().afterAddPage(UIDRef()); });
    EXPECT_EQ(reports(), std::vector<std::string>{"setValue failed with error 0xA7A03"});
    EXPECT_NE(logged.find("Unable to set value event to x"), std::string::npos) << logged;
}

TEST_F(EventScriptObject, AMissingParameterFailsTheMethodNamingTheParameter) {
    writeHandler("defaultHandler.jsx", "app.karnEvent.getValue();");
    const std::string logged = loggedWhile([&] { events().afterAddPage(UIDRef()); });
    const std::string missing = "A script method was called without a required parameter: key (getValue)";
    // One call leaves two reports, in this order: first the parameter and method concerned, then
    // the general failure. The code ends in 01 here, against 03 for a value that is refused.
    EXPECT_EQ(reports(), (std::vector<std::string>{missing, "getValue failed with error 0xA7A01"}));
    EXPECT_NE(logged.find(missing), std::string::npos) << logged;
}

TEST_F(EventScriptObject, PageItemIDIsTheSplitItemsUID) {
    builder.Pages(1).Build();
    const UIDRef split = frame(0, 20);
    writeHandler("defaultHandler.jsx", "throw new Error('id ' + app.karnEvent.getValue('pageItemID'));");
    std::unique_ptr<dtpPageItem> item = pageItem(split);
    events().splitMountedItem(item.get());
    events().afterAddPage(UIDRef());
    // The first raise reports the split frame's UID; the second has no item, so the value is empty
    // and only "id " is left.
    EXPECT_EQ(reports(), (std::vector<std::string>{"id " + id(split), "id "}));
}

TEST_F(EventScriptObject, ActiveDocumentDuringAnAdjustmentIsTheDocumentOfTheTemplateItems) {
    const UIDRef document = builder.Pages(1).Build();
    writeHandler("defaultHandler.jsx",
                 "var d = app.karnEvent.activeDocument; throw new Error('doc ' + (d ? d.id : 'none'));");
    const auto nodes = templateItems({frame(0, 20)});
    auto list = listOf(nodes);
    events().afterMountAdjust(list);
    events().afterAddPage(UIDRef());
    // The document is found through the template items' frames. Without such items activeDocument
    // is empty, even though the built document still exists, and the script reports "doc none".
    EXPECT_EQ(reports(), (std::vector<std::string>{"doc " + id(document), "doc none"}));
}

// Raises one event for each source of page items: template items with their associates, the
// event's own item, and the object being mounted. A last event without a source must give an empty
// list. The script sorts the ids by number, so the expected texts rely on later frames having
// higher UIDs.
TEST_F(EventScriptObject, AllPageItemsOfTheTemplateItemsTheEventsItemAndTheMountedObject) {
    const UIDRef document = builder.Pages(1).Build();
    const UIDRef a = frame(0, 20);
    const UIDRef associate = frame(0, 80);
    const UIDRef split = frame(0, 140);
    const UIDRef mounted = frame(0, 200);
    writeHandler("defaultHandler.jsx", kReportPageItems);

    // An associate of a node that is no container is listed twice.
    const auto nodes = templateItems({a});
    ASSERT_TRUE(nodes[0]->addAssociate(pageItem(associate)));
    auto list = listOf(nodes);
    events().completedMountItems(list, nullptr);

    std::unique_ptr<dtpPageItem> item = pageItem(split);
    events().splitMountedItem(item.get());

    dtpPlaceData request;
    request.appendItem(dtpKARNObjectRef(L"P-1", L"Product"));
    inKARNDocumentHelper helper(document);
    std::unique_ptr<dtpPageItem> placed = pageItem(mounted);
    // Ties the frame to the request's object P-1. The mount event is given only the request and
    // the document, so this mark is what lets it find the frame.
    helper.markPlacedItems(request, std::vector<dtpPageItem*>{placed.get()}, std::map<std::wstring, dtpDocumentNS::LayerData>());
    const dtpDocument doc(new inKARNDocumentHelper(document));
    events().beforeMount(request, doc);

    events().afterAddPage(UIDRef());
    EXPECT_EQ(reports(), (std::vector<std::string>{"items " + id(a) + "," + id(associate) + "," + id(associate),
                                                   "items " + id(split), "items " + id(mounted), "items "}));
}

// The same table is raised in two roles. As the event's own item it is listed through the text
// frame that holds it; as a template item it adds nothing, which leaves the bare "items ".
TEST_F(EventScriptObject, ATablesEventItemIsListedByItsFrameAndNeverAmongTemplateItems) {
    builder.Pages(1).Build();
    docfixture::TextBuilder text(builder);
    const UIDRef frame = text.TextFrame(0, PMRect(10, 10, 300, 200), "table\r");
    const UIDRef table = text.Table(text.Story(frame), 0, 0, 2, 0, 2, 20);
    ASSERT_FALSE(table.IsNull()) << text.GetLastError();
    writeHandler("defaultHandler.jsx", kReportPageItems);

    std::unique_ptr<dtpPageItem> item = pageItem(table);
    ASSERT_NE(item, nullptr);
    events().splitMountedItem(item.get());
    std::vector<std::unique_ptr<dtpTemplateItem>> nodes;
    // The node gets a page item of its own for the table, separate from the one the split event
    // was given.
    std::unique_ptr<dtpPageItem> nodeItem = pageItem(table);
    nodes.push_back(std::make_unique<dtpTemplateItem>(nodeItem, nullptr));
    auto list = listOf(nodes);
    events().completedMountItems(list, nullptr);
    EXPECT_EQ(reports(), (std::vector<std::string>{"items " + id(frame), "items "}));
}

// One script and its expected outcome. The script is a function because the ids it contains are
// known only after the case has built its frames.
struct AssociationCase {
    const char* what;
    // Of the loose frame, another frame and the second template item's frame.
    std::function<std::string(const UIDRef& loose, const UIDRef& other, const UIDRef& second)> script;
    std::string report;  // empty: the method succeeded
    // Text the log must contain; when empty, the log is not checked.
    std::string logged;
    size_t associatesOfSecond;
    bool secondFrameStays;
};

// Indexes start at 0 and the list holds two items, so 0 and 1 are valid while -1 and 2 are
// refused. A fraction is cut off, not rounded: 1.9 becomes 1 and succeeds, where rounding would
// give 2 and fail.
TEST_F(EventScriptObject, AssociateAndDestroyChangeTheTemplateItemsOfTheRaise) {
    const AssociationCase cases[] = {
        {"index -1", [](const UIDRef& l, const UIDRef&, const UIDRef&) { return "app.karnEvent.associate(-1, item(" + id(l) + "));"; },
         "associate failed with error 0xA7A03", "Failed to associate index -1, list size 2", 0, true},
        {"index equal to the size",
         [](const UIDRef& l, const UIDRef&, const UIDRef&) { return "app.karnEvent.associate(2, item(" + id(l) + "));"; },
         "associate failed with error 0xA7A03", "Failed to associate index 2, list size 2", 0, true},
        {"1.9 read as 1", [](const UIDRef& l, const UIDRef&, const UIDRef&) { return "app.karnEvent.associate(1.9, item(" + id(l) + "));"; },
         "", "", 1, true},
        {"an item associated already",
         [](const UIDRef& l, const UIDRef&, const UIDRef&) {
             // Associating the same item again is no error and adds nothing: the count stays at 1.
             return "app.karnEvent.associate(1, item(" + id(l) + ")); app.karnEvent.associate(1, item(" + id(l) + "));";
         },
         "", "", 1, true},
        {"destroy an item no template item holds",
         [](const UIDRef&, const UIDRef& o, const UIDRef&) { return "app.karnEvent.destroy(item(" + id(o) + "));"; },
         "destroy failed with error 0xA7A03", "Item not destroyed, ", 0, true},
        {"destroy a template item's frame",
         [](const UIDRef&, const UIDRef&, const UIDRef& s) { return "app.karnEvent.destroy(item(" + id(s) + "));"; },
         "", "", 0, false},
    };
    for (const AssociationCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case has its own document, because item() searches only the active one and the
        // destroy case removes a frame.
        docfixture::DocumentBuilder fresh;
        fresh.Pages(1).Build();
        // Drops what earlier cases recorded, so the exact comparison of reports() covers this case
        // alone.
        session->ClearRecords();
        // Frames 100 wide and 40 high. The tops 20, 80, 140 and 200 leave gaps of 20, so none of
        // them overlap.
        const auto rect = [&](double top) { return fresh.Rectangle(0, PMRect(20, top, 120, top + 40)); };
        const UIDRef second = rect(80);
        // The second frame becomes nodes[1], the item that index 1 in the scripts addresses.
        const auto nodes = templateItems({rect(20), second});
        const UIDRef loose = rect(140);
        const UIDRef other = rect(200);
        writeHandler("defaultHandler.jsx", std::string(kFindItem) + c.script(loose, other, second));
        auto list = listOf(nodes);
        const std::string logged = loggedWhile([&] { events().afterMountAdjust(list); });
        EXPECT_EQ(reports(), c.report.empty() ? std::vector<std::string>() : std::vector<std::string>{c.report});
        if (!c.logged.empty()) EXPECT_NE(logged.find(c.logged), std::string::npos) << logged;
        // The table can hold only the fixed start of this message; the id of the refused frame and
        // the list size 2 are added here, once the frame exists.
        if (c.report == "destroy failed with error 0xA7A03")
            EXPECT_NE(logged.find("Item not destroyed, " + id(other) + ", 2"), std::string::npos) << logged;
        // The node can still be asked after its frame is destroyed, since nodes owns it and not
        // the document.
        EXPECT_EQ(nodes[1]->getAssociateCount(), c.associatesOfSecond);
        EXPECT_EQ(second.ExistsInDB(), c.secondFrameStays);
        // The loose frame survives every case: associating it does not use it up, and a refused
        // call does not delete it.
        EXPECT_TRUE(loose.ExistsInDB());
    }
}

TEST_F(EventScriptObject, OutsideARaiseThereIsNothingToChange) {
    builder.Pages(1).Build();
    const UIDRef loose = frame(0, 20);
    // This event brings no template items, so even index 0 is refused, with the same code as an
    // index outside the list.
    writeHandler("defaultHandler.jsx", std::string(kFindItem) + "app.karnEvent.associate(0, item(" + id(loose) + "));");
    events().afterAddPage(UIDRef());
    EXPECT_EQ(reports(), std::vector<std::string>{"associate failed with error 0xA7A03"});
}

// Assigning to a property fails under the property's own name, with a code ending in 00, where a
// refused setValue ends in 03.
TEST_F(EventScriptObject, TheEventsPropertiesAreReadOnly) {
    writeHandler("defaultHandler.jsx", "app.karnEvent.allPageItems = [];");
    events().afterAddPage(UIDRef());
    EXPECT_EQ(reports(), std::vector<std::string>{"allPageItems failed with error 0xA7A00"});
}

// Calls the provider without the script engine, to reach requests that a script cannot form: an
// unknown method, a missing request, a script object standing for two objects, and a property
// access that neither gets nor sets.
TEST_F(EventScriptObject, TheProvidersResultCodesForRequestsScriptsCannotMake) {
    InterfacePtr<IScriptUtils> utils(dynamic_cast<IScriptUtils*>(session->QueryUtils(IID_ISCRIPTUTILS)));
    IScriptProvider* provider = dynamic_cast<ScriptEngineUtils&>(*utils).GetProvider(ImplementationID(0xa7a19));
    ASSERT_NE(provider, nullptr);
    InterfacePtr<IScript> one(ScriptObjects::Make(FourCharCode("iSLe"), {session->GetWorkspaceRef()}));
    // The second object is null, but it still counts: having two objects is enough for the
    // property to be refused.
    InterfacePtr<IScript> two(ScriptObjects::Make(FourCharCode("iSLe"), {session->GetWorkspaceRef(), UIDRef()}));
    const auto get = [] { return ScriptRequestData(IScriptRequestData::Access::PropertyGet); };

    ScriptRequestData request = get();
    EXPECT_EQ(provider->HandleMethod(FourCharCode("xxxx"), &request, one), 0xa7a00) << "the host's failure 1";
    EXPECT_EQ(provider->AccessProperty(FourCharCode("pacd"), &request, two), 0xa7a00) << "two objects";
    EXPECT_EQ(provider->AccessProperty(FourCharCode("aPgi"), nullptr, one), 0xa7a00) << "no request";
    ScriptRequestData neither(IScriptRequestData::Access::Method);
    // An access that is neither a get nor a set succeeds without doing anything, so no return data
    // is left behind.
    EXPECT_EQ(provider->AccessProperty(FourCharCode("aPgi"), &neither, one), kSuccess);
    EXPECT_TRUE(neither.GetReturnData().empty());
    // A missing request gives a different code for a method than for a property: 03 at the end
    // here, 00 above.
    EXPECT_EQ(provider->HandleMethod(FourCharCode("Stsv"), nullptr, one), 0xa7a03);

    ScriptRequestData unknownKey(IScriptRequestData::Access::Method);
    ScriptData key;
    key.SetPMString(PMString("nothing answers", false));
    unknownKey.AddParameter(FourCharCode("pnam"), key);
    EXPECT_EQ(provider->HandleMethod(FourCharCode("Gtsv"), &unknownKey, one), kSuccess);
    // Starts as "x" so that an empty result proves the call wrote a value; had nothing been
    // written, the "x" would remain.
    PMString value("x", false);
    EXPECT_EQ(unknownKey.GetReturnValue(FourCharCode("Gtsv")).GetPMString(value), kSuccess);
    EXPECT_TRUE(value.IsEmpty()) << "an empty value is returned too";
}

// The user-interface plug-in's services, counting the dialogs they were asked to open.
class CountingServices : public HostImpl<IinKARNUIServices> {
public:
    using HostImpl<IinKARNUIServices>::HostImpl;

    // Counts the call and answers 1, the value ask() passes on when the dialog is really
    // requested.
    int showAlert(const char*, const char*, const char*, const char*, const UIDRef&) override {
        ++dialogs;
        return 1;
    }
    void selectPageItem(const UIDRef&) override {}
    const char* getSetting(SettingType) const override { return nullptr; }
    void setAlertResult(int) override {}
    void diagnosticInfo(const dtpDiagnosticInfo&, dtpDiagnosticInfo::State) override {}
    void diagnosticMessage(const std::wstring&) override {}

    int dialogs = 0;
};

// Asks about a page item when a script sets the key "askNow", as placement code would.
class AskOnKey : public dtpKARNLogicEvent::ValueHandler {
public:
    // The false says that this handler has no value for the key; it only takes part in setting.
    std::pair<bool, std::wstring> getValue(const std::wstring&) const override { return {false, L""}; }
    int setValue(const std::wstring& key, const std::wstring&) override {
        if (key == L"askNow") ask();
        return 0;
    }
    // Static, so that the test can make the very same request both from within a script and with
    // none running.
    static int ask() {
        return dtpShowAlert::method("inKARN/generic/caller.cpp", 1, "place", "0xa7a00kKARNReplaceItemKey", "Replace",
                                    "Skip", "", nullptr, 2, true);
    }
};

TEST_F(EventScriptObject, WhileAHandlerScriptRunsAPageItemAlertIsAnErrorAlertInsteadOfADialog) {
    // With a translation in place the report shows readable text instead of the key.
    session->GetStringTables().AddTranslation("0xa7a00kKARNReplaceItemKey", "Replace the item?");
    ObjectModel& model = session->GetObjectModel();
    ASSERT_TRUE(model.RegisterImplementation(ImplementationID(0x7E61), "kCountingServicesImpl",
                                             &MakeImplementation<CountingServices>));
    // Adds the counting services to the utilities class, where the session looks them up. This has
    // to come before the query below, which would otherwise not find them.
    ASSERT_TRUE(model.AddInterfaces(kUtilsClass, {{IID_IINKARNUISERVICES, ImplementationID(0x7E61)}}));
    InterfacePtr<IinKARNUIServices> services(dynamic_cast<IinKARNUIServices*>(session->QueryUtils(IID_IINKARNUISERVICES)));
    auto& counting = *dynamic_cast<CountingServices*>(services.get());

    writeHandler("defaultHandler.jsx", "app.karnEvent.setValue('askNow', '1');");
    AskOnKey ask;
    events().addValueHandler(&ask);
    events().afterAddPage(UIDRef());
    // The handler is registered by address and lives on the stack, so it is taken out again before
    // the test ends.
    events().removeValueHandler(&ask);
    EXPECT_EQ(counting.dialogs, 0);
    EXPECT_EQ(reports(), std::vector<std::string>{"Replace the item?"});

    // The same request with no script running reaches the services, which shows that the count of
    // 0 above was due to the script and not to a missing registration.
    EXPECT_EQ(AskOnKey::ask(), 1);
    EXPECT_EQ(counting.dialogs, 1) << "outside a script the dialog opens";
}

}  // namespace

// A handler that associates an item during the adjustment has the template items adjusted
// again to the page's bottom: the frame anchored below one that moved follows it. That
// adjustment raises no events of its own, so the handler runs once.
TEST_F(EventScriptObject, AnAssociationAdjustsTheTemplateItemsWithoutRaisingTheAdjustmentAgain) {
    builder.Pages(1).Build();
    const UIDRef above = frame(0, 20);   // 20 to 60
    const UIDRef below = frame(0, 64);   // anchored 4 below it
    const UIDRef loose = frame(0, 50);   // level with where the first frame moves
    const auto nodes = templateItems({above, below});
    auto list = listOf(nodes);
    // Anchors have to be found before the move, while the second frame still starts 4 below the
    // first: 60 to 64.
    nodes[1]->locateAnchorItems(list);
    ASSERT_EQ(nodes[1]->getTopAnchors().count(nodes[0].get()), 1u);
    // Moves the first frame to 50 to 90 and leaves the second at 64, where they overlap until an
    // adjustment puts the second right.
    pageItem(above)->move(0, 30);

    writeHandler("defaultHandler.jsx", std::string(kFindItem) + "app.karnEvent.associate(0, item(" + id(loose) +
                                           ")); throw new Error('ran');");
    events().afterMountAdjust(list);

    // Exactly one report: had the renewed adjustment raised the event again, "ran" would appear
    // twice.
    EXPECT_EQ(reports(), std::vector<std::string>{"ran"});
    EXPECT_EQ(nodes[0]->getAssociateCount(), 1u);
    // The first frame now ends at 90, so the second must start at 94. The associated frame also
    // spans 50 to 90 and does not change that bottom.
    EXPECT_NEAR(inKARNPageItemHelper::getLocation(below).Top(), inKARNPageItemHelper::getLocation(above).Bottom() + 4,
                1e-6);
}

}  // namespace inkarnlogicscripteventprovidertest
