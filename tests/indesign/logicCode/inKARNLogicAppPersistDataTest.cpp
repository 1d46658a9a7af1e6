/*
 * Checks both directions of keeping the application preferences on a workspace object: which bytes
 * a store leaves in the object's image, and what a load makes of such bytes. The expected bytes
 * come from the host's own wide-string writer, run into memory, so a stored slot is compared with
 * the form a load is fed. A load is judged by the holder it yields and by whether the database
 * counts as modified afterwards. The loaded interface is kept in the fixture because the holder is
 * handed on by reference.
 */
#include "indesign/logicCode/inKARNLogicAppPersistData.h"

#include "host/core/HostUnicode.h"
#include "host/core/IPMStream.h"
#include "host/core/InterfacePtr.h"
#include "host/core/WideString.h"
#include "host/db/Database.h"
#include "host/db/MemoryXferBytes.h"
#include "host/db/StreamUtil.h"
#include "host/session/SessionIDs.h"
#include "tests/indesign/logicCode/LogicHostFixture.h"

#include <gtest/gtest.h>

namespace inkarnlogicapppersistdatatest {

using logictest::LogicHostFixture;

namespace {

// The host's stored form of a wide string.
std::vector<uint8_t> storedText(const std::u16string& text) {
    MemoryXferBytes bytes;
    InterfacePtr<IPMStream> stream(StreamUtil::CreateMemoryStreamWrite(&bytes));
    WideString(text).ReadWrite(stream);
    return bytes.TakeBytes();
}

class inKARNLogicAppPersistDataTest : public LogicHostFixture {
protected:
    // A workspace object loaded from the stored text.
    const dtpKARNAppDataHolder& load(Database& db, const std::u16string& text) {
        ObjectImage image{kSessionWorkspaceClass, {{kinKARNLogicAppPersistDataImpl, storedText(text)}}};
        EXPECT_TRUE(db.LoadObject(UID(1), image));
        fData = InterfacePtr<IinKARNLogicAppPersistData>(UIDRef(&db, UID(1)), IID_IINKARNLOGICAPPPERSISTDATA);
        return fData->getData();
    }

    InterfacePtr<IinKARNLogicAppPersistData> fData;
};

}  // namespace

TEST_F(inKARNLogicAppPersistDataTest, TheDataIsStoredAsItsText) {
    dtpKARNAppDataHolder data;
    data.server = L"karn \u00e9";
    dtpKARNUtils::setKARNAppDataHolder(data);
    Database& workspace = session->GetWorkspaceDatabase();
    const std::optional<ObjectImage> image = workspace.GetImage(workspace.GetRootUID());
    ASSERT_TRUE(image);
    bool found = false;
    for (const StoredSlot& slot : image->slots) {
        // Slots of other implementations are passed over, so the flag is needed: without it an
        // image lacking this slot would compare nothing and still pass.
        if (slot.impl != kinKARNLogicAppPersistDataImpl) continue;
        found = true;
        EXPECT_EQ(slot.bytes, storedText(HostUnicode::Utf8ToUtf16(dtpKARNStringUtils::toUTF8(data.toString()))));
    }
    EXPECT_TRUE(found);
}

TEST_F(inKARNLogicAppPersistDataTest, TheCurrentFormLoadsUnchangedAndAnOlderOneIsMarkedForRewriting) {
    const dtpKARNAppDataHolder defaults;
    Database current(session->GetObjectModel(), "current");
    const dtpKARNAppDataHolder& read =
        load(current, HostUnicode::Utf8ToUtf16(dtpKARNStringUtils::toUTF8(defaults.toString())));
    EXPECT_TRUE(read == defaults);
    EXPECT_FALSE(current.IsModified());
    // The reference read belongs to the interface, so it is not used from here on.
    fData = {};

    Database older(session->GetObjectModel(), "older");
    // The text gives no time-out, yet 900 is expected: absent values are filled in, and the change
    // marks the database modified.
    const dtpKARNAppDataHolder& upgraded = load(older, u"<KARNAPPDATA S=\"karn\" SD=\"2\" />");
    EXPECT_EQ(upgraded.server, L"karn");
    EXPECT_EQ(upgraded.presentationSource, dtpKARNAppDataHolder::USE_SERVER_RULES);
    EXPECT_EQ(upgraded.soapTimeout, 900);
    EXPECT_TRUE(older.IsModified());
    fData = {};
}

}  // namespace inkarnlogicapppersistdatatest
