#pragma once

// The page preview (widget 0xa7bed): the preview picture of the actual page of the selected
// planned page, scaled to the widget as the planned-page view scales its page. The decoded
// picture is kept while file and pixel size stay, so redraws do not read the file again.

#include "host/core/HostImpl.h"
#include "host/core/IDFile.h"
#include "host/doc/PMRect.h"
#include "host/ui/IOwnerDrawnView.h"

#include <cstdint>
#include <vector>

class IGraphicsPort;
struct RealAGMColor;

class inKARNPagePreviewView : public HostImpl<IOwnerDrawnView> {
public:
    explicit inKARNPagePreviewView(HostObject& owner) : HostImpl<IOwnerDrawnView>(owner) {}

    void Draw(IGraphicsPort* port) override;
    void Hilite(int16_t) override {}

    // 0 when the file's picture now fills the kept raster at the size, 1 when it cannot be read:
    // the first of the host's import providers that can import the file fully and draws
    // previews draws it into the raster filled with the grey.
    int createPreview(const IDFile& file, int32_t width, int32_t height, uint8_t grey);

    // What is kept: the file (empty when nothing is), its pixel size and how often a file was
    // decoded.
    const IDFile& getKeptFile() const { return fFile; }
    int32_t getKeptWidth() const { return fWidth; }
    int32_t getKeptHeight() const { return fHeight; }
    int getDecodeCount() const { return fDecodes; }

private:
    bool drawPicture(IGraphicsPort* port, const PMRect& rect, const IDFile& file, const RealAGMColor& pageColour);

    std::vector<uint8_t> fPixels;
    int32_t fWidth = 0;
    int32_t fHeight = 0;
    IDFile fFile;
    int fDecodes = 0;
};
