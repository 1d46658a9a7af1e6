#pragma once

// A preview of an image file (the view's file data, 0xE03) read through the host's image
// import at the view's size; without a readable file the built-in "noimage.gif".

#include "host/core/HostImpl.h"
#include "host/core/IDFile.h"
#include "host/ui/IOwnerDrawnView.h"
#include "indesign/uiCode/inKARNUIPictureImport.h"

#include <cstdint>
#include <memory>

class inKARNAssetPreviewCustomView : public HostImpl<IOwnerDrawnView> {
public:
    explicit inKARNAssetPreviewCustomView(HostObject& owner) : HostImpl<IOwnerDrawnView>(owner) {}

    void Draw(IGraphicsPort* port) override;
    void Hilite(int16_t) override {}

    // 0 when the file's picture now fills the preview, 1 when no importer reads it (a file
    // larger than 256 MB is not opened).
    int createPreview(const IDFile& file, uint32_t width, uint32_t height, uint8_t grey);

    // The file the preview was made of; empty while the no-image picture shows.
    const IDFile& getPreviewedFile() const { return fPreviewFile; }

private:
    void dropRecord();

    // The record: its size and pixels (owned), 3 bytes a pixel.
    bool fHasRecord = false;
    int32_t fRecordWidth = 0;
    int32_t fRecordHeight = 0;
    std::unique_ptr<uint8_t[]> fPixels;
    IDFile fPreviewFile;
    uint32_t fPreviewWidth = 0;
    uint32_t fPreviewHeight = 0;
    inKARNUIPictureImport::RefusedFiles fRefused;
};
