// Setting up an auto-pagination handler: the publication template of the version, the
// versions and their layer mapping, the destination (the caller's document, the handler's own,
// or a working copy of the actual document), and the event values while the handler lives.

#include "generic/dtpKARNLogicEvent.h"
#include "generic/dtpKARNUtils.h"
#include "tests/generic/LoggedOutput.h"
#include "tests/generic/placeHandling/AutoPageRunFixture.h"

#include <gtest/gtest.h>

namespace dtpautoplacehandler2setuptest {

namespace {

using autopagetest::ProbeHandler;
namespace fs = std::filesystem;

class AutoPageSetUpTest : public autopagetest::AutoPageRunFixture {};

// Keeps the order of the list, so comparing the result checks the sequence of the versions as well
// as which ones are present.
std::vector<std::wstring> versionIDs(const std::vector<dtpVersionDetail>& versions) {
    std::vector<std::wstring> ids;
    for (const dtpVersionDetail& version : versions) ids.push_back(version.versionID);
    return ids;
}

TEST_F(AutoPageSetUpTest, OpensThePublicationTemplateOfTheVersionAndMapsItsLayers) {
    // The last three arguments say whether the handler adds to a run, which document the caller
    // supplies, and the page index to start with. Here it is a run of its own with no document.
    const ProbeHandler handler(params("<autopage2 V=\"V-BASE\"/>"), false, nullptr, 0);
    ASSERT_NE(handler.fPubTemplate, nullptr);
    ASSERT_NE(handler.fPubTemplate->getDocumentHelper(), nullptr);
    EXPECT_EQ(handler.fPubTemplate->getDocumentHelper()->getNumPages(), 2);
    EXPECT_EQ(handler.fVersionDetail.versionID, L"V-BASE");
    // With no VersionList entries, the V attribute alone supplies the one version, and the place
    // request gets the same one.
    EXPECT_EQ(versionIDs(handler.fVersions), std::vector<std::wstring>{L"V-BASE"});
    EXPECT_EQ(handler.fPlaceData.versionObjectIDs, std::vector<std::wstring>{L"V-BASE"});
    EXPECT_EQ(versionIDs(handler.fPlaceData.versionList), std::vector<std::wstring>{L"V-BASE"});
    const std::map<std::wstring, std::set<std::wstring>> mapping = handler.fLayerMapping;
    ASSERT_EQ(mapping.count(L"Text"), 1u);
    EXPECT_EQ(mapping.at(L"Text"), std::set<std::wstring>{L"Text"});
    EXPECT_EQ(handler.fSectionTypeID, L"PublicationSection");
    // The gap starts at -1, which keeps "no mount yet" apart from a real gap of 0.
    EXPECT_EQ(handler.fPreviousMountGap, -1.0);
}

TEST_F(AutoPageSetUpTest, TwoVersionListEntriesAreTheVersionsInTheirOrder) {
    const ProbeHandler handler(
        params("<autopage2 V=\"V-BASE\"><VersionList versionID=\"V-UK\"/><VersionList versionID=\"V-BASE\"/>"
               "</autopage2>"),
        false, nullptr, 0);
    // The entries decide the order: V-UK comes first although V names V-BASE. The handler's list
    // and both lists of the place request must agree on it.
    EXPECT_EQ(versionIDs(handler.fVersions), (std::vector<std::wstring>{L"V-UK", L"V-BASE"}));
    EXPECT_EQ(handler.fPlaceData.versionObjectIDs, (std::vector<std::wstring>{L"V-UK", L"V-BASE"}));
    EXPECT_EQ(versionIDs(handler.fPlaceData.versionList), (std::vector<std::wstring>{L"V-UK", L"V-BASE"}));
    // The place request is not made for "V" alone.
    EXPECT_TRUE(handler.fPlaceData.versionDetail.versionID.empty());
}

TEST_F(AutoPageSetUpTest, WithoutADocumentTheDestinationIsTheHandlersOwnWithoutHelper) {
    const ProbeHandler handler(params("<autopage2 V=\"V-BASE\"/>"), false, nullptr, 3);
    // Addresses are compared because fDestDoc has to be the handler's own document itself, not an
    // equal copy.
    EXPECT_EQ(&handler.fDestDoc, &handler.fOwnDoc);
    EXPECT_EQ(handler.fDestDoc.getDocumentHelper(), nullptr);
    EXPECT_EQ(handler.fActualDoc, nullptr);
    EXPECT_EQ(handler.fPageIndex, 3);
    // No actual document was named, so none counts as missing. The flag is for one that was asked
    // for and not found.
    EXPECT_FALSE(handler.fParams.fActualDocMissing);
}

TEST_F(AutoPageSetUpTest, AnAddingHandlerOpensNoActualDocumentAndWorksOnTheCallersDocument) {
    // Declared before the handler, which works on this very object; locals are destroyed in
    // reverse order, so the document outlives the handler.
    dtpDocument callers(new inKARNDocumentHelper(buildPages(2)));
    const std::size_t readsBefore = server.objectReads();
    const ProbeHandler handler(actualRun(), true, &callers, 1);
    EXPECT_EQ(&handler.fDestDoc, &callers);
    EXPECT_EQ(handler.fActualDoc, nullptr);
    EXPECT_FALSE(handler.fParams.fActualDocMissing);
    // The version and the template are read; the actual document is not asked for.
    for (const karnsim::CapturedRequest& request : server.server->requests().all()) {
        // Looks at the body of every request captured up to now, so a single one naming the actual
        // document fails the test.
        EXPECT_EQ(request.body.find("DOC-FOOT-BUILT"), std::string::npos) << request.body;
    }
    EXPECT_GE(server.objectReads(), readsBefore);
    // Snapping to columns is on for a handler that adds to a run.
    EXPECT_TRUE(handler.fPlaceData.snapToColumn);
}

TEST_F(AutoPageSetUpTest, TheActualDocumentIsCopiedAndTheCopySavedAsTheWorkingDocument) {
    const ProbeHandler handler(actualRun(), false, nullptr, 0);
    ASSERT_NE(handler.fActualDoc, nullptr);
    dtpDocumentHelper* working = handler.fDestDoc.getDocumentHelper();
    ASSERT_NE(working, nullptr);
    EXPECT_EQ(&handler.fDestDoc, &handler.fOwnDoc);
    // The handler writes to the copy only under this working name. The actual document keeps a
    // different name, so saving the run cannot replace it.
    EXPECT_EQ(working->getDocumentName(), L"AutoPageTemp.indd");
    EXPECT_TRUE(fs::exists(documentsFolder() / "AutoPageTemp.indd"));
    EXPECT_NE(handler.fActualDoc->getDocumentHelper()->getDocumentName(), L"AutoPageTemp.indd");
    // The copy brings the pages and the mounted products of the actual document with it, before
    // perform() has run.
    EXPECT_EQ(working->getNumPages(), 4);
    EXPECT_EQ(mountedProducts(handler.fDestDoc).size(), 4u);
    EXPECT_FALSE(handler.fParams.fActualDocMissing);
}

TEST_F(AutoPageSetUpTest, AnUnknownActualDocumentIsReportedAndMarkedMissing) {
    // The lookup happens in the constructor, so the handler has to be built inside the lambda for
    // its message to be logged.
    std::string log = loggedWhile([&] {
        const ProbeHandler handler(params("<autopage2 V=\"V-BASE\" actualDocID=\"DOC-NONE\"/>"), false, nullptr, 0);
        EXPECT_TRUE(handler.fParams.fActualDocMissing);
        // With nothing to copy, the destination falls back to the handler's own document, without
        // a helper, just as when no document is named. Only fActualDocMissing tells the two cases
        // apart.
        EXPECT_EQ(handler.fDestDoc.getDocumentHelper(), nullptr);
        EXPECT_EQ(&handler.fDestDoc, &handler.fOwnDoc);
    });
    EXPECT_NE(log.find("Actual document not found"), std::string::npos) << log;
}

TEST_F(AutoPageSetUpTest, TheEventValuesAreAnsweredOnlyWhileTheHandlerLives) {
    dtpKARNLogicEvent* events = dtpKARNLogicEvent::it();
    {
        // The inner braces end the handler's life before the last two reads. The event object
        // outlives it and must then answer with an empty string, not with the values of the
        // finished run.
        const ProbeHandler handler(params("<autopage2 V=\"V-BASE\" actionType=\"Reflow\" actionStage=\"two\"/>"), false,
                                   nullptr, 0);
        EXPECT_EQ(events->getValue(L"actionType"), L"Reflow");
        EXPECT_EQ(events->getValue(L"actionStage"), L"two");
    }
    EXPECT_EQ(events->getValue(L"actionType"), L"");
    EXPECT_EQ(events->getValue(L"actionStage"), L"");
}

TEST_F(AutoPageSetUpTest, WithoutAPublicationTemplateTheRunReportsItAndMountsNothing) {
    // The publication loses its assets before the handler is built, because the template is looked
    // up during construction.
    modify([](karnsim::Catalogue& c) { c.findObject("PUB-2024")->assets.clear(); });
    std::string result;
    std::string log = loggedWhile([&] {
        // The run asks for P-1003 to be unmounted, so finding it still mounted after perform()
        // shows that the run stopped before its first change.
        ProbeHandler handler(actualRun("", unmount("P-1003")), false, nullptr, 0);
        EXPECT_EQ(handler.fPubTemplate, nullptr);
        EXPECT_TRUE(handler.fLayerMapping.empty());
        result = dtpKARNStringUtils::toUTF8(handler.perform());
        // Nothing was unmounted from the working copy, which stays open.
        ASSERT_NE(handler.fDestDoc.getDocumentHelper(), nullptr);
        // All three P-1003 entries have to be there still; a partly executed unmount would leave
        // fewer.
        EXPECT_EQ(mountedProducts(handler.fDestDoc)[1], std::vector<std::wstring>(3, L"P-1003"));
    });
    EXPECT_NE(log.find("Problem locating Publication Template for autopage"), std::string::npos) << log;
    // The caller still gets an autopage2 element back. Searching backwards from position 0 can
    // match only at the start, so this is a prefix test.
    EXPECT_EQ(result.rfind("<autopage2 ", 0), 0u) << result;
}

}  // namespace

}  // namespace dtpautoplacehandler2setuptest
