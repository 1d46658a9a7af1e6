/*
 * Appends a two-page spread to an existing document and fills each column of both pages with the
 * notes in kNotes. The spread is made by a host command that also carries the master to apply; the
 * notes are then added one by one as bound text frames. Page indices connect the two halves: they
 * are worked out from the page count before the spread exists. A failure stops the work at once
 * and leaves what was already added in the document.
 */
#include "tools/karn-sample-doc/ContinuationNotes.h"

#include "generic/dtpKARNPageItemDataHolder.h"
#include "generic/dtpKARNStringUtils.h"
#include "host/core/InterfacePtr.h"
#include "host/doc/DocAccess.h"
#include "host/doc/DocumentIDs.h"
#include "host/doc/PageCmdData.h"
#include "host/doc/testsupport/DocumentBuilder.h"
#include "tools/karn-sample-doc/BoundTextFrame.h"
#include "tools/karn-sample-doc/HostCommands.h"
#include "tools/karn-sample-doc/PublicationPages.h"
#include "tools/karn-sample-doc/SampleTags.h"

#include <vector>

namespace karnsample {

namespace {

using FrameType = dtpKARNPageItemDataHolder::FrameType;

constexpr const char* kProduct = "P-1001";
constexpr const char* kProductType = "Product";
constexpr double kColumnTop = kPublicationTopMargin;
constexpr double kColumnBottom = kA4Height - kPublicationBottomMargin;

// One kind of note, placed once per column; product, layer, width and height are the same for both
// kinds and are supplied by addNote.
struct Note {
    FrameType frameType;
    double top;
    const char* after;  // what follows the name tag
};

// The first note starts one note height above the column's bottom and so ends exactly on it; the
// second starts at the column's top.
const Note kNotes[] = {
    {dtpKARNPageItemDataHolder::PRODUCT_CONTINUATION_BEFORE_SPLIT, kColumnBottom - kContinuationNoteHeight,
     " continued"},
    {dtpKARNPageItemDataHolder::PRODUCT_CONTINUATION_AFTER_SPLIT, kColumnTop, " (continued)"},
};

// A spread of a left and a right page after the last spread, showing the first master.
bool appendSpread(docfixture::DocumentBuilder& document, std::string& error)
{
    Database* db = document.GetDataBase();
    const std::vector<UID> masters = DocAccess::GetMasterSpreads(db);
    if (masters.empty()) {
        error = "the document has no master";
        return false;
    }
    NewSpreadCmdData data;
    data.document = document.GetDocument();
    data.pagesPerSpread = 2;
    const UIDRef master(db, masters.front());
    // One command carries both the spread's data and the master, so no second command is needed to
    // apply it.
    return processCommand(
        kNewSpreadCmdBoss, UIDList(),
        [&data, &master](ICommand& command) {
            if (InterfacePtr<INewSpreadCmdData> slot(&command, IID_INEWSPREADCMDDATA); slot) slot->Set(data);
            if (InterfacePtr<IApplyMasterCmdData> slot(&command, IID_IAPPLYMASTERCMDDATA); slot) {
                ApplyMasterCmdData applied;
                applied.master = master;
                slot->Set(applied);
            }
        },
        error);
}

bool addNote(docfixture::TextBuilder& text, int32_t pageIndex, int32_t column, const Note& note,
             std::string& error)
{
    const double left = publicationColumnLeft(column);
    const PMRect box(left, note.top, left + kPublicationColumnWidth, note.top + kContinuationNoteHeight);
    // The name comes from a tag, while the words after it are plain text in the same frame.
    const std::string content = typedTag(kProduct, kProductType, "A-Name", false) + note.after;
    dtpKARNPageItemDataHolder binding;
    binding.object =
        dtpKARNObjectRef(dtpKARNStringUtils::fromUTF8(kProduct), dtpKARNStringUtils::fromUTF8(kProductType));
    binding.frameType = note.frameType;
    return boundTextFrame(text, pageIndex, box, content, kTextLayer, binding, error).GetDataBase() != nullptr;
}

}  // namespace

bool addContinuationNotesSpread(docfixture::DocumentBuilder& document, docfixture::TextBuilder& text,
                                std::string& error)
{
    // Indices count from zero, so the page count is the index of the next page: a document of two
    // pages gets its notes on 2 and 3. It must be read before the spread is appended.
    const int32_t firstPage = static_cast<int32_t>(DocAccess::GetPages(document.GetDataBase()).size());
    if (!appendSpread(document, error)) {
        error = "the continuation-notes spread: " + error;
        return false;
    }
    // With three columns this makes 2 * 3 * 2 = 12 frames.
    for (const int32_t page : {firstPage, firstPage + 1}) {
        for (int32_t column = 0; column < kPublicationColumns; ++column) {
            for (const Note& note : kNotes) {
                if (!addNote(text, page, column, note, error)) {
                    error = "a continuation note: " + error;
                    return false;
                }
            }
        }
    }
    return true;
}

}  // namespace karnsample
