#pragma once

// The host's import providers for pictures, services under the import service
// (host/doc/IImportProvider.h) with a preview (IImportPreview.h): one for PNG, registered
// first, and one for JPEG. Each tells a stream by its first bytes, which it reads (the caller
// rewinds before asking another), and draws previews through ImageImport. They place no
// picture in a document: the stand-in host places pictures as graphics with links, so their
// ImportThis fails.

#include "host/core/HostImpl.h"
#include "host/session/ServiceProvider.h"
#include "host/ui/IImportPreview.h"

#include <cstddef>
#include <string>

class ObjectModel;

inline constexpr ImplementationID kImportServiceProviderImpl{0x1F79};
inline constexpr ImplementationID kPNGImportProviderImpl{0x1F7A};
inline constexpr ImplementationID kJPEGImportProviderImpl{0x1F7B};
inline constexpr ImplementationID kImportPreviewImpl{0x1F7C};
inline constexpr ClassID kPNGImportProviderClass{0x1F7A};
inline constexpr ClassID kJPEGImportProviderClass{0x1F7B};

class ImportServiceProvider : public ServiceProvider {
public:
    using ServiceProvider::ServiceProvider;
    ServiceID GetServiceID() override { return kImportProviderService; }
};

class PictureImportProvider : public HostImpl<IImportProvider> {
public:
    using HostImpl<IImportProvider>::HostImpl;
    ErrorCode ImportThis(Database*, IPMStream*, int32_t, UIDRef*) override;
};

class PNGImportProvider : public PictureImportProvider {
public:
    using PictureImportProvider::PictureImportProvider;
    int32_t CanImportThisStream(IPMStream* stream) override;
};

class JPEGImportProvider : public PictureImportProvider {
public:
    using PictureImportProvider::PictureImportProvider;
    int32_t CanImportThisStream(IPMStream* stream) override;
};

class ImportPreview : public HostImpl<IImportPreview> {
public:
    using HostImpl<IImportPreview>::HostImpl;
    // Larger files are not read for a preview.
    static constexpr size_t kMaxPreviewFile = 256u * 1024 * 1024;
    bool DrawPreview(IPMStream* stream, uint8_t* rgb, int32_t width, int32_t height) override;
};

void RegisterImportProviderClasses(ObjectModel& model);
