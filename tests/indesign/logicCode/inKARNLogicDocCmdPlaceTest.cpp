// Placing through the document command facade, with karn-sim serving the sample catalogue.

#include "indesign/logicCode/IinKARNLogicDocCmd.h"

#include "generic/dbInterface/dtpObjectRetrievalInterface.h"
#include "host/cmd/CommandProcessor.h"
#include "host/session/UserInteraction.h"
#include "tests/generic/functionHandling/PlaceActionFixture.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace inkarnlogicdoccmdplacetest {

namespace {

using placeactiontest::kShoe;

class inKARNLogicDocCmdPlaceTest : public placeactiontest::PerformPlaceFixture {
protected:
    InterfacePtr<IinKARNLogicDocCmd> facade() const {
        return InterfacePtr<IinKARNLogicDocCmd>(destination, IID_IINKARNLOGICDOCCMD);
    }
    dtpPlaceData nameOf(const dtpKARNObjectRef& object) const {
        dtpPlaceData place(request);
        place.appendItem(object, dtpAttribID(L"A-Name"), dtpPlaceData::ATTRIBUTE_TEXT);
        place.destLocation = onPage(1);
        return place;
    }
    std::size_t undoDepth() const {
        return session->GetCommandProcessor().GetUndoDepth(destination.GetDataBase());
    }
    std::string undoName() const {
        return session->GetCommandProcessor().GetUndoName(destination.GetDataBase()).GetUTF8String();
    }
    std::string pageDump() const { return docfixture::DumpDocument(destination.GetDataBase(), docfixture::WithFrameText()); }
};

// Every variant is placed, and the whole placement is one undo step.
TEST_F(inKARNLogicDocCmdPlaceTest, EveryVariantIsPlacedAsOneUndoStep) {
    dtpPlaceData place = nameOf(kShoe);
    place.addVariant(L"Text", L"V-BASE", dtpContextID(L"EN"));
    place.addVariant(L"Images", L"V-BASE", dtpContextID(L"EN"));
    session->GetCommandProcessor().ClearUndoHistory(destination.GetDataBase());
    session->ClearRecords();
    const std::string before = pageDump();

    EXPECT_TRUE(facade()->place(place));
    ASSERT_EQ(session->GetUserInteraction().GetWaitCursors().size(), 1u);
    EXPECT_TRUE(session->GetUserInteraction().GetWaitCursors().front().released);
    const std::string after = pageDump();
    EXPECT_NE(after.find("Text: text"), std::string::npos) << after;
    EXPECT_NE(after.find("Images: text"), std::string::npos) << after;
    EXPECT_EQ(undoDepth(), 1u);
    EXPECT_EQ(undoName(), "0xa7a00kinKARNLogicStringKeyDragDropCommand");
    // The last variant's version is the one the request was left with.
    EXPECT_EQ(place.versionDetail.versionID, L"V-BASE");
    EXPECT_EQ(place.layer, L"Images");
    ASSERT_TRUE(session->GetCommandProcessor().Undo(destination.GetDataBase()));
    EXPECT_EQ(pageDump(), before);
}

// A variant that fails after the ones before it were placed takes them all back: the
// document stays as it was, whichever call of the placement the server failed (the last
// value read among them), and the user is told once.
struct ServerFault {
    const char* name;
    karnsim::Fault fault;
};

void PrintTo(const ServerFault& fault, std::ostream* out) { *out << fault.name; }

class VariantServerFault : public inKARNLogicDocCmdPlaceTest, public ::testing::WithParamInterface<ServerFault> {};

TEST_P(VariantServerFault, LeavesTheDocumentAsItWas) {
    dtpPlaceData place = nameOf(kShoe);
    place.addVariant(L"Text", L"V-BASE", dtpContextID(L"EN"));
    place.addVariant(L"Images", L"V-BASE", dtpContextID(L"EN"));
    Database* db = destination.GetDataBase();
    session->GetCommandProcessor().ClearUndoHistory(db);
    const std::string before = pageDump();
    // The values a placement that succeeds reads, once the caches it fills are filled; undone
    // again. The last of them is the last value of the last variant.
    std::size_t reads = 0;
    for (int run = 0; run < 2; ++run) {
        dtpPlaceData clean(place);
        dtpObjectRetrievalInterface::it()->clearPrefetchCache(false);
        server.server->requests().clear();
        ASSERT_TRUE(facade()->place(clean));
        reads = server.server->requests().forOperation("getObjectList").size();
        ASSERT_NE(pageDump().find("Images: text"), std::string::npos) << pageDump();
        ASSERT_TRUE(session->GetCommandProcessor().Undo(db));
        ASSERT_EQ(pageDump(), before);
    }
    ASSERT_GE(reads, 2u);

    dtpObjectRetrievalInterface::it()->clearPrefetchCache(false);
    karnsim::FaultTarget last = karnsim::FaultTarget::operationNamed("getObjectList");
    last.skip = static_cast<int>(reads) - 1;
    server.server->faults().add(last, GetParam().fault, 1);
    const std::size_t alertsBefore = alerts().size();
    dtpPlaceData again(place);
    EXPECT_FALSE(facade()->place(again));
    server.server->faults().clear();
    EXPECT_EQ(pageDump(), before) << "no frame, tag or layer stays";
    EXPECT_EQ(alerts().size(), alertsBefore + 1);
    EXPECT_EQ(undoDepth(), 0u) << "nothing to undo";
}

INSTANTIATE_TEST_SUITE_P(
    Faults, VariantServerFault,
    ::testing::Values(ServerFault{"SoapFault", karnsim::Fault::soapFault(karnsim::SoapVersion::Soap11,
                                                                          "SOAP-ENV:Server", "Database offline")},
                      ServerFault{"DroppedConnection", karnsim::Fault::dropConnection()},
                      ServerFault{"Garbage", karnsim::Fault::rawBody("<not-soap")}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(inKARNLogicDocCmdPlaceTest, WithoutVariantsEachPassIsAnUndoStepOfItsOwn) {
    dtpPlaceData place = nameOf(kShoe);
    session->GetCommandProcessor().ClearUndoHistory(destination.GetDataBase());
    const std::string before = pageDump();
    EXPECT_TRUE(facade()->place(place));
    EXPECT_NE(pageDump(), before);
    EXPECT_EQ(undoDepth(), 1u);
    EXPECT_EQ(undoName(), "0xa7a00kinKARNLogicStringKeyDragDropCommand");
}

}  // namespace

}  // namespace inkarnlogicdoccmdplacetest
