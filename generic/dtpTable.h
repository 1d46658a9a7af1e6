#pragma once

// A server table: its type, size, columns and rows of cells with spans, rules and references
// to server objects and assets, header and footer rows, and the settings of the mount plug-in
// that paginates it. Stored as the last placed table in its "table" text form.
//
// Rows, columns and cells are held by value. Each row also lists, per table column, the cell
// that occupies that column in this row (fColumnCells): pointers into the cells of the same
// table (own row or a row above), filled when the table is normalised (mergeEmpties). Every
// copy re-targets them onto its own cells. Rows and cells move without throwing, so growing
// the row list moves each row's cell buffer as it is and the pointers stay valid; changing a
// row's cell list invalidates them.
//
// Sizes carry the server's unit code: 0 relative (a share of the table width), 3 points;
// other codes are converted by the placing code.

#include "generic/dtpAttribID.h"
#include "generic/dtpReference.h"

#include <string>
#include <type_traits>
#include <vector>

class dtpLineStyleMap;
class dtpXMLElement;

class dtpTable {
public:
    class Dimension {
    public:
        int unit = 0;
        double size = 0;
        bool noGrow = false;
    };

    class Column {
    public:
        Column() = default;
        // A "col" element of the text form.
        explicit Column(const dtpXMLElement& element);

        // The self-closing "col" tag.
        std::wstring toString() const;

        Dimension width;
        // Set by the placing code when it computed the width.
        bool widthCalculated = false;
        std::wstring columnTypeID;
        // How many columns to its right mergeEmpties merged into it.
        int mergedColumns = 0;
    };

    class Row {
    public:
        enum Kind : int { Body = 0, Header = 1, Footer = 99 };

        class Cell {
        public:
            Cell() = default;
            // A "td" element of the text form: no references, no content, kinds decide.
            explicit Cell(const dtpXMLElement& element);
            Cell(const Cell&) = default;
            Cell(Cell&&) noexcept = default;
            Cell& operator=(const Cell&) = default;
            Cell& operator=(Cell&&) noexcept = default;
            ~Cell() = default;

            // The "td" tag with the content and its closing tag, ended by a line feed.
            std::wstring toString() const;

            // Takes the other cell's value: its first reference when this cell's first
            // reference carries assets, its content otherwise.
            void setValue(const Cell& other);

            bool isAssetCell() const;
            bool containsAssets() const;
            void addReference(const dtpReference& reference);

            // The asset rule for one reference, under a cell's kind-information flag.
            static bool isAssetReference(const dtpReference& reference, bool kindInformation);
            static bool carriesAssets(const dtpReference& reference, bool kindInformation);

            std::vector<dtpReference> references;
            std::wstring content;
            int rowSpan = 0;
            int columnSpan = 0;
            std::wstring textStyle;
            std::wstring backgroundColour;
            // Line-style names of the document's line style map; empty for no rule.
            std::wstring ruleAbove;
            std::wstring ruleBelow;
            std::wstring ruleLeft;
            std::wstring ruleRight;
            int verticalJustification = 0;
            std::wstring processingFlags;
            int rotation = 0;
            int imageScale = 0;
            int storyDirection = 0;
            // Set: the kinds of the references decide whether the cell holds assets; clear:
            // only the presence of asset details does.
            bool kindInformation = false;
        };

        Row() = default;
        // A "tr" element of the text form with its "td" children.
        explicit Row(const dtpXMLElement& element);
        // Member by member: the column cells keep pointing into the source's cells.
        Row(const Row&) = default;
        Row(Row&&) noexcept = default;
        Row& operator=(const Row&) = default;
        Row& operator=(Row&&) noexcept = default;
        ~Row() = default;

        // The "tr" tag, a line feed, each cell after two tabs, a tab and the closing tag.
        std::wstring toString() const;

        Dimension height;
        bool heightCalculated = false;
        std::wstring rowTypeID;
        // Left to right; a cell covered by a span from the left or from above has no entry.
        std::vector<Cell> cells;
        // Per table column the cell occupying it in this row (own row or a row above); null
        // where none does. Empty until the table is normalised.
        std::vector<Cell*> fColumnCells;
        bool keepWithNext = false;
        // Body, Header or Footer; other values count as body rows.
        int rowKind = Body;
        // How many rows directly after it mergeEmpties removed.
        int removedRows = 0;
    };

    // The rule names along the table's lines: columnRules[x] left of column x (the last entry
    // right of the last column), rowRules[r] above row r (the last entry below the last row).
    class RowColumnRules {
    public:
        void init(unsigned int rowRuleCount, unsigned int columnRuleCount);
        // The weight of the style of the rule left (right) of the column; 0 without one.
        double getTableLeftRuleWidth(const dtpLineStyleMap& styles, int column) const;
        double getTableRightRuleWidth(const dtpLineStyleMap& styles, int column) const;

        std::vector<std::wstring> columnRules;
        std::vector<std::wstring> rowRules;
    };

    dtpTable() = default;
    // Everything but the rules, which start empty; the column cells point into the copy.
    dtpTable(const dtpTable& other);
    // The same, leaving this table's rules as they were; nothing for the table itself.
    dtpTable& operator=(const dtpTable& other);
    dtpTable(dtpTable&&) noexcept = default;
    dtpTable& operator=(dtpTable&&) noexcept = default;
    virtual ~dtpTable() = default;

    // Replaces everything but the rules by the other table's, then re-targets the column cells
    // against the other table (fromOther) or against this table itself, which drops every entry
    // that does not point into this table's own cells.
    void setTable(const dtpTable& other, bool fromOther);
    // Points each row's column cells at this table's cell at the place the source's entry
    // points to in the source; null where the source's entry is not one of its cells.
    void rebuildColumnCells(const dtpTable& source);
    // Each cell takes the value of the source's cell at the same row and cell index.
    void loadColumnCellContent(const dtpTable& source);

    // The "table" text form; empty without columns or rows.
    std::wstring toString() const;
    // Appends what a "table" text holds to this table; any other text changes nothing.
    void fromString(const std::wstring& text);

    // The row at the index, appending empty body rows while the index is past the end. The
    // reference stays valid until the rows change. A negative index is refused (logged) and
    // answers the first row.
    Row& getRow(int index);
    // A copy cut down at the end to at most that many rows and columns.
    dtpTable getSubTable(unsigned int rowCount, unsigned int columnCount) const;
    // The sum over [first, end); 0 when a row height (a column width or unit) on the way is 0.
    // anyCalculated, when given, tells whether a summed row (column) was calculated.
    double getTotalRowHeight(int first, int end, bool* anyCalculated = nullptr) const;
    double getTotalColWidth(int first, int end, bool* anyCalculated = nullptr) const;
    bool isColWidthCalculated(int index) const;
    bool isRowHeightCalculated(int index) const;
    bool usesMountPlugin() const;
    bool mountPluginChangesColumns() const;

    // Normalisation, in this order before placing: removes rows without a placeable cell and
    // columns in which no cell starts, shortens the spans across them and fills fColumnCells.
    void mergeEmpties();
    // Header rows that a span of theirs leaves become body rows.
    void removeBadHeaderRows();
    // Footer rows not at the end, or reached by a span from above, become body rows.
    void removeBadFooterRows();
    // Computed on the first call, then served as they are.
    const RowColumnRules& getRowColumnRules() const;
    // The cell's insets from the map's own and the rules of the cell and its neighbours.
    // Needs fColumnCells (mergeEmpties).
    void getInsets(unsigned int row, unsigned int column, const dtpLineStyleMap& styles, double& left, double& top,
                   double& right, double& bottom) const;

    // Only the id text is used: the server's table type.
    dtpAttribID tableType;
    Dimension height;
    Dimension width;
    std::vector<Column> columns;
    std::vector<Row> rows;
    // Filled by getRowColumnRules on a const table.
    mutable RowColumnRules rules;
    // Empty when no mount plug-in paginates the table.
    std::wstring mountPlugin;
    // The plug-in's own settings, kept unchanged.
    std::wstring mountPluginData;
    // Non-zero when the script mount plug-in paginates the table.
    int scriptMountPlugin = 0;
    // 1 for tables from the server.
    int strokeDrawingOrder = 0;
    bool includeRulesInWidth = false;
    // Half the table's left rule plus half its right rule, by which the column sizing narrows
    // the columns that reach the right edge; 0 when not computed. Not in the text form.
    double outerRuleAllowance = 0;

private:
    void copyContent(const dtpTable& other);
};

static_assert(std::is_nothrow_move_constructible_v<dtpTable::Row>, "growing the rows must keep fColumnCells valid");
static_assert(std::is_nothrow_move_constructible_v<dtpTable::Row::Cell>);
