// The top section that event scripts read while a run mounts a section of the sample's outlet
// flyer: the outermost section of the unbroken chain of sections above it, never a section
// above the publication the chain hangs under.

#include "generic/dtpKARNLogicEvent.h"
#include "tests/generic/placeHandling/AutoPageRunFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace dtpautoplacehandler2topsectiontest {

namespace {

using autopagetest::ProbeHandler;

class AutoPageTopSectionTest : public autopagetest::AutoPageRunFixture {};

TEST_F(AutoPageTopSectionTest, TheTopSectionIsTheOutermostOfTheChainOfSectionsAboveTheOneMounted) {
    const struct {
        const char* mounted;
        const char* top;
    } cases[] = {
        // Under SEC-OUTLET-PACKS, which hangs under the flyer inside SEC-OUTLET.
        {"SEC-OUTLET-POLES", "SEC-OUTLET-PACKS"},
        {"SEC-OUTLET-PACKS", "SEC-OUTLET-PACKS"},
        // Directly under last year's publication.
        {"SEC-OUTLET", "SEC-OUTLET"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mounted);
        ProbeHandler handler(params("<autopage2 V=\"V-BASE\"/>"), false, nullptr, 0);
        handler.fCurrentSectionData.fEmpty = false;
        handler.fCurrentSectionData.fSection =
            dtpKARNObjectRef::Factory::createPublicationSection(dtpKARNStringUtils::fromUTF8(c.mounted));
        const dtpKARNLogicEvent* events = dtpKARNLogicEvent::it();
        EXPECT_EQ(dtpKARNStringUtils::toUTF8(events->getValue(L"parentSectionObjectID")), c.mounted);
        EXPECT_EQ(dtpKARNStringUtils::toUTF8(events->getValue(L"topSectionObjectID")), c.top);
        EXPECT_EQ(events->getValue(L"topSectionObjectType"), L"PublicationSection");
    }
}

}  // namespace

}  // namespace dtpautoplacehandler2topsectiontest
