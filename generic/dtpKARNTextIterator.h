#pragma once

// Finds the reference tags written as plain text in a story: a start tag beginning with
// "<KARN", content and a close tag. The iterator walks the text character by character with
// a stack of open tags, so that tags nested in a tag travel inside it, and stops at each
// complete outermost tag: it reads the tag's start tag into itself (it is the element of
// the tag found) and tells where the tag lies.
//
// A close tag is "</" and the open tag's name; a "/" anywhere in a start tag before its
// ">" makes the tag self-closing. The host's text iterator derives from this one: it
// positions it in a story, also finds host XML elements at marker characters and overrides
// every virtual operation except getState.

#include "generic/dtpXMLElement.h"

#include <cstdint>
#include <deque>
#include <string>

class dtpKARNTextIterator : public dtpXMLElement {
public:
    // What the last next() found.
    enum State { NothingFound = 0, MarkerFound = 1, TextTagFound = 2 };

    // One open tag.
    struct SearchState {
        // Empty while the tag's name is being read; then "</" and the name.
        std::wstring closeTag;
        // Where the tag's "<" lies in the text scanned by the current next().
        std::int64_t start = 0;
        // The tag's next ">" ends it.
        bool closing = false;
        bool startTagDone = false;
    };

    // For the host's iterator, which sets the text's bounds before its first scan.
    dtpKARNTextIterator() = default;
    explicit dtpKARNTextIterator(const std::wstring& text);
    ~dtpKARNTextIterator() override = default;

    // Scans on to the next complete outermost tag; returns the new state.
    virtual int next();
    // Where the tag found begins (its "<").
    virtual std::int64_t getLocation() const;
    // Just past the tag found; the next position to scan.
    virtual std::int64_t getEndLocation() const;
    virtual void setDataLength(std::int64_t length);
    // Both the number of characters scanned before the tag found.
    virtual std::int64_t getMaxDeleteBefore() const;
    virtual std::int64_t getMaxDeleteAfter() const;
    virtual void setLocation(std::int64_t position);
    virtual void setEnd(std::int64_t position);
    virtual void startFrom(std::int64_t position);
    // Reports of an edit of the text while the iterator stands in it; the base class only
    // shifts its numbers.
    virtual void preChange();
    virtual void postChange(std::int64_t position);
    virtual void postChangeAdjusted(int delta, std::int64_t position);
    virtual bool currentInFrame() const;
    virtual void adjustPosition(int delta);

    // Whether a new tag can take [start, end): no tag the iterator finds is cut by it, so the
    // range lies in plain text, wholly inside one tag's content, or holds whole tags only. The
    // iterator is used up.
    static bool isValidTagRange(dtpKARNTextIterator& iterator, std::int64_t start, std::int64_t end);
    virtual int getState() const;
    // Makes the iterator stand on a tag of the kind (State) without scanning, as for a tag
    // that is known to lie at the current range.
    void setState(int newState) { state = newState; }

    // The length of the tag found, from its "<" to its last ">".
    std::int64_t getDataLength() const { return dataLength; }

protected:
    // Runs after each character appended to scanned; true when it completed an outermost tag.
    bool aSubStrMatch(wchar_t ch);

    std::int64_t dataLength = 0;
    std::wstring text;
    // Positions from end on are not scanned.
    std::int64_t end = 0;
    std::int64_t endLocation = 0;
    // The open tags, innermost last.
    std::deque<SearchState> stack;
    // Read by the host's iterator only.
    bool searchTagMarkers = true;
    int state = NothingFound;
    // The characters taken since the current next() began, up to a tag found.
    std::wstring scanned;
};
