#pragma once

// Threaded frames of a host story holding a table tag, and a karn-sim server whose pagination
// plug-in answers per frame what goes there (the sample's "A-Sizes2" of P-1016 pages through
// continue, continue-next and done).

#include "generic/dbInterface/dtpObjectRetrievalInterface.h"
#include "generic/dtpPageItemTable.h"
#include "generic/dtpTableRef.h"
#include "tests/indesign/logicCode/RepeatTagFixture.h"
#include "tests/indesign/logicCode/TableTags.h"
#include "tools/karn-sim/CatalogueModel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <vector>

namespace tablecontinuation {

using repeattest::HostFrame;

inline const char* const kSizes2 = R"(<KARNTABLE O="P-1016" OT="Product" TT="A-Sizes2"/>)";
inline const char* const kSheet = R"(<KARNTABLE O="P-1015" OT="Product" TT="A-Sheet"/>)";
inline const char* const kSpecs = R"(<KARNTABLE O="P-1013" OT="Product" TT="A-Specs"/>)";

class TableContinuationFixture : public repeattest::RepeatTagFixture {
protected:
    // Frames side by side on page 0, threaded in order, the first holding the text.
    std::vector<UIDRef> threadedFrames(const std::string& content, int count, double height) {
        std::vector<UIDRef> frames;
        for (int i = 0; i < count; ++i) {
            const PMRect rect(20 + i * 180, 40, 190 + i * 180, 40 + height);
            frames.push_back(i == 0 ? text.TextFrame(0, rect, content) : builder.TextFrame(0, rect));
        }
        if (count > 1) {
            EXPECT_TRUE(text.Thread(frames));
        }
        return frames;
    }

    // The tag of the first frame's story, made and processed as the apply walk does.
    std::unique_ptr<dtpTableRef> placeFirstTag(HostFrame& frame, bool split = false) {
        std::unique_ptr<dtpKARNTextIterator> iterator = frame.onFirstTag();
        if (!iterator) return nullptr;
        auto tag = std::make_unique<dtpTableRef>(*iterator, nullptr);
        tag->process(iterator, &frame, split);
        return tag;
    }

    // The state texts of the tableMount requests, in order.
    std::vector<std::string> sentStates() const {
        std::vector<std::string> states;
        static const std::regex state("<state>([^<]*)</state>|<state/>");
        for (const karnsim::CapturedRequest& request : server->requests().forOperation("tableMount")) {
            std::smatch found;
            states.push_back(std::regex_search(request.body, found, state) ? found[1].str() : "?");
        }
        return states;
    }

    // How often the text occurs in the log.
    static int occurrences(const std::string& log, const std::string& text) {
        int count = 0;
        for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + text.size())) ++count;
        return count;
    }

    // A number attribute of the n-th tableMount request.
    double sentNumber(size_t n, const std::string& name) const {
        const auto requests = server->requests().forOperation("tableMount");
        if (n >= requests.size()) return -1;
        std::smatch found;
        const std::regex attribute(name + "=\"([-0-9.eE+]+)\"");
        return std::regex_search(requests[n].body, found, attribute) ? std::stod(found[1].str()) : -1;
    }

    // Replaces the answers of the object's pager (P-1016's size pager unless named).
    void answer(std::vector<karnsim::TableMountStep> steps, const std::string& objectID = "P-1016") {
        ASSERT_TRUE(server->state().catalogue.modify([&](karnsim::Catalogue& c) {
            for (karnsim::TableMountAnswer& mount : c.tableMounts) {
                if (mount.objectID == objectID) mount.steps = steps;
            }
        }));
    }

    // Gives P-1015 the table "A-Sheet": a header, 30 body rows of the height (20 points unless
    // given; the fifth spanning the rows after it with its first cell, the sixth unless given)
    // and a footer; paginated, when asked for, by a plug-in that answers "restart".
    void addSheet(bool plugin, double rowHeight = 20, int spannedRows = 2) {
        ASSERT_TRUE(server->state().catalogue.modify([&](karnsim::Catalogue& c) {
            karnsim::Table sheet;
            sheet.id = "A-Sheet";
            sheet.tableType = "TT-TechData";
            sheet.columns.resize(2);
            for (karnsim::TableColumn& column : sheet.columns) column.width = karnsim::TableDimension{60, 3, std::nullopt};
            const auto row = [rowHeight](std::optional<int> type, const std::string& content, int rowSpan = 1) {
                karnsim::TableRow r;
                r.type = type;
                r.height = karnsim::TableDimension{rowHeight, 3, std::nullopt};
                for (int cell = 0; cell < 2; ++cell) {
                    if (cell == 1 && rowSpan == 0) break;
                    karnsim::TableCell made;
                    made.content = content;
                    made.rowSpan = cell == 0 ? std::max(rowSpan, 1) : 1;
                    r.cells.push_back(made);
                }
                return r;
            };
            sheet.rows.push_back(row(1, "Head"));
            for (int i = 1; i <= 30; ++i) {
                // The rows after row 5 are covered by its span in their first column.
                const int span = i == 5 ? spannedRows : i > 5 && i < 5 + spannedRows ? 0 : 1;
                sheet.rows.push_back(row(std::nullopt, "Row " + std::to_string(i), span));
            }
            sheet.rows.push_back(row(99, "Foot"));
            if (plugin) sheet.mountPlugin = "SizePager";
            c.findObject("P-1015")->tables.push_back(sheet);
            c.tableMounts.push_back(karnsim::TableMountAnswer{"P-1015", std::string("A-Sheet"), 0, "wait", {}});
        }));
    }

    // Takes "A-Sheet" and its pager from P-1015 again, and forgets what was fetched of it.
    void removeSheet() {
        ASSERT_TRUE(server->state().catalogue.modify([](karnsim::Catalogue& c) {
            c.findObject("P-1015")->tables.clear();
            std::erase_if(c.tableMounts, [](const karnsim::TableMountAnswer& a) { return a.objectID == "P-1015"; });
        }));
        dtpObjectRetrievalInterface::it()->clearPrefetchCache(false);
    }

    // The tables of the story's frames, in frame order, by their row counts.
    std::vector<int> storyTables(const std::vector<UIDRef>& frames) {
        std::vector<int> rows;
        for (const UIDRef& frame : frames) {
            for (int count : tableRows(frame)) rows.push_back(count);
        }
        return rows;
    }

    // The tables of the story, anchor order, by their row counts.
    std::vector<int> tableRows(const UIDRef& frame) { return tableRowsOf(frame, L"A-Sizes2"); }
    std::vector<int> tableRowsOf(const UIDRef& frame, const std::wstring& attribute) {
        std::vector<int> rows;
        HostFrame host(frame);
        for (const auto& table : logictest::tableTagIn(host, attribute)->getTablesFromFrame(&host, false, true)) {
            rows.push_back(table->getPageItemTableHelper() ? table->getPageItemTableHelper()->getNumRows() : -1);
        }
        return rows;
    }
};

}  // namespace tablecontinuation
