// The database update model over a real document's comparison with karn-sim: frames whose
// placed values the server no longer holds, shown by frame and by object, chosen through the
// tree, handed back exactly as chosen and written back to the server one record per object.
// The object-list entries and the hiding of matching tables use records made here, keyed by
// the document's real frames.

#include "generic/dtpKARNStringSupport.h"
#include "generic/ui/dtpDBUpdateModel.h"
#include "generic/ui/dtpObjectListDBUpdateModel.h"
#include "generic/ui/dtpUIDBFacade.h"
#include "indesign/logicCode/IinKARNLogicDocCmd.h"
#include "indesign/uiCode/dtpUIDBInterface.h"
#include "indesign/uiCode/inKARNUIUtils.h"
#include "tests/indesign/uiCode/SelectionFixture.h"
#include "tests/indesign/uiCode/ServerFaultKinds.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace dtpdbupdatemodeltest {
namespace {

using namespace dtpDBUpdateModel;
using uitest::SampleServer;
using Key = dtpFrameUpdateData::ObjectData;
using Record = dtpFrameUpdateData::UpdateData;

// What a depth means depends on the perspective. By frame, {0, 0, 0, 1} goes through frame, object
// and group to the second entry; by object, {0, 0, 1} goes through object and value to the second
// frame.
dtpIntPath path(std::vector<std::int32_t> indices) { return dtpIntPath(std::move(indices)); }

// Context, workspace and object with its type make up the key; the fourth part is the version,
// left empty here. Records added under equal keys in one frame end up in one list.
Key keyOf(const std::wstring& product, const std::wstring& workspace = L"Main") {
    return Key(dtpContextID(L"EN"), dtpWorkspaceID(workspace), dtpKARNObjectRef(product, L"Product"), L"");
}

// The end of the range follows from the placed text: "New boot" at 0 covers 0 to 8. The separator
// matters for list values only, which are split at it when written.
Record valueRecord(const std::wstring& attribute, std::int64_t start, const std::wstring& placed,
                   const std::wstring& server, const std::wstring& separator = L"") {
    Record record(dtpAttribID(attribute), start, start + static_cast<std::int64_t>(placed.size()), placed, separator,
                  L"");
    record.fDbValue = server;
    return record;
}

// A matching structure with no changed attribute is what setHideMatchNoChangeTables hides; a
// record with either a different structure or a changed attribute stays visible.
Record tableRecord(const std::wstring& attribute, bool structureMatch, std::set<dtpAttribID> changed) {
    Record record(dtpAttribID(attribute), 0, 1, L"table");
    // The constructor is the one for plain values, so the type has to be set afterwards or the
    // record would be shown and written as a value.
    record.fType = dtpFrameUpdateData::TableUpdate;
    record.fTableStructureMatch = structureMatch;
    record.fAttribChanges = std::move(changed);
    return record;
}

// The two sets decide the rows: objects only in the server's set become additions, objects only in
// the placed set become deletions, and objects in both give no row.
Record listRecord(dtpFrameUpdateData::UpdateType kind, std::set<dtpKARNObjectRef> placed,
                  std::set<dtpKARNObjectRef> server) {
    Record record(placed, kind == dtpFrameUpdateData::TemplateSectionUpdate, -1, -1);
    record.fType = kind;
    record.fDatabaseObjects = std::move(server);
    return record;
}

dtpKARNObjectRef product(const std::wstring& id) { return dtpKARNObjectRef(id, L"Product"); }

class DBUpdateModel : public uitest::SelectionFixture {
protected:
    // The model is a set of free functions over shared state, so it is reset before and after each
    // test; otherwise entries and choices would carry over. The check is an EXPECT because
    // GoogleTest's ASSERT macros cannot be used in a constructor.
    DBUpdateModel() {
        resetInstance();
        EXPECT_TRUE(
            dtpUIDBFacade::it()->authenticate(sample.url(), L"editor", SampleServer::password(), L"", 0, L"", ""));
        dtpUIDBFacade::it()->setVersion(L"V-BASE", dtpContextID(), false, true, true);
    }
    ~DBUpdateModel() override { resetInstance(); }

    // A frame "<label>: <value>" whose value is tagged as the product's attribute: placed
    // earlier, now stale against the server.
    UIDRef placed(const std::string& productID, const std::string& attribute, const std::string& value) {
        // The label is 7 characters long, so the tag starts at 7, and "Old boot" is tagged from 7
        // to 15. Tagging the label too would make it part of the compared value.
        const std::string label = "Value: ";
        // Frames are stacked by the number already placed: tops at 20, 80 and 140, each 50 high
        // with a gap of 10, so they never overlap.
        const UIDRef frame =
            text.TextFrame(0, PMRect(20, 20 + 60 * static_cast<double>(frames.size()), 380, 70 + 60 * frames.size()),
                           label + value);
        const std::int32_t start = static_cast<std::int32_t>(label.size());
        // The tag carries the same parts as keyOf: attribute, context, object, object type and
        // workspace. The comparison needs them to find the value on the server.
        const UIDRef tag = text.Tag(text.Story(frame), start, start + static_cast<std::int32_t>(value.size()), "KARNREF",
                                    {{"A", attribute}, {"C", "EN"}, {"O", productID}, {"OT", "Product"}, {"W", "Main"}});
        EXPECT_FALSE(tag.IsNull()) << text.GetLastError();
        // Appended even when tagging failed, so the indices used by the tests still match the
        // order of the calls.
        frames.push_back(frame);
        return frame;
    }
    UpdateMap documentUpdates(bool writeBack = false) {
        InterfacePtr<IinKARNLogicDocCmd> command(inKARNUIUtils::queryDocCommand());
        EXPECT_TRUE(command);
        // Without the command the failure is already recorded above, and an empty map lets the
        // test go on to its own checks instead of using a null pointer.
        return command ? command->getUpdateData(writeBack) : UpdateMap();
    }
    // Uses at(), so a test naming a frame it never placed gets an exception and not a stray
    // identifier.
    dtpPageItemIDData item(std::size_t frame) const { return dtpPageItemIDData(frames.at(frame)); }

    // The tree as rows of kind and key, children indented: F<frame index>, O<object>,
    // G<group>, U<attribute>=<placed value>, I<info kind>:<text>.
    std::string dump(const dtpIntPath& at = dtpIntPath(), int depth = 0) const {
        // Walks the tree through getNumChildren and getUpdateItem as a view does, so rows hidden
        // by the model are missing here too. The root has no row of its own; its children start at
        // depth 0.
        std::string out;
        const long count = getNumChildren(at);
        for (long i = 0; i < count; ++i) {
            const dtpIntPath child = at.getChild(static_cast<std::int32_t>(i));
            const dtpDBUpdateItem& node = getUpdateItem(child);
            out += std::string(static_cast<std::size_t>(depth) * 2, ' ');
            switch (node.nodeKind) {
            case dtpDBUpdateItem::Frame:
                out += "F" + std::to_string(frameIndex(node.pageItem));
                break;
            case dtpDBUpdateItem::Object:
                out += "O" + narrow(node.objectKey.fObjectRef.objectID);
                break;
            case dtpDBUpdateItem::Group:
                out += "G" + std::to_string(node.group);
                break;
            case dtpDBUpdateItem::Update:
                out += "U" + narrow(node.updateData.fAttribID.id) + "=" + narrow(node.updateData.fDataValue);
                break;
            case dtpDBUpdateItem::Info:
                out += "I" + std::to_string(node.infoKind) + ":" + narrow(node.infoText);
                break;
            default:
                out += "?";
            }
            // The child's rows follow directly below it, one level deeper, which gives the order a
            // fully expanded tree shows.
            out += "\n" + dump(child, depth + 1);
        }
        return out;
    }
    int frameIndex(const dtpPageItemIDData& id) const {
        for (std::size_t i = 0; i < frames.size(); ++i) {
            if (dtpPageItemIDData(frames[i]) == id) return static_cast<int>(i);
        }
        // An unknown page item is printed as F-1, so it fails a comparison visibly and does not
        // stop the test.
        return -1;
    }
    static std::string narrow(const std::wstring& text) { return dtpKARNStringUtils::toUTF8(text); }

    // The attribute values of the product as the server now holds them.
    std::vector<std::string> stored(const std::string& productID, const std::string& attribute) {
        std::vector<std::string> texts;
        // Reads the store itself and not an answer of the server. Values that belong to a version
        // are skipped, and the product has to exist because the result of findObject is used
        // unchecked.
        sample.server->state().catalogue.modify([&](karnsim::Catalogue& catalogue) {
            for (const karnsim::AttributeValue& value : catalogue.findObject(productID)->values) {
                if (value.attribute == attribute && !value.version) texts = value.texts;
            }
        });
        return texts;
    }
    // One body for each write request received so far in the test. The list is never cleared, so a
    // test with several writes sees the sum.
    std::vector<std::string> writeBodies() const {
        std::vector<std::string> bodies;
        for (const auto& request : sample.server->requests().forOperation("write")) bodies.push_back(request.body);
        return bodies;
    }

    SampleServer sample;
    // In the order placed; the index is the frame number that item, dump and the expected rows
    // use.
    std::vector<UIDRef> frames;
};

// Two frames with the same stale name of the boot and one frame with a stale description of
// the shoe.
class DBUpdateDocumentTree : public DBUpdateModel {
protected:
    // The first two frames hold the same stale value of the same object. They stay two rows by
    // frame and become a single value row by object.
    void SetUp() override {
        placed("P-1001", "A-Name", "Old boot");
        placed("P-1001", "A-Name", "Old boot");
        placed("P-1002", "A-ShortDesc", "Old shoe");
        // The write-back comparison reads the placed text itself, as the dialog in either mode shows it.
        setUpdateData(documentUpdates(true));
    }
};

TEST_F(DBUpdateDocumentTree, ByFrameEachFrameShowsItsObjectItsGroupAndTheValueWithPlacedBeforeServer) {
    // Counts entries and not rows: the tree below has 18 rows for 3 entries, since frames,
    // objects, groups and info rows are not counted.
    ASSERT_EQ(getTotalNum(), 3);
    EXPECT_EQ(dump(),
              "F0\n"
              "  OP-1001\n"
              "    G2\n"
              "      UA-Name=Old boot\n"
              "        I2:Old boot\n"
              "        I1:Ridge GTX hiking boot\n"
              "F1\n"
              "  OP-1001\n"
              "    G2\n"
              "      UA-Name=Old boot\n"
              "        I2:Old boot\n"
              "        I1:Ridge GTX hiking boot\n"
              "F2\n"
              "  OP-1002\n"
              "    G2\n"
              "      UA-ShortDesc=Old shoe\n"
              "        I2:Old shoe\n"
              "        I1:Light trail shoe for fast hikes\n");
}

// The entries are the same three as before, only arranged anew. There is no group level here, and
// the info rows hang below each frame because the frame is now the last level above them.
TEST_F(DBUpdateDocumentTree, ByObjectTheSameValueInTwoFramesIsOneRowWithBothFramesBelow) {
    setPerspective(ByObject);
    EXPECT_EQ(getPerspective(), ByObject);
    EXPECT_EQ(dump(),
              "OP-1001\n"
              "  UA-Name=Old boot\n"
              "    F0\n"
              "      I2:Old boot\n"
              "      I1:Ridge GTX hiking boot\n"
              "    F1\n"
              "      I2:Old boot\n"
              "      I1:Ridge GTX hiking boot\n"
              "OP-1002\n"
              "  UA-ShortDesc=Old shoe\n"
              "    F2\n"
              "      I2:Old shoe\n"
              "      I1:Light trail shoe for fast hikes\n");
}

// A click on one row, and the states, counts and map it leaves.
struct Click {
    const char* name;
    Perspective perspective;
    std::vector<std::int32_t> row;
    // Whether the row itself may be ticked. selectPath still works on a row where this is false:
    // the root then stands for all entries and an info row for the entry it belongs to.
    bool selectable;
    // 0 is nothing chosen, 1 is all chosen and 2 is a mixture, judged over all entries below the
    // root.
    int rootState;
    long selected;
    // Frame indices in the order of the returned map; frames without a chosen entry are expected
    // to be absent, not present with an empty list.
    std::vector<int> framesHandedBack;
};

class DBUpdateClicks : public DBUpdateDocumentTree, public ::testing::WithParamInterface<Click> {};

TEST_P(DBUpdateClicks, SelectExactlyTheEntriesBelowTheRow) {
    const Click& click = GetParam();
    setPerspective(click.perspective);
    EXPECT_EQ(getSelectionState(dtpIntPath()), 0);
    EXPECT_EQ(isPathSelectable(path(click.row)), click.selectable);
    // Selecting goes down to the entries below the row, and the states read afterwards are derived
    // from them. That is why the row clicked reads 1 while the root may read 2.
    selectPath(path(click.row), true);
    EXPECT_EQ(getSelectionState(path(click.row)), 1);
    EXPECT_EQ(getSelectionState(dtpIntPath()), click.rootState);
    EXPECT_EQ(getNumSelected(), click.selected);
    const UpdateMap chosen = getUpdateData(true);
    std::vector<int> handedBack;
    std::size_t records = 0;
    for (const auto& [id, frameData] : chosen) {
        handedBack.push_back(frameIndex(id));
        // Each chosen entry must come back as exactly one record, so the sum over all frames and
        // objects equals the number selected, also where one row stood for two frames.
        for (const auto& [key, list] : frameData.fObjectMap) records += list.size();
    }
    EXPECT_EQ(handedBack, click.framesHandedBack);
    EXPECT_EQ(records, static_cast<std::size_t>(click.selected));
    // Switching the perspective keeps the choice: it lives on the entries.
    setPerspective(click.perspective == ByFrame ? ByObject : ByFrame);
    EXPECT_EQ(getNumSelected(), click.selected);
}

// By object, {0, 0} is the boot's name, held by frames 0 and 1, so one click chooses 2 entries,
// while {0, 0, 1} chooses only the one in frame 1. {1, 0, 0, 1} is the server text below frame 2
// and chooses that frame's entry.
INSTANTIATE_TEST_SUITE_P(
    DBUpdateModel, DBUpdateClicks,
    ::testing::Values(Click{"FrameGroup", ByFrame, {0, 0, 0}, true, 2, 1, {0}},
                      Click{"SecondFrame", ByFrame, {1}, true, 2, 1, {1}},
                      Click{"Root", ByFrame, {}, false, 1, 3, {0, 1, 2}},
                      Click{"ObjectRow", ByObject, {0}, true, 2, 2, {0, 1}},
                      Click{"ValueRowOfTwoFrames", ByObject, {0, 0}, true, 2, 2, {0, 1}},
                      Click{"OneFrameBelowTheValue", ByObject, {0, 0, 1}, true, 2, 1, {1}},
                      Click{"InfoRowStandsForItsFrame", ByObject, {1, 0, 0, 1}, false, 2, 1, {2}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DBUpdateDocumentTree, AncestorsTurnMixedAndSelectAllCoversEveryEntryOfThisModel) {
    // The frame has this one entry only, so its row turns fully chosen (1) at once, while the
    // root, with 1 of 3, is mixed (2).
    selectPath(path({0, 0, 0, 0}), true);
    EXPECT_EQ(getSelectionState(path({0})), 1);
    EXPECT_EQ(getSelectionState(path({1})), 0);
    EXPECT_EQ(getSelectionState(dtpIntPath()), 2);
    EXPECT_FALSE(isPathSelectable(path({0, 0, 0, 0, 0}))) << "an info row";
    EXPECT_FALSE(isPathSelectable(dtpIntPath()));
    selectAll();
    EXPECT_EQ(getNumSelected(), 3);
    EXPECT_EQ(getSelectionState(dtpIntPath()), 1);
    deselectAll();
    EXPECT_EQ(getNumSelected(), 0);
    // With nothing chosen no frame is handed back at all, so a caller can test the map with
    // empty().
    EXPECT_TRUE(getUpdateData(false).empty());
}

TEST_F(DBUpdateDocumentTree, RowsReadTheirKeysTextsAndTheServersAttributeNames) {
    // Expected texts are looked up by the same keys the rows use, so the test holds in whatever
    // language the strings are loaded.
    auto text = [](const char* key) { return dtpKARNStringSupport::getLocalisedString(key); };
    const std::wstring name = dtpUIDBFacade::it()->getAttributeName(dtpAttribID(L"A-Name"));
    // Without this check a failed look-up on both sides would compare two empty names and pass.
    ASSERT_FALSE(name.empty());
    // A frame has no name of its own, so its row lists the attribute names of the entries in it.
    EXPECT_EQ(getUpdateItem(path({0})).getDisplayString(), text("0xa7b00kinKARNUIDBUFrameKey") + name);
    EXPECT_EQ(getUpdateItem(path({0, 0})).getDisplayString(),
              text("0xa7b00kinKARNUIDBUContextKey") + L"EN " + text("0xa7b00kinKARNUIDBUWorkspaceKey") + L"Main " +
                  text("0xa7b00kinKARNUIDBUObjecttKey") + L"P-1001 " + text("0xa7b00kinKARNUIDBUObjectTypeKey") +
                  L"Product");
    EXPECT_EQ(getUpdateItem(path({0, 0, 0})).getDisplayString(), text("0xa7b00kinKARNUIDBUAttribGroupKey"));
    EXPECT_EQ(getUpdateItem(path({0, 0, 0, 0})).getDisplayString(), name) << "no label by frame";
    EXPECT_EQ(getUpdateItem(path({0, 0, 0, 0, 1})).getDisplayString(),
              text("0xa7b00kinKARNUIDBUDBKey") + L"Ridge GTX hiking boot");
    EXPECT_EQ(getUpdateItem(path({0, 0, 0, 0})).getIconName(), L"Attribute.gif");
    EXPECT_EQ(getUpdateItem(path({0})).getIconName(), L"AttributeGroup.gif");
    setPerspective(ByObject);
    // By object there is no group row above to tell the kind, so the value row carries the label
    // itself; by frame the group row does that.
    EXPECT_EQ(getUpdateItem(path({0, 0})).getDisplayString(), text("0xa7b00kinKARNUIDBUAttribKey") + name);
}

TEST_F(DBUpdateDocumentTree, TheChosenPlacedTextOfTheDocumentReachesTheServersStore) {
    // The third frame holds a single entry, the shoe's description, so exactly one request may be
    // sent and the boot's stale name must not reach the server.
    selectPath(path({2}), true);
    // An empty workspace leaves each record in the workspace of its own key, Main here; a given
    // one replaces it.
    writeUpdatesToDB(dtpWorkspaceID(), false);
    ASSERT_EQ(writeBodies().size(), 1u);
    EXPECT_EQ(stored("P-1002", "A-ShortDesc"), std::vector<std::string>{"Old shoe"});
    EXPECT_EQ(stored("P-1001", "A-Name"), std::vector<std::string>{"Ridge GTX hiking boot"}) << "not chosen";
    ASSERT_EQ(getWriteResults().size(), 1u);
    EXPECT_EQ(getWriteResults().begin()->first, dtpObjectWriteDetail::Attrib::Written);
    const std::wstring& line = getWriteResults().begin()->second;
    EXPECT_NE(line.find(L"P-1002"), std::wstring::npos);
    EXPECT_NE(line.find(L"A-ShortDesc = Old shoe"), std::wstring::npos) << narrow(line);
}

// Records made here on the document's frames: a table that matches with nothing changed,
// tables that differ, a condition and a price.
class DBUpdateMadeRecords : public DBUpdateModel {
protected:
    // The frames only lend their page item identifiers. Their tagged value "x" is never compared,
    // because these tests pass hand-made records to setUpdateData.
    void SetUp() override {
        for (int i = 0; i < 3; ++i) placed("P-1001", "A-Name", "x");
    }
};

TEST_F(DBUpdateMadeRecords, HidingMatchingTablesDropsTheirRowsAndEmptyAncestorsAndLaterRowsMoveUp) {
    // Three situations: frame 0 holds only a matching table, frame 1 a matching one and one with a
    // changed attribute, frame 2 a table whose structure differs.
    UpdateMap updates;
    updates[item(0)].add(keyOf(L"P-1001"), tableRecord(L"T-Sizes", true, {}));
    updates[item(1)].add(keyOf(L"P-1001"), tableRecord(L"T-Sizes", true, {}));
    updates[item(1)].add(keyOf(L"P-1001"), tableRecord(L"T-Fit", true, {dtpAttribID(L"A-Weight")}));
    updates[item(2)].add(keyOf(L"P-1002"), tableRecord(L"T-Sizes", false, {}));
    setUpdateData(updates);
    ASSERT_EQ(getNumChildren(dtpIntPath()), 3);
    // The result tells whether the setting changed, so the second call with the same value gives
    // false and a view needs no rebuild.
    EXPECT_TRUE(setHideMatchNoChangeTables(true));
    EXPECT_FALSE(setHideMatchNoChangeTables(true));
    // Frame 0 has lost its only entry and goes together with its object and group rows. T-Fit
    // stays although its structure matches, because A-Weight changed.
    EXPECT_EQ(dump(),
              "F1\n"
              "  OP-1001\n"
              "    G3\n"
              "      UT-Fit=table\n"
              "F2\n"
              "  OP-1002\n"
              "    G3\n"
              "      UT-Sizes=table\n");
    // Paths address the rows shown: row 1 is now the third frame.
    selectPath(path({1}), true);
    const UpdateMap chosen = getUpdateData(true);
    ASSERT_EQ(chosen.size(), 1u);
    EXPECT_EQ(chosen.begin()->first, item(2));
    // The group of the second frame also covers its hidden table.
    selectPath(path({0, 0, 0}), true);
    // One entry from frame 2 and two from frame 1, of which T-Sizes is not visible. Hiding affects
    // the rows, not what a group row covers.
    EXPECT_EQ(getNumSelected(), 3);
    const UpdateMap kept = getUpdateData(true);
    ASSERT_EQ(kept.count(item(1)), 1u);
    const auto& records = kept.at(item(1)).fObjectMap.begin()->second;
    ASSERT_EQ(records.size(), 2u);
    EXPECT_TRUE(records[0].fTableStructureMatch) << "kept when asked";
    // Both tables of this frame were made with the flag set, so false here means that
    // getUpdateData(false) clears it in the records it returns. The argument does not decide which
    // entries come back.
    EXPECT_FALSE(getUpdateData(false).at(item(1)).fObjectMap.begin()->second[0].fTableStructureMatch);
    EXPECT_TRUE(setHideMatchNoChangeTables(false));
    EXPECT_EQ(getNumChildren(dtpIntPath()), 3);
}

TEST_F(DBUpdateMadeRecords, GroupsComeInArrivalOrderAndAGroupRowSelectsOnlyItsKindInItsFrame) {
    UpdateMap updates;
    // Made from a range alone: a condition has no attribute and no placed text, which is why its
    // row in the dump is just "U=".
    Record condition(0, 4);
    condition.fType = dtpFrameUpdateData::ConditionUpdate;
    condition.fAttribChanges = {dtpAttribID(L"A-Colour")};
    updates[item(0)].add(keyOf(L"P-1001"), tableRecord(L"T-Sizes", false, {}));
    updates[item(0)].add(keyOf(L"P-1001"), valueRecord(L"A-Name", 0, L"a", L"b"));
    updates[item(0)].add(keyOf(L"P-1001"), condition);
    updates[item(1)].add(keyOf(L"P-1001"), valueRecord(L"A-Name", 0, L"a", L"b"));
    setUpdateData(updates);
    // The number after G is the kind, not a position: 3 (table) comes before 2 (value) because the
    // table was added first. Only value entries have info rows below them.
    EXPECT_EQ(dump(),
              "F0\n"
              "  OP-1001\n"
              "    G3\n"
              "      UT-Sizes=table\n"
              "    G2\n"
              "      UA-Name=a\n"
              "        I2:a\n"
              "        I1:b\n"
              "    G4\n"
              "      U=\n"
              "F1\n"
              "  OP-1001\n"
              "    G2\n"
              "      UA-Name=a\n"
              "        I2:a\n"
              "        I1:b\n");
    // The second group of frame 0 is the value group. Frame 1 holds an equal value, which must
    // stay unchosen because a group row reaches no further than its frame.
    selectPath(path({0, 0, 1}), true);
    EXPECT_EQ(getNumSelected(), 1);
    EXPECT_EQ(getSelectionState(path({1})), 0);
    const UpdateMap chosen = getUpdateData(false);
    ASSERT_EQ(chosen.size(), 1u);
    ASSERT_EQ(chosen.at(item(0)).fObjectMap.size(), 1u);
    const auto& list = chosen.at(item(0)).fObjectMap.begin()->second;
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].fType, dtpFrameUpdateData::AttributeValueUpdate);
}

TEST_F(DBUpdateMadeRecords, TableConditionAndPriceRowsSayWhatChanged) {
    auto text = [](const char* key) { return dtpKARNStringSupport::getLocalisedString(key); };
    auto name = [](const wchar_t* attribute) { return dtpUIDBFacade::it()->getAttributeName(dtpAttribID(attribute)); };
    UpdateMap updates;
    Record condition(0, 4);
    condition.fType = dtpFrameUpdateData::ConditionUpdate;
    condition.fAttribChanges = {dtpAttribID(L"A-Colour"), dtpAttribID(L"A-Weight")};
    Record price = valueRecord(L"A-Price", 0, L"1", L"2");
    // The number distinguishes several prices of one attribute. It is shown in the value's own row
    // as " (2)" but left out where the frame row lists the names.
    price.fAttribID.setPriceNumber(2);
    // A matching structure makes the row name the changed attributes; a different structure, as in
    // the next record, gives just the text for the difference.
    updates[item(0)].add(keyOf(L"P-1001"), tableRecord(L"A-Name", true, {dtpAttribID(L"A-Weight")}));
    updates[item(0)].add(keyOf(L"P-1001"), tableRecord(L"A-Colour", false, {}));
    updates[item(0)].add(keyOf(L"P-1001"), condition);
    updates[item(0)].add(keyOf(L"P-1001"), price);
    setUpdateData(updates);
    const std::wstring conditionNames = name(L"A-Colour") + L"; " + name(L"A-Weight");
    // By frame: no kind label before the name.
    EXPECT_EQ(getUpdateItem(path({0, 0, 0, 0})).getDisplayString(),
              name(L"A-Name") + L": " + text("0xa7b00kinKARNDBUTableStructureMatchKey") + name(L"A-Weight"));
    EXPECT_EQ(getUpdateItem(path({0, 0, 0, 1})).getDisplayString(),
              name(L"A-Colour") + L": " + text("0xa7b00kinKARNDBUTableStructureDiffKey"));
    EXPECT_EQ(getUpdateItem(path({0, 0, 1, 0})).getDisplayString(),
              text("0xa7b00kinKARNUIDBUCondRefAttribsKey") + conditionNames);
    EXPECT_EQ(getUpdateItem(path({0, 0, 2, 0})).getDisplayString(), name(L"A-Price") + L" (2)");
    // The names of the frame's entries are joined with "; " in the order they were added. The
    // condition puts in the names of its changed attributes, as it has none itself.
    EXPECT_EQ(getUpdateItem(path({0})).getDisplayString(),
              text("0xa7b00kinKARNUIDBUFrameKey") + name(L"A-Name") + L"; " + name(L"A-Colour") + L"; " +
                  conditionNames + L"; " + name(L"A-Price"));
    EXPECT_EQ(getUpdateItem(path({0, 0, 0, 0})).getIconName(), L"TableTypes.gif");
    // By object: the kind's label first; a condition has no name of its own.
    setPerspective(ByObject);
    // Rows below the object follow the order in which the records were added, so {0, 1} is the
    // second table and {0, 2} the condition.
    EXPECT_EQ(getUpdateItem(path({0, 1})).getDisplayString(),
              text("0xa7b00kinKARNUIDBUTableKey") + name(L"A-Colour") + L": " +
                  text("0xa7b00kinKARNDBUTableStructureDiffKey"));
    // The label is followed by ":" without a space and then directly by the names, since there is
    // no attribute name to put between them.
    EXPECT_EQ(getUpdateItem(path({0, 2})).getDisplayString(),
              text("0xa7b00kinKARNUIDBUCondRefGroupKey") + L":" + conditionNames);
}

TEST_F(DBUpdateMadeRecords, AnEmptyComparisonShowsNothingAndHasNothingToSelect) {
    setUpdateData(UpdateMap());
    EXPECT_EQ(getNumChildren(dtpIntPath()), 0);
    // An empty tree reads as 2, the mixed state, and neither as nothing nor as everything chosen.
    // A view must not take it for a partial choice.
    EXPECT_EQ(getSelectionState(dtpIntPath()), 2);
    EXPECT_EQ(getTotalNum(), 0);
    selectAll();
    EXPECT_EQ(getNumSelected(), 0);
    EXPECT_TRUE(getUpdateData(true).empty());
    EXPECT_EQ(dtpObjectListDBUpdateModel::getTotalNum(), 0);
}

TEST_F(DBUpdateMadeRecords, ObjectListsGoToTheirOwnTreeWithAdditionsBeforeDeletions) {
    namespace ol = dtpObjectListDBUpdateModel;
    UpdateMap updates;
    updates[item(0)].add(keyOf(L"P-1001"), valueRecord(L"A-Name", 0, L"a", L"b"));
    // X was placed but is gone on the server, Z is new there and Y is in both. So Z becomes the
    // addition, X the deletion, and Y gets no row.
    updates[item(0)].add(keyOf(L"P-1001"),
                         listRecord(dtpFrameUpdateData::RepeatAreaUpdate, {product(L"X"), product(L"Y")},
                                    {product(L"Y"), product(L"Z")}));
    // Placed and server sets are equal. The entry is still listed and counted, it merely has
    // nothing below it.
    updates[item(1)].add(keyOf(L"P-1001"), listRecord(dtpFrameUpdateData::TemplateSectionUpdate,
                                                      {product(L"A")}, {product(L"A")}));
    updates[item(2)].add(keyOf(L"P-1001"),
                         listRecord(dtpFrameUpdateData::RepeatAreaUpdate, {}, {product(L"Q")}));
    // An attribute group holds a set of attributes and not objects, so it can have no additions or
    // deletions rows either.
    Record group(dtpAttribID(L"AG-Main"), 0, 3, std::set<dtpAttribID>{dtpAttribID(L"A-Name")});
    group.fType = dtpFrameUpdateData::AttributeGroupUpdate;
    updates[item(2)].add(keyOf(L"P-1002"), group);
    setUpdateData(updates);
    // One call to setUpdateData feeds both trees: the value goes to the main one, the other four
    // records go to the object lists.
    EXPECT_EQ(getTotalNum(), 1) << "only the value stays in the main tree";
    ASSERT_EQ(ol::getNumChildren(dtpIntPath()), 3);
    using Item = ol::dtpObjectListDBUpdateItem;
    EXPECT_EQ(ol::getUpdateItem(path({0})).type, Item::RepeatAreas) << "the first list to arrive";
    EXPECT_EQ(ol::getUpdateItem(path({1})).type, Item::SectionTemplates);
    EXPECT_EQ(ol::getUpdateItem(path({2})).type, Item::AttributeGroups);
    // The top level is by kind and not by frame: the repeat areas of frames 0 and 2 share the
    // first row, one child each.
    ASSERT_EQ(ol::getNumChildren(path({0})), 2);
    ASSERT_EQ(ol::getNumChildren(path({0, 0})), 2);
    EXPECT_EQ(ol::getUpdateItem(path({0, 0, 0})).type, Item::Additions);
    EXPECT_EQ(ol::getUpdateItem(path({0, 0, 0})).objects, std::set<dtpKARNObjectRef>{product(L"Z")});
    EXPECT_EQ(ol::getUpdateItem(path({0, 0, 1})).type, Item::Deletions);
    EXPECT_EQ(ol::getUpdateItem(path({0, 0, 1})).objects, std::set<dtpKARNObjectRef>{product(L"X")});
    EXPECT_EQ(ol::getNumChildren(path({1, 0})), 0) << "equal lists get no children";
    EXPECT_EQ(ol::getNumChildren(path({2, 0})), 0);
    // Two repeat areas, one section and one attribute group; additions and deletions rows are not
    // counted.
    EXPECT_EQ(ol::getTotalNum(), 4);
    EXPECT_EQ(ol::getUpdateItem(path({0, 0, 0})).getDisplayString(),
              dtpKARNStringSupport::getLocalisedString("0xa7b00kinKARNUIOLDBUAdditionsKey") + L"Z");

    ol::selectPath(path({0}), true);
    EXPECT_EQ(ol::getSelectionState(path({0})), 1);
    // Takes frame 2's repeat area out again, which leaves 1 of 2 and makes the parent mixed.
    ol::selectPath(path({0, 1}), false);
    EXPECT_EQ(ol::getSelectionState(path({0})), 2);
    ol::selectPath(path({0, 0, 0}), true);
    EXPECT_EQ(ol::getNumSelected(), 1) << "an additions row changes nothing";
    EXPECT_FALSE(ol::isPathSelectable(path({0, 0, 0})));
    // Chooses the attribute group of frame 2, so two list entries are chosen now: the repeat area
    // of frame 0 and this group.
    ol::selectPath(path({2, 0}), true);
    // Resolves to the main model's selectAll and adds the value of frame 0. It leaves the list
    // tree alone, otherwise the section of frame 1 would turn up in the result.
    selectAll();
    // The main model also collects what is chosen in the list tree, so one call returns both,
    // merged by frame and object.
    const UpdateMap chosen = getUpdateData(true);
    ASSERT_EQ(chosen.size(), 2u);
    ASSERT_EQ(chosen.at(item(0)).fObjectMap.size(), 1u);
    const auto& first = chosen.at(item(0)).fObjectMap.begin()->second;
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(first[0].fType, dtpFrameUpdateData::AttributeValueUpdate) << "this model's entries come first";
    EXPECT_EQ(first[1].fType, dtpFrameUpdateData::RepeatAreaUpdate);
    EXPECT_EQ(chosen.count(item(1)), 0u);
    // The repeat area of this frame was taken out above, so only the key P-1002 with its group
    // remains.
    ASSERT_EQ(chosen.at(item(2)).fObjectMap.size(), 1u) << "the attribute group only";
    setUpdateData(UpdateMap());
    EXPECT_EQ(ol::getNumChildren(dtpIntPath()), 0) << "a new comparison empties both trees";
}

TEST(DBUpdateModelValues, PlacedTextSplitsAtTheSeparator) {
    struct Case {
        std::wstring value, separator;
        std::vector<std::wstring> values;
    };
    // A separator at the end adds no empty value, while one at the start or two in a row do: ";a"
    // gives an empty value and "a". An empty text gives no values at all, and an empty separator
    // keeps the text whole.
    const std::vector<Case> cases = {
        {L"a;b;", L";", {L"a", L"b"}}, {L"a;;b", L";", {L"a", L"", L"b"}}, {L"", L";", {}},
        {L"a;b", L"", {L"a;b"}},       {L";a", L";", {L"", L"a"}},        {L"a, b, ", L", ", {L"a", L"b"}},
    };
    for (const Case& c : cases) EXPECT_EQ(splitValues(c.value, c.separator), c.values) << c.value.size();
}

// Write back of chosen entries to karn-sim.
class DBUpdateWriteBack : public DBUpdateMadeRecords {};

TEST_F(DBUpdateWriteBack, NothingChosenSendsNothingAndLeavesNoLines) {
    UpdateMap updates;
    updates[item(0)].add(keyOf(L"P-1001"), valueRecord(L"A-Name", 0, L"New boot", L"Ridge GTX hiking boot"));
    // A new comparison starts with nothing chosen, so the write that follows finds no entry to
    // send.
    setUpdateData(updates);
    writeUpdatesToDB(dtpWorkspaceID(), false);
    EXPECT_TRUE(writeBodies().empty());
    EXPECT_TRUE(getWriteResults().empty());
}

// The first frame's edit of the name is written; the second frame's different edit is named as
// not written, the third frame's edit, the same as the first's, is written with it.
TEST_F(DBUpdateWriteBack, OneRecordPerObjectTheFirstFrameWinsAndTheStoreChanges) {
    UpdateMap updates;
    updates[item(0)].add(keyOf(L"P-1001"), valueRecord(L"A-Name", 0, L"First boot", L"Ridge GTX hiking boot"));
    // Chosen along with the values, but a table cannot be written: it adds nothing to the request
    // and gets no result line.
    updates[item(0)].add(keyOf(L"P-1001"), tableRecord(L"T-Sizes", false, {}));
    updates[item(1)].add(keyOf(L"P-1001"), valueRecord(L"A-Name", 0, L"Second boot", L"Ridge GTX hiking boot"));
    // A list value: "Red;Blue;" is split at ";" and stored as Red and Blue. The result line
    // further down shows the placed text unsplit.
    updates[item(1)].add(keyOf(L"P-1001"), valueRecord(L"A-Colour", 10, L"Red;Blue;", L"Brown", L";"));
    updates[item(2)].add(keyOf(L"P-1001"), valueRecord(L"A-Name", 0, L"First boot", L"Ridge GTX hiking boot"));
    setUpdateData(updates);
    selectAll();
    writeUpdatesToDB(dtpWorkspaceID(), false);
    const std::vector<std::string> bodies = writeBodies();
    // All chosen values belong to one object key, so they travel in a single request, in spite of
    // coming from three frames.
    ASSERT_EQ(bodies.size(), 1u);
    EXPECT_NE(bodies[0].find("First boot"), std::string::npos) << bodies[0];
    EXPECT_EQ(bodies[0].find("Second boot"), std::string::npos) << bodies[0];
    EXPECT_EQ(stored("P-1001", "A-Name"), std::vector<std::string>{"First boot"});
    EXPECT_EQ((stored("P-1001", "A-Colour")), (std::vector<std::string>{"Red", "Blue"}));
    const WriteResults& results = getWriteResults();
    // Two lines for what was written and one for the differing edit. The third frame repeats the
    // first one's text and gets no line of its own.
    ASSERT_EQ(results.size(), 3u);
    auto text = [](const char* key) { return dtpKARNStringSupport::getLocalisedString(key); };
    // The parts follow one another without the spaces that the object row of the tree puts between
    // them, so that row's text cannot be reused here.
    const std::wstring object = text("0xa7b00kinKARNUIDBUContextKey") + L"EN" + text("0xa7b00kinKARNUIDBUWorkspaceKey") +
                                L"Main" + text("0xa7b00kinKARNUIDBUObjecttKey") + L"P-1001" +
                                text("0xa7b00kinKARNUIDBUObjectTypeKey") + L"Product: ";
    auto line = results.begin();
    EXPECT_EQ(line->first, dtpObjectWriteDetail::Attrib::Written);
    EXPECT_EQ(line->second, object + L"A-Name = First boot");
    ++line;
    EXPECT_EQ(line->first, dtpObjectWriteDetail::Attrib::Written);
    EXPECT_EQ(line->second, object + L"A-Colour = Red;Blue;");
    ++line;
    // Lines are grouped by result and not by frame, so the edit left out comes after both written
    // values although its frame was added before A-Colour.
    EXPECT_EQ(line->first, dtpObjectWriteDetail::Attrib::NotWrittenOtherEdit);
    EXPECT_EQ(line->second, object + L"A-Name = Second boot");
}

// An edit of a value its frame's version holds of its own is no entry: a write names no version
// and would store it as the value without version. Every write names it, once however many
// frames hold it, with its version, whether anything was chosen or not.
TEST_F(DBUpdateWriteBack, AnEditOfAVersionsOwnValueIsNeverOfferedAndEachWriteNamesItOnce) {
    Record own = valueRecord(L"A-ShortDesc", 0, L"Boot for UK trails", L"Boot, UK sizes");
    // This mark keeps the record out of the entries. Without it the edit would be offered like any
    // other and stored over the value without version.
    own.fOwnValueOfVersion = L"V-GBP";
    const Key pound(dtpContextID(L"EN"), dtpWorkspaceID(L"Main"), product(L"P-1001"), L"V-GBP");
    UpdateMap updates;
    updates[item(0)].add(keyOf(L"P-1001"), valueRecord(L"A-Name", 0, L"New boot", L"Ridge GTX hiking boot"));
    updates[item(1)].add(pound, own);
    updates[item(2)].add(pound, own);
    setUpdateData(updates);
    // Of three records only the name is an entry; the two marked ones are kept aside for the
    // result lines.
    EXPECT_EQ(getTotalNum(), 1);
    EXPECT_EQ(dump(), "F0\n  OP-1001\n    G2\n      UA-Name=New boot\n        I2:New boot\n        I1:Ridge GTX hiking boot\n");
    const std::vector<std::string> before = stored("P-1001", "A-ShortDesc");
    auto text = [](const char* key) { return dtpKARNStringSupport::getLocalisedString(key); };
    const std::wstring object = text("0xa7b00kinKARNUIDBUContextKey") + L"EN" + text("0xa7b00kinKARNUIDBUWorkspaceKey") +
                                L"Main" + text("0xa7b00kinKARNUIDBUObjecttKey") + L"P-1001" +
                                text("0xa7b00kinKARNUIDBUObjectTypeKey") + L"Product";
    // The first pass writes with nothing chosen: no request, but the line for the version's value.
    // The second adds one request and one written line. Each write starts its lines afresh, or the
    // second pass would list the version's value twice.
    for (const bool chosen : {false, true}) {
        if (chosen) selectAll();
        writeUpdatesToDB(dtpWorkspaceID(), false);
        EXPECT_EQ(writeBodies().size(), chosen ? 1u : 0u);
        std::vector<std::pair<int, std::wstring>> lines;
        for (const auto& [result, line] : getWriteResults()) lines.emplace_back(static_cast<int>(result), line);
        std::vector<std::pair<int, std::wstring>> expected;
        if (chosen) expected.emplace_back(dtpObjectWriteDetail::Attrib::Written, object + L": A-Name = New boot");
        expected.emplace_back(dtpObjectWriteDetail::Attrib::NotWrittenVersionValue,
                              object + text("0xa7b00kinKARNUIDBUVersionKey") + L"V-GBP: A-ShortDesc = Boot for UK trails");
        EXPECT_EQ(lines, expected) << (chosen ? "chosen" : "nothing chosen");
    }
    EXPECT_EQ(stored("P-1001", "A-ShortDesc"), before);
}

TEST_F(DBUpdateWriteBack, ARefusedRecordGivesSystemErrorLinesAfterTheOthersAndDoesNotStopThem) {
    UpdateMap updates;
    // An object the server refuses. It comes first on purpose of the order: its failure must not
    // keep the record after it from being sent.
    updates[item(0)].add(keyOf(L"P-0000"), valueRecord(L"A-Name", 0, L"Ghost", L""));
    updates[item(1)].add(keyOf(L"P-1002"), valueRecord(L"A-Name", 0, L"New shoe", L"Summit Lite trail shoe"));
    setUpdateData(updates);
    selectAll();
    writeUpdatesToDB(dtpWorkspaceID(), false);
    // Two objects make two requests, each with its own outcome, so both have to arrive although
    // the first is refused.
    EXPECT_EQ(writeBodies().size(), 2u);
    const WriteResults& results = getWriteResults();
    ASSERT_EQ(results.size(), 2u);
    // Written sorts before SystemError, so the second record's line comes first.
    EXPECT_EQ(results.begin()->first, dtpObjectWriteDetail::Attrib::Written);
    EXPECT_NE(results.begin()->second.find(L"P-1002"), std::wstring::npos);
    EXPECT_EQ(std::next(results.begin())->first, dtpObjectWriteDetail::Attrib::SystemError);
    EXPECT_NE(std::next(results.begin())->second.find(L"A-Name = Ghost"), std::wstring::npos);
    EXPECT_EQ(stored("P-1002", "A-Name"), std::vector<std::string>{"New shoe"});
}

TEST_F(DBUpdateWriteBack, AChosenWorkspaceIsWhereEveryRecordGoesAndWhatItsLinesShow) {
    UpdateMap updates;
    updates[item(0)].add(keyOf(L"P-1001"), valueRecord(L"A-Name", 0, L"Proof boot", L"Ridge GTX hiking boot"));
    setUpdateData(updates);
    selectAll();
    // The key says Main, yet both the request and the result line must show the workspace passed
    // here; showing Main would name a place that was not written to.
    writeUpdatesToDB(dtpWorkspaceID(L"Proof"), false);
    const std::vector<std::string> bodies = writeBodies();
    ASSERT_EQ(bodies.size(), 1u);
    EXPECT_NE(bodies[0].find("Proof"), std::string::npos) << bodies[0];
    ASSERT_FALSE(getWriteResults().empty());
    const std::wstring line = getWriteResults().begin()->second;
    EXPECT_NE(line.find(dtpKARNStringSupport::getLocalisedString("0xa7b00kinKARNUIDBUWorkspaceKey") + L"Proof"),
              std::wstring::npos)
        << dtpKARNStringUtils::toUTF8(line);
}

TEST_F(DBUpdateWriteBack, OnlyAttributeValuesAreWrittenAndANameEntryRenames) {
    UpdateMap updates;
    updates[item(0)].add(keyOf(L"P-1001"), tableRecord(L"T-Sizes", false, {}));
    updates[item(0)].add(keyOf(L"P-1001"), listRecord(dtpFrameUpdateData::RepeatAreaUpdate, {}, {product(L"Q")}));
    setUpdateData(updates);
    selectAll();
    // The list tree has its own choice, which the selectAll before does not touch. Both are chosen
    // here, so that no request is the result of the kinds and not of an empty choice.
    dtpObjectListDBUpdateModel::selectAll();
    writeUpdatesToDB(dtpWorkspaceID(), false);
    EXPECT_TRUE(writeBodies().empty()) << "a table or repeat area alone makes no record";

    updates.clear();
    // This pseudo attribute stands for the object's name. It is sent as a rename of the object, so
    // its identifier must not show up among the attributes of the request.
    updates[item(0)].add(keyOf(L"P-1001"),
                         valueRecord(dtpKARNStringSupport::OBJ_NAME_PSEUDO_ATTR, 0, L"Renamed boot", L""));
    updates[item(1)].add(keyOf(L"P-1001"),
                         valueRecord(dtpKARNStringSupport::OBJ_NAME_PSEUDO_ATTR, 0, L"Later name", L""));
    setUpdateData(updates);
    selectAll();
    writeUpdatesToDB(dtpWorkspaceID(), false);
    const std::vector<std::string> bodies = writeBodies();
    // The first half of the test sent nothing, so the one body counted here belongs to the rename.
    ASSERT_EQ(bodies.size(), 1u);
    EXPECT_NE(bodies[0].find("Renamed boot"), std::string::npos) << bodies[0];
    EXPECT_EQ(bodies[0].find("Later name"), std::string::npos) << bodies[0];
    EXPECT_EQ(bodies[0].find("varel.pseudoObjectName"), std::string::npos) << "no attribute for the name";
    ASSERT_EQ(getWriteResults().size(), 2u) << "the name written, the later name not";
    EXPECT_EQ(getWriteResults().begin()->first, dtpObjectWriteDetail::Attrib::Written);
    EXPECT_NE(getWriteResults().begin()->second.find(L"varel.pseudoObjectName = Renamed boot"), std::wstring::npos)
        << narrow(getWriteResults().begin()->second);
    // The rule of the first frame holds for names as well: the later, different name is listed but
    // not sent.
    EXPECT_EQ(std::next(getWriteResults().begin())->first, dtpObjectWriteDetail::Attrib::NotWrittenOtherEdit);
    EXPECT_NE(std::next(getWriteResults().begin())->second.find(L"varel.pseudoObjectName = Later name"),
              std::wstring::npos)
        << narrow(std::next(getWriteResults().begin())->second);
}

// One record, five values: each refused one lands under its result, in the order the
// results are listed; the written one changes the store and the others leave it.
TEST_F(DBUpdateWriteBack, EachValueTheServerRefusesIsListedUnderItsResult) {
    sample.server->state().catalogue.modify([](karnsim::Catalogue& catalogue) {
        // Sets up two of the refusals in the server's catalogue: a read-only article number and a
        // limit of 10 characters, which "Far too long a text" exceeds with its 19.
        catalogue.findAttribute("A-ArticleNo")->readOnly = true;
        catalogue.findAttribute("A-ShortDesc")->maxLength = 10;
    });
    UpdateMap updates;
    updates[item(0)].add(keyOf(L"P-1002"), valueRecord(L"A-Colour", 0, L"Slate", L"Grey"));
    updates[item(0)].add(keyOf(L"P-1002"), valueRecord(L"A-Weight", 10, L"heavy", L"720"));
    updates[item(0)].add(keyOf(L"P-1002"), valueRecord(L"A-Unknown", 20, L"x", L""));
    updates[item(0)].add(keyOf(L"P-1002"), valueRecord(L"A-ShortDesc", 30, L"Far too long a text", L"Light"));
    updates[item(0)].add(keyOf(L"P-1002"), valueRecord(L"A-ArticleNo", 40, L"TH-9", L"TH-1002"));
    setUpdateData(updates);
    selectAll();
    writeUpdatesToDB(dtpWorkspaceID(), false);
    ASSERT_EQ(writeBodies().size(), 1u);
    std::vector<std::pair<int, std::wstring>> lines;
    for (const auto& [result, line] : getWriteResults())
        lines.emplace_back(static_cast<int>(result), line.substr(line.find(L": ") + 2));
    // The numbers are the values of the result type in the order the lines are kept. The records
    // were added in that same order, one for each result from 0 to 4.
    EXPECT_EQ(lines, (std::vector<std::pair<int, std::wstring>>{{0, L"A-Colour = Slate"},
                                                                {1, L"A-Weight = heavy"},
                                                                {2, L"A-Unknown = x"},
                                                                {3, L"A-ShortDesc = Far too long a text"},
                                                                {4, L"A-ArticleNo = TH-9"}}));
    EXPECT_EQ(stored("P-1002", "A-Colour"), std::vector<std::string>{"Slate"});
    EXPECT_EQ(stored("P-1002", "A-Weight"), std::vector<std::string>{"720"});
    EXPECT_EQ(stored("P-1002", "A-ArticleNo"), std::vector<std::string>{"TH-1002"});
}

// The server renames the shoe when the name is free and answers an empty name when another
// product has it.
TEST_F(DBUpdateWriteBack, ARenameTheServerAcceptsIsWrittenAndOneItRefusesIsNotPermitted) {
    // The passes build on each other: the first renames the shoe, the second tries a name that is
    // taken. The shoe must then still have the name from the first pass.
    for (const auto& [name, result] : {std::pair{L"Summit Lite II", dtpObjectWriteDetail::Attrib::Written},
                                       std::pair{L"Ridge GTX hiking boot", dtpObjectWriteDetail::Attrib::PermissionError}}) {
        UpdateMap updates;
        updates[item(0)].add(keyOf(L"P-1002"), valueRecord(dtpKARNStringSupport::OBJ_NAME_PSEUDO_ATTR, 0, name, L""));
        setUpdateData(updates);
        selectAll();
        writeUpdatesToDB(dtpWorkspaceID(), false);
        ASSERT_EQ(getWriteResults().size(), 1u) << narrow(name);
        EXPECT_EQ(getWriteResults().begin()->first, result) << narrow(name);
    }
    // Read from the catalogue after both passes, because the result lines alone would not show
    // whether the refused rename changed anything.
    std::string shoeName;
    sample.server->state().catalogue.modify(
        [&](karnsim::Catalogue& catalogue) { shoeName = catalogue.findObject("P-1002")->name; });
    EXPECT_EQ(shoeName, "Summit Lite II");
}

// A write whose answer is lost after the server took it: the server stored it at once and held
// the answer back, or stores it only once the client gave up (late). The client then looks at
// the server's values before it tells: a value the server holds as it was written is written,
// in whatever form the server keeps it (markup as written, a text as the characters its
// written markup stands for); one the server does not show is told as possibly stored.
struct LostAnswerCase {
    // Describes the case in the test output through PrintTo and plays no part in the checks.
    const char* what;
    const char* attribute;
    // Shown on a page, written as the comparison converts it; else the markup written as given.
    bool shownOnPage;
    std::wstring value;
    bool late;
    // The server's texts once the write was answered or given up; empty: as before.
    std::vector<std::string> stored;
    dtpObjectWriteDetail::Attrib::WriteResult result;
    // The placed value's separator of a list value; empty: a single value.
    std::wstring separator = L"";
};
// GoogleTest finds this function through the namespace of its argument, so it has to stay in the
// namespace of the struct. Without it a failing case would be printed as raw bytes.
void PrintTo(const LostAnswerCase& c, std::ostream* out) { *out << c.what; }

class DBUpdateLostAnswer : public DBUpdateModel, public testing::WithParamInterface<LostAnswerCase> {
protected:
    // Faults are cleared before held answers are released, while the sample server of the base
    // class still exists. It runs in the destructor, so it also happens when an ASSERT ends the
    // test early.
    ~DBUpdateLostAnswer() override {
        sample.server->faults().clear();
        sample.server->faults().releaseHeld();
        dtpKARNUtils::setKARNAppDataHolder(preferencesBefore);
    }

    // Copied while the fixture is built, so before the test body changes any setting, and put back
    // by the destructor.
    const dtpKARNAppDataHolder preferencesBefore = dtpKARNUtils::getKARNAppDataHolder(false);
};

TEST_P(DBUpdateLostAnswer, TheServersValuesTellWhetherTheWriteWasMade) {
    const LostAnswerCase& c = GetParam();
    const std::string value = narrow(c.value);
    // Where the value is not read from the page, the frame is needed only for its identifier and
    // any text will do.
    placed("P-1001", c.attribute, c.shownOnPage ? value : "shown");
    if (c.shownOnPage) {
        setUpdateData(documentUpdates(true));
    } else {
        UpdateMap updates;
        // Hand-made because the value is markup: it has to reach the write exactly as given,
        // without the conversion a text on the page goes through.
        updates[item(0)].add(keyOf(L"P-1001"), valueRecord(dtpKARNStringUtils::fromUTF8(c.attribute), 0, c.value, L"", c.separator));
        setUpdateData(updates);
    }
    ASSERT_EQ(getTotalNum(), 1);
    selectAll();
    // Taken before the write, as the expected store for cases that list no texts of their own.
    const std::vector<std::string> before = stored("P-1001", c.attribute);
    const std::size_t alertsBefore = alerts().size();

    const uitest::ServerFaultKind& kind = uitest::lostAnswerKinds()[c.late ? 1 : 0];
    // The fault is aimed at the write operation alone. The look-up that follows has to be
    // answered, or the client could not tell a stored value from a lost one.
    sample.server->faults().add(karnsim::FaultTarget::operationNamed("write"), kind.fault, 1);
    uitest::useServerTimeOutsFor(kind);
    {
        // As the dialog writes: what failed is told once, when the write ends.
        dtpUIDBInterface::FailureScope failures(nullptr);
        writeUpdatesToDB(dtpWorkspaceID(), false);
    }
    // Restored before the checks, so that later requests do not run under the waiting times chosen
    // for the fault.
    uitest::useLongServerTimeOuts();

    // The lost answer must not lead to a second write; the client looks the values up instead of
    // sending them again.
    ASSERT_EQ(writeBodies().size(), 1u);
    EXPECT_EQ(stored("P-1001", c.attribute), c.stored.empty() ? before : c.stored);
    const WriteResults& results = getWriteResults();
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results.begin()->first, c.result) << narrow(results.begin()->second);
    EXPECT_NE(results.begin()->second.find(L"P-1001"), std::wstring::npos) << narrow(results.begin()->second);
    // Written: the lost answer is the log's; possibly stored: told once.
    std::string told;
    // Gathers the alerts added since the write, only to show them if the count below is wrong.
    for (std::size_t a = alertsBefore; a < alerts().size(); ++a) told += alerts()[a].message + "\n";
    EXPECT_EQ(alerts().size(), alertsBefore + (c.result == dtpObjectWriteDetail::Attrib::Written ? 0u : 1u)) << told;
}

// Late cases leave the store as it was while the client looks, so they end as Unconfirmed. In the
// last one the old list of three starts with both written values, so comparing place by place is
// not enough: the number of values has to agree too, or the write would wrongly count as made.
INSTANTIATE_TEST_SUITE_P(
    Values, DBUpdateLostAnswer,
    testing::Values(
        LostAnswerCase{"markup with bold", "A-Description", false, L"<b>Waterproof</b> leather upper", false,
                       {"<b>Waterproof</b> leather upper"}, dtpObjectWriteDetail::Attrib::Written},
        LostAnswerCase{"markup with an escaped less-than and a line break", "A-Description", false,
                       L"a &lt; b<br/>c", false, {"a &lt; b<br/>c"}, dtpObjectWriteDetail::Attrib::Written},
        LostAnswerCase{"a text holding less-than and ampersand", "A-ShortDesc", true, L"Size <40 & up", false,
                       {"Size <40 & up"}, dtpObjectWriteDetail::Attrib::Written},
        LostAnswerCase{"a text holding what reads as markup", "A-ShortDesc", true, L"x <b>y</b>", false,
                       {"x <b>y</b>"}, dtpObjectWriteDetail::Attrib::Written},
        LostAnswerCase{"a plain text", "A-ShortDesc", true, L"Light boot", false, {"Light boot"},
                       dtpObjectWriteDetail::Attrib::Written},
        LostAnswerCase{"markup with bold, stored late", "A-Description", false, L"<b>Waterproof</b> leather upper",
                       true, {}, dtpObjectWriteDetail::Attrib::Unconfirmed},
        LostAnswerCase{"a text holding less-than, stored late", "A-ShortDesc", true, L"Size <40", true, {},
                       dtpObjectWriteDetail::Attrib::Unconfirmed},
        LostAnswerCase{"an attribute the server's look-up does not return", "A-Unknown", false, L"x", false, {},
                       dtpObjectWriteDetail::Attrib::Unconfirmed},
        // The server holds three features; the page shows two of them.
        LostAnswerCase{"a list with one of its values taken out", "A-Features", false,
                       L"Waterproof membrane, Padded collar", false, {"Waterproof membrane", "Padded collar"},
                       dtpObjectWriteDetail::Attrib::Written, L", "},
        LostAnswerCase{"a list with one of its values taken out, stored late", "A-Features", false,
                       L"Waterproof membrane, Padded collar", true, {}, dtpObjectWriteDetail::Attrib::Unconfirmed,
                       L", "},
        // The page shows the first two: the server's three, as before, hold both at their places.
        LostAnswerCase{"a list with its last value taken out", "A-Features", false,
                       L"Waterproof membrane, Vibram sole", false, {"Waterproof membrane", "Vibram sole"},
                       dtpObjectWriteDetail::Attrib::Written, L", "},
        LostAnswerCase{"a list with its last value taken out, stored late", "A-Features", false,
                       L"Waterproof membrane, Vibram sole", true, {}, dtpObjectWriteDetail::Attrib::Unconfirmed,
                       L", "}));

// The user-interface plug-in alone: the write is answered "Internal Error".
class DBUpdateWithoutLogic : public uitest::UIPlugInFixture {
protected:
    // Resets the shared model like the other fixture does, since the entries of an earlier test
    // would otherwise be written here as well.
    DBUpdateWithoutLogic() : uitest::UIPlugInFixture(false, true) { resetInstance(); }
    ~DBUpdateWithoutLogic() override { resetInstance(); }
};

TEST_F(DBUpdateWithoutLogic, EveryLineOfARecordThatCannotBeSentIsASystemError) {
    UpdateMap updates;
    // A default page item identifier is enough as the key, since no document is compared. All
    // three records share it and the object key, so they form one record to send.
    updates[dtpPageItemIDData()].add(keyOf(L"P-1001"), valueRecord(L"A-Name", 0, L"a", L"b"));
    updates[dtpPageItemIDData()].add(keyOf(L"P-1001"), valueRecord(L"A-Colour", 4, L"c", L"d"));
    updates[dtpPageItemIDData()].add(keyOf(L"P-1001"),
                                     valueRecord(dtpKARNStringSupport::OBJ_NAME_PSEUDO_ATTR, 0, L"n", L""));
    setUpdateData(updates);
    selectAll();
    writeUpdatesToDB(dtpWorkspaceID(), false);
    const WriteResults& results = getWriteResults();
    // The record fails as a whole, but each value in it gets its own line, the rename included, so
    // nothing chosen goes unmentioned.
    ASSERT_EQ(results.size(), 3u);
    std::vector<std::wstring> lines;
    for (const auto& [result, line] : results) {
        EXPECT_EQ(result, dtpObjectWriteDetail::Attrib::SystemError);
        lines.push_back(line.substr(line.find(L": ") + 2));
    }
    // All lines have the same result, so they stay in the order in which the records were added.
    EXPECT_EQ(lines, (std::vector<std::wstring>{L"A-Name = a", L"A-Colour = c", L"varel.pseudoObjectName = n"}));
}

}  // namespace
}  // namespace dtpdbupdatemodeltest
