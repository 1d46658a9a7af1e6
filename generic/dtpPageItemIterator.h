#pragma once

// Yields the page items of a document, a page, a group or a story one by one. The caller
// owns the iterator.

#include "generic/dtpBaseClass.h"

#include <memory>

class dtpPageItem;

class dtpPageItemIterator : public dtpBaseClass {
public:
    // Moves to the next item the iteration yields; false when there is none.
    virtual bool hasNext() = 0;
    // The index of the spread that holds the current item.
    virtual int getSpreadNumber() const = 0;
    // The document-wide index of the page that holds the current item.
    virtual int getPageIndex() const = 0;
    // The text index at which the current item is anchored in a story; -1 when it is not.
    virtual int getTextIndex() const { return -1; }
    // A new page item for the current item, owned by the caller; null when the host item is
    // of no kind the factory makes. Each call makes a new one.
    virtual std::unique_ptr<dtpPageItem> get() = 0;
};
