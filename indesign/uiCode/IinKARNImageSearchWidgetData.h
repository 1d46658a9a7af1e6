#pragma once

// What the image search grid shows: the found objects, the one selected, the classification
// browsed and where the grid last drew each item.

#include "generic/dbInterface/dtpObjectDetail.h"
#include "host/core/IPMUnknown.h"
#include "host/doc/PMPoint.h"
#include "host/doc/PMRect.h"
#include "indesign/uiCode/inKARNUIDragDropIDs.h"

#include <cstdint>
#include <string>

// A preview as the grid draws it: RGB pixels, 3 bytes each, rows of rowBytes.
struct inKARNImageRecord {
    int32_t width = 0;
    int32_t height = 0;
    int32_t rowBytes = 0;
    const uint8_t* pixels = nullptr;
};

class IinKARNImageSearchWidgetData : public IPMUnknown {
public:
    static constexpr PMIID kIID = IID_IINKARNIMAGESEARCHWIDGETDATA;
    virtual void showClassification(const dtpObjectDetail& classification) = 0;
    virtual void search(const std::wstring& text, bool caseSensitive, bool freeText) = 0;
    virtual int32_t getSearchLimit() const = 0;
    virtual dtpObjectDetail getHierarchyLocation() const = 0;
    virtual int32_t count() const = 0;
    // The item drawn at the point of the widget; -1 for none.
    virtual int32_t itemAt(const PMPoint& point) const = 0;
    // The result at the index; an empty detail outside the results.
    virtual dtpObjectDetail getObject(int32_t index) const = 0;
    virtual bool hasImageData(int32_t index) = 0;
    // Built on first use and kept with the item; null when it has neither preview nor icon.
    virtual const inKARNImageRecord* getPreview(int32_t index) = 0;
    virtual void clearItemLocations() = 0;
    virtual void addItemLocation(const PMRect& rect, int32_t index) = 0;
    virtual void selectItem(int32_t index) = 0;
    // The index of the selected result; -1 when none is.
    virtual int32_t getSelection() const = 0;
    // "/" and the names of the server's path to the location, read when it was browsed into.
    virtual std::wstring getHierarchyPath() const = 0;
};
