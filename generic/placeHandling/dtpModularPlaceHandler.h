#pragma once

// Places one object through a modular product template: the frames of the template's first
// spread are copied to the place position, filled, and flowed down the free space of the
// destination's columns, the rest moving on column by column and page by page.
//
// Here: the column and page handling around that flow. A template of two pages always starts
// on a left page, and a destination page takes the template's column settings as long as
// nothing is placed on it yet.

#include "generic/dtpPagePlaceData.h"
#include "generic/placeHandling/dtpPlaceHandler.h"

class dtpModularPlaceHandler : public dtpPlaceHandler {
public:
    dtpModularPlaceHandler(dtpDocument& templateDoc, dtpDocument& targetDoc, dtpPlaceData& request);
    ~dtpModularPlaceHandler() override;

    // The base's next column; with a two-page template a column on an odd page is passed for
    // the one after it, and the balance page follows when the column after that lies on a
    // further page.
    bool getNextColumnData() override;

    // Readies the first column: the balanced bottoms on the last balance page, the first free
    // column unless the position is fixed (the request stops when there is none), then the
    // template's columns.
    void prepareToPlace();
    // With column models 2 and 3, a destination page without placed items takes the
    // template's columns when they differ by more than a point in width or in number.
    void checkColumns();
    // Whether the current column is the page's last and the next column lies on another
    // spread; a page made to find out is removed again.
    bool isLastColumnInSpread();

protected:
    // Destination pages the template occupies, 1 or 2; 0 until the template is copied.
    int fTemplatePageCount = 0;
    // The column model after the current page's last column, kept by isLastColumnInSpread.
    dtpPagePlaceData fNextPageData;

private:
    // The free-column search of a pass or of the first column: from the first column top
    // while balanced columns start on their first page.
    bool findActiveColumn(double y, bool mayAdvancePage);
};
