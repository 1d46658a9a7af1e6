#pragma once

// Which areas of a page hold which content: per frame, the rectangles of plain text, of values
// placed from the server, of images and of tables, the text that did not fit, the frame's
// last placement and its layer; per page, its bounds, margins and columns. The page items fill
// the frame records, the document adapter the page record, and the page record's XML text is
// what is stored on the server for a saved page. All coordinates are points in the document's
// pasteboard coordinates, y growing downwards.

#include "generic/dtpAssetDetail.h"
#include "generic/dtpAttribID.h"
#include "generic/dtpKARNObjectRef.h"
#include "generic/dtpKARNPlaceDataHolder.h"

#include <iosfwd>
#include <set>
#include <string>
#include <vector>

struct dtpPageItemFilter;

class dtpSpaceUsageModel {
public:
    dtpSpaceUsageModel() = delete;

    struct Rectangle {
        // Grows the rectangle to cover the given one.
        void expand(double l, double t, double r, double b);
        // Whether the interiors overlap: rectangles that only share an edge do not.
        bool intersects(const Rectangle& other) const;
        // The indent and one element line "<name L=.. T=.. R=.. B=.. />" ending in a line feed;
        // all four values always, as printf's %g writes them.
        std::wstring toString(const std::wstring& indent, const std::wstring& name) const;
        // The same element on a narrow stream, without indent or line end.
        void dump(std::ostream& out, const std::string& name) const;

        double left = 0;
        double top = 0;
        double right = 0;
        double bottom = 0;
    };

    // What a usage or overset record holds.
    enum USAGE_TYPE : int {
        // A run of plain text.
        USAGE_TEXT = 0,
        // The text of a value tag: an attribute value placed from the server.
        USAGE_ATTRIBUTE = 1,
        // An image frame bound to no asset attribute.
        USAGE_IMAGE = 2,
        // An image frame bound to an asset attribute, with its object and assets.
        USAGE_ASSET = 3,
        USAGE_TABLE = 4,
    };

    // One area of content in a frame.
    struct UsageInfo {
        // Object, attribute and assets empty; the page items set them on the record they added.
        UsageInfo(USAGE_TYPE usageType, std::vector<Rectangle> areas, std::wstring content);

        // The element "Usage", its asset details and one "Rect" line per rectangle.
        std::wstring toString(const std::wstring& indent) const;

        USAGE_TYPE type;
        // Empty for plain text.
        dtpKARNObjectRef object;
        // Empty for plain text.
        dtpAttribID attribute;
        std::vector<Rectangle> rectangles;
        // Empty for images and tables.
        std::wstring text;
        std::set<dtpAssetDetail> assetDetails;
    };

    // Content that did not fit into the frame.
    struct OversetInfo {
        // Object and attribute empty.
        OversetInfo(USAGE_TYPE usageType, std::wstring content);

        // The element "Overset" as a start and an end tag, on two lines.
        std::wstring toString(const std::wstring& indent) const;

        USAGE_TYPE type;
        dtpKARNObjectRef object;
        dtpAttribID attribute;
        std::wstring text;
    };

    // One frame of a page.
    struct FrameInfo {
        // The frame's last-place record as the element "Frame" with the frame type and layer,
        // holding the frame's "Rect" line, its usages and its oversets.
        std::wstring toString(const std::wstring& indent) const;

        // The template role of the frame's item data (key FT).
        int frameType = 0;
        Rectangle rectangle;
        std::vector<UsageInfo> usages;
        std::vector<OversetInfo> oversets;
        // The frame's last-place record.
        dtpKARNPlaceDataHolder placeDataHolder;
        std::wstring layer;
    };

    // One page: its bounds, its area inside the margins, one rectangle per column and its
    // frames.
    struct PageInfo {
        // The element "Page" with its rectangles, columns and frames, and with a "Preview" of
        // the bytes (base64) when they are given.
        std::wstring toString(const std::vector<unsigned char>* preview) const;

        // -1 when not set.
        int pageNumber = -1;
        Rectangle page;
        Rectangle margin;
        std::vector<Rectangle> columns;
        std::vector<FrameInfo> frames;
    };

    // The one filter of the space-usage passes over a page: text frames, graphic frames and
    // groups as whole items, nothing inside them. Every call turns the flags of tables, of
    // descending into groups, of the layout test and of one entry per table off again; other
    // changes a caller makes stay for every later caller.
    static dtpPageItemFilter& getPageItemFilter();
};
