#pragma once

// The options of one attribute tree view, kept with the tree-view widget: whether it is a drag
// source (and shows the metadata of attributes), whether its rows show check boxes, and
// whether it shows the table pseudo-attribute branch.

#include "host/core/IPMUnknown.h"
#include "host/core/TypedID.h"

inline constexpr PMIID IID_IINKARNUIATTRIBTREEDATA{0xa7b03};

class IinKARNUIAttribTreeData : public IPMUnknown {
public:
    static constexpr PMIID kIID = IID_IINKARNUIATTRIBTREEDATA;

    virtual void setCanDrag(bool canDrag) = 0;
    virtual bool getCanDrag() const = 0;
    virtual void setHasCheck(bool hasCheck) = 0;
    virtual bool getHasCheck() const = 0;
    virtual void setShowTableGroup(bool showTableGroup) = 0;
    virtual bool getShowTableGroup() const = 0;
};
