#pragma once

// The document dump: a readable XML picture of a document for diagnosis and comparison, with
// its layers, its document data, every page with its frame geometry and every page item with
// its identity, kind, position, server binding, last-place record and the content its kind
// writes. The constructor writes the whole dump; the page items write their own content
// through `dtpPageItem::dumpItem`, calling back into the handler. Attribute values are written
// as they are, without escaping. Main thread only.

#include "generic/dtpPageItemFilter.h"
#include "generic/dtpPageItemIDData.h"
#include "generic/dtpSpaceUsageModel.h"

#include <climits>
#include <iosfwd>
#include <map>
#include <string>

class dtpDocument;
class dtpDocumentHelper;
class dtpPageItem;
class dtpPageItemIterator;

class dtpDumpDocumentHandler {
public:
    // Where an item lies: its page and its bounds.
    struct PageItemInfo {
        // The position line: "LOCATION" with the bounds and the layer, or, for an item anchored
        // in text whose bounds are all 0, "OVERSET" with the layer alone.
        void dump(std::ostream& stream, const std::wstring& layerName, bool anchored) const;

        int pageIndex = 0;
        double left = 0;
        double top = 0;
        double right = 0;
        double bottom = 0;
    };

    // Writes the whole dump of the document to the stream; with writeIdentities, items get
    // their identities and text frames the identity of their next frame.
    dtpDumpDocumentHandler(std::ostream& stream, bool writeIdentities, dtpDocument& document);
    dtpDumpDocumentHandler(const dtpDumpDocumentHandler&) = delete;
    dtpDumpDocumentHandler& operator=(const dtpDumpDocumentHandler&) = delete;

    // The page blocks; fills the page cache. Nothing for a document without pages.
    void doPages(const dtpDocumentHelper* helper);
    // Every item the iterator gives, in page order, then top to bottom and left to right;
    // missing items and items without a host adapter are left out. Nothing without an iterator.
    void doPageItems(dtpPageItemIterator* iterator);
    // One item; a text position of 0 or more marks an item anchored in text.
    void doPageItem(const dtpPageItem& item, long textPosition);
    // The item's page and bounds, computed on first use and kept under its identity; the
    // page index comes from the item's adapter when given as the smallest int. Items without
    // a host adapter share one empty record.
    const PageItemInfo& getInfo(const dtpPageItem& item, int pageIndex = INT_MIN);
    // Whether a is written before b: strictly by page index, top, left, then identity.
    bool isItemAAboveB(const dtpPageItem* a, const dtpPageItem* b);

    // The stream the items write their content to.
    std::ostream& getStream() { return fStream; }
    // Whether identities are written.
    bool getLinkFlag() const { return fWriteIdentities; }
    // Text frames, graphic frames, groups, buttons and multi-state objects as whole items.
    const dtpPageItemFilter& getFilter() const { return fFilter; }

private:
    void writeLayers(const dtpDocument& document);

    std::map<int, dtpSpaceUsageModel::PageInfo> fPageCache;
    std::ostream& fStream;
    dtpPageItemFilter fFilter;
    bool fWriteIdentities;
    std::map<dtpPageItemIDData, PageItemInfo> fItemCache;
};
