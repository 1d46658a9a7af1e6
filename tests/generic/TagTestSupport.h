/*
 * Lets reference tags run against a string in memory and notes what they were asked. StoryFrame
 * owns a StoryTextHelper holding the story; the iterators it creates scan that story, and
 * getRefHandler turns the tag an iterator stands on into a RecordingTag that writes to the frame's
 * visits and walks. Edits go through the helper, and an iterator in use needs preChange before an
 * edit and postChange after it to follow the new text. Iterators and tags refer back to the
 * frame's data, so the frame must outlive them.
 */
#pragma once

// A text frame over a story held as a plain wide string, for the reference tags' tests: the
// text adapter edits the string, the iterator finds the tags written in it as text, and the
// frame makes a recording tag object for every element whose name starts with "KARN".

#include "generic/dtpPageItemIDData.h"
#include "generic/dtpKARNTextIterator.h"
#include "generic/dtpPageItemText.h"
#include "generic/dtpPageItemTextHelper.h"
#include "generic/dtpQueryHolder.h"
#include "generic/dtpRef.h"
#include "host/db/UIDRef.h"
#include "host/text/XMLReference.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace tagtest {

// A story of plain characters; a tag element put on a range is written as its tag text.
class StoryTextHelper : public dtpPageItemTextHelper {
public:
    explicit StoryTextHelper(std::wstring text) : story(std::move(text)) {}

    // The copy gets the story as it is now but starts with an empty beganInsertAt; the caller owns
    // it.
    dtpPageItemTextHelper* clone() const override { return new StoryTextHelper(story); }
    void setPageItemIDData(const dtpPageItemIDData&) override {}
    void resetPageItemTableModelIDData(const dtpPageItemIDData&) override {}

    bool insertText(const std::wstring& text, long index, bool) override {
        // An index equal to the length is allowed and appends. Anything outside is refused before
        // the story is touched, as std::wstring::insert would throw.
        if (index < 0 || index > static_cast<long>(story.size())) return false;
        story.insert(static_cast<std::size_t>(index), text);
        return true;
    }
    bool insertResolvedAttrib(const std::wstring& text, const dtpXMLElement& tag, long index) override {
        // An empty text gives a single empty element, any other text an opening and a closing tag
        // around it. The whole is inserted in one step, so a bad index cannot leave half a tag
        // behind.
        const std::wstring tagged = text.empty() ? tag.toString(dtpXMLElement::EmptyElement)
                                                 : tag.toString(dtpXMLElement::OpenTag) + text +
                                                       tag.toString(dtpXMLElement::CloseTag);
        return insertText(tagged, index, true);
    }
    // This and the other edits that return false leave the story unchanged; a test that depends on
    // one of them needs a real implementation here.
    bool modifyResolvedAttrib(const std::wstring&, const dtpXMLElement&, long, long) override { return false; }
    bool replaceResolvedAttrib(const std::wstring&, long, long) override { return false; }
    bool replaceText(const std::wstring&, long, long) override { return false; }
    bool duplicateText(long, long, long) override { return false; }
    bool markRange(const dtpXMLElement&, long, long) override { return false; }
    void adjustRangeForDelete(long, long) override {}
    bool deleteText(long start, long end) override {
        // The end is exclusive, and start equal to end is accepted and deletes nothing. A range
        // reaching past the story is refused whole, not shortened.
        if (start < 0 || end > static_cast<long>(story.size()) || start > end) return false;
        story.erase(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start));
        return true;
    }
    void copyRangeInto(dtpPageItemTextHelper*, long, long, long) override {}
    int getOversetState() const override { return 0; }
    std::wstring getText(int start, int end, bool) override { return getRawText(start, end); }
    std::wstring getRawText(int start, int end) override {
        // An illegal range gives an empty text, which a caller cannot tell from a valid range of
        // length zero.
        if (start < 0 || start > end || end > static_cast<int>(story.size())) return std::wstring();
        return story.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start));
    }
    void appendFormattedTag(std::wstring& text, const std::wstring& value, int, int) override { text += value; }
    void removeUnwantedFormatting(std::wstring&, bool) override {}
    // The text range is the whole story, so the end of the text and the end of the story coincide;
    // the two optional results are not filled in.
    void getTextRange(long& start, long& end, long& storyEnd, long* = nullptr, long* = nullptr) const override {
        start = 0;
        end = static_cast<long>(story.size());
        storyEnd = end;
    }
    long updateTagging(const dtpXMLElement&, long) override { return 0; }
    std::wstring getWritebackText(long start, long end, const std::wstring&) override {
        return getRawText(static_cast<int>(start), static_cast<int>(end));
    }
    std::vector<std::pair<long, long>> getExportableRanges(long, long) override { return {}; }
    // Just notes the index, so that a test can see where an insertion was announced; the text
    // arrives separately through insertResolvedAttrib.
    void beginInsertResolvedAttrib(long index, dtpXMLElement&) override { beganInsertAt.push_back(index); }
    void setLockState(bool) override {}
    bool isLocked() const override { return false; }
    void addBreakChar(unsigned long, BreakType) override {}
    bool isRightToLeft() const override { return false; }
    ITextModel* getTextModel() const override { return nullptr; }
    UIDRef getFrameUIDRef() const override { return UIDRef(); }
    UIDRef getTableModelUIDRef() const override { return UIDRef(); }
    XMLReference getFrameXMLReference() const override { return XMLReference(); }
    long getInsertPos(double, double) const override { return 0; }
    void copyInto(dtpPageItemTextHelper*, double, double) override {}
    bool adjust(double) override { return false; }
    std::unique_ptr<dtpPageItem> createSplitPart(double, double, bool, bool*) override { return nullptr; }
    void applyStyle(const std::wstring&, long, long) override {}
    double getUsedWidth() const override { return 0; }
    double getUsedHeight() const override { return 0; }
    double getFrameWidth() const override { return 0; }
    std::vector<dtpSpaceUsageModel::Rectangle> getSpaceUsage(long, long) const override { return {}; }
    std::vector<dtpPageItemIDData> getParts() const override { return {}; }
    bool canModify() const override { return true; }
    double getLeftRightInsets() const override { return 0; }
    long getLastShownTextIndex() const override { return static_cast<long>(story.size()); }
    double getTopBottomInsets() const override { return 0; }

    std::wstring story;
    // The indexes passed to beginInsertResolvedAttrib, in the order of the calls.
    std::vector<long> beganInsertAt;
};

// The plain-text scan over the helper's story, started where asked and carried across edits
// of the story as the host's iterator carries itself.
class StoryIterator : public dtpKARNTextIterator {
public:
    explicit StoryIterator(StoryTextHelper& helper) : dtpKARNTextIterator(helper.story), fHelper(helper) {}

    // The scan goes on from endLocation, so setting it is all that is needed to move the iterator.
    void startFrom(std::int64_t position) override { endLocation = position; }
    void preChange() override {
        // Must run before the edit: afterwards the old length is gone and postChange could not
        // work out how far the story grew.
        fSaved = endLocation;
        fLengthBefore = static_cast<std::int64_t>(fHelper.story.size());
    }
    void postChange(std::int64_t position) override {
        // Both lengths are signed, since a deletion makes the growth negative: from 20 to 17
        // characters it is -3.
        const std::int64_t growth = static_cast<std::int64_t>(fHelper.story.size()) - fLengthBefore;
        text = fHelper.story;
        // The limit of the scan moves with the story, so that text added is still reached and no
        // scan runs past a shortened story.
        end += growth;
        // -1 keeps the place relative to the text after the edit: saved at 10, with a story grown
        // from 20 to 24, the scan goes on at 14. Any other position is taken as it is and must
        // already count in the edited story.
        endLocation = position == -1 ? fSaved + growth : position;
        dataLength = 0;
    }

private:
    // A reference to the helper, not a copy, so that postChange sees the edits made to the story
    // meanwhile.
    StoryTextHelper& fHelper;
    std::int64_t fSaved = 0;
    std::int64_t fLengthBefore = 0;
};

// What the recording tags were asked, in order.
struct Visit {
    std::wstring what;  // the operation
    std::wstring tag;   // the "id" key of the tag
    // Holds the address of the query holder, the placed set or the target tag, depending on the
    // operation, and is null for \"process\". It serves to compare identity and is not meant to be
    // followed.
    const void* target = nullptr;
};

// A tag of any "KARN" name; it records its walk entries and processing, and resolves when it
// carries "R".
class RecordingTag : public dtpRef {
public:
    // Walks of nested content go into walks when given, with the query holder the tag has.
    RecordingTag(const dtpXMLElement& element, dtpRef* parent, std::vector<Visit>& visits,
                 std::vector<Visit>* walks = nullptr)
        : dtpRef(element, parent), fVisits(visits), fWalks(walks) {}

    std::wstring getOpenTagText() override { return L"<o>"; }
    std::wstring getCloseTagText() override { return L"</o>"; }
    bool isValid() const override { return true; }

    void process(TextIterator&, dtpPageItemText*, bool) override {
        // Nothing is passed on to dtpRef here, so processing changes no text; a tag without \"R\"
        // is simply not marked as resolved.
        fVisits.push_back({L"process", getAttrValue(L"id"), nullptr});
        if (hasAttrKey(L"R")) setResolved(true);
    }
    void addDBQueryTo(dtpQueryHolder& holder, TextIterator& iterator, dtpPageItemText* frame, bool unused) override {
        // Noted before the base class takes over, so a tag's entry stands ahead of whatever that
        // call leads to in turn.
        fVisits.push_back({L"query", getAttrValue(L"id"), &holder});
        dtpRef::addDBQueryTo(holder, iterator, frame, unused);
    }
    void addPlacedObjects(std::set<dtpKARNObjectRef>& placed, TextIterator& iterator,
                          dtpPageItemText* frame) override {
        fVisits.push_back({L"placed", getAttrValue(L"id"), &placed});
        // The tag's id doubles as the id of a placed product, so a test can tell from the set
        // which tags were reached.
        placed.insert(dtpKARNObjectRef(getAttrValue(L"id"), L"Product"));
        dtpRef::addPlacedObjects(placed, iterator, frame);
    }
    void moveToEnd(TextIterator& iterator, dtpPageItemText* frame) override {
        // The query holder is read at the moment of the walk, which shows whether the tag already
        // had one by then.
        if (fWalks != nullptr) fWalks->push_back({L"walk", getAttrValue(L"id"), getQueryHolder()});
        dtpRef::moveToEnd(iterator, frame);
    }
    bool performAction(dtpPageItemText* frame, dtpRef* target, bool keepObject) override {
        fVisits.push_back({L"performAction", getAttrValue(L"id"), target});
        return dtpRef::performAction(frame, target, keepObject);
    }

private:
    std::vector<Visit>& fVisits;
    // May be null, in which case walks are not noted; the vector belongs to whoever made the tag.
    std::vector<Visit>* fWalks;
};

// The frame over the story; "KARNX" elements stand for tags the update leaves out.
class StoryFrame : public dtpPageItemText {
public:
    explicit StoryFrame(const std::wstring& text)
        : dtpPageItemText(nullptr, std::make_unique<StoryTextHelper>(text)) {}

    // The cast holds because the constructor hands the base class a StoryTextHelper; a frame given
    // another kind of helper must not use this.
    StoryTextHelper& helper() const { return *static_cast<StoryTextHelper*>(getPageItemTextHelper()); }
    const std::wstring& story() const { return helper().story; }

    std::unique_ptr<dtpKARNTextIterator> createTextIterator() const override {
        return std::make_unique<StoryIterator>(helper());
    }
    std::unique_ptr<dtpRef> getRefHandler(std::unique_ptr<dtpKARNTextIterator>& iterator, bool& leftOut,
                                          dtpRef* parent) override {
        if (!iterator) return nullptr;
        // Has to be tested before the general prefix, which \"KARNX\" matches too. leftOut is set
        // here but not cleared in the other cases, so the caller must start it at false.
        if (iterator->name == L"KARNX") {
            leftOut = true;
            return nullptr;
        }
        if (iterator->name.rfind(L"KARN", 0) != 0) return nullptr;
        // The tag is built from the element the iterator stands on; the iterator itself stays with
        // the caller. Nested tags made through the same frame write to the same two lists, which
        // gives one common order.
        return std::make_unique<RecordingTag>(*iterator, parent, visits, &walks);
    }

    // An iterator standing on the first tag of the story.
    std::unique_ptr<dtpKARNTextIterator> onFirstTag() const {
        auto iterator = createTextIterator();
        // A new iterator stands on no tag until next has been called.
        iterator->next();
        return iterator;
    }

    std::vector<Visit> visits;
    std::vector<Visit> walks;
};

}  // namespace tagtest
