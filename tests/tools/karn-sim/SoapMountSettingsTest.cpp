// Which mount settings answer a mount request: those of the object before those of its
// section, of its object type before every type, of its page side before both sides.

#include "SampleServerFixture.h"
#include "SoapClient.h"

#include <optional>
#include <string>

namespace karnsim::test::soapmountsettingstest {
namespace {

// The object type is not part of a row, because the test asks for a Product each time.
struct Asked {
    const char* name;
    const char* objectID;
    const char* sectionID;
    int pageNumber;
    // The docStoreSectionID that marks the settings expected; empty for none.
    std::string answeredBy;
};

void PrintTo(const Asked& c, std::ostream* out) { *out << c.name; }

// Even page numbers are left pages here and odd ones right pages: for SEC-FOOT, page 2 expects
// FOOT and page 3 expects FOOT-RIGHT.
const std::vector<Asked> kAsked = {
    {"SectionOnLeftPage", "P-1003", "SEC-FOOT", 2, "FOOT"},
    {"SectionSideOnRightPage", "P-1003", "SEC-FOOT", 3, "FOOT-RIGHT"},
    {"ObjectBeforeSection", "P-1001", "SEC-FOOT", 2, "P-1001"},
    {"ObjectWithoutSection", "P-1001", "", 3, "P-1001"},
    {"ObjectInItsSection", "P-1002", "SEC-CAMP", 2, "P-1002-CAMP"},
    {"ObjectInAnotherSection", "P-1002", "SEC-FOOT", 2, "FOOT"},
    {"ObjectSideOnLeftPage", "P-1004", "SEC-FOOT", 4, "P-1004-LEFT"},
    {"ObjectSideOnRightPageFallsBackToSection", "P-1004", "SEC-FOOT", 5, "FOOT-RIGHT"},
    {"NoSectionAndNoObjectSettings", "P-1003", "", 2, ""},
};

// Leaves objectID and pageSide at their defaults for the caller to narrow. The marker travels in
// docStoreSectionID because the reply returns that field, which lets a test tell which settings
// answered.
MountSettings marked(std::string sectionID, std::string marker)
{
    MountSettings settings;
    settings.sectionID = std::move(sectionID);
    settings.docStoreSectionID = std::move(marker);
    settings.status = "OK";
    return settings;
}

class KarnSimMountSettings : public SampleServer, public ::testing::WithParamInterface<Asked> {
protected:
    void SetUp() override
    {
        // The base set-up has to come first, since the next statement already uses fServer.
        SampleServer::SetUp();
        fServer->state().catalogue.modify([](Catalogue& catalogue) {
            // Runs before the additions below, so the loop cannot relabel FOOT-RIGHT, which has
            // the same section, and the vector does not grow while it is being walked.
            for (MountSettings& settings : catalogue.mountSettings) {
                if (settings.sectionID == "SEC-FOOT") settings.docStoreSectionID = "FOOT";
            }
            // The side and object settings come after the section's, so that catalogue order
            // alone would not choose them.
            MountSettings right = marked("SEC-FOOT", "FOOT-RIGHT");
            right.pageSide = "right";
            catalogue.mountSettings.push_back(right);
            MountSettings object = marked("", "P-1001");
            object.objectID = "P-1001";
            catalogue.mountSettings.push_back(object);
            // Bound to both an object and a section: P-1002 gets these in SEC-CAMP, but in
            // SEC-FOOT it drops back to FOOT.
            MountSettings inSection = marked("SEC-CAMP", "P-1002-CAMP");
            inSection.objectID = "P-1002";
            catalogue.mountSettings.push_back(inSection);
            // Fits P-1004 on left pages alone. Page 4 answers P-1004-LEFT, while page 5 passes
            // over it and takes the section's FOOT-RIGHT.
            MountSettings leftOnly = marked("", "P-1004-LEFT");
            leftOnly.objectID = "P-1004";
            leftOnly.pageSide = "left";
            catalogue.mountSettings.push_back(leftOnly);
        });
    }
};

TEST_P(KarnSimMountSettings, TheClosestFittingSettingsAnswer)
{
    const Asked& c = GetParam();
    SoapClient<ObjectRetrievalWSBinding> client(*fServer, "ObjectRetrievalWS");
    auto user = userDetail<obj__UserDetail>(kUser, kPassword);
    obj__MountRequest request;
    request.objectTypeID = "Product";
    request.objectID = c.objectID;
    request.sectionID = c.sectionID;
    request.pageNumber = c.pageNumber;
    obj__getMountSettingsResponse response;
    ASSERT_EQ(client->obj__getMountSettings(&user, &request, nullptr, response), SOAP_OK) << client.fault();
    ASSERT_NE(response._result, nullptr);
    // A request that nothing fits still succeeds as a SOAP call and explains itself in the status.
    // The early return keeps the marker checks below from running on a reply that has no settings.
    if (c.answeredBy.empty()) {
        ASSERT_NE(response._result->status, nullptr);
        EXPECT_EQ(*response._result->status, "No mount settings for section ");
        return;
    }
    ASSERT_NE(response._result->docStoreSectionID, nullptr);
    EXPECT_EQ(*response._result->docStoreSectionID, c.answeredBy);
}

INSTANTIATE_TEST_SUITE_P(Requests, KarnSimMountSettings, ::testing::ValuesIn(kAsked),
                         [](const ::testing::TestParamInfo<Asked>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace karnsim::test::soapmountsettingstest
