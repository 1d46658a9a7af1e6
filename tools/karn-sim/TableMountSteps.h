#pragma once

// The stand-in pagination plug-in: which stored step answers a tableMount request, and the part
// of the object's table that the step hands out.

#include "tools/karn-sim/CatalogueModel.h"

#include <cstddef>
#include <optional>
#include <string_view>

namespace karnsim {

// Body rows counted from 1 among the rows that are neither header (type 1) nor footer (99).
struct BodyRowRange {
    size_t first = 1;
    size_t last = 1;
};

// "3" or "2-5"; nothing for any other text, a row 0 or a range that runs backwards.
std::optional<BodyRowRange> readBodyRows(std::string_view text);

// How many body rows the table has.
size_t bodyRowCount(const Table& table);

// The first step whose `whenState` is the state sent or absent; null without such a step.
const TableMountStep* chooseStep(const TableMountAnswer& answer, std::string_view sentState);

// The table with its header and footer rows and only the body rows of the range (as far as the
// table has them). A cell spanning rows keeps only the rows that are left of its span.
Table withBodyRows(const Table& table, const BodyRowRange& range);

}  // namespace karnsim
