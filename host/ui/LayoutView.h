#pragma once

#include "host/core/TypedID.h"
#include "host/db/UIDRef.h"
#include "host/doc/PMRect.h"

#include <cstdint>
#include <vector>

class IGraphicsPort;

// A view of a document's spreads, drawn headless: there are no pixels, only what the
// drawing calls. Drawing visits the page items of every spread (not the masters) in the
// model's order: spreads, layers bottom to top, items back to front, each item before what
// it holds. An item's adornments are called at their draw orders: before-shape and
// after-shape before the item's children, after-content after them; within one draw order
// by descending priority, then in list order. Items on hidden layers are not drawn; their
// adornments are called only when they say they draw anyway (WillDraw).
class LayoutView {
public:
    // One call of an adornment.
    struct AdornmentCall {
        UIDRef item;
        ClassID adornment;
        uint32_t drawOrder;
        // Painted bounds on screen, printed bounds when printing; pasteboard coordinates.
        PMRect bounds;
    };

    explicit LayoutView(const UIDRef& document) : fDocument(document) {}
    const UIDRef& GetDocument() const { return fDocument; }

    // Calls the adornments of the view's items with the port and the draw flags
    // (IAdornmentShape::DrawFlags; when printing only adornments that print are called)
    // and asks each for its bounds, given the item's pasteboard bounds and its inner-to-
    // pasteboard matrix. Returns the calls in order.
    std::vector<AdornmentCall> DrawAdornments(IGraphicsPort* port, int32_t drawFlags) const;

private:
    UIDRef fDocument;
};
