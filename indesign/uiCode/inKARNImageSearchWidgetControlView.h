#pragma once

// The image search grid: the model's items as square thumbnails with a label below, in as
// many columns as fit at the palette's thumbnail size, from the row at the palette's scroll
// position down to the bottom edge. Every drawing records anew where each item went, so that
// clicks find the item drawn under them.

#include "host/core/HostImpl.h"
#include "host/core/TypedID.h"
#include "host/ui/IOwnerDrawnView.h"

#include <cstdint>
#include <string>

class IControlView;
class IInterfaceColors;
struct inKARNImageRecord;
class PMRect;

class inKARNImageSearchWidgetControlView : public HostImpl<IOwnerDrawnView> {
public:
    explicit inKARNImageSearchWidgetControlView(HostObject& owner) : HostImpl<IOwnerDrawnView>(owner) {}

    void Draw(IGraphicsPort* port) override;
    void Hilite(int16_t) override {}

    // The scroll bar's position; 0 without one.
    int32_t getScrollPos() const;
    // A position outside the new range goes to its minimum.
    void setScrollRange(int32_t minimum, int32_t maximum);
    // The thumbnail size field's value, truncated; 0 without one.
    int32_t getScale() const;

    // False, nothing drawn, without a record.
    static bool drawImage(IGraphicsPort* port, const IInterfaceColors* colours, const PMRect& rect,
                          const inKARNImageRecord* record, bool isImage);
    static void drawLabel(IGraphicsPort* port, const IInterfaceColors* colours, const PMRect& rect,
                          const std::wstring& text, bool selected);

private:
    IControlView* querySibling(WidgetID id, const char* operation) const;
};
