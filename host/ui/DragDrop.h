#pragma once

// Drag and drop. A widget that can start a drag names its drag source in its resource
// ("dragsource IMPL"). The user driver drags from it to a point of a layout view: the source
// says whether a drag may start (WillDrag), then fills the data exchange handler of its flavour
// and promises that flavour on a drag item (DoAddDragContent) through a drag controller made
// for this drag; the layout view's drop-target flavour helpers are asked in turn whether they
// accept the drag's flavours (CouldAcceptTypes), and the first that does performs the drop
// (ProcessDragDropCommand) with the drop point the controller gives. Data exchange handlers
// and flavour helpers are services of the plug-ins: classes pairing the host's provider
// (kDataExchangeHandlerProviderImpl, kDragDropTargetFlavorHelperProviderImpl) with their
// implementation; a handler is one object for the session, which keeps what a drag put in it
// until the next drag clears it.

#include "host/cmd/ErrorCode.h"
#include "host/core/HostImpl.h"
#include "host/db/UIDRef.h"
#include "host/doc/IDataExchangeHandler.h"
#include "host/doc/PMPoint.h"
#include "host/ui/UIIDs.h"

#include <cstdint>
#include <vector>

class IControlView;
class IEvent;

// The flavour of a four-character code, first character in the high byte.
constexpr PMFlavor FourCharFlavor(char a, char b, char c, char d) {
    return (uint32_t(uint8_t(a)) << 24) | (uint32_t(uint8_t(b)) << 16) | (uint32_t(uint8_t(c)) << 8) | uint32_t(uint8_t(d));
}

inline constexpr PMIID IID_IDRAGDROPSOURCE{0x1F1A};
inline constexpr PMIID IID_IDRAGDROPCONTROLLER{0x1F1B};
inline constexpr PMIID IID_IDRAGDROPTARGETFLAVORHELPER{0x1F1C};
inline constexpr PMIID IID_IDRAGDROPTARGET{0x1F1D};
inline constexpr PMIID IID_ILAYOUTCONTROLDATA{0x1D00C};
inline constexpr ServiceID kDataExchangeHandlerService{0x1F40};
inline constexpr ServiceID kDragDropTargetFlavorHelperService{0x1F41};
inline constexpr ImplementationID kDataExchangeHandlerProviderImpl{0x1F30};
inline constexpr ImplementationID kDragDropTargetFlavorHelperProviderImpl{0x1F31};
inline constexpr ImplementationID kDragDropControllerImpl{0x1F32};
inline constexpr ImplementationID kLayoutControlDataImpl{0x1F33};
inline constexpr ImplementationID kDragDropTargetImpl{0x1F34};
inline constexpr ClassID kDragDropControllerClass{0x1F3B};
inline constexpr ClassID kLayoutViewWidgetClass{0x1F3C};

// What a data object iterator answers about a flavour.
struct DataExchangeResponse {
    bool canDo = false;
    PMFlavor flavor = 0;
    bool CanDo() const { return canDo; }
};

namespace DragDrop {
// What a target says of a drag: not accepted, or accepted for a flavour, as a copy.
struct TargetResponse {
    bool accepted = false;
    DataExchangeResponse response;
    bool copy = false;
    bool CanDo() const { return accepted; }
};
inline const TargetResponse kWontAcceptTargetResponse{};
}  // namespace DragDrop

// One item of a drag and the flavours promised on it.
class IPMDataObject {
public:
    virtual ~IPMDataObject() = default;
    virtual void PromiseFlavor(PMFlavor flavor, uint32_t flags = 0) = 0;
    virtual bool HasFlavor(PMFlavor flavor) const = 0;
};

// The items of a drag, as a target sees them.
class IDataObjectIterator {
public:
    virtual ~IDataObjectIterator() = default;
    // Whether every item of the drag offers the flavour.
    virtual DataExchangeResponse FlavorExistsWithPriorityInAllObjects(PMFlavor flavor) const = 0;
};

// The base of the plug-ins' data exchange handlers: empty until a drag promises its flavour,
// emptied by Clear. Subclasses name their flavour.
class CDataExchangeHandlerFor : public HostImpl<IDataExchangeHandler> {
public:
    explicit CDataExchangeHandlerFor(HostObject& owner) : HostImpl<IDataExchangeHandler>(owner) {}
    bool IsEmpty() const override { return fEmpty; }
    void Clear() override { fEmpty = true; }
    void SetFilled() override { fEmpty = false; }

private:
    bool fEmpty = true;
};

// The host's side of one drag.
class IDragDropController : public IPMUnknown {
public:
    static constexpr PMIID kIID = IID_IDRAGDROPCONTROLLER;
    // The session's handler of the flavour, referenced; null when no plug-in offers one.
    virtual IDataExchangeHandler* QueryHandler(PMFlavor flavor) = 0;
    // A new item of the drag, which the controller owns for the drag's length.
    virtual IPMDataObject* AddDragItem(uint32_t itemID = 1) = 0;
    // At the drop: makes the handler of the flavour the target handler when the drag's items
    // promised the source flavour and that handler holds something; else an error.
    virtual ErrorCode InternalizeDrag(PMFlavor fromFlavor, PMFlavor toFlavor) = 0;
    // Referenced; null before a successful InternalizeDrag.
    virtual IDataExchangeHandler* QueryTargetHandler() = 0;
    // Where the drag is let go, in the pasteboard coordinates of the target's layout view.
    virtual PMPoint GetDragMouseLocation() const = 0;
    // The handler the drag's source filled, referenced by the controller for the drag's
    // length; null until a source says.
    virtual void SetSourceHandler(IDataExchangeHandler* handler) = 0;
    virtual IDataExchangeHandler* GetSourceHandler() const = 0;
};

class IDragDropSource : public IPMUnknown {
public:
    static constexpr PMIID kIID = IID_IDRAGDROPSOURCE;
    virtual bool WillDrag(IEvent* event) const = 0;
    virtual bool DoAddDragContent(IDragDropController* controller) = 0;
    virtual void* DoMakeDragOutlineRegion() const = 0;
};

// The base of the plug-ins' drag sources: no drag.
class CDragDropSource : public HostImpl<IDragDropSource> {
public:
    explicit CDragDropSource(HostObject& owner) : HostImpl<IDragDropSource>(owner) {}
    bool WillDrag(IEvent*) const override { return false; }
    bool DoAddDragContent(IDragDropController*) override { return false; }
    void* DoMakeDragOutlineRegion() const override { return nullptr; }
};

// What a drag is dropped on (a layout view's widget); its control view and layout control
// data are on the same object.
class IDragDropTarget : public IPMUnknown {
public:
    static constexpr PMIID kIID = IID_IDRAGDROPTARGET;
};

class IDragDropTargetFlavorHelper : public IPMUnknown {
public:
    static constexpr PMIID kIID = IID_IDRAGDROPTARGETFLAVORHELPER;
    virtual DragDrop::TargetResponse CouldAcceptTypes(IDragDropTarget* target, IDataObjectIterator* data,
                                                      const IDragDropSource* source,
                                                      IDragDropController* controller) const = 0;
    // kSuccess when the drop was made, else a failure code.
    virtual ErrorCode ProcessDragDropCommand(IDragDropTarget* target, IDragDropController* controller,
                                             int32_t command) = 0;
};

// The base of the plug-ins' drop-target flavour helpers: accepts nothing.
class CDragDropTargetFlavorHelper : public HostImpl<IDragDropTargetFlavorHelper> {
public:
    explicit CDragDropTargetFlavorHelper(HostObject& owner) : HostImpl<IDragDropTargetFlavorHelper>(owner) {}
    DragDrop::TargetResponse CouldAcceptTypes(IDragDropTarget*, IDataObjectIterator*, const IDragDropSource*,
                                              IDragDropController*) const override {
        return DragDrop::kWontAcceptTargetResponse;
    }
    ErrorCode ProcessDragDropCommand(IDragDropTarget*, IDragDropController*, int32_t) override { return 1; }
};

// The document a layout view shows, and the spread and page in its window: a document's
// layout window shows its first page when made; the layout command 0x53A (ILayoutCmdData.h)
// brings another into view.
class ILayoutControlData : public IPMUnknown {
public:
    static constexpr PMIID kIID = IID_ILAYOUTCONTROLDATA;
    virtual UIDRef GetDocument() const = 0;
    virtual void SetDocument(const UIDRef& document) = 0;
    // The spread and page shown; empty and invalid while none is.
    virtual UIDRef GetSpreadRef() const = 0;
    virtual UID GetPage() const = 0;
    virtual void SetSpreadAndPage(const UIDRef& spread, UID page) = 0;
    // The document layer that new items go on (the document's first user layer when the
    // window is made); invalid while the document has none.
    virtual UID GetActiveLayer() const = 0;
    virtual void SetActiveLayer(UID layer) = 0;
};
