// A document that holds a placed table is updated again and again: the table is reached from
// the frame that holds it and updated in place, a change on the server reaches its cell, and
// the same holds for the document saved and opened again. Each kind of placed server table:
// the plain one and the one the mount plug-in paginates.

#include "generic/dbInterface/dtpDBInterface.h"
#include "generic/dbInterface/dtpObjectRetrievalInterface.h"
#include "generic/dtpDocument.h"
#include "generic/dtpDocumentHelper.h"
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

INSTANTIATE_TEST_SUITE_P(EachKindOfPlacedTable, dtpDocumentTableUpdateTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<TableCase>& info) { return std::string(info.param.name); });

}  // namespace

}  // namespace dtpdocumenttableupdatetest
