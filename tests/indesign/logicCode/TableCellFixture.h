#pragma once

// A text frame whose story holds "a", a table of three by three empty cells (rows 20 points
// high, columns 50 wide) and "b", for the cell adapter's tests.

#include "generic/dtpKARNDocDataHolder.h"
#include "host/core/HostObject.h"
#include "host/text/ITableCommands.h"
#include "host/text/ITableModel.h"
#include "host/text/ITextModel.h"
#include "host/text/IXMLReferenceData.h"
#include "indesign/logicCode/inKARNPageItemTextTableCellHelper.h"
#include "indesign/logicCode/IinKARNLogicDocPersistData.h"
#include "indesign/logicCode/inKARNLogicUtils.h"
#include "tests/generic/LoggedOutput.h"
#include "tests/indesign/logicCode/LogicDocumentFixture.h"
#include "tests/indesign/logicCode/StoryElements.h"

#include <algorithm>
#include <string>
#include <utility>

namespace logictest {

// The text of the table's cell made readable, an element's markers as "^"; "?" without it.
inline std::string cellTextOf(const UIDRef& table, int32_t row, int32_t column) {
    const inKARNPageItemTextTableCellHelper helper(table, GridAddress(row, column));
    long start = 0;
    long last = 0;
    long storyEnd = 0;
    helper.getTextRange(start, last, storyEnd);
    InterfacePtr<ITextModel> model(helper.getTextModel());
    if (!model) return "?";
    std::u32string characters = model->GetText(static_cast<TextIndex>(start), static_cast<TextIndex>(last));
    std::replace(characters.begin(), characters.end(), U'\uFEFF', U'^');
    return docfixture::ReadableText(characters);
}

class TableCellFixture : public LogicDocumentFixture {
protected:
    explicit TableCellFixture(int32_t rows = 3, int32_t columns = 3) {
        builder.Build();
        frame = text.TextFrame(0, PMRect(10, 10, 400, 400), "ab");
        story = text.Story(frame);
        table = text.Table(story, 1, 0, rows, 0, columns, 20, 50);
        EXPECT_EQ(text.GetLastError(), "");
    }

    inKARNPageItemTextTableCellHelper cell(int32_t row, int32_t column) const {
        return inKARNPageItemTextTableCellHelper(table, GridAddress(row, column));
    }
    // The cell's start and last position.
    std::pair<long, long> rangeOf(int32_t row, int32_t column) const {
        long start = 0;
        long last = 0;
        long storyEnd = 0;
        cell(row, column).getTextRange(start, last, storyEnd);
        return {start, last};
    }
    std::string storyText() const { return docfixture::StoryText(story); }
    std::string elements() const { return elementsOf(story); }
    // The cell's text made readable, an element's markers as "^".
    std::string cellText(int32_t row, int32_t column) const { return cellTextOf(table, row, column); }
    // The cell element's tag and attributes; "none" without an element.
    std::string cellElement(int32_t row, int32_t column) const {
        const XMLReference reference = cell(row, column).getFrameXMLReference();
        InterfacePtr<IIDXMLElement> element(reference, IID_IIDXMLELEMENT);
        if (!element) return "none";
        std::string out = utf8Of(element->GetTagString()) + "[";
        for (int32_t i = 0; i < element->GetAttributeCount(); ++i) {
            const WideString name = element->GetAttributeNameAt(i);
            if (i > 0) out += ' ';
            out += utf8Of(name) + "=" + utf8Of(element->GetAttributeValue(name));
        }
        return out + "]";
    }
    const TableData& tableData() const {
        InterfacePtr<ITableModel> model = Query<ITableModel>(table);
        return model->GetData();
    }
    // Hides an interface of the table model for the rest of the test.
    void hideOnTable(PMIID iid) const { db()->GetObject(table.GetUID())->HideInterface(iid); }
    // Makes the document's data hold the line styles.
    static void setLineStyles(const UIDRef& document, const dtpLineStyleMap& styles) {
        InterfacePtr<IinKARNLogicDocPersistData> data(document, IID_IINKARNLOGICDOCPERSISTDATA);
        ASSERT_TRUE(data);
        dtpKARNDocDataHolder holder = data->getData();
        holder.lineStyles = styles;
        data->setData(holder);
    }

    UIDRef frame;
    UIDRef story;
    UIDRef table;
};

}  // namespace logictest
