/*
 * The providers tell a PNG or JPEG stream by its leading bytes alone, while the preview object
 * gathers the rest of a stream into memory and hands it to ImageImport::ReadInto. Both read from
 * the stream's current position and leave it moved, so a caller has to rewind between a check and
 * a preview. A full-import answer means only that the first bytes match; damage further on shows
 * when the preview is decoded. Registration gives both provider classes the same service and
 * preview implementations.
 */
#include "host/ui/ImportProviders.h"

#include "host/core/IPMStream.h"
#include "host/core/ObjectModel.h"
#include "host/ui/ImageImport.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace {
// Whether the stream starts with the bytes; reads no more of it than their length.
bool StartsWith(IPMStream* stream, std::string_view signature) {
    if (!stream || !stream->IsReading()) return false;
    std::array<uint8_t, 8> head{};
    const size_t wanted = std::min(signature.size(), head.size());
    // A stream shorter than the signature yields fewer bytes and counts as no match.
    if (stream->XferBytes(head.data(), wanted) != wanted) return false;
    // Both sides are compared as unsigned bytes: where char is signed, the 0x89 of the PNG
    // signature is -119 and would not equal the 137 read from the stream.
    return std::equal(signature.begin(), signature.begin() + static_cast<std::ptrdiff_t>(wanted), head.begin(),
                      [](char expected, uint8_t read) { return static_cast<uint8_t>(expected) == read; });
}

constexpr std::string_view kJPEGSignature("\xFF\xD8\xFF", 3);
}  // namespace

ErrorCode PictureImportProvider::ImportThis(Database*, IPMStream*, int32_t, UIDRef*) {
    return kFailure;
}

int32_t PNGImportProvider::CanImportThisStream(IPMStream* stream) {
    return StartsWith(stream, ImageImport::kPNGSignature) ? kFullImport : kCannotImport;
}

int32_t JPEGImportProvider::CanImportThisStream(IPMStream* stream) {
    return StartsWith(stream, kJPEGSignature) ? kFullImport : kCannotImport;
}

bool ImportPreview::DrawPreview(IPMStream* stream, uint8_t* rgb, int32_t width, int32_t height) {
    if (!stream || !stream->IsReading() || !rgb || width <= 0 || height <= 0) return false;
    std::string bytes;
    std::array<uint8_t, 64 * 1024> chunk{};
    for (;;) {
        const size_t read = stream->XferBytes(chunk.data(), chunk.size());
        if (read == 0) break;
        // Tested before the append, so the buffer stays within the limit; a file of exactly
        // kMaxPreviewFile bytes still passes.
        if (bytes.size() + read > kMaxPreviewFile) return false;
        bytes.append(reinterpret_cast<const char*>(chunk.data()), read);
        // A short block is taken as the end of the stream. A stream of exactly 128 KB fills two
        // blocks and ends at the third read, which returns 0.
        if (read < chunk.size()) break;
    }
    return ImageImport::ReadInto(bytes, rgb, width, height);
}

void RegisterImportProviderClasses(ObjectModel& model) {
    model.RegisterImplementation(kImportServiceProviderImpl, "kImportServiceProviderImpl",
                                 &MakeImplementation<ImportServiceProvider>);
    model.RegisterImplementation(kPNGImportProviderImpl, "kPNGImportProviderImpl", &MakeImplementation<PNGImportProvider>);
    model.RegisterImplementation(kJPEGImportProviderImpl, "kJPEGImportProviderImpl",
                                 &MakeImplementation<JPEGImportProvider>);
    model.RegisterImplementation(kImportPreviewImpl, "kImportPreviewImpl", &MakeImplementation<ImportPreview>);
    model.RegisterClass({kPNGImportProviderClass, kInvalidClass, "PNG import provider",
                         {{IID_ISERVICEPROVIDER, kImportServiceProviderImpl},
                          {IID_IIMPORTPROVIDER, kPNGImportProviderImpl},
                          {IID_IIMPORTPREVIEW, kImportPreviewImpl}}});
    model.RegisterClass({kJPEGImportProviderClass, kInvalidClass, "JPEG import provider",
                         {{IID_ISERVICEPROVIDER, kImportServiceProviderImpl},
                          {IID_IIMPORTPROVIDER, kJPEGImportProviderImpl},
                          {IID_IIMPORTPREVIEW, kImportPreviewImpl}}});
}
