#pragma once

// Items on the pages of a document's master spreads, which the fixture document builder puts
// only on document pages: a page shows the items of its master's page of its side, so page
// furniture that every page of a side repeats goes there.

#include "host/db/UIDRef.h"
#include "host/doc/PMRect.h"

#include <cstdint>
#include <string>

namespace docfixture {
class DocumentBuilder;
}

namespace karnsample {

class MasterPageItems {
public:
    // Over the document the builder made.
    explicit MasterPageItems(docfixture::DocumentBuilder& document) : fDocument(document) {}

    // A text frame of one column on the page at the position of the master spread at the index,
    // the rectangle in that page's coordinates, on the named layer ("" the first user layer);
    // the null reference, with the reason in `error`, when there is no such master page or
    // layer.
    UIDRef TextFrame(int32_t masterIndex, int32_t pagePosition, const PMRect& rect, const std::string& layer,
                     std::string& error);

private:
    docfixture::DocumentBuilder& fDocument;
};

}  // namespace karnsample
