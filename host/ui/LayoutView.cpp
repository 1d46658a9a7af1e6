/*
 * DrawAdornments walks spreads, layers and page items, and an AdornmentPass calls each item's
 * adornments and records every call with its bounds. A layer's visibility is settled once and
 * handed down through all nested items. The pass holds the graphics data, flags and growing call
 * list for one walk, and its list is moved out at the end.
 */
#include "host/ui/LayoutView.h"

#include "host/db/Database.h"
#include "host/doc/DocAccess.h"
#include "host/doc/DocQuery.h"
#include "host/doc/IDocumentLayer.h"
#include "host/doc/IGeometry.h"
#include "host/doc/IPageItemAdornmentList.h"
#include "host/doc/ITransform.h"
#include "host/ui/GraphicsData.h"
#include "host/ui/IAdornmentShape.h"

#include <algorithm>

namespace {
// The pointer keeps the adornment referenced while its item and the item's children are drawn; the
// priority is fetched once, so sorting does not ask for it again.
struct Adornment {
    ClassID cls;
    InterfacePtr<IAdornmentShape> shape;
    PMReal priority;
};

class AdornmentPass {
public:
    AdornmentPass(const LayoutView& view, IGraphicsPort* port, int32_t flags)
        : fData(port, &view), fFlags(flags), fDb(view.GetDocument().GetDataBase()) {}

    // The adornments are gathered once and offered at all three draw orders. The children are
    // drawn by recursion between the last two, so an item's after-content adornments come after
    // everything nested in it.
    void DrawItem(UID item, bool visible) {
        InterfacePtr<IGeometry> geometry = Query<IGeometry>(fDb, item);
        std::vector<Adornment> adornments = AdornmentsOf(item);
        DrawAt(item, geometry, adornments, IAdornmentShape::kBeforeShape, visible);
        DrawAt(item, geometry, adornments, IAdornmentShape::kAfterShape, visible);
        for (UID child : DocAccess::GetChildren(fDb, item))
            if (DocAccess::IsPageItem(fDb, child))
                DrawItem(child, visible);
        DrawAt(item, geometry, adornments, IAdornmentShape::kAfterContent, visible);
    }

    // Moves the list out, so it is meant as the last step of a pass.
    std::vector<LayoutView::AdornmentCall> TakeCalls() { return std::move(fCalls); }

private:
    std::vector<Adornment> AdornmentsOf(UID item) const {
        std::vector<Adornment> found;
        InterfacePtr<IPageItemAdornmentList> list = Query<IPageItemAdornmentList>(fDb, item);
        for (int32_t i = 0; list && i < list->GetAdornmentCount(); ++i) {
            InterfacePtr<IAdornmentShape> shape(
                static_cast<IAdornmentShape*>(list->QueryNthAdornment(i, IID_IADORNMENTSHAPE)));
            // A class of a plug-in that is not loaded draws nothing.
            if (shape)
                found.push_back({list->GetNthAdornmentClass(i), shape, shape->GetPriority()});
        }
        // Stability keeps equal priorities in list order: priorities 1, 5, 5 become the two fives
        // as they were listed, then 1.
        std::stable_sort(found.begin(), found.end(),
                         [](const Adornment& a, const Adornment& b) { return a.priority > b.priority; });
        return found;
    }

    void DrawAt(UID item, IGeometry* geometry, const std::vector<Adornment>& adornments,
                IAdornmentShape::AdornmentDrawOrder order, bool visible) {
        const bool printing = (fFlags & IAdornmentShape::kDrawPrinting) != 0;
        for (const Adornment& adornment : adornments) {
            IAdornmentShape* shape = adornment.shape.get();
            // The draw orders are bits, so an adornment that names two of them is called twice for
            // the same item and gets two entries in the result.
            if ((shape->GetDrawOrderBits() & order) == 0 || (printing && !shape->WillPrint()))
                continue;
            // WillDraw is asked only for hidden layers; on a visible layer the adornment is called
            // without asking.
            if (!visible && !shape->WillDraw(geometry, order, &fData, fFlags))
                continue;
            shape->DrawAdornment(geometry, order, &fData, fFlags);
            InterfacePtr<ITransform> transform = Query<ITransform>(fDb, item);
            const PMMatrix matrix = transform ? transform->GetInnerToPasteboardMatrix() : PMMatrix();
            // An item without geometry passes an empty rectangle on, and one without a transform
            // uses a default matrix, so its adornments are still called and recorded.
            const PMRect bounds = matrix.TransformBounds(geometry ? geometry->GetPathBoundingBox() : PMRect());
            fCalls.push_back({UIDRef(fDb, item), adornment.cls, static_cast<uint32_t>(order),
                              printing ? shape->GetPrintedAdornmentBounds(geometry, order, bounds, matrix)
                                       : shape->GetPaintedAdornmentBounds(geometry, order, bounds, matrix)});
        }
    }

    GraphicsData fData;
    int32_t fFlags;
    Database* fDb;
    std::vector<LayoutView::AdornmentCall> fCalls;
};
}  // namespace

std::vector<LayoutView::AdornmentCall> LayoutView::DrawAdornments(IGraphicsPort* port, int32_t drawFlags) const {
    Database* db = fDocument.GetDataBase();
    if (!db)
        return {};
    AdornmentPass pass(*this, port, drawFlags);
    for (UID spread : DocAccess::GetSpreads(db))
        for (UID layer : DocAccess::GetChildren(db, spread)) {
            InterfacePtr<IDocumentLayer> documentLayer = Query<IDocumentLayer>(db, DocAccess::GetDocumentLayerOf(db, layer));
            // A layer for which no document layer is found counts as visible.
            const bool visible = !documentLayer || documentLayer->IsVisible();
            for (UID item : DocAccess::GetChildren(db, layer))
                if (DocAccess::IsPageItem(db, item))
                    pass.DrawItem(item, visible);
        }
    return pass.TakeCalls();
}
