// The logic events the host adapters raise: what an observer sees during each raise, what is
// left afterwards, and raises nested inside an observer's notice.

#include "generic/dtpKARNLogicEvent.h"

#include "tests/indesign/logicCode/LogicDocumentFixture.h"
#include "tests/indesign/logicCode/LogicEventObserver.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace dtpkarnlogiceventtest {

using logictest::LogicDocumentFixture;

namespace {

using Raise = std::function<void(const UIDRef& document)>;

// One way to raise an event together with what an observer has to see during it. Both table-driven
// tests go through the same rows.
struct RaiseCase {
    // Also the expected event name: it is widened and compared with the value of the EVENT key, so
    // it has to be spelled exactly like the event.
    const char* what;
    Raise raise;
    dtpKARNLogicEvent::Event event;
    // Empty for the page events. The nested test also uses this to tell style events from the
    // others.
    const wchar_t* styleName;
};

// The table is built at the first call and then shared, so the references handed out stay valid
// for the whole run.
const std::vector<RaiseCase>& raiseCases() {
    static const std::vector<RaiseCase> cases = {
        {"beforeAddPage", [](const UIDRef& d) { dtpKARNLogicEvent::it()->beforeAddPage(d); },
         dtpKARNLogicEvent::BeforeAddPageEvent, L""},
        {"afterAddPage", [](const UIDRef& d) { dtpKARNLogicEvent::it()->afterAddPage(d); },
         dtpKARNLogicEvent::AfterAddPageEvent, L""},
        {"beforeInsertPages", [](const UIDRef& d) { dtpKARNLogicEvent::it()->beforeInsertPages(d); },
         dtpKARNLogicEvent::BeforeInsertPagesEvent, L""},
        {"afterInsertPages", [](const UIDRef& d) { dtpKARNLogicEvent::it()->afterInsertPages(d); },
         dtpKARNLogicEvent::AfterInsertPagesEvent, L""},
        {"beforeParagraphStyleCreation",
         [](const UIDRef& d) { dtpKARNLogicEvent::it()->beforeParagraphStyleCreation(d, L"Body"); },
         dtpKARNLogicEvent::BeforeParagraphStyleCreationEvent, L"Body"},
        {"afterParagraphStyleCreation",
         [](const UIDRef& d) { dtpKARNLogicEvent::it()->afterParagraphStyleCreation(d, L"Body"); },
         dtpKARNLogicEvent::AfterParagraphStyleCreationEvent, L"Body"},
    };
    return cases;
}

// What the event object showed at one moment.
struct Seen {
    Subject* subject = nullptr;
    int event = -1;
    std::wstring name;
    UIDRef document;
    std::wstring styleName;
};

// Copies the values at the moment of the call, because the event object drops them when the raise
// ends. Calls made outside a notice leave the subject null.
Seen look(Subject* subject = nullptr) {
    dtpKARNLogicEvent* events = dtpKARNLogicEvent::it();
    return {subject, events->getEvent(), events->getValue(dtpKARNLogicEvent::EVENT), events->getDocument(),
            events->getValue(dtpKARNLogicEvent::PARAGRAPH_STYLE_NAME)};
}

using logictest::EventObserver;

class dtpKARNLogicEventTest : public LogicDocumentFixture {
protected:
    // Two separate documents are built so that a nested raise can publish one that differs from
    // the outer raise's document; with a single one, a failure to put the document back would not
    // show.
    dtpKARNLogicEventTest() {
        document = builder.Build();
        other = otherBuilder.Build();
    }

    // Describes the state between raises. The checks are not fatal, so one call reports each value
    // that was left behind.
    static void expectNothingPublished(const Seen& seen) {
        EXPECT_EQ(seen.event, dtpKARNLogicEvent::NoEvent);
        EXPECT_EQ(seen.name, L"");
        EXPECT_TRUE(seen.document.IsNull());
        EXPECT_EQ(seen.styleName, L"");
    }

    docfixture::DocumentBuilder otherBuilder;
    UIDRef document;
    UIDRef other;
};

}  // namespace

// Each row is raised once with an observer listening. The values are copied during the notice and
// compared afterwards, and a last look checks that the raise cleared them.
TEST_F(dtpKARNLogicEventTest, AnObserverSeesEachRaiseAndNothingIsLeftAfterIt) {
    ASSERT_FALSE(document.IsNull());
    for (const RaiseCase& c : raiseCases()) {
        SCOPED_TRACE(c.what);
        std::vector<Seen> seen;
        {
            // The observer lives only in this block, so it hears this row's raise and none of the
            // later ones.
            EventObserver observer([&](Subject* subject) { seen.push_back(look(subject)); });
            c.raise(document);
        }
        // Exactly one notice per raise; the check is fatal because seen[0] is read next.
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].subject, dtpKARNLogicEvent::it());
        EXPECT_EQ(seen[0].event, c.event);
        // Widening character by character is enough here because the names in the table are plain
        // ASCII.
        EXPECT_EQ(seen[0].name, std::wstring(c.what, c.what + std::strlen(c.what)));
        EXPECT_EQ(seen[0].document, document);
        EXPECT_EQ(seen[0].styleName, c.styleName);
        expectNothingPublished(look());
    }
}

TEST_F(dtpKARNLogicEventTest, ARaiseInsideANoticeGivesTheOuterEventItsDataBack) {
    // The outer event is a style event, so that its document and style name are published when
    // the inner raise starts: the inner raise publishes its own document, keeps the outer style
    // name unless it is a style event itself, and puts everything back when it ends.
    for (const RaiseCase& inner : raiseCases()) {
        SCOPED_TRACE(inner.what);
        std::vector<Seen> seenInner;
        Seen afterInner;
        // The observer is also notified of the raise it makes itself. The counter sends that
        // second notice into the recording branch; without it each notice would raise again
        // without end.
        int depth = 0;
        {
            EventObserver observer([&](Subject* subject) {
                if (depth > 0) {
                    seenInner.push_back(look(subject));
                    return;
                }
                ++depth;
                inner.raise(other);
                // Taken while the outer notice is still running, so it has to show the outer
                // values put back and not the cleared state.
                afterInner = look(subject);
                --depth;
            });
            dtpKARNLogicEvent::it()->beforeParagraphStyleCreation(document, L"Heading");
        }
        ASSERT_EQ(seenInner.size(), 1u);
        EXPECT_EQ(seenInner[0].event, inner.event);
        EXPECT_EQ(seenInner[0].document, other);
        // Events other than the style events leave the outer style name published.
        const bool styleEvent = !std::wstring(inner.styleName).empty();
        // For beforeAddPage the inner look shows "Heading" from the outer raise; for
        // afterParagraphStyleCreation it shows that event's own "Body".
        EXPECT_EQ(seenInner[0].styleName, styleEvent ? inner.styleName : L"Heading");
        EXPECT_EQ(afterInner.event, dtpKARNLogicEvent::BeforeParagraphStyleCreationEvent);
        EXPECT_EQ(afterInner.name, L"beforeParagraphStyleCreation");
        EXPECT_EQ(afterInner.document, document);
        EXPECT_EQ(afterInner.styleName, L"Heading");
        expectNothingPublished(look());
    }
}

TEST_F(dtpKARNLogicEventTest, NestedPageEventsGiveEachOuterPageEventItsDocumentBack) {
    // Three deep: beforeAddPage of the document, afterAddPage of the other inside it, and
    // beforeInsertPages of the document inside that.
    std::vector<Seen> seen;
    // Each level looks once on entry and, if it raised something, once more when that raise has
    // returned. beforeInsertPages matches neither branch, which ends the nesting.
    EventObserver observer([&](Subject*) {
        dtpKARNLogicEvent* events = dtpKARNLogicEvent::it();
        seen.push_back(look());
        if (events->getEvent() == dtpKARNLogicEvent::BeforeAddPageEvent) {
            events->afterAddPage(other);
            seen.push_back(look());
        } else if (events->getEvent() == dtpKARNLogicEvent::AfterAddPageEvent) {
            events->beforeInsertPages(document);
            seen.push_back(look());
        }
    });
    dtpKARNLogicEvent::it()->beforeAddPage(document);

    // Three looks on entry and two after a return make five. The check is fatal because the loop
    // below uses the same index for both lists.
    ASSERT_EQ(seen.size(), 5u);
    const struct {
        int event;
        UIDRef document;
    } expected[] = {
        {dtpKARNLogicEvent::BeforeAddPageEvent, document},
        {dtpKARNLogicEvent::AfterAddPageEvent, other},
        {dtpKARNLogicEvent::BeforeInsertPagesEvent, document},
        {dtpKARNLogicEvent::AfterAddPageEvent, other},      // inside afterAddPage, after the insert
        {dtpKARNLogicEvent::BeforeAddPageEvent, document},  // inside beforeAddPage, after afterAddPage
    };
    // The looks come in the order in which the levels open and close, so entry 3 shows
    // afterAddPage restored and entry 4 beforeAddPage restored.
    for (size_t i = 0; i < seen.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(seen[i].event, expected[i].event);
        EXPECT_EQ(seen[i].document, expected[i].document);
    }
    expectNothingPublished(look());
}

// The two named events come first, to show that the lookup does find names; the numbers after them
// have to give an empty name rather than fail.
TEST_F(dtpKARNLogicEventTest, NumbersWithoutANameGiveTheEmptyName) {
    const dtpKARNLogicEvent* events = dtpKARNLogicEvent::it();
    EXPECT_EQ(events->getEventName(dtpKARNLogicEvent::AfterSetRowDataEvent), L"afterSetRowData");
    EXPECT_EQ(events->getEventName(dtpKARNLogicEvent::BeforeCopyTemplateToDestinationEvent),
              L"beforeCopyTemplateToDestination");
    for (int number : {0, 32, 38, -1}) {
        SCOPED_TRACE(number);
        EXPECT_EQ(events->getEventName(static_cast<dtpKARNLogicEvent::Event>(number)), L"");
    }
    // Asked outside a raise, so there is no event name or page item to give.
    EXPECT_EQ(events->getValue(L"Event"), L"");
    EXPECT_EQ(events->getValue(L"pageItemID"), L"");
}

}  // namespace dtpkarnlogiceventtest
