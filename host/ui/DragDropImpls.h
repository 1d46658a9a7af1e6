/*
 * Declares the state of one drag, the service providers that name the data exchange and target
 * flavour services, and the data a layout view holds. The controller owns its items, while each
 * item and the iterator refer back to it: items to find handlers, the iterator to read the item
 * list. Promises therefore show through GetItems at once, with nothing copied.
 */
#pragma once

#include "host/core/HostImpl.h"
#include "host/core/InterfacePtr.h"
#include "host/session/ServiceProvider.h"
#include "host/ui/DragDrop.h"

#include <memory>
#include <vector>

// The host's drag controller (kDragDropControllerImpl), made for one drag.
class DragDropController : public HostImpl<IDragDropController> {
public:
    explicit DragDropController(HostObject& owner) : HostImpl<IDragDropController>(owner) {}

    IDataExchangeHandler* QueryHandler(PMFlavor flavor) override;
    IPMDataObject* AddDragItem(uint32_t itemID) override;
    ErrorCode InternalizeDrag(PMFlavor fromFlavor, PMFlavor toFlavor) override;
    // Adds a reference for the caller, unlike GetSourceHandler, which returns a borrowed pointer;
    // null until an InternalizeDrag has succeeded.
    IDataExchangeHandler* QueryTargetHandler() override;
    PMPoint GetDragMouseLocation() const override { return fWhere; }
    void SetSourceHandler(IDataExchangeHandler* handler) override;
    IDataExchangeHandler* GetSourceHandler() const override { return fSource.get(); }

    // For the user driver: where the drag is let go, and the drag's items as a target sees
    // them.
    void SetDragMouseLocation(const PMPoint& where) { fWhere = where; }
    const IDataObjectIterator& GetItems() const { return fIterator; }
    // Whether the drag promised anything at all.
    bool HasItems() const { return !fItems.empty(); }

private:
    class Item : public IPMDataObject {
    public:
        explicit Item(DragDropController& owner) : fOwner(owner) {}
        void PromiseFlavor(PMFlavor flavor, uint32_t) override;
        bool HasFlavor(PMFlavor flavor) const override;

    private:
        // Not owned: the item is held by this controller and must not outlive it.
        DragDropController& fOwner;
        // In the order promised, without duplicates.
        std::vector<PMFlavor> fFlavors;
    };
    class Iterator : public IDataObjectIterator {
    public:
        explicit Iterator(const DragDropController& owner) : fOwner(owner) {}
        DataExchangeResponse FlavorExistsWithPriorityInAllObjects(PMFlavor flavor) const override;

    private:
        const DragDropController& fOwner;
    };

    // Held by pointer so that the addresses AddDragItem returns stay valid when the vector grows.
    std::vector<std::unique_ptr<Item>> fItems;
    // Bound to this very object, so a copied or moved controller would leave it reading the old
    // one's items.
    Iterator fIterator{*this};
    // Set by a successful InternalizeDrag only.
    InterfacePtr<IDataExchangeHandler> fTarget;
    InterfacePtr<IDataExchangeHandler> fSource;
    PMPoint fWhere;
};

class DataExchangeHandlerProvider : public ServiceProvider {
public:
    using ServiceProvider::ServiceProvider;
    ServiceID GetServiceID() override { return kDataExchangeHandlerService; }
};

class DragDropTargetFlavorHelperProvider : public ServiceProvider {
public:
    using ServiceProvider::ServiceProvider;
    ServiceID GetServiceID() override { return kDragDropTargetFlavorHelperService; }
};

// A layout view's widget (kLayoutViewWidgetClass): the document it shows, and the target of
// drops.
class LayoutControlData : public HostImpl<ILayoutControlData> {
public:
    using HostImpl<ILayoutControlData>::HostImpl;
    UIDRef GetDocument() const override { return fDocument; }
    void SetDocument(const UIDRef& document) override { fDocument = document; }
    UIDRef GetSpreadRef() const override { return fSpread; }
    UID GetPage() const override { return fPage; }
    // Spread and page are set in one call, so that a page is not left paired with another spread;
    // the document and the active layer stay as they are.
    void SetSpreadAndPage(const UIDRef& spread, UID page) override {
        fSpread = spread;
        fPage = page;
    }
    UID GetActiveLayer() const override { return fLayer; }
    void SetActiveLayer(UID layer) override { fLayer = layer; }

private:
    UIDRef fDocument;
    UIDRef fSpread;
    UID fPage;
    UID fLayer;
};

class DragDropTarget : public HostImpl<IDragDropTarget> {
public:
    using HostImpl<IDragDropTarget>::HostImpl;
};
