#pragma once

// The layout command that brings a spread and one of its pages into a layout view
// (kSetSpreadCmdBoss): its item list is the spread, its layout command data the document and
// the view's layout control data, its UID data the page (invalid: the spread's first page)
// and its boolean data whether the view keeps its zoom (this host has no zoom; it is read and
// has no effect). The command changes what the window shows, not the document: nothing to
// undo. It fails with kFailure, the view unchanged, when the spread is not one of the
// document's, the page not one of the spread's or the view not given.

#include "host/core/HostImpl.h"
#include "host/core/InterfacePtr.h"
#include "host/db/UIDRef.h"
#include "host/ui/UIIDs.h"

class ILayoutControlData;
class ObjectModel;

inline constexpr PMIID IID_ILAYOUTCMDDATA{0x1005};
inline constexpr ClassID kSetSpreadCmdBoss{0x53A};
inline constexpr ImplementationID kLayoutCmdDataImpl{0x1F53};
inline constexpr ImplementationID kSetSpreadCmdImpl{0x1F54};

class ILayoutCmdData : public IPMUnknown {
public:
    static constexpr PMIID kIID = IID_ILAYOUTCMDDATA;
    // The layout control data is kept referenced until the command goes.
    virtual void Set(const UIDRef& document, ILayoutControlData* layout) = 0;
    virtual UIDRef GetDocument() const = 0;
    // Not referenced for the caller.
    virtual ILayoutControlData* GetLayoutControlData() const = 0;
};

// The command and its data; part of RegisterUIClasses.
void RegisterLayoutWindowClasses(ObjectModel& model);
