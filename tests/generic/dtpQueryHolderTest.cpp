// The batch of server reads of one walk: root requests per object in the order of first
// use, the selector stack of frames and repeats, side requests inside them, and the errors
// of unbalanced or objectless calls.

#include "generic/dtpQueryHolder.h"

#include "generic/dbInterface/dtpObjectRetrievalInterface.h"
#include "generic/dtpKARNPageItemDataHolder.h"
#include "generic/dtpPlaceData.h"
#include "tests/generic/LoggedOutput.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace dtpqueryholdertest {

namespace {

const dtpContextID kContext(L"ctx");
const dtpWorkspaceID kWorkspace(L"ws");
const dtpKARNObjectRef kFirst(L"P1", L"Product");
const dtpKARNObjectRef kSecond(L"P2", L"Product");

dtpAttribID attribute(const std::wstring& id) {
    return dtpAttribID(id);
}

// Version and plan stay empty, so requests made through this helper differ by their object alone.
// An empty object reference stands for a read that names no object and joins whatever selector is
// active at that moment; the tests use this to find out where the stack stands.
void addAttrib(dtpQueryHolder& holder, const std::wstring& id, const dtpKARNObjectRef& object) {
    holder.addAttrib(attribute(id), kContext, kWorkspace, object, L"", L"");
}

// Keeps just the id of each attribute, so the comparisons ignore its other parts, such as the
// source reference.
std::set<std::wstring> ids(const std::set<dtpAttribID>& attributes) {
    std::set<std::wstring> out;
    for (const dtpAttribID& a : attributes) out.insert(a.id);
    return out;
}

// The page-item data of a frame bound to the first object.
dtpKARNPageItemDataHolder frameOfFirst() {
    dtpKARNPageItemDataHolder data;
    data.object = kFirst;
    data.templateContext = kContext;
    data.workspace = kWorkspace;
    return data;
}

// The requests of a holder that only entered and left the frame.
std::vector<dtpObjectDetailRequest> readsOf(const dtpKARNPageItemDataHolder& frame) {
    dtpQueryHolder holder;
    holder.enter(frame, L"");
    // Leaving closes what the frame opened but removes no request, so the reads can still be
    // fetched afterwards.
    holder.leave(frame);
    return holder.getQueryRequests();
}

// The page-item data of a frame bound to the first object, its attribute read through a
// reference.
dtpKARNPageItemDataHolder referencedFrame() {
    dtpKARNPageItemDataHolder data = frameOfFirst();
    data.attribID = attribute(L"img");
    // This reference is the key under which the frame's selector hangs in the children of the root
    // selector; the tests use the same value to look it up.
    data.attribID.sourceRef = dtpAttribID::SourceRefID(L"RefType", L"");
    return data;
}

}  // namespace

// Four calls that lack an object or an attribute follow each other on one holder. None of them may
// leave a request behind, and there is no active request that an objectless read could join.
TEST(dtpQueryHolderTest, AFreshHolderHasNoRequestsAndDropsObjectlessReads) {
    dtpQueryHolder holder;
    EXPECT_TRUE(holder.getQueryRequests().empty());
    addAttrib(holder, L"a1", dtpKARNObjectRef());
    holder.addAttrib(dtpAttribID(), kContext, kWorkspace, kFirst, L"", L"");
    holder.addObject(kContext, kWorkspace, dtpKARNObjectRef(), L"", L"");
    holder.enter(dtpKARNPageItemDataHolder(), L"");
    EXPECT_TRUE(holder.getQueryRequests().empty());
}

// The reads name P1, P2, P1, P1. The first two each open a request, and the third finds the
// request of P1 again, so a1, a3 and t1 gather in requests[0] while a2 stands alone in
// requests[1]. Positions follow the first use and not the last one.
TEST(dtpQueryHolderTest, TwoObjectsGiveTwoRootRequestsInFirstUseOrderAndSwitchBack) {
    dtpQueryHolder holder;
    addAttrib(holder, L"a1", kFirst);
    addAttrib(holder, L"a2", kSecond);
    addAttrib(holder, L"a3", kFirst);
    holder.addTable(attribute(L"t1"), kContext, kWorkspace, kFirst, L"", L"");

    const std::vector<dtpObjectDetailRequest> requests = holder.getQueryRequests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].objectRef, kFirst);
    EXPECT_EQ(requests[1].objectRef, kSecond);
    ASSERT_NE(requests[0].selector, nullptr);
    ASSERT_NE(requests[1].selector, nullptr);
    EXPECT_EQ(ids(requests[0].selector->attribSelectors), (std::set<std::wstring>{L"a1", L"a3"}));
    EXPECT_EQ(ids(requests[1].selector->attribSelectors), (std::set<std::wstring>{L"a2"}));
    EXPECT_EQ(ids(requests[0].selector->tableIDs), (std::set<std::wstring>{L"t1"}));
    EXPECT_EQ(requests[0].selector->tableForm, 2);
    EXPECT_EQ(requests[0].selector->assetForm, dtpObjectRetrievalInterface::it()->getImageType());
    EXPECT_TRUE(requests[0].selector->children.empty()) << "reads of the object itself stay at the root";
    EXPECT_EQ(requests[0].context.id, L"ctx");
    EXPECT_EQ(requests[0].workspace.id, L"ws");
}

// The repeat opens a child selector below the root selector of P1. A read that names P2 must go to
// a request of its own without moving the active selector, so the objectless read after it still
// lands in the child. A switch of root here would drop the repeat's entry, and the leave would
// then report an error.
TEST(dtpQueryHolderTest, InsideARepeatAnotherObjectGoesToASideRequestAndTheRepeatStaysOnTop) {
    dtpQueryHolder holder;
    holder.addObject(kContext, kWorkspace, kFirst, L"", L"");
    holder.enterRepeat(L"Articles");
    addAttrib(holder, L"other", kSecond);
    addAttrib(holder, L"child", dtpKARNObjectRef());
    std::string logged = loggedWhile([&] { holder.leaveRepeat(); });
    EXPECT_EQ(logged, "") << "the repeat's entry was still there to leave";
    // With the repeat closed, the same objectless call lands in the root selector of P1, although
    // P2 was the last object named.
    addAttrib(holder, L"root", dtpKARNObjectRef());

    const std::vector<dtpObjectDetailRequest> requests = holder.getQueryRequests();
    ASSERT_EQ(requests.size(), 2u);
    ASSERT_NE(requests[0].selector, nullptr);
    ASSERT_NE(requests[1].selector, nullptr);
    EXPECT_EQ(requests[1].objectRef, kSecond);
    EXPECT_EQ(ids(requests[1].selector->attribSelectors), (std::set<std::wstring>{L"other"}));
    EXPECT_EQ(ids(requests[0].selector->attribSelectors), (std::set<std::wstring>{L"root"}));
    // The child is keyed by the source the factory builds from the repeat's name, so the lookup
    // has to build it in the same way.
    const auto children = dtpAttribID::Factory::createChildrenSource(L"Articles").sourceRef;
    ASSERT_EQ(requests[0].selector->children.count(children), 1u);
    EXPECT_EQ(ids(requests[0].selector->children.at(children).attribSelectors), (std::set<std::wstring>{L"child"}));
}

TEST(dtpQueryHolderTest, AFrameReadThroughAReferenceOpensItsSelectorUntilLeft) {
    dtpQueryHolder holder;
    const dtpKARNPageItemDataHolder frame = referencedFrame();
    // Entering makes the root request for the object held in the frame data; the plan comes in as
    // the argument and shows up as the request's planID.
    holder.enter(frame, L"plan1");
    addAttrib(holder, L"inside", dtpKARNObjectRef());
    holder.leave(frame);
    addAttrib(holder, L"outside", dtpKARNObjectRef());

    const std::vector<dtpObjectDetailRequest> requests = holder.getQueryRequests();
    ASSERT_EQ(requests.size(), 1u);
    ASSERT_NE(requests[0].selector, nullptr);
    EXPECT_EQ(requests[0].planID, L"plan1");
    // The frame's own attribute is noted on the request itself, apart from the attributes gathered
    // in its selector.
    EXPECT_EQ(ids(requests[0].attribIDs), (std::set<std::wstring>{L"img"}));
    EXPECT_EQ(ids(requests[0].selector->attribSelectors), (std::set<std::wstring>{L"outside"}));
    const dtpObjectDetailSelector& reference = requests[0].selector->children.at(frame.attribID.sourceRef);
    EXPECT_EQ(ids(reference.attribSelectors), (std::set<std::wstring>{L"inside"}));
    // The frame's own assets are read below the reference, under the attribute as source.
    const auto assets = reference.children.find(dtpAttribID::SourceRefID(L"img", L""));
    ASSERT_NE(assets, reference.children.end());
    EXPECT_TRUE(assets->second.getAllAsset);
    EXPECT_EQ(assets->second.assetForm, dtpObjectRetrievalInterface::it()->getImageType());
    // And the referred objects' own assets of the attribute's type.
    ASSERT_EQ(reference.assetSelectors.size(), 1u);
    EXPECT_EQ(reference.assetSelectors.begin()->referenceType.id, L"img");
}

// A frame bound to a reference type of its object (a product's main image): the object's own
// assets of that type and those of the objects it refers to through it.
TEST(dtpQueryHolderTest, AFrameBoundToAReferenceTypeAsksForTheObjectsOwnAssetsOfItAndTheReferredOnes) {
    dtpKARNPageItemDataHolder frame = frameOfFirst();
    // The 2 given here does not narrow the read: the asset selector checked below carries the
    // type's id with price number 0.
    frame.attribID = dtpAttribID(L"MainImage", 2);

    const std::vector<dtpObjectDetailRequest> requests = readsOf(frame);
    ASSERT_EQ(requests.size(), 1u);
    ASSERT_NE(requests[0].selector, nullptr);
    const dtpObjectDetailSelector& root = *requests[0].selector;
    ASSERT_EQ(root.assetSelectors.size(), 1u);
    const dtpAssetSelector& own = *root.assetSelectors.begin();
    EXPECT_EQ(own.referenceType.id, L"MainImage");
    EXPECT_EQ(own.referenceType.priceNumber, 0) << "every one of the type: the frame picks its own";
    EXPECT_TRUE(own.refObject.empty());
    EXPECT_EQ(root.assetForm, dtpObjectRetrievalInterface::it()->getImageType());
    const auto referred = root.children.find(dtpAttribID::SourceRefID(L"MainImage", L""));
    ASSERT_NE(referred, root.children.end());
    EXPECT_TRUE(referred->second.getAllAsset);
}

// With a reference object set, the frame's own object P1 moves into the asset selector as
// refObject, and the version given beside the reference object becomes its refObjectVersion.
// getAllAsset is set on the root itself here, not on a child as for a frame bound to a reference
// type.
TEST(dtpQueryHolderTest, AFrameOfAReferencedAssetAsksForAllItsAssets) {
    dtpKARNPageItemDataHolder frame = frameOfFirst();
    frame.referenceObject = kSecond;
    frame.referenceVersion = L"3";

    const std::vector<dtpObjectDetailRequest> requests = readsOf(frame);
    ASSERT_EQ(requests.size(), 1u);
    ASSERT_NE(requests[0].selector, nullptr);
    const dtpObjectDetailSelector& root = *requests[0].selector;
    EXPECT_TRUE(root.getAllAsset);
    EXPECT_EQ(root.assetForm, dtpObjectRetrievalInterface::it()->getImageType());
    ASSERT_EQ(root.assetSelectors.size(), 1u);
    EXPECT_EQ(root.assetSelectors.begin()->refObject, kFirst);
    EXPECT_EQ(root.assetSelectors.begin()->refObjectVersion, L"3");
}

TEST(dtpQueryHolderTest, AHolderFromAPlaceRequestReadsThePlacedObject) {
    dtpPlaceData place;
    dtpVersionDetail version;
    version.versionID = L"v1";
    version.context = kContext;
    version.workspace = kWorkspace;
    place.init(version);
    place.appendItem(kFirst, attribute(L"a1"), dtpPlaceData::TextType(1));
    // Building the holder from the place request gives it the placed object as its starting point,
    // together with version v1 and that version's context and workspace.
    dtpQueryHolder holder(place);
    // Empty context, workspace and object take nothing away: the read falls back to P1, ctx and ws
    // from the place request, and no second request appears.
    holder.addAttrib(attribute(L"a1"), dtpContextID(), dtpWorkspaceID(), dtpKARNObjectRef(), L"", L"");

    const std::vector<dtpObjectDetailRequest> requests = holder.getQueryRequests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].objectRef, kFirst);
    EXPECT_EQ(requests[0].versionObjectID, L"v1");
    EXPECT_EQ(requests[0].context.id, L"ctx");
    EXPECT_EQ(requests[0].workspace.id, L"ws");
}

// A caller pairs each enter with a leave, also for a frame whose enter opened nothing. The holder
// therefore has to tell at the leave whether that frame had opened a selector; popping regardless
// would close an outer frame's selector or report a missing entry.
TEST(dtpQueryHolderTest, LeavingAFrameWhoseEnterOpenedNothingReportsNothingAndKeepsTheStack) {
    dtpKARNPageItemDataHolder objectless = referencedFrame();
    // Attribute and reference stay filled, so the missing object is the one reason for the enter
    // to open nothing.
    objectless.object = dtpKARNObjectRef();
    dtpQueryHolder holder;
    std::string logged = loggedWhile([&] {
        holder.enter(objectless, L"");
        holder.leave(objectless);
    });
    EXPECT_EQ(logged.find("leave - not enough entries"), std::string::npos) << logged;
    EXPECT_TRUE(holder.getQueryRequests().empty());

    // Around a frame that did open a selector, the one that opened nothing closes nothing:
    // the reads between stay where they belong, and a leave too many is still reported.
    const dtpKARNPageItemDataHolder inner = referencedFrame();
    dtpQueryHolder nested;
    logged = loggedWhile([&] {
        nested.enter(objectless, L"");
        nested.enter(inner, L"");
        addAttrib(nested, L"inside", dtpKARNObjectRef());
        nested.leave(inner);
        addAttrib(nested, L"outside", dtpKARNObjectRef());
        // Closes nothing: the selector of the inner frame is already gone, and the root entry
        // stays. From here the calls are balanced.
        nested.leave(objectless);
    });
    EXPECT_EQ(logged.find("leave - not enough entries"), std::string::npos) << logged;
    // No enter is left to match this leave, and nothing is open below the root, so it has to be
    // reported.
    logged = loggedWhile([&] { nested.leave(inner); });
    EXPECT_NE(logged.find("leave - not enough entries in the active selector stack"), std::string::npos) << logged;
    const std::vector<dtpObjectDetailRequest> requests = nested.getQueryRequests();
    ASSERT_EQ(requests.size(), 1u);
    ASSERT_NE(requests[0].selector, nullptr);
    EXPECT_EQ(ids(requests[0].selector->attribSelectors), (std::set<std::wstring>{L"outside"}));
    ASSERT_EQ(requests[0].selector->children.count(inner.attribID.sourceRef), 1u);
    EXPECT_EQ(ids(requests[0].selector->children.at(inner.attribID.sourceRef).attribSelectors),
              (std::set<std::wstring>{L"inside"}));
}

// Each case prepares a holder, makes one wrong call and checks the error line and the number of
// requests afterwards. The expected count shows what survives the error: 0 when no object was ever
// given, 1 when P1's request stays, and 2 when the switch to P2 still makes its request although
// it is reported.
TEST(dtpQueryHolderTest, EachErrorIsReportedUnderItsFunctionAndChangesNothingElse) {
    const struct {
        const char* what;
        std::function<void(dtpQueryHolder&)> prepare;
        std::function<void(dtpQueryHolder&)> act;
        const char* function;
        const char* message;
        std::size_t requests;
    } cases[] = {
        {"a root query without any object", [](dtpQueryHolder&) {},
         [](dtpQueryHolder& h) { h.setRootQuery(kContext, kWorkspace, dtpKARNObjectRef(), L"", L""); },
         "setRootQuery", "setRootQuery - no object id and no active root request", 0},
        {"a switch of object inside an open repeat",
         [](dtpQueryHolder& h) {
             h.addObject(kContext, kWorkspace, kFirst, L"", L"");
             // This opens a selector above the root of P1, and it is still open when the next call
             // asks for another root.
             h.enterRepeat(L"");
         },
         [](dtpQueryHolder& h) { h.setRootQuery(kContext, kWorkspace, kSecond, L"", L""); }, "setRootQuery",
         "setRootQuery - active selector size too large", 2},
        {"leaving a frame that opened nothing below the root",
         [](dtpQueryHolder& h) { h.addObject(kContext, kWorkspace, kFirst, L"", L""); },
         [](dtpQueryHolder& h) { h.leave(referencedFrame()); }, "leave",
         "leave - not enough entries in the active selector stack", 1},
        {"leaving a repeat never entered",
         [](dtpQueryHolder& h) { h.addObject(kContext, kWorkspace, kFirst, L"", L""); },
         [](dtpQueryHolder& h) { h.leaveRepeat(); }, "leaveRepeat", "leaveRepeat not enough selectors in the stack",
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        dtpQueryHolder holder;
        c.prepare(holder);
        // Captures the wrong call alone, so output of the preparation cannot satisfy the checks
        // below.
        const std::string logged = loggedWhile([&] { c.act(holder); });
        EXPECT_NE(logged.find("ERR "), std::string::npos) << logged;
        EXPECT_NE(logged.find(c.function), std::string::npos) << logged;
        EXPECT_NE(logged.find(c.message), std::string::npos) << logged;
        EXPECT_EQ(holder.getQueryRequests().size(), c.requests);
    }
}

// Calling setRootQuery directly switches the root even inside a repeat, in contrast to addAttrib
// with another object, which uses a side request. The repeat's entry is lost with the switch, so
// the leave finds nothing to close, and the next objectless read goes to the root of P2.
TEST(dtpQueryHolderTest, TheSwitchInsideARepeatDropsTheRepeatsEntry) {
    dtpQueryHolder holder;
    holder.addObject(kContext, kWorkspace, kFirst, L"", L"");
    holder.enterRepeat(L"");
    loggedWhile([&] { holder.setRootQuery(kContext, kWorkspace, kSecond, L"", L""); });
    const std::string logged = loggedWhile([&] { holder.leaveRepeat(); });
    EXPECT_NE(logged.find("leaveRepeat not enough selectors in the stack"), std::string::npos) << logged;
    addAttrib(holder, L"a", dtpKARNObjectRef());
    const std::vector<dtpObjectDetailRequest> requests = holder.getQueryRequests();
    ASSERT_EQ(requests.size(), 2u);
    ASSERT_NE(requests[1].selector, nullptr);
    EXPECT_EQ(ids(requests[1].selector->attribSelectors), (std::set<std::wstring>{L"a"}));
}

// Entering a repeat first needs a root request. Without any object that step reports its error and
// no selector is opened, so the matching leave reports one too; the caller gets two messages and
// an unchanged holder.
TEST(dtpQueryHolderTest, ARepeatWithoutAnyObjectDescendsNowhereAndItsLeaveChangesNothing) {
    dtpQueryHolder holder;
    const std::string entered = loggedWhile([&] { holder.enterRepeat(L"Articles"); });
    EXPECT_NE(entered.find("setRootQuery - no object id and no active root request"), std::string::npos) << entered;
    const std::string left = loggedWhile([&] { holder.leaveRepeat(); });
    EXPECT_NE(left.find("leaveRepeat not enough selectors in the stack"), std::string::npos) << left;
    EXPECT_TRUE(holder.getQueryRequests().empty());

    // The holder still works once an object comes.
    addAttrib(holder, L"a1", kFirst);
    const std::vector<dtpObjectDetailRequest> requests = holder.getQueryRequests();
    ASSERT_EQ(requests.size(), 1u);
    ASSERT_NE(requests[0].selector, nullptr);
    EXPECT_TRUE(requests[0].selector->children.empty());
}

// One call yields one group selector that holds both the group's id and the ids of its members.
TEST(dtpQueryHolderTest, AnAttributeGroupReadCarriesItsAttributes) {
    dtpQueryHolder holder;
    const std::set<dtpAttribID> members{attribute(L"m1"), attribute(L"m2")};
    holder.addAttribGroup(attribute(L"g1"), kContext, kWorkspace, kFirst, L"", L"", members);
    const std::vector<dtpObjectDetailRequest> requests = holder.getQueryRequests();
    ASSERT_EQ(requests.size(), 1u);
    ASSERT_NE(requests[0].selector, nullptr);
    ASSERT_EQ(requests[0].selector->attribGroupSelectors.size(), 1u);
    const dtpAttribGroupSelector& group = *requests[0].selector->attribGroupSelectors.begin();
    EXPECT_EQ(group.attributeGroupID, L"g1");
    EXPECT_EQ(ids(group.attribIDs), (std::set<std::wstring>{L"m1", L"m2"}));
}

// A request is identified by context, workspace, object, version and plan together. The first
// seven reads have seven different keys and give requests 0 to 6; b1, b4 and b2 then repeat the
// keys of a1, a4 and a2, so ten reads end in seven requests. The object counts with its class: P1
// as Asset is not P1 as Product.
TEST(dtpQueryHolderTest, EachKeyPartMakesItsOwnRequestAndAReadAfterOthersFindsItsFirstRequest) {
    struct Read {
        std::wstring attribute;
        std::wstring context;
        std::wstring workspace;
        dtpKARNObjectRef object;
        std::wstring version;
        std::wstring plan;
    };
    // Each read after the first differs from it in one part only; the last ones come back to
    // requests made before others.
    const std::vector<Read> reads = {
        {L"a1", L"ctx", L"ws", kFirst, L"V1", L"PL1"},  {L"a2", L"de", L"ws", kFirst, L"V1", L"PL1"},
        {L"a3", L"ctx", L"ws2", kFirst, L"V1", L"PL1"}, {L"a4", L"ctx", L"ws", kSecond, L"V1", L"PL1"},
        {L"a5", L"ctx", L"ws", dtpKARNObjectRef(L"P1", L"Asset"), L"V1", L"PL1"},
        {L"a6", L"ctx", L"ws", kFirst, L"V2", L"PL1"},  {L"a7", L"ctx", L"ws", kFirst, L"V1", L"PL2"},
        {L"b1", L"ctx", L"ws", kFirst, L"V1", L"PL1"},  {L"b4", L"ctx", L"ws", kSecond, L"V1", L"PL1"},
        {L"b2", L"de", L"ws", kFirst, L"V1", L"PL1"},
    };
    dtpQueryHolder holder;
    for (const Read& read : reads)
        holder.addAttrib(attribute(read.attribute), dtpContextID(read.context), dtpWorkspaceID(read.workspace),
                         read.object, read.version, read.plan);

    const std::vector<dtpObjectDetailRequest> requests = holder.getQueryRequests();
    ASSERT_EQ(requests.size(), 7u);
    const std::vector<std::set<std::wstring>> expected = {{L"a1", L"b1"}, {L"a2", L"b2"}, {L"a3"}, {L"a4", L"b4"},
                                                          {L"a5"},        {L"a6"},        {L"a7"}};
    for (std::size_t index = 0; index < requests.size(); ++index) {
        // Works because the first seven reads each open one request, so a request and the read
        // that made it share the index.
        const Read& first = reads[index];
        EXPECT_EQ(requests[index].context.id, first.context) << index;
        EXPECT_EQ(requests[index].workspace.id, first.workspace) << index;
        EXPECT_EQ(requests[index].objectRef, first.object) << index;
        EXPECT_EQ(requests[index].versionObjectID, first.version) << index;
        EXPECT_EQ(requests[index].planID, first.plan) << index;
        ASSERT_NE(requests[index].setGetObjectDetails(), nullptr) << index;
        EXPECT_EQ(ids(requests[index].setGetObjectDetails()->attribSelectors), expected[index]) << index;
    }
}

// Taken instead of copied, the requests are the same, in the same order, and the holder
// starts again from nothing: a read of an object it had before makes a new request, alone.
TEST(dtpQueryHolderTest, TakenRequestsEqualTheCopiesAndLeaveTheHolderAsNew) {
    dtpQueryHolder holder;
    addAttrib(holder, L"a1", kFirst);
    addAttrib(holder, L"a2", kSecond);
    holder.enterRepeat(L"rows");
    // The repeat was opened while P2 was the last object named, and this read names P2 as well, so
    // the holder stays at two requests.
    addAttrib(holder, L"r1", kSecond);
    holder.leaveRepeat();
    addAttrib(holder, L"a3", kFirst);
    // The copies have to be made first, since taking leaves nothing to copy.
    const std::vector<dtpObjectDetailRequest> copies = holder.getQueryRequests();

    const std::vector<dtpObjectDetailRequest> taken = holder.takeQueryRequests();
    ASSERT_EQ(copies.size(), 2u);
    ASSERT_EQ(taken.size(), copies.size());
    for (size_t index = 0; index < taken.size(); ++index) {
        // Compares the requests apart from their selectors; those are compared by content below,
        // as are the attribute ids.
        EXPECT_TRUE(taken[index].equalIgnoreSel(copies[index])) << index;
        EXPECT_EQ(ids(taken[index].attribIDs), ids(copies[index].attribIDs)) << index;
        ASSERT_NE(taken[index].selector, nullptr) << index;
        ASSERT_NE(copies[index].selector, nullptr) << index;
        EXPECT_EQ(ids(taken[index].selector->attribSelectors), ids(copies[index].selector->attribSelectors)) << index;
        EXPECT_EQ(taken[index].selector->children.size(), copies[index].selector->children.size()) << index;
    }

    EXPECT_TRUE(holder.getQueryRequests().empty());
    EXPECT_TRUE(holder.takeQueryRequests().empty());
    // P1 had a1 and a3 before the take. Finding a4 alone shows that neither the old request nor
    // its selector is reached any more through the holder.
    addAttrib(holder, L"a4", kFirst);
    const std::vector<dtpObjectDetailRequest> again = holder.getQueryRequests();
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(again[0].objectRef, kFirst);
    ASSERT_NE(again[0].selector, nullptr);
    EXPECT_EQ(ids(again[0].selector->attribSelectors), (std::set<std::wstring>{L"a4"}));
}

}  // namespace dtpqueryholdertest
