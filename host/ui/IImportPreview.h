#pragma once

// The preview a picture import provider draws of a stream (0x730E, beside its
// IImportProvider): the host's picture providers are found as services under the import
// service (host/doc/IImportProvider.h), PNG first, then JPEG (ImportProviders.h).

#include "host/core/IPMUnknown.h"
#include "host/doc/IImportProvider.h"

#include <cstdint>

class IPMStream;

inline constexpr PMIID IID_IIMPORTPREVIEW{0x730E};

class IImportPreview : public IPMUnknown {
public:
    static constexpr PMIID kIID = IID_IIMPORTPREVIEW;
    // Draws the picture of the stream, from where it stands, fitted into rgb (width x height
    // pixels of 3 bytes, rows without gaps: its proportions kept, centred over what the pixels
    // hold). False, the pixels unchanged, for a stream that is no whole picture the provider
    // reads; nothing is read past the stream's bytes.
    virtual bool DrawPreview(IPMStream* stream, uint8_t* rgb, int32_t width, int32_t height) = 0;
};
