/*
 * Checks that the logic data attached to page items, pages and documents survive storage and are
 * marked as changed only when their value changes. Data go in through the fixture's setters or the
 * data interface, become an object's stored slot bytes, and are read back by reopening a file,
 * loading an image into another database or applying an earlier image. The tests then compare
 * holders by value and stored slots byte by byte. They also watch the signs of a change: the
 * modified flag, the recorder's count and the undo depth.
 */
#include "host/core/HostUnicode.h"
#include "host/core/IDFile.h"
#include "host/core/IPMStream.h"
#include "host/core/WideString.h"
#include "host/db/ChangeRecorder.h"
#include "host/db/MemoryXferBytes.h"
#include "host/db/StreamUtil.h"
#include "host/doc/DocumentIDs.h"
#include "host/doc/LayoutHelper.h"
#include "indesign/logicCode/inKARNLogicIDs.h"
#include "tests/generic/LoggedOutput.h"
#include "tests/indesign/logicCode/LogicDataFixture.h"

#include <gtest/gtest.h>

#include <regex>

namespace inkarnpersistentdatatest {

using logictest::LogicDataFixture;

namespace {

// Builds the expected slot bytes by writing the text through WideString's own ReadWrite into a
// memory stream, so a comparison covers the string's stored layout as well as its characters. The
// text goes through UTF-8 to reach the UTF-16 form that WideString takes.
std::vector<uint8_t> storedText(const std::wstring& text) {
    MemoryXferBytes bytes;
    InterfacePtr<IPMStream> stream(StreamUtil::CreateMemoryStreamWrite(&bytes));
    WideString(HostUnicode::Utf8ToUtf16(dtpKARNStringUtils::toUTF8(text))).ReadWrite(stream);
    return bytes.TakeBytes();
}

// Counts the changes announced to a database.
class CountingRecorder : public ChangeRecorder {
public:
    // Counts announcements, not distinct objects: two changes to the same UID add two.
    void WillChangeObject(Database&, UID) override { ++changes; }
    void WillChangeRoot(Database&) override {}
    void DatabaseGone(Database&) override {}
    int changes = 0;
};

class inKARNPersistentDataTest : public LogicDataFixture {};

}  // namespace

TEST_F(inKARNPersistentDataTest, SavedDataComeBackUnchangedAndLeaveTheReopenedDocumentUnmodified) {
    const UIDRef document = builder.Pages(1).Build();
    ASSERT_NE(document, UIDRef());
    const UIDRef frame = builder.Rectangle(0, PMRect(10, 10, 100, 100));
    const UIDRef page(db(), builder.GetPage(0));
    dtpKARNPageItemDataHolder itemData = logictest::samplePageItemData(L"17");
    itemData.fitHeightToContent = true;
    ASSERT_EQ(setPageItemData(itemData, UIDList(frame)), kSuccess);
    ASSERT_EQ(setPlaceData(logictest::samplePlaceData(5), UIDList(frame)), kSuccess);
    // The page gets 9 where the frame got 5, so data read back from the wrong object would not
    // compare equal.
    ASSERT_EQ(setPlaceData(logictest::samplePlaceData(9), UIDList(page)), kSuccess);
    ASSERT_EQ(setDocData(logictest::sampleDocData(3), UIDList(document)), kSuccess);

    const IDFile file((home / "bound.kdoc").string());
    ASSERT_EQ(LayoutHelper::SaveDocumentAs(document, file), kSuccess);
    // Closing first makes the reopened document take its data from the file. After this, frame and
    // page serve only for their UIDs, which are paired with the new database below.
    ASSERT_EQ(LayoutHelper::CloseDocument(document), kSuccess);
    const UIDRef reopened = LayoutHelper::OpenDocument(file);
    ASSERT_NE(reopened, UIDRef());
    Database* reopenedDb = reopened.GetDataBase();

    EXPECT_TRUE(pageItemData(UIDRef(reopenedDb, frame.GetUID())) == itemData);
    EXPECT_TRUE(placeData(UIDRef(reopenedDb, frame.GetUID())) == logictest::samplePlaceData(5));
    EXPECT_TRUE(placeData(UIDRef(reopenedDb, page.GetUID())) == logictest::samplePlaceData(9));
    EXPECT_TRUE(docData(reopened) == logictest::sampleDocData(3));
    // Tested after the reads above, so neither opening the document nor fetching its data may mark
    // it modified.
    EXPECT_FALSE(reopenedDb->IsModified());
}

TEST_F(inKARNPersistentDataTest, AStoredTextInAnotherFormIsRewrittenOnceAndThenLoadsUnmodified) {
    // The sample's first two attributes swapped: the same data, written differently.
    const std::wstring current = logictest::sampleDocData(3).toString();
    // For example, <KARNDOCDATA a="1" b="2" becomes <KARNDOCDATA b="2" a="1". Without a match
    // regex_replace returns the text as it was, so the check that follows keeps the test from
    // passing on unswapped input.
    const std::wstring reordered =
        std::regex_replace(current, std::wregex(LR"((<KARNDOCDATA) (\S+="[^"]*") (\S+="[^"]*"))"), L"$1 $3 $2");
    ASSERT_NE(reordered, current);

    Database older(session->GetObjectModel(), "older");
    const std::string logged = loggedWhile([&] {
        ASSERT_TRUE(older.LoadObject(
            UID(1), ObjectImage{kDocumentClass, {{kinKARNLogicDocPersistDataImpl, storedText(reordered)}}}));
    });
    EXPECT_NE(logged.find("docPersistsData(12:ReadWrite) entered\n"), std::string::npos) << logged;
    EXPECT_NE(logged.find(", reading: 1\n"), std::string::npos) << logged;
    EXPECT_NE(logged.find("docPersistsData(16:ReadWrite) done\n"), std::string::npos) << logged;
    EXPECT_TRUE(docData(UIDRef(&older, UID(1))) == logictest::sampleDocData(3));
    // The data compare equal, yet the database counts as modified because the text it was loaded
    // from differs from the current form.
    EXPECT_TRUE(older.IsModified());

    // What a save stores now, loaded again.
    const std::optional<ObjectImage> saved = older.GetImage(UID(1));
    ASSERT_TRUE(saved);
    Database again(session->GetObjectModel(), "again");
    ASSERT_TRUE(again.LoadObject(UID(1), *saved));
    EXPECT_TRUE(docData(UIDRef(&again, UID(1))) == logictest::sampleDocData(3));
    // The saved image already holds the current form, so the second load has nothing to rewrite.
    EXPECT_FALSE(again.IsModified());
}

TEST_F(inKARNPersistentDataTest, OnlyAChangedHolderOrFlagIsRecorded) {
    Database items(session->GetObjectModel(), "items");
    ASSERT_TRUE(items.LoadObject(UID(1), ObjectImage{kSplineItemClass, {}}));
    CountingRecorder recorder;
    items.SetChangeRecorder(&recorder);
    InterfacePtr<IinKARNPageItemData> data(UIDRef(&items, UID(1)), IID_IINKARNPAGEITEMDATA);
    ASSERT_TRUE(data);

    data->setFitHeightToContent(true);
    // Repeats the value just set, so the count stays at 1.
    data->setFitHeightToContent(true);
    EXPECT_EQ(recorder.changes, 1);
    EXPECT_TRUE(data->getFitHeightToContent());

    dtpKARNPageItemDataHolder same(data->getData());
    data->setData(same);
    EXPECT_EQ(recorder.changes, 1);
    // A single differing flag makes the whole holder unequal, and setting it is announced once:
    // the count goes from 1 to 2.
    same.fitHeightToContent = false;
    data->setData(same);
    EXPECT_EQ(recorder.changes, 2);
    EXPECT_FALSE(data->getFitHeightToContent());
    // The recorder is declared after the database and so is destroyed before it; detaching it
    // leaves the database no pointer to a dead object.
    items.SetChangeRecorder(nullptr);
}

// The stored form is kept between images: each image must still hold the holder as it is at
// that moment, whichever way it changed since the last one.
TEST_F(inKARNPersistentDataTest, EveryImageStoresTheHolderAsItIsThen) {
    Database items(session->GetObjectModel(), "items");
    ASSERT_TRUE(items.LoadObject(UID(1), ObjectImage{kSplineItemClass, {}}));
    InterfacePtr<IinKARNPageItemData> data(UIDRef(&items, UID(1)), IID_IINKARNPAGEITEMDATA);
    ASSERT_TRUE(data);
    // Takes a fresh image at each call, so every comparison sees the holder as stored at that
    // point. A missing image or slot gives an empty vector.
    const auto stored = [&]() -> std::vector<uint8_t> {
        const std::optional<ObjectImage> image = items.GetImage(UID(1));
        if (!image) return {};
        for (const StoredSlot& slot : image->slots)
            if (slot.impl == kinKARNPageItemDataPersistImpl) return slot.bytes;
        return {};
    };
    // A copy, changed by hand alongside the real holder below. The object was loaded without
    // slots, so the first comparison covers the holder's initial state.
    dtpKARNPageItemDataHolder expected = data->getData();
    EXPECT_EQ(stored(), storedText(expected.toString()));

    data->setFitHeightToContent(true);
    expected.fitHeightToContent = true;
    EXPECT_EQ(stored(), storedText(expected.toString()));

    expected = logictest::samplePageItemData(L"17");
    data->setData(expected);
    EXPECT_EQ(stored(), storedText(expected.toString()));
    const std::optional<ObjectImage> before = items.GetImage(UID(1));
    ASSERT_TRUE(before);

    // Flipped rather than set to a fixed value, so it is a real change whatever the sample holds.
    expected.fitHeightToContent = !expected.fitHeightToContent;
    data->setFitHeightToContent(expected.fitHeightToContent);
    EXPECT_EQ(stored(), storedText(expected.toString()));

    // Read back from an earlier image, as undo does.
    items.ApplyImages({{UID(1), before}}, items.GetRootUID());
    // The interface pointer was obtained before the image was applied, so the same pointer must
    // now show the restored data, and the next image must store them too.
    EXPECT_TRUE(data->getData() == logictest::samplePageItemData(L"17"));
    EXPECT_EQ(stored(), storedText(logictest::samplePageItemData(L"17").toString()));
}

TEST_F(inKARNPersistentDataTest, SettingEqualDataThroughTheCommandAddsNoUndoStep) {
    const UIDRef document = builder.Pages(1).Build();
    const UIDRef frame = builder.Rectangle(0, PMRect(10, 10, 100, 100));
    ASSERT_EQ(setPageItemData(logictest::samplePageItemData(L"17"), UIDList(frame)), kSuccess);
    const size_t depth = processor().GetUndoDepth(db());
    // Clears the mark left by the setup, so the flag tested below can come only from the second,
    // equal setting.
    db()->SetModified(false);

    ASSERT_EQ(setPageItemData(logictest::samplePageItemData(L"17"), UIDList(frame)), kSuccess);
    EXPECT_EQ(processor().GetUndoDepth(db()), depth);
    EXPECT_FALSE(db()->IsModified());
    EXPECT_NE(document, UIDRef());
}

}  // namespace inkarnpersistentdatatest
