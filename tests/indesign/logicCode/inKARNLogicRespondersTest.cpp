// The plug-in's answers to a document being opened and to link updates.

#include "generic/dbInterface/dtpDBInterface.h"
#include "generic/dtpKARNAppDataHolder.h"
#include "generic/dtpUserDetail.h"
#include "host/cmd/CmdUtils.h"
#include "host/cmd/ICommand.h"
#include "host/cmd/IStringData.h"
#include "host/core/HostObject.h"
#include "host/doc/DocAccess.h"
#include "host/doc/DocQuery.h"
#include "host/doc/DocumentIDs.h"
#include "host/doc/IDocument.h"
#include "host/doc/IDocumentLog.h"
#include "host/doc/ILinkUtils.h"
#include "host/doc/QueryUtils.h"
#include "host/doc/testsupport/TestImages.h"
#include "host/session/IServiceProvider.h"
#include "host/session/SessionIDs.h"
#include "indesign/logicCode/inKARNLogicIDs.h"
#include "tests/generic/LoggedOutput.h"
#include "tests/indesign/logicCode/LogicDataFixture.h"

#include <gtest/gtest.h>

namespace inkarnlogicresponderstest {

using logictest::LogicDataFixture;

namespace {

// Gives the opening tests their two steps: putting the relink setting into the application data,
// and sending the during-open signal through the session, so that no document file has to be
// opened.
class RespondersTest : public LogicDataFixture {
protected:
    // Reads the holder, changes one field and writes the whole holder back, so the other settings
    // keep their values. The change outlasts the call, so each case sets the value it needs.
    static void setRelinkOnOpen(bool on) {
        dtpKARNAppDataHolder data(dtpKARNUtils::getKARNAppDataHolder(false));
        data.autoRelinkAssets = on;
        dtpKARNUtils::setKARNAppDataHolder(data);
    }
    // What the responders log while the host opens the document.
    std::string loggedOnOpening(const UIDRef& document) {
        return loggedWhile([&] { session->SignalDocument(kDuringOpenDocSignalResponderService, document); });
    }
};

// Each case signals once and looks for three messages. With relinking on, the platform warning is
// not expected even if the last entry differs: {0, 1} warns with relink off, but with relink on
// gives the connection message or the relinking message instead.
TEST_F(RespondersTest, OpeningWarnsOfAnotherPlatformOrOfTheMissingConnection) {
    const std::string warning =
        "Document \"Untitled-1\" was last saved on a different platform. Image links may be missing";
    const std::string notConnected =
        "Not connected to database. Cannot relink assets for document \"Untitled-1\". Image links may be missing.";
    // Only the last entry counts: {0, 1} ends in 1 and warns, while {1, 2} ends in 2 and does not,
    // though 1 came before it.
    const struct {
        const char* name;
        std::vector<int32_t> platforms;  // the document log's entries, oldest first
        bool relink;
        bool connected;
        bool warns;
    } cases[] = {
        {"last entry from another platform", {0, 1}, false, false, true},
        {"earlier entry from another platform", {1, 2}, false, false, false},
        {"relink on, not connected", {0, 1}, true, false, false},
        {"relink on, connected", {0, 1}, true, true, false},
        {"empty log", {}, false, false, false},
        {"empty log, relink on", {}, true, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        docfixture::DocumentBuilder documents;
        const UIDRef document = documents.Pages(1).Build();
        ASSERT_TRUE(document.GetDataBase());
        InterfacePtr<IDocument> named = Query<IDocument>(document);
        ASSERT_TRUE(named);
        InterfacePtr<IDocumentLog> history = Query<IDocumentLog>(document);
        ASSERT_TRUE(history);
        for (int32_t platform : c.platforms) history->AppendEntry({platform, PMString("saved")});
        setRelinkOnOpen(c.relink);
        // Only the user of a login makes the server connected; no request is sent on opening.
        if (c.connected)
            dtpDBInterface::it()->userDetail = std::make_unique<dtpUserDetail>(L"editor", "", L"http://127.0.0.1:9", L"", 0, L"", "");

        const std::string logged = loggedOnOpening(document);
        // The database interface is shared by the cases, so the login is removed once the text is
        // captured; otherwise a later case with connected false would still find a user.
        dtpDBInterface::it()->userDetail.reset();
        const std::string name = named->GetName().GetUTF8String();
        // Puts the document's real name in place of the ten characters of Untitled-1, then
        // searches the captured text. Each text passed in must contain that placeholder: without
        // it, at would be npos and replace would throw std::out_of_range.
        auto has = [&](std::string text) {
            const std::string::size_type at = text.find("Untitled-1");
            text.replace(at, 10, name);
            return logged.find(text) != std::string::npos;
        };
        EXPECT_EQ(has(warning), c.warns) << logged;
        // The platforms play no part in this message: with relinking on and no connection it is
        // expected for an empty log too.
        EXPECT_EQ(has(notConnected), c.relink && !c.connected) << logged;
        EXPECT_EQ(has("Relinking assets for document: Untitled-1"), c.relink && c.connected) << logged;
        EXPECT_EQ(logged.find("software assert"), std::string::npos) << logged;
    }
}

TEST_F(RespondersTest, ANullDocumentIsReportedAndNothingElse) {
    const std::string logged = loggedOnOpening(UIDRef());
    EXPECT_NE(logged.find("Document is invalid for kDuringOpenDocSignalResponderService"), std::string::npos)
        << logged;
}

TEST_F(RespondersTest, TheServiceProviderOffersBothLinkUpdateSignals) {
    InterfacePtr<IServiceProvider> services(static_cast<IServiceProvider*>(
        session->GetObjectModel().CreateObject(kinKARNLogicResponderBoss, IID_ISERVICEPROVIDER)));
    ASSERT_TRUE(services);
    PMString name;
    services->GetName(&name);
    EXPECT_EQ(name.GetUTF8String(), "inKARNLogic Service Provider");
    K2Vector<ServiceID> ids;
    services->GetServiceIDs(ids);
    // The vectors are compared element by element, so the before signal has to come first. With
    // two ids to offer, the single GetServiceID answers kInvalidService.
    EXPECT_EQ(ids, (K2Vector<ServiceID>{kBeforeUpdateLinkSignalResponderService, kAfterUpdateLinkSignalResponderService}));
    EXPECT_EQ(services->GetServiceID(), kInvalidService);
    EXPECT_FALSE(services->IsDefaultServiceProvider());
    EXPECT_EQ(services->GetInstantiationPolicy(), 0);
    EXPECT_TRUE(services->HasMultipleIDs());
}

// Graphics without a page-item data interface are left out one by one; the update goes on.
TEST_F(RespondersTest, AGraphicReplacedByARelinkGetsItsDataBack) {
    // Two formats are needed: relinking a PNG to a JPEG creates a new graphic object, so data held
    // by the old one has to be carried over.
    const std::string png = (home / "a.png").string(), jpeg = (home / "b.jpg").string();
    ASSERT_TRUE(docfixture::WritePNG(png, 10, 10));
    ASSERT_TRUE(docfixture::WriteJPEG(jpeg, 20, 15));
    builder.Pages(1).Build();
    const UIDRef frame = builder.ImageFrame(0, PMRect(20, 30, 120, 130), png);
    const std::vector<UID> before = DocAccess::GetChildren(db(), frame.GetUID());
    ASSERT_EQ(before.size(), 1u);
    const UIDRef graphic(db(), before[0]);
    // The data goes on the graphic inside the frame, because the relink replaces the graphic and
    // leaves the frame in place.
    ASSERT_EQ(setPageItemData(logictest::samplePageItemData(L"42"), UIDList(graphic)), kSuccess);
    const UIDRef link(db(), QueryUtils<ILinkUtils>()->GetLinkOfItem(graphic));

    InterfacePtr<ICommand> relink(CmdUtils::CreateCommand(kRelinkCmdBoss));
    ASSERT_TRUE(relink);
    relink->SetItemList(UIDList(link));
    InterfacePtr<IStringData>(relink, IID_ISTRINGDATA)->Set(PMString(jpeg));
    EXPECT_EQ(CmdUtils::ProcessCommand(relink), kSuccess);

    // The children are read again because the graphic's UID changes. The check that it differs
    // gives the data check its meaning: a graphic that was merely kept would still have its data
    // without any help.
    const std::vector<UID> after = DocAccess::GetChildren(db(), frame.GetUID());
    ASSERT_EQ(after.size(), 1u);
    EXPECT_NE(after[0], graphic.GetUID()) << "another format is imported anew";
    EXPECT_EQ(pageItemData(UIDRef(db(), after[0])), logictest::samplePageItemData(L"42"));
}

TEST_F(RespondersTest, ALinkUpdateSkipsEachObjectWithoutPageItemData) {
    const std::string a = (home / "a.png").string(), b = (home / "b.png").string();
    ASSERT_TRUE(docfixture::WritePNG(a, 10, 10));
    ASSERT_TRUE(docfixture::WritePNG(b, 20, 15));
    builder.Pages(1).Build();
    UIDList links(db());
    for (const PMRect& rect : {PMRect(20, 30, 120, 130), PMRect(200, 30, 300, 130)}) {
        const UIDRef frame = builder.ImageFrame(0, rect, a);
        const std::vector<UID> children = DocAccess::GetChildren(db(), frame.GetUID());
        ASSERT_EQ(children.size(), 1u);
        links.Append(QueryUtils<ILinkUtils>()->GetLinkOfItem(UIDRef(db(), children[0])));
        // The first graphic carries no page-item data; the second does.
        if (links.Length() == 1) db()->GetObject(children[0])->HideInterface(IID_IINKARNPAGEITEMDATA);
    }
    // One command updates both links, so the graphic without data and the one with data go through
    // the same pair of signals.
    const std::string logged = loggedWhile([&] {
        InterfacePtr<ICommand> relink(CmdUtils::CreateCommand(kRelinkCmdBoss));
        ASSERT_TRUE(relink);
        relink->SetItemList(links);
        InterfacePtr<IStringData>(relink, IID_ISTRINGDATA)->Set(PMString(b));
        EXPECT_EQ(CmdUtils::ProcessCommand(relink), kSuccess);
    });
    const auto count = [&](const std::string& text) {
        std::size_t n = 0;
        for (auto at = logged.find(text); at != std::string::npos; at = logged.find(text, at + 1)) ++n;
        return n;
    };
    // Both links are found before and after the update; the one without data is left out both
    // times and the other is still handled.
    EXPECT_EQ(count("getAssetItem object"), 4u) << logged;
    // Two graphics times two signals give the 4 above; one graphic with data times two signals
    // gives the 2 here.
    EXPECT_EQ(count(", itemData\n"), 2u) << logged;
    // The text leaves off Before and After, so it matches the names of both services: one line for
    // each signal, though the command holds two links.
    EXPECT_EQ(count("UpdateLinkSignalResponderService"), 2u) << logged;
}

}  // namespace

}  // namespace inkarnlogicresponderstest
