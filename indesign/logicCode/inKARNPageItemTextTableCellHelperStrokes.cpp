// The look of a cell from its server cell and the document's line styles: one stroke record
// per group of sides that name the same rule, the cell's insets from the rules around it,
// and the paragraph style of its text.

#include "indesign/logicCode/inKARNPageItemTextTableCellHelper.h"

#include "generic/dbInterface/dtpAuthenticateInterface.h"
#include "generic/dtpKARNDocDataHolder.h"
#include "generic/dtpLogFrontEnds.h"
#include "host/cmd/ICommand.h"
#include "host/db/HostObjectUtils.h"
#include "host/doc/DocQuery.h"
#include "host/doc/IDocument.h"
#include "host/doc/ISwatchUtils.h"
#include "host/doc/QueryUtils.h"
#include "host/session/IWorkspace.h"
#include "host/text/IAttributeStrand.h"
#include "host/text/ITableCommands.h"
#include "host/text/ITextModel.h"
#include "host/text/ITextModelCmds.h"
#include "indesign/logicCode/IinKARNLogicDocPersistData.h"
#include "indesign/logicCode/SwatchNameCache.h"
#include "indesign/logicCode/inKARNLogicUtils.h"

#include <array>
#include <set>
#include "generic/dtpProcessReset.h"

// The names in a server cell are turned into host formatting by looking them up in the document.
// setTableCellStroke fetches the document's line styles once, passes them on for the insets, and
// then sends one stroke command for each distinct rule name among the four sides.
// setParagraphStyle stands apart from this: it works on the cell's text range and finds its style
// in the document's workspace. Line-style names that are not found are remembered for the whole
// process, across documents.
DTP_LOG_AS_PART_OF("inKARNPageItemTextTableCellHelper.cpp");

namespace {

// The line-style names reported missing, each reported once for the whole process.
std::set<std::wstring>& reportedLineStyles() {
    static std::set<std::wstring> reported;
    return reported;
}

// Emptying the set through this callback lets a line style that is still not found be reported
// once more.
const dtpProcessReset::Registration kResetReportedLineStyles([] { reportedLineStyles().clear(); });

// A style is asked for these keys before the matching value is read, because a style without the
// key must leave the stroke record's own setting alone.
const std::wstring kLineTypeKey = L"LT";
const std::wstring kTintKey = L"Ct";
const std::wstring kGapTintKey = L"Gt";

// The pointer refers to a string inside the caller's cell, so a Side must not outlive that cell.
// The bit is combined with others into the mask of sides.
struct Side {
    const std::wstring* rule;
    int32_t bit;
};

// The record of one group of sides: the named line style's, or weight 0 in the default
// swatch when the document has no style of that name.
CellStrokeData strokeFor(const std::wstring& name, const dtpLineStyleMap& styles, const Database* database) {
    using Style = dtpLineStyleMap;
    // The caller must still fill in the sides: the record comes back with its look complete but
    // without saying where it applies.
    CellStrokeData stroke;
    // Set ahead of the lookup so that a found style and the fallback both carry the same mask.
    stroke.attributeMask = 0x6F;
    const auto style = styles.find(name);
    if (style != styles.styles.end()) {
        SwatchNameCache& swatches = SwatchNameCache::it();
        stroke.weight = style->get(Style::StyleWeight);
        // Line and gap colours are stored by name in the style and have to be turned into swatch
        // UIDs of this database.
        stroke.color = swatches.getSwatchUID(database, style->get(Style::StyleColour));
        stroke.gapColor = swatches.getSwatchUID(database, style->get(Style::StyleGapColour));
        // A style in the legacy form names no tints and no line type: the record's own
        // values stand for them.
        if (style->hasAttrKey(kLineTypeKey)) {
            stroke.lineType = ClassID(static_cast<uint32_t>(style->get(Style::StyleLineType)));
        }
        if (style->hasAttrKey(kTintKey)) stroke.tint = style->get(Style::StyleTint);
        if (style->hasAttrKey(kGapTintKey)) stroke.gapTint = style->get(Style::StyleGapTint);
        return stroke;
    }
    // An empty name is an ordinary side without a rule, so it is not reported, but it still gets
    // the weight 0 record below.
    if (!name.empty() && reportedLineStyles().insert(name).second) {
        dtpReportError::method(__FILE__, __LINE__, __func__, "Line style not found %ls", name.c_str());
    }
    InterfacePtr<ISwatchUtils> swatchUtils = QueryUtils<ISwatchUtils>();
    // Without the swatch service the fallback is an invalid UID, and the record is returned all
    // the same.
    const UID fallback = swatchUtils ? swatchUtils->GetDefaultSwatchUID(database) : kInvalidUID;
    stroke.weight = 0;
    stroke.color = fallback;
    stroke.gapColor = fallback;
    stroke.tint = 100.0;
    stroke.gapTint = 0.0;
    return stroke;
}

}  // namespace

// The area may span several merged cells, and each stroke command covers all of it. If the
// document data cannot be had, neither insets nor strokes are set.
void inKARNPageItemTextTableCellHelper::setTableCellStroke(const dtpTable::Row::Cell& cell,
                                                           ITableCommands* commands, const GridArea& area,
                                                           const dtpTable& table) {
    const std::wstring skipEmpty = dtpAuthenticateInterface::it()->getConfigValue(L"DTPSettingsTableSkipEmptyCellEntry");
    SwatchNameCache::it();
    InterfacePtr<IDocument> document = inKARNLogicUtils::queryDocument(commands);
    InterfacePtr<IinKARNLogicDocPersistData> docData(document.get(), IID_IINKARNLOGICDOCPERSISTDATA);
    if (!docData) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "docData");
        return;
    }
    const dtpKARNDocDataHolder& holder = docData->getData();
    // Insets are set before any side is looked at, so they are applied even when every rule is
    // empty and all strokes are skipped.
    setTableCellInset(table, holder, commands);

    // Top, bottom, left, right: a group is every side not yet done that names the rule of
    // the first side not yet done.
    const std::array<Side, 4> sides{{{&cell.ruleAbove, CellStrokeData::kTop},
                                     {&cell.ruleBelow, CellStrokeData::kBottom},
                                     {&cell.ruleLeft, CellStrokeData::kLeft},
                                     {&cell.ruleRight, CellStrokeData::kRight}}};
    std::array<bool, 4> done{};
    const Database* database = ::GetDataBase(commands);
    // With above and left naming "A", and below and right naming "B", the first pass takes top and
    // left together, the second takes bottom and right, and the last two are skipped as done: two
    // commands in place of four.
    for (size_t first = 0; first < sides.size(); ++first) {
        if (done[first]) continue;
        const std::wstring& name = *sides[first].rule;
        int32_t bits = 0;
        // Starting at first itself puts that side into its own group. Earlier sides need no look,
        // as they are done by then.
        for (size_t other = first; other < sides.size(); ++other) {
            if (done[other] || *sides[other].rule != name) continue;
            done[other] = true;
            bits |= sides[other].bit;
        }
        // Without the "N" setting an empty rule leaves the host's stroke on those sides.
        if (skipEmpty != L"N" && name.empty()) continue;
        CellStrokeData stroke = strokeFor(name, holder.lineStyles, database);
        stroke.sides = bits;
        commands->ApplyCellStrokes(area, stroke);
    }
}

// The table works out the four insets from the line styles for this row and column. All of them go
// to the host in one override.
void inKARNPageItemTextTableCellHelper::setTableCellInset(const dtpTable& table, const dtpKARNDocDataHolder& docData,
                                                          ITableCommands* commands) {
    const GridAddress& cell = getGridAddress();
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;
    table.getInsets(static_cast<unsigned int>(cell.row), static_cast<unsigned int>(cell.col), docData.lineStyles, left,
                    top, right, bottom);
    const std::array<std::pair<ClassID, double>, 4> insets{{{kCellAttrInsetLeftBoss, left},
                                                            {kCellAttrInsetTopBoss, top},
                                                            {kCellAttrInsetRightBoss, right},
                                                            {kCellAttrInsetBottomBoss, bottom}}};
    AttributeBossList attributes;
    for (const auto& [cls, value] : insets) {
        // An inset of 0 adds no attribute, so the cell keeps whatever the host has for that edge.
        if (value == 0) continue;
        InterfacePtr<IPMUnknown> attribute(TableAttributes::Make(cls, value));
        if (!attribute) {
            dtpAssert::method(__FILE__, __LINE__, __func__, "insetValue");
            // Returning from inside the loop drops the insets already collected too, since the
            // command comes after it: the cell gets the full set or none.
            return;
        }
        attributes.ApplyAttribute(attribute.get());
    }
    if (attributes.CountBosses() == 0) return;
    // The cell's own address, never its merged area.
    const GridArea own(cell.row, cell.col, cell.row + 1, cell.col + 1);
    inKARNLogicUtils::chkSuccess(commands->ApplyCellOverrides(own, attributes), "Error apply insets to cells %d\n");
}

// An empty name leaves the text's style untouched. The style goes over the cell's present text
// range, so the method can run before the content is written, as setTableCellData does.
void inKARNPageItemTextTableCellHelper::setParagraphStyle(const std::wstring& name) {
    if (name.empty()) return;
    InterfacePtr<ITextModel> model(getTextModel());
    if (!model) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "textModel");
        return;
    }
    InterfacePtr<ITextModelCmds> commands = QueryOn<ITextModelCmds>(model.get());
    if (!commands) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "textModelCmds");
        return;
    }
    long start = 0;
    long end = 0;
    long last = 0;
    getTextRange(start, end, last);
    const auto position = static_cast<TextIndex>(start);
    const auto length = static_cast<int32_t>(end - start);
    InterfacePtr<IAttributeStrand> characters(model->QueryStrand(kCharAttrStrandBoss));
    if (!characters) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "charStrand");
        return;
    }
    // The character style found at the first position is applied over the whole range, ahead of
    // the paragraph style. When there is none, this step is skipped.
    if (const UID characterStyle = characters->GetStyleUID(position); characterStyle.IsValid()) {
        inKARNLogicUtils::processCommand(InterfacePtr<ICommand>(
            commands->ApplyStyleCmd(position, length, characterStyle, kCharAttrStrandBoss, true, false, true)));
    }
    InterfacePtr<IDocument> document = inKARNLogicUtils::queryDocument(model.get());
    if (!document) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "document");
        return;
    }
    InterfacePtr<IWorkspace> workspace(document->GetDocWorkspace(), IID_IWORKSPACE);
    if (!workspace) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "iWorkspace");
        return;
    }
    // A name that the workspace does not know gives an invalid UID, and the paragraph style then
    // stays as it is without a message.
    if (const UID style = getStyleUID(name, workspace.get()); style.IsValid()) {
        inKARNLogicUtils::processCommand(
            InterfacePtr<ICommand>(commands->ApplyStyleCmd(position, length, style, kParaAttrStrandBoss, true, false, true)));
    }
}
