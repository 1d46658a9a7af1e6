// The "table" text form of a server table: a "table" element with "col" and "tr" children,
// each "tr" with "td" children whose content is the cell text (or its asset texts). Keys whose
// value is 0, false or empty are left out, so they read back as such.

#include "generic/dtpTable.h"

#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpXMLElement.h"

DTP_LOG_AS_PART_OF("dtpTable.cpp");

namespace {

// Used for both writing and reading, so renaming one makes texts stored under the old name
// unreadable.
const std::wstring TABLE_ELEMENT = L"table";
const std::wstring COLUMN_ELEMENT = L"col";
const std::wstring ROW_ELEMENT = L"tr";
const std::wstring CELL_ELEMENT = L"td";

dtpXMLElement makeElement(const std::wstring& name) {
    dtpXMLElement element;
    element.setElement(name, true);
    return element;
}

}  // namespace

dtpTable::Column::Column(const dtpXMLElement& element) {
    element.getAttrValue(L"W", width.size);
    element.getAttrValue(L"WU", width.unit);
}

std::wstring dtpTable::Column::toString() const {
    dtpXMLElement element = makeElement(COLUMN_ELEMENT);
    element.setAttrValue(L"W", width.size);
    element.setAttrValue(L"WU", width.unit);
    // A column has no content, so it is written as a single empty element, unlike rows and cells
    // with their separate open and close tags.
    return element.toString(dtpXMLElement::EmptyElement);
}

dtpTable::Row::Row(const dtpXMLElement& element) {
    element.getAttrValue(L"H", height.size);
    element.getAttrValue(L"HU", height.unit);
    // The flag is read as a number, and any value other than 0 counts as true.
    int noGrow = 0;
    element.getAttrValue(L"HG", noGrow);
    height.noGrow = noGrow != 0;
    element.getAttrValue(L"KN", keepWithNext);
    element.getAttrValue(L"HD", rowKind);
    // Children with another name are skipped; the cells keep the order of the text.
    for (const dtpXMLElement& child : element.children) {
        if (child.name == CELL_ELEMENT) cells.emplace_back(child);
    }
}

// The caller writes the tab before the opening tag, while the tab before the closing tag is added
// here. A row with two cells therefore takes four lines: open tag, two cells indented by two tabs,
// close tag.
std::wstring dtpTable::Row::toString() const {
    dtpXMLElement element = makeElement(ROW_ELEMENT);
    element.setAttrValue(L"H", height.size);
    element.setAttrValue(L"HD", rowKind);
    element.setAttrValue(L"HG", height.noGrow, false);
    element.setAttrValue(L"HU", height.unit);
    element.setAttrValue(L"KN", keepWithNext, false);
    std::wstring text = element.toString(dtpXMLElement::OpenTag);
    text += L'\n';
    for (const Cell& cell : cells) {
        text += L"\t\t";
        text += cell.toString();
    }
    text += L'\t';
    text += element.toString(dtpXMLElement::CloseTag);
    text += L'\n';
    return text;
}

// Takes up the attributes only: the text or assets between the tags are not read into content or
// references. A cell read back therefore keeps its layout but not what it showed.
dtpTable::Row::Cell::Cell(const dtpXMLElement& element) : kindInformation(true) {
    element.getAttrValue(L"rowspan", rowSpan);
    element.getAttrValue(L"colspan", columnSpan);
    element.getAttrValue(L"TS", textStyle);
    element.getAttrValue(L"BG", backgroundColour);
    element.getAttrValue(L"RA", ruleAbove);
    element.getAttrValue(L"RB", ruleBelow);
    element.getAttrValue(L"RL", ruleLeft);
    element.getAttrValue(L"RR", ruleRight);
    element.getAttrValue(L"VJ", verticalJustification);
    element.getAttrValue(L"PF", processingFlags);
    element.getAttrValue(L"RO", rotation);
    element.getAttrValue(L"IS", imageScale);
    element.getAttrValue(L"SD", storyDirection);
}

std::wstring dtpTable::Row::Cell::toString() const {
    // Here as in the row and table forms, the keys are set in character code order, capitals
    // before small letters, which is why colspan and rowspan come last.
    dtpXMLElement element = makeElement(CELL_ELEMENT);
    element.setAttrValue(L"BG", backgroundColour);
    element.setAttrValue(L"IS", imageScale);
    element.setAttrValue(L"PF", processingFlags);
    element.setAttrValue(L"RA", ruleAbove);
    element.setAttrValue(L"RB", ruleBelow);
    element.setAttrValue(L"RL", ruleLeft);
    element.setAttrValue(L"RO", rotation);
    element.setAttrValue(L"RR", ruleRight);
    element.setAttrValue(L"SD", storyDirection);
    element.setAttrValue(L"TS", textStyle);
    element.setAttrValue(L"VJ", verticalJustification);
    element.setAttrValue(L"colspan", columnSpan);
    element.setAttrValue(L"rowspan", rowSpan);
    std::wstring text = element.toString(dtpXMLElement::OpenTag);
    // The first reference alone decides whether the cell shows its assets or its text.
    if (!references.empty() && carriesAssets(references.front(), kindInformation)) {
        // The asset texts follow one another without a separator, and content is not written in
        // this case. Assets of later references are not written either.
        for (const dtpAssetDetail& asset : references.front().assetReferences) text += asset.toString();
    } else {
        text += content;
    }
    text += element.toString(dtpXMLElement::CloseTag);
    text += L'\n';
    return text;
}

// dtpTableRef stores this text as the placed value and compares it with the next one as a whole. A
// change to key names, tabs or line breaks here would make unchanged tables differ from their
// stored text and be placed again.
std::wstring dtpTable::toString() const {
    if (columns.empty() || rows.empty()) return {};
    dtpXMLElement element = makeElement(TABLE_ELEMENT);
    element.setAttrValue(L"H", height.size);
    element.setAttrValue(L"HU", height.unit);
    element.setAttrValue(L"RW", includeRulesInWidth, false);
    element.setAttrValue(L"SO", strokeDrawingOrder);
    element.setAttrValue(L"UP", mountPlugin);
    element.setAttrValue(L"W", width.size);
    element.setAttrValue(L"WU", width.unit);
    std::wstring text = element.toString(dtpXMLElement::OpenTag);
    text += L'\n';
    // Columns have to come before the rows, since fromString ignores a column that follows a row.
    for (const Column& column : columns) {
        text += L'\t';
        text += column.toString();
        text += L'\n';
    }
    for (const Row& row : rows) {
        text += L'\t';
        text += row.toString();
    }
    text += element.toString(dtpXMLElement::CloseTag);
    text += L'\n';
    return text;
}

// Adds to the columns and rows already present, so it is meant for a freshly made table; calling
// it twice with two rows in the text would leave four.
void dtpTable::fromString(const std::wstring& text) {
    dtpXMLElement root;
    root.parseHierarchy(text);
    // A text with another root element leaves the table as it was, without an error.
    if (root.name != TABLE_ELEMENT) return;
    root.getAttrValue(L"H", height.size);
    root.getAttrValue(L"W", width.size);
    root.getAttrValue(L"HU", height.unit);
    root.getAttrValue(L"WU", width.unit);
    root.getAttrValue(L"UP", mountPlugin);
    root.getAttrValue(L"SO", strokeDrawingOrder);
    root.getAttrValue(L"RW", includeRulesInWidth);
    // Once a row has been seen, further columns are dropped: the sequence col, col, tr, col, tr
    // gives two columns and two rows.
    bool rowRead = false;
    for (const dtpXMLElement& child : root.children) {
        if (child.name == COLUMN_ELEMENT) {
            if (!rowRead) columns.emplace_back(child);
        } else if (child.name == ROW_ELEMENT) {
            rowRead = true;
            rows.emplace_back(child);
        }
    }
}
