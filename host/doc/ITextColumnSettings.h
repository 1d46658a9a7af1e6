#pragma once

#include "host/core/IPMUnknown.h"
#include "host/doc/DocumentIDs.h"
#include "host/doc/PMRect.h"

#include <cstdint>

// The column settings of a text frame (on its multi-column item). The count and the gutter
// are the frame's own options (IMultiColumnTextFrame), seen through this interface too. With
// a fixed column width every column is that wide, from the left inset on, whatever the
// frame's width; otherwise the columns share the width inside the insets equally.
//
// The depth origin tells a reader of the frame's columns where a column's depth is measured
// from: 0 from the column's top (the default), 1 from the top of its first line. It changes
// nothing in composition; the lines always start at the column's top.
class ITextColumnSettings : public IPMUnknown {
public:
    static constexpr PMIID kIID = IID_ITEXTCOLUMNSETTINGS;
    enum DepthOrigin : int32_t { kFromColumnTop = 0, kFromFirstLine = 1 };

    virtual int32_t GetNumberOfColumns() const = 0;
    virtual PMReal GetGutter() const = 0;
    // A count below 1 counts as 1; a negative gutter as 0.
    virtual void SetColumns(int32_t count, PMReal gutter) = 0;

    virtual bool GetUseFixedColumnWidth() const = 0;
    virtual PMReal GetFixedWidth() const = 0;
    // A width not above 0 turns the fixed width off.
    virtual void SetFixedColumnWidth(bool fixed, PMReal width) = 0;

    virtual int32_t GetDepthOrigin() const = 0;
    virtual void SetDepthOrigin(int32_t origin) = 0;
};
