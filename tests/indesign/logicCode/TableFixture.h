#pragma once

// Tables in the stories of fixture documents, for the tests of the table adapters: tables of
// fixed row heights, merged cells, threaded frames, and the parts composition gives a table.

#include "host/core/HostObject.h"
#include "host/db/Database.h"
#include "host/doc/DocQuery.h"
#include "host/doc/QueryUtils.h"
#include "host/layout/ILayoutInterfaces.h"
#include "host/text/ITableCommands.h"
#include "host/text/ITableModel.h"
#include "host/text/ITableTextContainer.h"
#include "host/text/ITableUtils.h"
#include "host/text/ITextModel.h"
#include "host/text/IXMLUtils.h"
#include "host/core/WideString.h"
#include "tests/indesign/logicCode/LogicDocumentFixture.h"

#include <string>
#include <vector>

namespace logictest {

class TableFixture : public LogicDocumentFixture {
protected:
    TableFixture() { builder.PageSize(400, 400); }

    // A table of the rows and columns at the index of the frame's story, each row fixed at
    // the height.
    UIDRef tableIn(const UIDRef& frame, TextIndex at, int32_t rows, int32_t columns, double rowHeight = 20,
                   int32_t headerRows = 0) {
        const UIDRef table = text.Table(text.Story(frame), at, headerRows, rows - headerRows, 0, columns, rowHeight);
        EXPECT_FALSE(table.IsNull()) << text.GetLastError();
        if (!table.IsNull()) {
            EXPECT_TRUE(text.FixRowHeights(table, rowHeight)) << text.GetLastError();
        }
        return table;
    }

    static void merge(const UIDRef& table, const GridArea& area) {
        InterfacePtr<ITableCommands> commands = Query<ITableCommands>(table);
        ASSERT_TRUE(commands);
        ASSERT_EQ(commands->MergeCells(area), kSuccess);
    }

    // The table's parts as composition gives them.
    static std::vector<TablePart> parts(const UIDRef& table) {
        InterfacePtr<ITableLayout> layout = Query<ITableLayout>(table);
        return layout ? layout->GetFrames() : std::vector<TablePart>();
    }
    UIDRef partFrame(const UIDRef& table, size_t index) const {
        const std::vector<TablePart> all = parts(table);
        return index < all.size() ? UIDRef(db(), all[index].tableFrame) : UIDRef::gNull;
    }

    // Tags the table "KARNTABLE" (its cells "KARNREF") with the attributes.
    static void tag(const UIDRef& table, const std::vector<std::pair<std::u16string, std::u16string>>& attributes) {
        InterfacePtr<IXMLElementCommands> elements = QueryUtils<IXMLElementCommands>();
        ASSERT_TRUE(elements);
        XMLReference created;
        ASSERT_EQ(elements->CreateTableElement(table, WideString(u"KARNTABLE"), WideString(u"KARNREF"), &created),
                  kSuccess);
        InterfacePtr<IXMLAttributeCommands> values = QueryUtils<IXMLAttributeCommands>();
        ASSERT_TRUE(values);
        for (const auto& [name, value] : attributes)
            ASSERT_EQ(values->CreateAttribute(created, WideString(name), WideString(value)),
                      kSuccess);
    }

    static const TableData* data(const UIDRef& table) {
        InterfacePtr<ITableModel> model = Query<ITableModel>(table);
        return model ? &model->GetData() : nullptr;
    }

    static int32_t rowCount(const UIDRef& table) {
        InterfacePtr<ITableModel> model = Query<ITableModel>(table);
        return model ? model->GetTotalRows().count : -1;
    }
    static TextIndex anchorOf(const UIDRef& table) {
        InterfacePtr<ITableTextContainer> container = Query<ITableTextContainer>(table);
        return container ? container->GetTextIndex() : -1;
    }

    void hide(const UIDRef& object, PMIID iid) const {
        HostObject* host = db()->GetObject(object.GetUID());
        ASSERT_NE(host, nullptr);
        host->HideInterface(iid);
    }

    // The tables anchored in the story, in story order.
    static std::vector<UIDRef> tablesInStory(const UIDRef& story) {
        std::vector<UIDRef> found;
        InterfacePtr<ITextModel> model = Query<ITextModel>(story);
        InterfacePtr<ITableUtils> utils = QueryUtils<ITableUtils>();
        for (TextIndex at = 0; model && utils && at < model->TotalLength(); ++at) {
            const UIDRef table = utils->GetTableModelRef(story, at);
            if (!table.IsNull() && (found.empty() || found.back() != table)) found.push_back(table);
        }
        return found;
    }
};

}  // namespace logictest
