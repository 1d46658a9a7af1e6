#pragma once

// The scan of a host story for its references: KARN XML elements anchored at tag markers
// (U+FEFF) as well as tags written as plain text, and first of all the text's own XML
// element when it carries data (a table cell's). It reads the story through a host text
// iterator, which it drops while the caller edits the story (preChange) and makes anew
// afterwards (postChange), carrying the position across the edit.

#include "generic/dtpKARNTextIterator.h"

#include <cstdint>
#include <memory>

class IIDXMLElement;
class ITextModel;
class TextIterator;
class dtpPageItemTextHelper;

class inKARNTextIterator : public dtpKARNTextIterator {
public:
    // The helper is not owned and must outlive the iterator; without one the iterator
    // finds nothing.
    explicit inKARNTextIterator(dtpPageItemTextHelper* textHelper);
    ~inKARNTextIterator() override;
    inKARNTextIterator(const inKARNTextIterator&) = delete;
    inKARNTextIterator& operator=(const inKARNTextIterator&) = delete;

    int next() override;
    std::int64_t getLocation() const override;
    std::int64_t getEndLocation() const override;
    void setDataLength(std::int64_t length) override;
    std::int64_t getMaxDeleteBefore() const override;
    std::int64_t getMaxDeleteAfter() const override;
    void setLocation(std::int64_t position) override;
    void setEnd(std::int64_t position) override;
    void startFrom(std::int64_t position) override;
    void preChange() override;
    void postChange(std::int64_t position) override;
    void postChangeAdjusted(int delta, std::int64_t position) override;
    bool currentInFrame() const override;
    void adjustPosition(int delta) override;

    // The deepest element below the text's own element that holds the index, with a
    // reference for the caller; null when none does. It reads no state of the iterator, so
    // the text adapters ask it of an iterator over no helper.
    IIDXMLElement* queryElemAtLocation(const ITextModel* model, std::int64_t index) const;

private:
    void createIterator(std::int64_t index);
    void deleteIterator();
    // True when an element starts at the index: it is read into this element and the data
    // length covers it from marker to marker.
    bool getXMLAtLocation(const ITextModel* model, std::int64_t index);
    std::int64_t position() const;

    dtpPageItemTextHelper* fTextHelper;
    // Where the scan of the frame's range stops, and the story's last index.
    std::int64_t fRangeEnd = 0;
    std::int64_t fStoryEnd = 0;
    // How far before the story end an explicit end lies; it follows the story end
    // across edits.
    std::int32_t fTail = 0;
    std::int32_t fSavedPosition = 0;
    bool fReportFrameElement = false;
    bool fEndSet = false;
    // -1 when unset: the tag buffer's length stands in.
    std::int64_t fCharsBefore = -1;
    std::int64_t fCharsAfter = -1;
    std::unique_ptr<TextIterator> fHostIterator;
};
