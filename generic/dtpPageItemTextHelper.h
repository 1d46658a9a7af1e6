#pragma once

// The host adapter for the text of a story: a text frame, a table cell, or a table's whole
// story. Owned by its page item, or by the caller that received it from clone or another
// helper. The operations keep their order; operations are added at their places.

#include "generic/dtpBaseClass.h"
#include "generic/dtpReference.h"

#include <vector>

class ITextModel;
class UIDRef;
class XMLReference;
class dtpPageItemIDData;

class dtpPageItemTextHelper : public dtpBaseClass {
public:
    // A helper of the same class over the same host object, owned by the caller.
    virtual dtpPageItemTextHelper* clone() const = 0;
    // Binds the helper to the host object the identity names.
    virtual void setPageItemIDData(const dtpPageItemIDData& identity) = 0;

    // The range [start, end) of the story that the item shows and the story's last index
    // (its final character). The fourth output, when given, is the start of a cell's text;
    // shownEnd, when given, is where the item's shown text ends.
    virtual void getTextRange(long& start, long& end, long& storyEnd, long* fourth = nullptr,
                              long* shownEnd = nullptr) const = 0;

    // The server cells the text belongs to; empty except for table cells.
    virtual std::vector<dtpReference> getTableCellOrigins() const { return {}; }

    // The story, with a reference for the caller (hold it in an InterfacePtr); null when
    // there is none.
    virtual ITextModel* getTextModel() const = 0;
    // The text frame; the null reference for helpers without a frame of their own.
    virtual UIDRef getFrameUIDRef() const = 0;
    // The table model; the null reference except for a table's story.
    virtual UIDRef getTableModelUIDRef() const = 0;
    // The XML element of the frame or cell; the invalid reference except for a cell.
    virtual XMLReference getFrameXMLReference() const = 0;
};
