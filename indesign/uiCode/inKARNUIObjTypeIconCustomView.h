#pragma once

// The icon of a server object type in tree rows and dialogs. Its name is the view's string
// data; a PNG icon is drawn from its file in the working folder, a GIF icon from the pixels
// the icon utilities decode, on the row's normal or selected background.

#include "host/core/HostImpl.h"
#include "host/ui/IOwnerDrawnView.h"
#include "indesign/uiCode/inKARNWidget.h"

#include <cstdint>
#include <string>

struct RGBColor;
struct RealAGMColor;

inline constexpr PMIID IID_ISTRINGDATA_OF_VIEW{0x1007};

class inKARNUIObjTypeIconCustomView : public HostImpl<IOwnerDrawnView> {
public:
    explicit inKARNUIObjTypeIconCustomView(HostObject& owner) : HostImpl<IOwnerDrawnView>(owner) {}

    void Draw(IGraphicsPort* port) override;
    void Hilite(int16_t state) override { fHighlighted = state == 1; }

    // After a new name: a PNG icon's file is written for the draws to come, unless an earlier
    // row of the icon wrote it already.
    void afterApplyToWidget();
    // Points the image record at the named icon's pixels; false when it cannot be decoded.
    bool getPreview(uint32_t width, uint32_t height, const RealAGMColor& normal, const RealAGMColor& selected);

    const std::wstring& getIconName() const { return fIconName; }
    bool isHighlighted() const { return fHighlighted; }

private:
    // What the record describes: the icon's size and the pixels to draw (not owned: the
    // facade's icon cache keeps them).
    struct ImageRecord {
        int32_t width = 0;
        int32_t height = 0;
        const uint8_t* pixels = nullptr;
    };

    std::wstring fIconName;
    ImageRecord fRecord;
    const uint8_t* fNormalPixels = nullptr;
    const uint8_t* fSelectedPixels = nullptr;
    bool fHighlighted = false;
    // The PNG icon's file; empty without one.
    std::wstring fPNGFile;
};

// The wrapper through which tree widget managers name the icon a view shows.
class inKARNObjectIconWidget : public inKARNWidget {
public:
    using inKARNWidget::inKARNWidget;
    void setIconName(const std::wstring& iconName);
};
