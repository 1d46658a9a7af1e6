/*
 * Copies a document into a work folder, updates the copy twice through the document adapter and
 * writes one product's short description to the server in between. run() drives it:
 * updateDocument() makes one update and returns its success and call count, readFrames() turns the
 * text frames into plain lines, and frameOf() picks the product's frame out of them before and
 * after the second update. The record limit has to be raised before the first update, because each
 * call count is the difference between two readings of the shared timed records.
 */
#include "tools/karn-demo/DocumentUpdateDemo.h"

#include "generic/dbInterface/dtpObjectWriteDetail.h"
#include "generic/dbInterface/dtpObjectWriteInterface.h"
#include "generic/dbInterface/dtpPerformance.h"
#include "generic/dtpDocument.h"
#include "generic/dtpKARNCommandSequence.h"
#include "generic/dtpKARNStringUtils.h"
#include "generic/dtpKARNTextIterator.h"
#include "generic/dtpPageFactory.h"
#include "generic/dtpPageItemFilter.h"
#include "generic/dtpPageItemIterator.h"
#include "generic/dtpPageItemText.h"
#include "generic/dtpPageItemTextHelper.h"
#include "generic/dtpTextRef.h"
#include "generic/dtpUpdateCounts.h"
#include "generic/dtpUpdateOptions.h"

#include "host/doc/DocQuery.h"
#include "host/text/FontStyles.h"
#include "host/text/IComposeScanner.h"
#include "host/text/ITextModel.h"
#include "host/text/TextIDs.h"

#include <cstdio>
#include <limits>
#include <optional>
#include <map>
#include <memory>
#include <system_error>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Whether the character at the index is set in the font's italic face.
bool isItalic(const IComposeScanner* scanner, long index) {
    // Without a scanner the character counts as upright, so a frame whose story offers none still
    // gets its lines, only without underscores.
    if (scanner == nullptr) return false;
    // The query covers one character, from index up to index + 1, so a change of face in the
    // middle of a word is found at the exact place. When the attribute gives no value, face stays
    // empty and the character counts as not italic.
    const std::optional<double> face =
        scanner->GetAttribute(static_cast<TextIndex>(index), static_cast<TextIndex>(index) + 1, kTextAttrFontStyleBoss);
    return face && FontStyles::Name(*face) == std::u32string(U"Italic");
}

// What a frame shows, as the reader sees it: element markers left out, paragraphs on lines of
// their own, a run set in italics between underscores.
struct FrameText {
    int page = 0;
    std::wstring firstObject;  // the object of the frame's first tag
    std::vector<std::string> lines;
};

// Walks the document's text items and rebuilds each frame's text character by character, closing a
// line at each paragraph end. Items that are no text item or give no helper are left out, so a
// position in the result is not an index among the document's page items.
std::vector<FrameText> readFrames(dtpDocument& document) {
    dtpPageItemFilter filter = dtpPageItemFilter::none();
    filter.includeText = true;
    std::vector<FrameText> frames;
    const std::unique_ptr<dtpPageItemIterator> items = dtpPageFactory::createPageItemIterator(filter, &document);
    while (items && items->hasNext()) {
        const std::unique_ptr<dtpPageItem> item = items->get();
        auto* frame = dynamic_cast<dtpPageItemText*>(item.get());
        dtpPageItemTextHelper* helper = frame != nullptr ? frame->getPageItemTextHelper() : nullptr;
        if (helper == nullptr) continue;
        FrameText& read = frames.emplace_back();
        read.page = items->getPageIndex();
        long start = 0, end = 0, storyEnd = 0;
        helper->getTextRange(start, end, storyEnd);
        const InterfacePtr<ITextModel> story(helper->getTextModel());
        const InterfacePtr<IComposeScanner> scanner = QueryOn<IComposeScanner>(story.get());
        std::wstring line;
        bool italic = false;
        long index = start;
        for (wchar_t c : helper->getRawText(static_cast<int>(start), static_cast<int>(end))) {
            // The index moves on for each character of the raw text, the skipped 0xFEFF markers
            // included, because the scanner is asked by position in the story. Counting only the
            // printed characters would shift the italics by one place per marker.
            const bool italicHere = isItalic(scanner.get(), index++);
            // A line end never counts as italic, so a run that continues over it is closed before
            // the line is stored and opened anew on the next one. An upright ab and an italic cd
            // before a carriage return give the line ab_cd_.
            const bool here = c != L'\r' && c != L'\n' && italicHere;
            if (c == 0xFEFF) continue;
            if (here != italic) line += L'_';
            italic = here;
            if (c == L'\r' || c == L'\n') {
                read.lines.push_back(dtpKARNStringUtils::toUTF8(line));
                line.clear();
            } else {
                line += c == L'\t' ? L' ' : c;
            }
        }
        // Text that does not finish with a line end leaves its last line here: an open italic run
        // gets its closing underscore first, then the line is kept unless it is empty.
        if (italic) line += L'_';
        if (!line.empty()) read.lines.push_back(dtpKARNStringUtils::toUTF8(line));
        const std::unique_ptr<dtpKARNTextIterator> tags = dtpPageFactory::createKARNTextIterator(helper);
        // A frame without tags keeps an empty firstObject, so frameOf() does not match it when
        // asked for a named product.
        if (tags && tags->next() != dtpKARNTextIterator::NothingFound) {
            read.firstObject = dtpTextRef(*tags).getObjectRef().objectID;
        }
    }
    return frames;
}

void printFrame(const char* heading, const FrameText& frame) {
    std::printf("  %s (page %d)\n", heading, frame.page + 1);
    for (const std::string& line : frame.lines) std::printf("    | %s\n", line.c_str());
}

// The getObjectList calls among the client's timed records: each call is timed as the retrieval's
// own record with the record of its SOAP exchange inside, both under the call's name.
unsigned long callsIn(const dtpXMLElement& record, bool insideCall) {
    const bool call = record.getAttrValue(L"Sub-Category") == L"getObjectDetail";
    unsigned long count = call && !insideCall ? 1 : 0;
    // The flag passes down through records of other names too, so a match stays nested however
    // deep it lies. Two matching records side by side, each with one more match inside, give 2 and
    // not 4.
    for (const dtpXMLElement& child : record.children) count += callsIn(child, insideCall || call);
    return count;
}

// How many getObjectList calls the client has made so far (its call statistics).
unsigned long objectListCalls() {
    return callsIn(dtpPerformance::getRecords(1.0), false);
}

struct UpdateResult {
    bool ok = false;
    unsigned long objectListCalls = 0;
};

// One whole update of every attribute, asset and table, inside an abortable command sequence
// that undoes it when it fails; prints its counts and calls.
UpdateResult updateDocument(dtpDocument& document) {
    UpdateResult result;
    // The records also hold calls made before this update, so the count is taken before and after
    // it: 3 before and 4 after give 1.
    const unsigned long callsBefore = objectListCalls();
    {
        // The inner block destroys the sequence before the result is printed, so a failed update
        // is already undone when the message says that nothing changed. normalEnd() is reached on
        // success only; ending a failed update that way would keep what it had changed so far.
        const std::unique_ptr<dtpKARNCommandSequence> sequence =
            dtpPageFactory::createCommandSequence("Update price list", true);
        const dtpUpdateOptions options(true, true, true, -1, -1);
        result.ok = document.update(options);
        if (result.ok && sequence) sequence->normalEnd();
    }
    result.objectListCalls = objectListCalls() - callsBefore;
    const char* const plural = result.objectListCalls == 1 ? "" : "s";
    if (!result.ok) {
        // The sequence was dropped: the counts would report changes that were undone.
        std::printf("  update failed, nothing changed; %lu getObjectList call%s\n", result.objectListCalls, plural);
        return result;
    }
    const dtpUpdateCounts& counts = *dtpUpdateCounts::it();
    std::printf("  update succeeded: %d values, %d assets, %d tables changed; %lu getObjectList call%s\n",
                counts.getCount(dtpUpdateCounts::Text), counts.getCount(dtpUpdateCounts::Assets),
                counts.getCount(dtpUpdateCounts::Tables), result.objectListCalls, plural);
    return result;
}

// Gives the first frame that begins with the product. The pointer leads into the caller's vector
// and holds only while that vector is unchanged.
const FrameText* frameOf(const std::vector<FrameText>& frames, const std::wstring& product) {
    for (const FrameText& frame : frames) {
        if (frame.firstObject == product) return &frame;
    }
    return nullptr;
}

}  // namespace

int DocumentUpdateDemo::run() const {
    // Every call of the demo stays in the timed records, so that each update's calls can be told.
    dtpPerformance::setRecordLimit(std::numeric_limits<unsigned long>::max());
    std::error_code copyError;
    // The copy keeps the document's file name and replaces one left by an earlier run, so each run
    // starts from the given document and not from an updated one.
    const fs::path copy = workFolder / document.filename();
    fs::copy_file(document, copy, fs::copy_options::overwrite_existing, copyError);
    if (copyError) {
        std::fprintf(stderr, "karn-demo: cannot copy %s: %s\n", document.c_str(), copyError.message().c_str());
        return 1;
    }
    const std::unique_ptr<dtpDocument> opened =
        dtpPageFactory::openDocument(dtpKARNStringUtils::fromUTF8(copy.string()), true);
    if (!opened) {
        std::fprintf(stderr, "karn-demo: the document %s does not open\n", copy.c_str());
        return 1;
    }
    std::printf("opened a copy of %s\n", document.filename().c_str());

    std::printf("updating the document from the server\n");
    const UpdateResult first = updateDocument(*opened);
    const std::vector<FrameText> filled = readFrames(*opened);
    std::printf("  (a run set in italics shows between underscores)\n");
    for (size_t i = 0; i < filled.size(); ++i) {
        printFrame(("frame " + std::to_string(i + 1)).c_str(), filled[i]);
    }

    const FrameText* before = frameOf(filled, product);
    // Tested before the write, so a document without the product leaves the server's text as it
    // was.
    if (before == nullptr) {
        std::fprintf(stderr, "karn-demo: the document has no frame of %s\n", dtpKARNStringUtils::toUTF8(product).c_str());
        return 1;
    }
    dtpObjectWriteDetail write(L"");
    write.context = context;
    write.workspace = workspace;
    write.object = dtpKARNObjectRef(product, L"Product");
    dtpObjectWriteDetail::Attrib shortDesc;
    shortDesc.attribID = dtpAttribID(L"A-ShortDesc");
    shortDesc.values = {shortDescription};
    write.attributes = {shortDesc};
    const dtpObjectWriteDetail written = dtpObjectWriteInterface::writeObject(write);
    std::printf("wrote the short description of %s to the server: %s\n", dtpKARNStringUtils::toUTF8(product).c_str(),
                dtpKARNStringUtils::toUTF8(written.status).c_str());

    std::printf("updating the document again\n");
    const FrameText frameBefore = *before;
    const UpdateResult second = updateDocument(*opened);
    const std::vector<FrameText> refreshed = readFrames(*opened);
    const FrameText* after = frameOf(refreshed, product);
    printFrame(("before: " + dtpKARNStringUtils::toUTF8(product)).c_str(), frameBefore);
    if (after != nullptr) printFrame(("after:  " + dtpKARNStringUtils::toUTF8(product)).c_str(), *after);

    // From here on a fault no longer ends the run: it sets the status to 1 and the remaining tests
    // are still made, so one run can print several reasons.
    int status = 0;
    if (!first.ok || !second.ok || written.status != L"OK") {
        std::fprintf(stderr, "karn-demo: an update or the write failed\n");
        status = 1;
    }
    if (first.objectListCalls > 1 || second.objectListCalls > 1) {
        std::fprintf(stderr, "karn-demo: an update took more than one getObjectList\n");
        status = 1;
    }
    // A frame that is gone counts as unchanged. The lines are compared in their printed form, so a
    // change of italics alone is a change as well.
    if (after == nullptr || after->lines == frameBefore.lines) {
        std::fprintf(stderr, "karn-demo: the frame of %s did not change\n", dtpKARNStringUtils::toUTF8(product).c_str());
        status = 1;
    }
    opened->close(false);
    return status;
}
