/*
 * Finds the step that answers a sent state, and cuts a table down to a range of its body rows. The
 * range comes from text through readBodyRows and is applied by withBodyRows. Counting and cutting
 * share one test for body rows, so both number them alike. Nothing is kept between calls.
 */
#include "tools/karn-sim/TableMountSteps.h"

#include <algorithm>
#include <charconv>

namespace karnsim {

namespace {

bool isBodyRow(const TableRow& row)
{
    // A row without a type counts as type 0, so it is a body row.
    return row.type.value_or(0) != 1 && row.type.value_or(0) != 99;
}

std::optional<size_t> readRowNumber(std::string_view text)
{
    size_t number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    // Parsing stops at the first character that is no digit, so "3x" is caught by the end check; a
    // number too large for size_t sets the error.
    if (error != std::errc() || end != text.data() + text.size() || number == 0) {
        return std::nullopt;
    }
    return number;
}

}  // namespace

std::optional<BodyRowRange> readBodyRows(std::string_view text)
{
    const size_t dash = text.find('-');
    const std::optional<size_t> first = readRowNumber(text.substr(0, dash));
    // Without a dash the first number is also the last, so "3" gives 3 to 3. "2-5-7" fails, since
    // "5-7" is not one number.
    const std::optional<size_t> last =
        dash == std::string_view::npos ? first : readRowNumber(text.substr(dash + 1));
    if (!first || !last || *last < *first) {
        return std::nullopt;
    }
    return BodyRowRange{*first, *last};
}

size_t bodyRowCount(const Table& table)
{
    size_t count = 0;
    for (const TableRow& row : table.rows) {
        count += isBodyRow(row) ? 1 : 0;
    }
    return count;
}

const TableMountStep* chooseStep(const TableMountAnswer& answer, std::string_view sentState)
{
    // Order matters: a step without whenState matches any state and hides the steps after it.
    for (const TableMountStep& step : answer.steps) {
        if (!step.whenState || *step.whenState == sentState) {
            return &step;
        }
    }
    return nullptr;
}

Table withBodyRows(const Table& table, const BodyRowRange& range)
{
    // Which rows stay is settled for the whole table first, because shortening a span needs to
    // know about the rows below it.
    std::vector<bool> kept(table.rows.size());
    size_t bodyNumber = 0;
    for (size_t r = 0; r < table.rows.size(); ++r) {
        if (!isBodyRow(table.rows[r])) {
            kept[r] = true;
            continue;
        }
        ++bodyNumber;
        kept[r] = bodyNumber >= range.first && bodyNumber <= range.last;
    }

    Table cut = table;
    cut.rows.clear();
    for (size_t r = 0; r < table.rows.size(); ++r) {
        if (!kept[r]) {
            continue;
        }
        TableRow row = table.rows[r];
        for (TableCell& cell : row.cells) {
            // A span of 3 starting at body row 1, with range 1-2, covers two kept rows and becomes
            // 2. A span below 1 counts as 1, and one past the table's end stops there.
            const size_t spanEnd = std::min(table.rows.size(), r + static_cast<size_t>(std::max(cell.rowSpan, 1)));
            int span = 0;
            for (size_t below = r; below < spanEnd; ++below) {
                span += kept[below] ? 1 : 0;
            }
            cell.rowSpan = std::max(span, 1);
        }
        cut.rows.push_back(std::move(row));
    }
    return cut;
}

}  // namespace karnsim
