// Placing through the document command facade, with karn-sim serving the sample catalogue.

#include "indesign/logicCode/IinKARNLogicDocCmd.h"

#include "host/session/UserInteraction.h"
#include "tests/generic/functionHandling/PlaceActionFixture.h"

#include <gtest/gtest.h>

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

// Every variant is placed, even after one failed, and the whole placement is one undo step.
TEST_F(inKARNLogicDocCmdPlaceTest, EveryVariantIsPlacedAsOneUndoStep) {
    dtpPlaceData place = nameOf(kShoe);
    place.addVariant(L"Text", L"V-BASE", dtpContextID(L"EN"));
    place.addVariant(L"Text", L"V-NONE", dtpContextID(L"EN"));
    place.addVariant(L"Images", L"V-BASE", dtpContextID(L"EN"));
    session->GetCommandProcessor().ClearUndoHistory(destination.GetDataBase());
    session->ClearRecords();
    const std::string before = pageDump();

    EXPECT_FALSE(facade()->place(place));
    ASSERT_EQ(session->GetUserInteraction().GetWaitCursors().size(), 1u);
    EXPECT_TRUE(session->GetUserInteraction().GetWaitCursors().front().released);
    const std::string after = pageDump();
    EXPECT_NE(after, before);
    EXPECT_NE(after.find("Text"), std::string::npos) << after;
    EXPECT_NE(after.find("Images"), std::string::npos) << after;
    EXPECT_EQ(undoDepth(), 1u);
    EXPECT_EQ(undoName(), "0xa7a00kinKARNLogicStringKeyDragDropCommand");
    // The last variant's version is the one the request was left with.
    EXPECT_EQ(place.versionDetail.versionID, L"V-BASE");
    EXPECT_EQ(place.layer, L"Images");
}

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
