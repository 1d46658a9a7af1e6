// The host's picture import providers, found as a plug-in finds them, on any bytes and on
// their first half (a truncated file): each provider either refuses the stream, leaving the
// preview's pixels as they were, or draws into them; never a read or write outside the stream's
// bytes or the preview (the sanitizers watch).

#include "FuzzInput.h"
#include "host/core/IPMStream.h"
#include "host/core/InterfacePtr.h"
#include "host/db/MemoryXferBytes.h"
#include "host/db/StreamUtil.h"
#include "host/session/IServiceProvider.h"
#include "host/session/ISession.h"
#include "host/session/IServiceRegistry.h"
#include "host/session/Session.h"
#include "host/ui/IImportPreview.h"
#include "host/ui/UIClasses.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

namespace {
Session& FuzzSession() {
    static const std::unique_ptr<Session> session = [] {
        auto made = std::make_unique<Session>();
        RegisterUIClasses(made->GetObjectModel());
        return made;
    }();
    return *session;
}

void Import(std::vector<std::uint8_t> bytes) {
    constexpr int32_t kWidth = 13, kHeight = 7;
    InterfacePtr<IServiceRegistry> registry(FuzzSession().GetISession(), IID_ISERVICEREGISTRY);
    FUZZ_CHECK(registry);
    const int32_t count = registry->GetServiceProviderCount(kImportProviderService);
    FUZZ_CHECK(count == 2);
    MemoryXferBytes memory(std::move(bytes));
    InterfacePtr<IPMStream> stream(StreamUtil::CreateMemoryStreamRead(&memory));
    FUZZ_CHECK(stream);
    for (int32_t i = 0; i < count; ++i) {
        InterfacePtr<IServiceProvider> provider(registry->QueryNthServiceProvider(kImportProviderService, i));
        InterfacePtr<IImportProvider> importer(provider.get(), IID_IIMPORTPROVIDER);
        InterfacePtr<IImportPreview> preview(provider.get(), IID_IIMPORTPREVIEW);
        FUZZ_CHECK(importer && preview);
        stream->Seek(0, kSeekFromStart);
        if (importer->CanImportThisStream(stream) != IImportProvider::kFullImport) continue;
        stream->Seek(0, kSeekFromStart);
        std::vector<std::uint8_t> pixels(kWidth * kHeight * 3, 0x5A);
        if (!preview->DrawPreview(stream, pixels.data(), kWidth, kHeight))
            FUZZ_CHECK(std::all_of(pixels.begin(), pixels.end(), [](std::uint8_t v) { return v == 0x5A; }));
    }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Import(std::vector<std::uint8_t>(data, data + size));
    Import(std::vector<std::uint8_t>(data, data + size / 2));
    return 0;
}
