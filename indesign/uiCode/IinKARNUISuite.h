#pragma once

// The plug-in's questions about the user's current selection in the host, asked of the
// selection manager of an active context. The abstract suite (inKARNUISuiteASB) passes each
// to the concrete suites of the current selection, layout, text and table, and combines their
// answers. Output arguments are written only by the suites that answer them: callers start
// them as the null reference, 0 and 0.

#include "host/core/IPMUnknown.h"
#include "host/db/UIDRef.h"

#include <cstdint>
#include <string>

class dtpKARNObjectRef;
class dtpKARNPageItemDataHolder;

inline constexpr PMIID IID_IINKARNUISUITE{0xa7b02};

class IinKARNUISuite : public IPMUnknown {
public:
    static constexpr PMIID kIID = IID_IINKARNUISUITE;

    virtual bool canApplyinKARNTemplateTextFrameData() = 0;
    virtual bool canApplyinKARNTemplateAssetFrameData() = 0;
    virtual bool canApplyinKARNTemplateGroupFrameData() = 0;
    virtual bool canApplyinKARNTemplateActiveItemData() = 0;
    virtual void getinKARNPageItemData(dtpKARNPageItemDataHolder& holder) = 0;
    // The host error code: 0 for success.
    virtual int32_t applyinKARNPageItemData(const dtpKARNPageItemDataHolder& holder) = 0;
    virtual bool canGetTextSelection() = 0;
    virtual void getTextSelection(bool wholeTable, UIDRef& ref, int64_t& start, int64_t& end) = 0;
    virtual bool canCreateTextTag() = 0;
    virtual void getCreateTextTag(UIDRef& ref, int64_t& start, int64_t& end) = 0;
    virtual bool canSetSelectedText() = 0;
    virtual void setSelectedText(int64_t start, int64_t end) = 0;
    virtual bool isGotoSelectionPossible() = 0;
    virtual void getSelectionProperties(bool wholeTable, UIDRef& ref, int64_t& start, int64_t& end) = 0;
    virtual bool canEdit() = 0;
    virtual bool isVarelTable() const = 0;
    virtual bool canSetFrameIDTo(const std::wstring& frameID) = 0;
    virtual bool isMarkedPlaceOf(const dtpKARNObjectRef& object) = 0;
    virtual bool canMarkAsPlaceOf() = 0;
    virtual void markAsPlaceOf(const dtpKARNObjectRef& object) = 0;
    virtual bool isDeleteNoContentEnabled() = 0;
    virtual bool isRectangularBox() = 0;
    virtual bool isInsideGroup() = 0;
};
