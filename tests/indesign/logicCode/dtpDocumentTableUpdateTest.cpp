// A document that holds a placed table is updated again and again: the table is reached from
// the frame that holds it and updated in place, a change on the server reaches its cell, and
// the same holds for the document saved and opened again. Each kind of placed server table:
// the plain one and the one the mount plug-in paginates.

#include "generic/dbInterface/dtpDBInterface.h"
#include "generic/dbInterface/dtpObjectRetrievalInterface.h"
#include "generic/dtpDocument.h"
#include "generic/dtpDocumentHelper.h"
#include "generic/dtpFrameUpdateData.h"
#include "generic/dtpKARNCommandSequence.h"
#include "generic/dtpKARNStringUtils.h"
#include "generic/dtpPageFactory.h"
#include "generic/dtpUpdateCounts.h"
#include "generic/dtpUpdateOptions.h"
#include "indesign/logicCode/inKARNDocumentHelper.h"
#include "tests/indesign/logicCode/SampleServer.h"
#include "tests/indesign/logicCode/TableCellFixture.h"
#include "tests/indesign/logicCode/TableFixture.h"

#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace dtpdocumenttableupdatetest {

namespace {

struct TableCase {
    const char* name;
    // The product and table whose first body cell the server changes.
    const char* product;
    const char* tableID;
};

const TableCase kCases[] = {
    {"ServerTable", "P-1001", "A-Sizes"},
    {"PaginatedTable", "P-1016", "A-Sizes2"},
};

// A page of room for a table, and the sample server.
class TableDocument : public logictest::TableFixture {
protected:
    TableDocument() {
        builder.PageSize(600, 800).Build();
        dtpUpdateCounts::it()->reset();
    }
    ~TableDocument() override {
        dtpObjectRetrievalInterface::it()->clearPrefetchCache(false);
        dtpUpdateCounts::it()->reset();
    }

    logictest::SampleServer server;
    UIDRef frame;
};

class dtpDocumentTableUpdateTest : public TableDocument, public testing::WithParamInterface<TableCase> {
protected:

    // The table of the case in a frame of its own.
    void placeTable() {
        const PMRect rect(20, 20, 580, 780);
        const TableCase& c = GetParam();
        frame = text.TextFrame(0, rect,
                               std::string("<KARNTABLE C=\"EN\" O=\"") + c.product +
                                   "\" OT=\"Product\" TT=\"" + c.tableID + "\" W=\"Main\"/>");
        ASSERT_EQ(text.GetLastError(), "");
    }

    // A new first value of the case's table.
    void changeOnServer(const std::string& value) {
        const TableCase& c = GetParam();
        ASSERT_TRUE(server->state().catalogue.modify([&](karnsim::Catalogue& catalogue) {
            for (karnsim::Table& table : catalogue.findObject(c.product)->tables) {
                if (table.id == c.tableID) table.rows[1].cells[0].content = value;
            }
        }));
        dtpDBInterface::it()->clearCache();
    }

    // The text of the cell the server change reaches, in the frame's first table.
    std::string changedCell(const UIDRef& textFrame) {
        const std::vector<UIDRef> tables = tablesInStory(text.Story(textFrame));
        if (tables.empty()) return "no table";
        return logictest::cellTextOf(tables.front(), 1, 0);
    }

    // Three updates of everything, each after a change on the server: each one ends, and
    // ends with the change in the table.
    void updateThreeTimes(dtpDocument& document, const UIDRef& textFrame) {
        for (const std::string value : {"41", "42", "43"}) {
            changeOnServer(value);
            EXPECT_TRUE(document.update(dtpUpdateOptions(true, true, true, -1, -1))) << value;
            EXPECT_EQ(changedCell(textFrame), value);
        }
    }

};

using dtpDocumentTableMountFault = TableDocument;

TEST_P(dtpDocumentTableUpdateTest, EveryUpdateEndsWithTheTableUpToDate) {
    placeTable();
    dtpDocument document(new inKARNDocumentHelper(builder.GetDocument()));
    updateThreeTimes(document, frame);
}

TEST_P(dtpDocumentTableUpdateTest, ASavedTableDocumentOpenedAgainIsUpdatedLikeAnyOther) {
    placeTable();
    dtpDocument placed(new inKARNDocumentHelper(builder.GetDocument()));
    ASSERT_TRUE(placed.update(dtpUpdateOptions(true, true, true, -1, -1)));
    const std::wstring file = dtpKARNStringUtils::fromUTF8((home / "tables.indd").string());
    ASSERT_TRUE(placed.getDocumentHelper()->saveDocumentAs(file, false));

    const std::unique_ptr<dtpDocument> reopened = dtpPageFactory::openDocument(file, true);
    ASSERT_NE(reopened, nullptr);
    const auto* helper = dynamic_cast<const inKARNDocumentHelper*>(reopened->getDocumentHelper());
    ASSERT_NE(helper, nullptr);
    updateThreeTimes(*reopened, UIDRef(helper->getDocumentUIDRef().GetDataBase(), frame.GetUID()));
    reopened->close(false);
}

// The mount call of a paginated table fails: the update fails with the call's one alert and,
// its command sequence dropped, the table stands as it stood, with all its parts.
TEST_F(dtpDocumentTableMountFault, ATableWhoseMountCallFailsKeepsItsTable) {
    frame = text.TextFrame(0, PMRect(20, 20, 580, 780),
                           R"(<KARNTABLE C="EN" O="P-1016" OT="Product" TT="A-Sizes2" W="Main"/>)");
    dtpDocument document(new inKARNDocumentHelper(builder.GetDocument()));
    ASSERT_TRUE(document.update(dtpUpdateOptions(true, true, true, -1, -1)));
    const std::string before = dump();
    server->faults().add(karnsim::FaultTarget::operationNamed("tableMount"),
                         karnsim::Fault::soapFault(karnsim::SoapVersion::Soap11, "SOAP-ENV:Server", "Mount failed"));
    session->GetUserInteraction().ClearRecords();
    bool updated = true;
    {
        const std::unique_ptr<dtpKARNCommandSequence> sequence =
            dtpPageFactory::createCommandSequence("Update tables", true);
        updated = document.update(dtpUpdateOptions(true, true, true, -1, -1));
        if (updated && sequence) sequence->normalEnd();
    }
    EXPECT_FALSE(updated);
    EXPECT_EQ(alerts().size(), 1u);
    EXPECT_EQ(dump(), before);
}

using dtpDocumentTableChosenRecord = TableDocument;

// The tables of one frame's records, by table attribute.
std::vector<std::string> tablesOf(const dtpDocument::FrameUpdateMap& frames) {
    std::vector<std::string> tables;
    for (const auto& [item, frame] : frames)
        for (const auto& [key, records] : frame.fObjectMap)
            for (const dtpFrameUpdateData::UpdateData& record : records)
                if (record.fType == dtpFrameUpdateData::TableUpdate)
                    tables.push_back(dtpKARNStringUtils::toUTF8(record.fAttribID.id));
    return tables;
}

// The boot's size chart and the tent's technical data, placed by their tags in one frame,
// each gain a row on the server. The comparison reports both with their structure changed;
// the technical data's record applied alone rewrites that table and leaves the other.
TEST_F(dtpDocumentTableChosenRecord, AStructureChangeAppliedAloneRewritesThatTableOnly) {
    frame = text.TextFrame(0, PMRect(20, 20, 580, 780),
                           "Sizes\r<KARNTABLE C=\"EN\" O=\"P-1001\" OT=\"Product\" TT=\"A-Sizes\" W=\"Main\"/>\r"
                           "Technical data\r<KARNTABLE C=\"EN\" O=\"P-1011\" OT=\"Product\" TT=\"A-TechData\" "
                           "W=\"Main\"/>\rEnd");
    ASSERT_EQ(text.GetLastError(), "");
    dtpDocument document(new inKARNDocumentHelper(builder.GetDocument()));
    ASSERT_TRUE(document.update(dtpUpdateOptions(true, true, true, -1, -1)));
    std::vector<UIDRef> tables = tablesInStory(text.Story(frame));
    ASSERT_EQ(tables.size(), 2u);
    const int32_t sizesPlaced = rowCount(tables[0]);
    const int32_t dataPlaced = rowCount(tables[1]);
    ASSERT_TRUE(server->state().catalogue.modify([](karnsim::Catalogue& catalogue) {
        for (const char* product : {"P-1001", "P-1011"})
            for (karnsim::Table& table : catalogue.findObject(product)->tables)
                if (!table.version) table.rows.push_back(table.rows.back());
    }));
    dtpDBInterface::it()->clearCache();

    dtpDocument::FrameUpdateMap frames = document.getUpdateData(false);
    ASSERT_EQ(frames.size(), 1u);
    ASSERT_EQ(tablesOf(frames), (std::vector<std::string>{"A-Sizes", "A-TechData"}));
    // The technical data's entry alone is chosen.
    dtpFrameUpdateData& found = frames.begin()->second;
    for (auto key = found.fObjectMap.begin(); key != found.fObjectMap.end();) {
        std::vector<dtpFrameUpdateData::UpdateData>& records = key->second;
        std::erase_if(records, [](const dtpFrameUpdateData::UpdateData& record) {
            return record.fAttribID.id != L"A-TechData";
        });
        key = records.empty() ? found.fObjectMap.erase(key) : std::next(key);
    }
    ASSERT_EQ(tablesOf(frames), std::vector<std::string>{"A-TechData"});
    ASSERT_EQ(found.fObjectMap.begin()->second.size(), 1u);
    EXPECT_FALSE(found.fObjectMap.begin()->second.front().fTableStructureMatch);

    EXPECT_TRUE(document.performUpdates(frames));

    tables = tablesInStory(text.Story(frame));
    ASSERT_EQ(tables.size(), 2u);
    EXPECT_EQ(rowCount(tables[0]), sizesPlaced) << "the size chart was not chosen";
    EXPECT_EQ(rowCount(tables[1]), dataPlaced + 1);
    EXPECT_EQ(dtpUpdateCounts::it()->getCount(dtpUpdateCounts::Tables), 1);
    EXPECT_EQ(tablesOf(document.getUpdateData(false)), std::vector<std::string>{"A-Sizes"});
}

INSTANTIATE_TEST_SUITE_P(EachKindOfPlacedTable, dtpDocumentTableUpdateTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<TableCase>& info) { return std::string(info.param.name); });

}  // namespace

}  // namespace dtpdocumenttableupdatetest
