// The keyed values of the logic events against a document of the stand-in host and karn-sim:
// what observers read during each kind of raise, what they write back into the raiser, the
// registered value handlers, and raises nested inside a notice.

#include "generic/dbInterface/dtpFilteredTable.h"
#include "generic/dbInterface/dtpObjectDetail.h"
#include "generic/dbInterface/dtpObjectWriteDetail.h"
#include "generic/dtpDocument.h"
#include "generic/dtpKARNLogicEvent.h"
#include "generic/dtpPageItem.h"
#include "generic/dtpPlaceData.h"
#include "generic/dtpTemplateItem.h"
#include "indesign/logicCode/inKARNDocumentHelper.h"
#include "indesign/logicCode/inKARNLogicUtils.h"
#include "tests/indesign/logicCode/LogicDocumentFixture.h"
#include "tests/indesign/logicCode/SampleServer.h"
#include "tests/indesign/logicCode/LogicEventObserver.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace dtpkarnlogiceventvaluestest {

using logictest::LogicDocumentFixture;

namespace {

using logictest::EventObserver;

// Answers and accepts the keys it was given; every ask is recorded.
class KeyHandler : public dtpKARNLogicEvent::ValueHandler {
public:
    // The list belongs to the caller and has to outlive the handler. Several handlers can share
    // one list, which then shows the order of the asks across all of them.
    KeyHandler(std::wstring name, std::vector<std::wstring>* asked) : fName(std::move(name)), fAsked(asked) {}

    // The ask is recorded before the lookup, so keys without an answer show up too. The bool tells
    // whether the key was answered, which keeps an empty answer apart from none.
    std::pair<bool, std::wstring> getValue(const std::wstring& key) const override {
        fAsked->push_back(fName + L" get " + key);
        const auto found = answers.find(key);
        return found != answers.end() ? std::make_pair(true, found->second) : std::make_pair(false, std::wstring());
    }
    // Gives the stored result code for the key, or 0 when there is none. As the order test shows,
    // 0 passes the key on to the next handler, 1 accepts it and 2 refuses it; both 1 and 2 end the
    // asking.
    int setValue(const std::wstring& key, const std::wstring& value) override {
        fAsked->push_back(fName + L" set " + key + L"=" + value);
        const auto found = setAnswers.find(key);
        return found != setAnswers.end() ? found->second : 0;
    }

    // Public so that a test can fill them after construction; an empty map makes a handler that
    // records the asks and passes the key on.
    std::map<std::wstring, std::wstring> answers;
    std::map<std::wstring, int> setAnswers;

private:
    std::wstring fName;
    std::vector<std::wstring>* fAsked;
};

// Falls back to the base class for setValue.
class ReadOnlyHandler : public dtpKARNLogicEvent::ValueHandler {
public:
    // Never answers a read, so the asking goes on to the next handler or to the built-in keys.
    std::pair<bool, std::wstring> getValue(const std::wstring&) const override { return {false, std::wstring()}; }
};

// Context and workspace are the same for every version made here, so two details differ only in
// their version ID.
dtpVersionDetail version(const wchar_t* id) {
    dtpVersionDetail detail;
    detail.versionID = id;
    detail.context = dtpContextID(L"EN");
    detail.workspace = dtpWorkspaceID(L"Main");
    return detail;
}

// Gives each test a sample server, a document with a frame, place data for product P-1002 and a
// template item around the frame. Most tests raise events with these members and compare what
// observers see with the members' values or addresses.
class dtpKARNLogicEventValuesTest : public LogicDocumentFixture {
protected:
    dtpKARNLogicEventValuesTest()
        : server([](karnsim::Catalogue& catalogue) {
              // The section of the planned page PG-1 gets a value of its own to be read through
              // the page.
              karnsim::AttributeValue headline;
              // Gives the section SEC-FOOT a name that the test of plan objects later expects to
              // read through the page PG-1.
              headline.attribute = "A-Name";
              headline.texts = {"Footwear section"};
              catalogue.findObject("SEC-FOOT")->values.push_back(headline);
          }) {
        // The pages have to be set before Build, and the frame can only be added to the built
        // document. The frame is put on page 1, which is why the item and template list cases
        // expect "1" as pageID.
        builder.Pages(3);
        documentRef = builder.Build();
        frameOnPage1 = builder.Rectangle(1, PMRect(100, 100, 200, 200));
        document = std::make_unique<dtpDocument>(new inKARNDocumentHelper(documentRef));
        placeData.appendItem(dtpKARNObjectRef(L"P-1002", L"Product"));
        placeData.setVersionDetail(version(L"V-BASE"));
        // Start values that differ from anything the tests write, so an unchanged 30 proves that a
        // set did not reach the place data.
        placeData.destLocation.x = 30;
        placeData.destLocation.y = 40;
        std::unique_ptr<dtpPageItem> item = inKARNLogicUtils::createPageItem(frameOnPage1);
        // The plain pointer is taken first, because the owning pointer is passed to the template
        // item by reference and may be empty afterwards.
        pageItem = item.get();
        templateItem = std::make_unique<dtpTemplateItem>(item, nullptr, false);
        // The list holds only the address; the fixture's templateItem member owns the object and
        // has to stay alive while the list is used.
        itemList = {templateItem.get()};
    }

    // Raises afterMount with the fixture's place data and runs the action inside its notice.
    void duringAfterMount(const std::function<void(dtpKARNLogicEvent*)>& action) {
        // The observer lasts until this function returns, so the action runs once, inside the
        // raise. What it sets in the place data stays there for the caller to check.
        EventObserver observer([&] { action(dtpKARNLogicEvent::it()); });
        dtpKARNLogicEvent::it()->afterMount(placeData, *document, nullptr);
    }

    // Counts the requests made so far. A test compares two counts to find out whether reading a
    // key went to the server.
    std::size_t serverRequests() const { return server->requests().size(); }

    logictest::SampleServer server;
    UIDRef documentRef;
    UIDRef frameOnPage1;
    std::unique_ptr<dtpDocument> document;
    dtpPlaceData placeData;
    dtpPageItem* pageItem = nullptr;
    std::unique_ptr<dtpTemplateItem> templateItem;
    dtpKARNLogicEvent::TemplateItemList itemList;
};

// Each kind publishes different data, which decides how a key such as pageID is worked out. None
// means that the key is used with no event running.
enum class Raise { None, AfterMount, Custom, Autopage, ItemPickup, MountAdjust };

// One row sets the key if a value is given, reads it back in the same notice and compares both
// results.
struct KeyCase {
    const char* what;
    Raise raise;
    const wchar_t* key;
    std::optional<std::wstring> set;  // set first when given
    // Compared only for rows with a value to set; in the other rows it has no effect.
    bool setResult;
    // The value read after the set. It can differ from what was set: "abc" for mountX is accepted
    // and reads back as "0", while a refused objectID still reads "P-1002".
    const wchar_t* expected;
};

}  // namespace

// Walks through the built-in keys. An unknown key is accepted on set and reads as empty, whereas a
// read-only key such as event or objectType refuses the set and keeps its value.
TEST_F(dtpKARNLogicEventValuesTest, KeysGiveAndTakeTheValuesOfTheRaise) {
    const KeyCase cases[] = {
        {"event outside a raise", Raise::None, L"event", {}, true, L""},
        {"event inside a raise", Raise::AfterMount, L"event", {}, true, L"afterMount"},
        {"a custom event's name", Raise::Custom, L"event", {}, true, L"myEvent"},
        {"event refused", Raise::AfterMount, L"event", L"beforeMount", false, L"afterMount"},
        {"handler while the list is empty", Raise::AfterMount, L"handler", {}, true, L""},
        {"pageID from the page index", Raise::Autopage, L"pageID", {}, true, L"2"},
        {"pageID from a page item", Raise::ItemPickup, L"pageID", {}, true, L"1"},
        {"pageID from the template list", Raise::MountAdjust, L"pageID", {}, true, L"1"},
        {"pageID outside a raise", Raise::None, L"pageID", {}, true, L"-1"},
        {"pickupItemState set to true", Raise::ItemPickup, L"pickupItemState", L"true", true, L"0"},
        {"pickupItemState set to 1", Raise::ItemPickup, L"pickupItemState", L"1", true, L"1"},
        {"mountY", Raise::AfterMount, L"mountY", L"12.5", true, L"12.5"},
        {"mountX no number", Raise::AfterMount, L"mountX", L"abc", true, L"0"},
        {"objectID refused", Raise::AfterMount, L"objectID", L"P-1001", false, L"P-1002"},
        {"objectType refused", Raise::AfterMount, L"objectType", L"Other", false, L"UT-Footwear"},
        {"objectBaseType", Raise::AfterMount, L"objectBaseType", {}, true, L"Product"},
        {"version", Raise::AfterMount, L"version", {}, true, L"V-BASE"},
        {"templateID before it is set", Raise::AfterMount, L"templateID", {}, true, L""},
        {"templateID after it is set", Raise::AfterMount, L"templateID", L"TPL-PRODUCT", true, L"TPL-PRODUCT"},
        {"an unknown key with place data", Raise::AfterMount, L"colour", L"red", true, L""},
        {"an unknown key outside a raise", Raise::None, L"colour", L"red", true, L""},
        {"attribute: alone", Raise::AfterMount, L"attribute:", {}, true, L""},
        {"/restapi/ alone", Raise::AfterMount, L"/restapi/", {}, true, L""},
        {"/restapi/ alone outside a raise", Raise::None, L"/restapi/", {}, true, L""},
    };
    dtpKARNLogicEvent* events = dtpKARNLogicEvent::it();
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The template rows write into the shared place data, so the template choice is reset
        // before each row. The position is not reset, because the checks after the loop read what
        // the mountX and mountY rows left there.
        placeData.mountType = dtpPlaceData::NO_TEMPLATE;
        placeData.mountSource.clear();
        std::optional<bool> setResult;
        std::wstring value;
        // Set and read have to happen in the same notice, since the published data is gone when
        // the raise ends. setResult stays empty if the observer was never called, which the check
        // below would notice.
        const auto look = [&] {
            if (c.set) setResult = events->setValue(c.key, *c.set);
            value = events->getValue(c.key);
        };
        const std::size_t requestsBefore = serverRequests();
        {
            EventObserver observer([&] { look(); });
            switch (c.raise) {
                case Raise::None:
                    // Without a raise there is no notice, so the key is used directly.
                    look();
                    break;
                case Raise::AfterMount:
                    events->afterMount(placeData, *document, nullptr);
                    break;
                case Raise::Custom:
                    events->customEvent(*document, L"myEvent");
                    break;
                case Raise::Autopage:
                    events->afterAutopage(*document, 2);
                    break;
                case Raise::ItemPickup: {
                    // The raise takes this flag by reference and starts pickupItemState from it,
                    // so without an accepted "1" the key reads "0".
                    bool pickUp = false;
                    events->notifyItemPickup(nullptr, pageItem, pickUp);
                    break;
                }
                case Raise::MountAdjust:
                    events->afterMountAdjust(itemList);
                    break;
            }
        }
        if (c.set) {
            ASSERT_TRUE(setResult.has_value());
            EXPECT_EQ(*setResult, c.setResult);
        }
        EXPECT_EQ(value, c.expected);
        // Only objectType may ask the server. The other keys are answered from the published data,
        // and "attribute:" or "/restapi/" with nothing behind it must not send a request either.
        if (c.key != std::wstring(L"objectType")) EXPECT_EQ(serverRequests(), requestsBefore);
    }
    // What the raiser sees afterwards: the last mount position and template set.
    EXPECT_EQ(placeData.destLocation.x, 0);
    // The position started at 30 and 40; "abc" turned x into 0 and "12.5" was stored as y.
    EXPECT_EQ(placeData.destLocation.y, 12.5);
    // The name of the last custom event stays readable by its number after the raise, while the
    // event key is already empty.
    EXPECT_EQ(events->getEventName(dtpKARNLogicEvent::CustomEvent), L"myEvent");
    EXPECT_EQ(events->getValue(L"event"), L"");
}

// Setting one key changes two fields of the place data: the mount type becomes SERVER_DOCUMENT and
// the source becomes the given ID. The raiser finds both after the event.
TEST_F(dtpKARNLogicEventValuesTest, TemplateIDChoosesAServerDocumentAsTemplate) {
    duringAfterMount([](dtpKARNLogicEvent* events) { EXPECT_TRUE(events->setValue(L"templateID", L"TPL-PRODUCT")); });
    EXPECT_EQ(placeData.mountType, dtpPlaceData::SERVER_DOCUMENT);
    EXPECT_EQ(placeData.mountSource, L"TPL-PRODUCT");
}

TEST_F(dtpKARNLogicEventValuesTest, ServerKeysReadTheObjectOfThePlaceData) {
    std::wstring firstType;
    std::wstring secondType;
    std::size_t listCalls = 0;
    duringAfterMount([&](dtpKARNLogicEvent* events) {
        // Counted inside the notice, so requests made before the two reads are not included.
        const std::size_t before = server->requests().forOperation("getObjectList").size();
        firstType = events->getValue(L"objectType");
        secondType = events->getValue(L"objectType");
        listCalls = server->requests().forOperation("getObjectList").size() - before;
    });
    EXPECT_EQ(firstType, L"UT-Footwear");
    EXPECT_EQ(secondType, L"UT-Footwear");
    // Two reads with one list request: the type found by the first read is kept for the second.
    EXPECT_EQ(listCalls, 1u);

    struct {
        const char* what;
        // Changes a copy of the fixture's place data, so a row states only what differs from
        // product P-1002 in version V-BASE.
        std::function<void(dtpPlaceData&)> prepare;
        const wchar_t* key;
        const wchar_t* expected;
    } cases[] = {
        {"price in the base edition", [](dtpPlaceData&) {}, L"attribute:A-Price", L"129.00"},
        {"price in the UK edition", [](dtpPlaceData& p) { p.setVersionDetail(version(L"V-UK")); },
         L"attribute:A-Price", L"109.00"},
        {"the version of the first version object",
         [](dtpPlaceData& p) {
             // With the version detail cleared, the version key has only the list of version
             // objects left to answer from and gives its first entry, V-UK.
             p.clearVersionDetail();
             p.addVersionObjectID(L"V-UK");
         },
         L"version", L"V-UK"},
        {"an attribute the object has no value for", [](dtpPlaceData&) {}, L"attribute:A-Nothing", L""},
        {"the object's REST record", [](dtpPlaceData&) {}, L"/restapi/objects/P-1002",
         L"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         L"<object id=\"P-1002\" type=\"Product\" userType=\"UT-Footwear\" name=\"Summit Lite trail shoe\"/>\n"},
        {"an unknown object's REST record: the error page is not a value", [](dtpPlaceData&) {},
         L"/restapi/objects/P-9999", L""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh copy for each row, so the changed version of one row does not reach the next.
        dtpPlaceData request = placeData;
        c.prepare(request);
        std::wstring value;
        // Declared inside the loop and gone at the end of each pass, so it never writes to the
        // value of a later row.
        EventObserver observer([&] { value = dtpKARNLogicEvent::it()->getValue(c.key); });
        dtpKARNLogicEvent::it()->beforeMount(request, *document);
        // The same attribute gives 129.00 for V-BASE and 109.00 for V-UK, which shows that the
        // version in the place data takes part in the read. For the unknown object P-9999 the
        // result has to be empty, not the text of the server's error answer.
        EXPECT_EQ(value, c.expected);
    }
}

// The published object is the page PG-1, but the expected name belongs to its section. The read
// therefore has to find the parent first and then take the attribute from there.
TEST_F(dtpKARNLogicEventValuesTest, APlanObjectsAttributeIsReadOnItsParent) {
    dtpObjectDetail plan;
    plan.object = dtpKARNObjectRef(L"PG-1", L"Planned Page");
    plan.context = dtpContextID(L"EN");
    plan.workspace = dtpWorkspaceID(L"Main");
    std::vector<std::wstring> values;
    EventObserver observer([&] {
        values.push_back(dtpKARNLogicEvent::it()->getValue(L"attribute:A-Name"));
        values.push_back(dtpKARNLogicEvent::it()->getValue(L"attribute:"));
        values.push_back(dtpKARNLogicEvent::it()->getValue(L"objectID"));
    });
    dtpKARNLogicEvent::it()->beforeMountPlanCell(*document, plan);
    ASSERT_EQ(values.size(), 3u);
    EXPECT_EQ(values[0], L"Footwear section");
    EXPECT_EQ(values[1], L"");
    // A plan raise publishes no place data, so there is no object ID to give, even though the plan
    // detail holds one.
    EXPECT_EQ(values[2], L"");
    // One path request for the one named attribute; the read with an empty attribute name adds
    // none.
    EXPECT_EQ(server->requests().forOperation("getPathsToObject").size(), 1u);
}

// The observer writes into the caller's record during the raise, and the checks afterwards look at
// the record itself. It starts with one attribute of two values, so added and existing entries can
// be told apart.
TEST_F(dtpKARNLogicEventValuesTest, BeforeDocumentWriteAddsToTheWriteRecord) {
    dtpObjectWriteDetail record(L"");
    dtpObjectWriteDetail::Attrib twoValues;
    twoValues.attribID = dtpAttribID(L"A-Colours");
    twoValues.values = {L"red", L"blue"};
    record.attributes.push_back(twoValues);

    std::vector<std::wstring> read;
    std::vector<bool> accepted;
    EventObserver observer([&] {
        dtpKARNLogicEvent* events = dtpKARNLogicEvent::it();
        accepted.push_back(events->setValue(L"attribute:A-Name", L"first"));
        // A second set of the same attribute replaces the value: the record ends with two
        // attributes, A-Colours and A-Name, and A-Name holds only "second".
        accepted.push_back(events->setValue(L"attribute:A-Name", L"second"));
        read.push_back(events->getValue(L"attribute:A-Name"));
        // An attribute with more than one value reads as empty instead of giving one of them.
        read.push_back(events->getValue(L"attribute:A-Colours"));
        // The XML attributes become a write to another object: O and OT give the reference ("1",
        // "T"), A the attribute Name and V its value. The element's own name does not matter.
        accepted.push_back(events->setValue(L"objSetAttrVal", L"<Anything O=\"1\" OT=\"T\" A=\"Name\" V=\"v\"/>"));
        // An empty attribute name and an unknown key are both accepted but add nothing, which the
        // sizes checked below confirm.
        accepted.push_back(events->setValue(L"attribute:", L"nothing"));
        accepted.push_back(events->setValue(L"colour", L"red"));
    });
    dtpKARNLogicEvent::it()->beforeDocumentWrite(*document, &record);

    EXPECT_EQ(accepted, std::vector<bool>(5, true));
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0], L"second");
    EXPECT_EQ(read[1], L"");
    ASSERT_EQ(record.attributes.size(), 2u);
    EXPECT_EQ(record.attributes[1].attribID.id, L"A-Name");
    EXPECT_EQ(record.attributes[1].values, std::vector<std::wstring>{L"second"});
    ASSERT_EQ(record.additionalWrites.size(), 1u);
    const dtpObjectWriteDetail::AdditionalWrites& write = record.additionalWrites[0];
    EXPECT_EQ(write.object, dtpKARNObjectRef(L"1", L"T"));
    ASSERT_EQ(write.attributes.size(), 1u);
    EXPECT_EQ(write.attributes[0].attribID.id, L"Name");
    EXPECT_EQ(write.attributes[0].values, std::vector<std::wstring>{L"v"});
    // Nothing is left published to write into.
    EXPECT_TRUE(dtpKARNLogicEvent::it()->setValue(L"attribute:A-Name", L"late"));
    // The set after the raise also returns true, so the return value does not tell whether
    // something was written; only the unchanged size shows that the record was left alone.
    EXPECT_EQ(record.attributes.size(), 2u);
}

// Three handlers with overlapping keys show when the asking stops. One shared list records each
// ask, so its order proves who was asked and who was not.
TEST_F(dtpKARNLogicEventValuesTest, ValueHandlersAnswerFirstInTheirOrder) {
    std::vector<std::wstring> asked;
    KeyHandler first(L"first", &asked);
    KeyHandler second(L"second", &asked);
    KeyHandler third(L"third", &asked);
    first.answers = {{L"shared", L"from first"}};
    second.answers = {{L"shared", L"from second"}, {L"event", L"handled event"}};
    // The codes decide the outcome: 2 refuses mountX, so setValue returns false, and 1 accepts
    // shared, so it returns true.
    second.setAnswers = {{L"mountX", 2}, {L"shared", 1}};
    // Would accept mountX, but is not reached in the first round because the second handler has
    // already refused.
    third.setAnswers = {{L"mountX", 1}};
    dtpKARNLogicEvent* events = dtpKARNLogicEvent::it();
    // Handlers are asked in the order in which they were added.
    events->addValueHandler(&first);
    events->addValueHandler(&second);
    events->addValueHandler(&third);

    std::vector<std::wstring> values;
    std::vector<bool> results;
    duringAfterMount([&](dtpKARNLogicEvent* e) {
        values.push_back(e->getValue(L"shared"));
        values.push_back(e->getValue(L"event"));
        results.push_back(e->setValue(L"mountX", L"99"));
        results.push_back(e->setValue(L"shared", L"x"));
    });
    ASSERT_EQ(values.size(), 2u);
    EXPECT_EQ(values[0], L"from first");
    // The built-in answer would be afterMount, so a handler can replace the value of a built-in
    // key.
    EXPECT_EQ(values[1], L"handled event");
    EXPECT_EQ(results, (std::vector<bool>{false, true}));
    EXPECT_EQ(placeData.destLocation.x, 30);  // refused before the built-in key was reached
    const std::vector<std::wstring> expectedAsks = {
        L"first get shared",  L"first get event",   L"second get event",  L"first set mountX=99",
        L"second set mountX=99", L"first set shared=x", L"second set shared=x",
    };
    // The read of shared ends at the first handler and the read of event at the second. Both sets
    // pass the first handler, which returns 0, and end at the second, so the third does not
    // appear.
    EXPECT_EQ(asked, expectedAsks);

    // Removing keeps the order of the others; the base setValue hands the key on.
    asked.clear();
    events->removeValueHandler(&second);
    ReadOnlyHandler readOnly;
    events->addValueHandler(&readOnly);
    // The first handler passes the key on and the third accepts it with 1. The read-only handler
    // was added last and is not needed, and the built-in mountX is not reached either.
    duringAfterMount([&](dtpKARNLogicEvent* e) { EXPECT_TRUE(e->setValue(L"mountX", L"7")); });
    EXPECT_EQ(asked, (std::vector<std::wstring>{L"first set mountX=7", L"third set mountX=7"}));
    EXPECT_EQ(placeData.destLocation.x, 30);  // the third accepted it
    // The handlers are locals of this test and registered by address, so each has to be removed
    // before the test ends.
    events->removeValueHandler(&first);
    events->removeValueHandler(&third);
    events->removeValueHandler(&readOnly);
    // Adding and removing in a regular way raises no alert, which the next test relies on when it
    // counts them.
    EXPECT_TRUE(alerts().empty());
}

// Each mistake has to give exactly one alert with its own text and leave the list of handlers
// usable.
TEST_F(dtpKARNLogicEventValuesTest, ValueHandlerMistakesAreReportedOnce) {
    std::vector<std::wstring> asked;
    KeyHandler handler(L"h", &asked);
    handler.answers = {{L"k", L"v"}};
    dtpKARNLogicEvent* events = dtpKARNLogicEvent::it();
    // The order of the rows matters: the removal that finds nothing has to run before the last
    // row, which really adds the handler.
    const struct {
        std::function<void()> action;
        const char* message;
    } cases[] = {
        {[&] { events->addValueHandler(nullptr); }, "Adding null Value Handler"},
        {[&] { events->removeValueHandler(nullptr); }, "Removing null Value Handler"},
        {[&] { events->removeValueHandler(&handler); }, "Removing Value Handler - not found"},
        {[&] {
             // The first add is correct and silent, so the one alert of this row comes from the
             // second.
             events->addValueHandler(&handler);
             events->addValueHandler(&handler);
         },
         "Adding Value Handler that already exists"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        const std::size_t before = alerts().size();
        c.action();
        ASSERT_EQ(alerts().size(), before + 1);
        EXPECT_EQ(alerts().back().message, c.message);
    }
    // Added once: one ask per read, and one removal takes it away.
    EXPECT_EQ(events->getValue(L"k"), L"v");
    // Had the second add been taken, a read would still stop at the first entry, but the single
    // removal below would leave one behind to answer again.
    EXPECT_EQ(asked.size(), 1u);
    events->removeValueHandler(&handler);
    EXPECT_EQ(events->getValue(L"k"), L"");
    EXPECT_EQ(asked.size(), 1u);
}

// Covers three ways in which an observer's set reaches the code that raised the event: a flag
// passed by reference, a field of the table and a request the raiser asks for afterwards.
TEST_F(dtpKARNLogicEventValuesTest, ValuesFlowBackIntoTheRaiser) {
    dtpKARNLogicEvent* events = dtpKARNLogicEvent::it();
    // The pickup decision: the caller's bool goes in and the last value set comes back.
    for (const bool initial : {false, true}) {
        SCOPED_TRACE(initial);
        std::vector<std::wstring> seen;
        bool pickUp = initial;
        {
            EventObserver observer([&] {
                seen.push_back(events->getValue(L"pickupItemState"));
                events->setValue(L"pickupItemState", initial ? L"0" : L"1");
                // The last set decides. With a start value of true, "0" and then "yes" end as
                // false; with false, "1" twice ends as true, so the result is always the opposite
                // of the start.
                events->setValue(L"pickupItemState", initial ? L"yes" : L"1");
            });
            events->notifyItemPickup(nullptr, pageItem, pickUp);
        }
        ASSERT_EQ(seen.size(), 1u);
        // The first read in the notice shows the caller's flag as "1" or "0" before anything is
        // set.
        EXPECT_EQ(seen[0], initial ? L"1" : L"0");
        // Only "1" picks up.
        EXPECT_EQ(pickUp, !initial);
    }

    // The table plug-in answer sets the table's flag.
    dtpTable table;
    EXPECT_EQ(table.scriptMountPlugin, 0);
    {
        EventObserver observer([&] {
            // During the raise the key gives the table as XML. The set below takes XML of the same
            // kind, and its useScriptMountPlugin="1" becomes the table's flag.
            EXPECT_NE(events->getValue(L"tablePluginXML").find(L"FilteredTable"), std::wstring::npos);
            EXPECT_TRUE(events->setValue(L"tablePluginXML", L"<FilteredTable useScriptMountPlugin=\"1\"/>"));
        });
        events->beforeTableMount(table);
    }
    EXPECT_EQ(table.scriptMountPlugin, 1);
    // No table is published once the raise is over, so the key reads as empty.
    EXPECT_EQ(events->getValue(L"tablePluginXML"), L"");

    // The retrigger request stays for the raiser to read, and the next raise clears it.
    std::vector<bool> seenAtStart;
    {
        // This observer hears two raises and asks for a retrigger in each. The request is still
        // there after the first raise, but the second clears it before the notice, so both entries
        // of seenAtStart are false.
        EventObserver observer([&] {
            seenAtStart.push_back(events->isRetriggerSet());
            events->setValue(L"retriggerEvent", L"1");
        });
        events->afterMountAdjust(itemList);
        EXPECT_TRUE(events->isRetriggerSet());
        events->beforeMountAdjust(itemList);
    }
    EXPECT_EQ(seenAtStart, (std::vector<bool>{false, false}));
    {
        // An observer that asks for nothing: the raise clears the request left by the one before,
        // and nobody sets it again.
        EventObserver observer([&] {});
        events->afterMountAdjust(itemList);
    }
    EXPECT_FALSE(events->isRetriggerSet());
}

// The handler key reads the first name of the list, and setting it replaces the whole list by one
// name. The change stays after the raise, unlike the data published for a single event.
TEST_F(dtpKARNLogicEventValuesTest, HandlerNamesPersistAndAreReplacedByOneName) {
    dtpKARNLogicEvent* events = dtpKARNLogicEvent::it();
    events->setEventHandlers({L"first.jsx", L"second.jsx"});
    EXPECT_EQ(events->getValue(L"handler"), L"first.jsx");
    duringAfterMount([](dtpKARNLogicEvent* e) { EXPECT_TRUE(e->setValue(L"handler", L"mine.jsx")); });
    EXPECT_EQ(events->getValue(L"handler"), L"mine.jsx");
}

TEST_F(dtpKARNLogicEventValuesTest, ARaiseInsideAnObserverLeavesTheOuterRaiseItsData) {
    dtpKARNLogicEvent* events = dtpKARNLogicEvent::it();
    // A copy with an address of its own, because the checks compare pointers to tell whose place
    // data is published.
    dtpPlaceData inner = placeData;
    bool nested = false;
    // Keeps pointers instead of copies, so the test can check that the very objects of a raise are
    // published and not equal ones.
    struct Seen {
        dtpPlaceData* placeData;
        int event;
        UIDRef document;
        dtpKARNLogicEvent::TemplateItemList* items;
    };
    std::vector<Seen> seen;
    const auto look = [&] {
        seen.push_back({events->getPlaceData(), events->getEvent(), events->getDocument(), events->getItemList()});
    };
    {
        EventObserver observer([&] {
            // The inner raises notify this observer as well. Such a notice only looks and returns;
            // without the flag it would raise again without end.
            if (nested) return look();
            nested = true;
            look();
            // The two inner raises follow one another, so the outer data has to be put back after
            // each of them.
            events->beforeMountAdjust(itemList);
            events->beforeMount(inner, *document);
            look();
            nested = false;
        });
        events->afterMount(placeData, *document, nullptr);
    }
    // One look at the start of the outer notice, one in each of the two inner raises and one after
    // them.
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0].placeData, &placeData);
    EXPECT_EQ(seen[0].event, dtpKARNLogicEvent::AfterMountEvent);
    // The inner raises: the template items are the adjust event's, the place data stays the
    // outer one's until a raise publishes its own.
    EXPECT_EQ(seen[1].event, dtpKARNLogicEvent::BeforeMountAdjustEvent);
    EXPECT_EQ(seen[1].items, &itemList);
    EXPECT_EQ(seen[1].placeData, &placeData);
    EXPECT_EQ(seen[2].placeData, &inner);
    // Back in the outer raise: its own data and event number, for its remaining observers and
    // its handler scripts.
    EXPECT_EQ(seen[3].placeData, &placeData);
    EXPECT_EQ(seen[3].event, dtpKARNLogicEvent::AfterMountEvent);
    EXPECT_EQ(seen[3].document, documentRef);
    // The outer raise has no template items, so the list of the adjust event must be gone again
    // and not just left from the inner raise.
    EXPECT_EQ(seen[3].items, nullptr);
    // And nothing once it is over.
    EXPECT_EQ(events->getPlaceData(), nullptr);
    EXPECT_EQ(events->getEvent(), dtpKARNLogicEvent::NoEvent);
    EXPECT_TRUE(events->getDocument().IsNull());
}

// Some raises pass only items and no document, and getDocument then has to work it out from the
// item. The four raises cover a list with a null entry, an empty list, a single page item and a
// null item.
TEST_F(dtpKARNLogicEventValuesTest, TheDocumentIsFoundThroughTheItemsOfTheRaise) {
    dtpKARNLogicEvent* events = dtpKARNLogicEvent::it();
    std::vector<UIDRef> documents;
    std::vector<dtpPageItem*> items;
    dtpKARNLogicEvent::TemplateItemList empty;
    // The null entry comes first, so the search has to step over it to reach the item that leads
    // to the document.
    dtpKARNLogicEvent::TemplateItemList withoutItem = {nullptr, templateItem.get()};
    {
        EventObserver observer([&] {
            documents.push_back(events->getDocument());
            items.push_back(events->getPageItem());
        });
        events->afterMountAdjust(withoutItem);
        events->afterMountAdjust(empty);
        bool pickUp = true;
        events->notifyItemPickup(nullptr, pageItem, pickUp);
        events->splitMountedItem(nullptr);
    }
    // One notice per raise, so the index in both lists is the number of the raise.
    ASSERT_EQ(documents.size(), 4u);
    EXPECT_EQ(documents[0], documentRef);
    EXPECT_TRUE(documents[1].IsNull());
    EXPECT_EQ(documents[2], documentRef);
    EXPECT_EQ(items[2], pageItem);
    EXPECT_TRUE(documents[3].IsNull());
}

// Each row names one raise and the data it should publish. The checks compare addresses, so a
// raise has to hand on the caller's own objects, and they have to be gone again when it returns.
TEST_F(dtpKARNLogicEventValuesTest, EveryRaiseGivesItsEventNumberAndPublishesItsData) {
    dtpKARNLogicEvent* events = dtpKARNLogicEvent::it();
    dtpObjectDetail plan;
    plan.object = dtpKARNObjectRef(L"PG-1", L"Planned Page");
    dtpObjectWriteDetail record(L"");
    // Only an address that is not null is needed to see whether the pointer is handed through. It
    // does not point to a place handler, so nothing here may call through it.
    dtpPlaceHandler* const handler = reinterpret_cast<dtpPlaceHandler*>(&record);  // opaque to the event
    // The four flags tell which data the raise is given. A false flag means that the observer
    // should find null, except that items alone also lead to the document.
    struct Case {
        dtpKARNLogicEvent::Event event;
        std::function<void()> raise;
        bool document;
        bool placeData;
        bool items;
        bool placeHandler;
    };
    const Case cases[] = {
        {dtpKARNLogicEvent::AfterAutopageEvent, [&] { events->afterAutopage(*document, 1); }, true, false, false, false},
        {dtpKARNLogicEvent::BeforeUnmountEvent, [&] { events->beforeUnmount(*document, 1); }, true, false, false, false},
        {dtpKARNLogicEvent::AfterColumnBalancingEvent, [&] { events->afterColumnBalancing(*document, placeData); },
         true, true, false, false},
        {dtpKARNLogicEvent::BeforeMountEvent, [&] { events->beforeMount(placeData, *document); }, true, true, false,
         false},
        {dtpKARNLogicEvent::AfterMountEvent, [&] { events->afterMount(placeData, *document, handler); }, true, true,
         false, true},
        {dtpKARNLogicEvent::BeforePagePickupEvent, [&] { events->beforePagePickup(*document, placeData, handler); },
         true, true, false, true},
        {dtpKARNLogicEvent::AfterPagePickupEvent, [&] { events->afterPagePickup(*document, placeData); }, true, true,
         false, false},
        {dtpKARNLogicEvent::BeforeLayoutPickupEvent, [&] { events->beforeLayoutPickup(*document, placeData, handler); },
         true, true, false, true},
        {dtpKARNLogicEvent::AfterLayoutPickupEvent, [&] { events->afterLayoutPickup(*document, placeData); }, true,
         true, false, false},
        {dtpKARNLogicEvent::BeforeMountAdjustEvent, [&] { events->beforeMountAdjust(itemList); }, false, false, true,
         false},
        {dtpKARNLogicEvent::AfterMountAdjustEvent, [&] { events->afterMountAdjust(itemList); }, false, false, true,
         false},
        {dtpKARNLogicEvent::CompletedMountItemsEvent, [&] { events->completedMountItems(itemList, handler); }, false,
         false, true, true},
        {dtpKARNLogicEvent::BeforeRelocateMountItemsEvent,
         [&] { events->beforeRelocateMountItems(itemList, handler); }, false, false, true, true},
        {dtpKARNLogicEvent::AfterRelocateMountItemsEvent, [&] { events->afterRelocateMountItems(itemList, handler); },
         false, false, true, true},
        {dtpKARNLogicEvent::AfterApplyToTemplateEvent, [&] { events->afterApplyToTemplate(itemList, handler); }, false,
         false, true, true},
        {dtpKARNLogicEvent::BeforeApplyToTemplateEvent,
         [&] { events->beforeApplyToTemplate(placeData, itemList, handler); }, false, true, true, true},
        {dtpKARNLogicEvent::StartApplyToTemplateEvent,
         [&] { events->startApplyToTemplate(placeData, itemList, handler); }, false, true, true, true},
        {dtpKARNLogicEvent::BeforeCopyTemplateToDestinationEvent,
         [&] { events->beforeCopyTemplateToDestination(placeData, handler); }, false, true, false, true},
        {dtpKARNLogicEvent::AfterCopyTemplateToDestinationEvent,
         [&] { events->afterCopyTemplateToDestination(placeData, handler); }, false, true, false, true},
        {dtpKARNLogicEvent::BeforeMountPlanEvent, [&] { events->beforeMountPlan(*document, plan); }, true, false, false,
         false},
        {dtpKARNLogicEvent::AfterMountPlanEvent, [&] { events->afterMountPlan(*document, plan); }, true, false, false,
         false},
        {dtpKARNLogicEvent::BeforeMountPlanCellEvent, [&] { events->beforeMountPlanCell(*document, plan); }, true,
         false, false, false},
        {dtpKARNLogicEvent::AfterMountPlanCellEvent, [&] { events->afterMountPlanCell(*document, plan); }, true, false,
         false, false},
        {dtpKARNLogicEvent::BeforeDocumentWriteEvent, [&] { events->beforeDocumentWrite(*document, &record); }, true,
         false, false, false},
        {dtpKARNLogicEvent::CustomEvent, [&] { events->customEvent(*document, L"mine"); }, true, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(events->getEventName(c.event));
        // Collected in a list to show that the observer was called exactly once. The other
        // variables start as null, so for rows that expect null they would match without any
        // notice.
        std::vector<int> numbers;
        UIDRef seenDocument;
        dtpPlaceData* seenPlaceData = nullptr;
        const dtpKARNLogicEvent::TemplateItemList* seenItems = nullptr;
        dtpPlaceHandler* seenHandler = nullptr;
        {
            EventObserver observer([&] {
                numbers.push_back(events->getEvent());
                seenDocument = events->getDocument();
                seenPlaceData = events->getPlaceData();
                // Goes through the const object to reach the const form of getItemList; the other
                // tests use the one that can be changed through.
                seenItems = std::as_const(*events).getItemList();
                seenHandler = events->getPlaceHandler();
            });
            c.raise();
        }
        ASSERT_EQ(numbers.size(), 1u);
        EXPECT_EQ(numbers[0], c.event);
        // A raise with template items but no document finds it through the items.
        EXPECT_EQ(seenDocument, (c.document || c.items) ? documentRef : UIDRef::gNull);
        // Compared by address: a copy of the place data would lose what scripts and observers
        // write back to the raiser.
        EXPECT_EQ(seenPlaceData, c.placeData ? &placeData : nullptr);
        EXPECT_EQ(seenItems, c.items ? &itemList : nullptr);
        EXPECT_EQ(seenHandler, c.placeHandler ? handler : nullptr);
        // Checked after each row, so data left behind by one raise is reported under its own event
        // and not under the next.
        EXPECT_EQ(events->getEvent(), dtpKARNLogicEvent::NoEvent);
        EXPECT_EQ(events->getPlaceData(), nullptr);
        EXPECT_TRUE(events->getDocument().IsNull());
    }
}

}  // namespace dtpkarnlogiceventvaluestest
