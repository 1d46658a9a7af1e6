/*
 * Finds a reader that can preview a file and remembers the files that failed. openAtMost yields a
 * stream only for a file within the caller's size cap, and queryPreviewReader turns such a stream
 * into a preview interface. Since a null stream gives a null reader, the two calls can be chained
 * without a check between them. RefusedFiles stands apart: it holds paths and times only, and its
 * owner decides when to ask and when to record.
 */
#include "indesign/uiCode/inKARNUIPictureImport.h"

#include "generic/dtpLogFrontEnds.h"
#include "host/core/FileUtils.h"
#include "host/db/StreamUtil.h"
#include "host/session/IServiceProvider.h"
#include "host/session/IServiceRegistry.h"
#include "host/session/ISession.h"
#include "indesign/common/inKARNCompatUtils.h"

namespace inKARNUIPictureImport {

InterfacePtr<IImportPreview> queryPreviewReader(IPMStream* stream) {
    if (!stream) return {};
    InterfacePtr<IServiceRegistry> registry(inKARNCompatUtils::getCurrentISession(), IID_ISERVICEREGISTRY);
    if (!registry) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "serviceRegistry");
        return {};
    }
    const int32_t providers = registry->GetServiceProviderCount(kImportProviderService);
    for (int32_t index = 0; index < providers; ++index) {
        InterfacePtr<IServiceProvider> provider(registry->QueryNthServiceProvider(kImportProviderService, index));
        InterfacePtr<IImportProvider> importer(provider, IID_IIMPORTPROVIDER);
        const bool fully = importer && importer->CanImportThisStream(stream) == IImportProvider::kFullImport;
        // A provider passes only with a full import and a preview interface of its own. One that
        // takes the stream whole but offers no preview leaves this null, and the search goes on.
        InterfacePtr<IImportPreview> preview(fully ? importer.get() : nullptr, IID_IIMPORTPREVIEW);
        // Whatever a provider read to tell, the next one (or the reader) starts at the beginning.
        stream->Seek(0, kSeekFromStart);
        if (preview) return preview;
    }
    return {};
}

InterfacePtr<IPMStream> openAtMost(const IDFile& file, std::uint64_t maxBytes) {
    std::uint64_t size = 0;
    // The size is checked before anything is opened. With a cap of 1000 bytes, a file of 1000 is
    // opened and one of 1001 is not.
    if (file.IsEmpty() || !FileUtils::GetFileSize(file, size) || size > maxBytes) return {};
    return InterfacePtr<IPMStream>(StreamUtil::CreateFileStreamRead(file, kOpenIn, kAnyFileType, kAnyFileType));
}

bool RefusedFiles::isRefused(const IDFile& file) const {
    const auto found = fFiles.find(file.GetPath());
    FileTime changed;
    // An unknown path is settled before the disk is asked. The times are compared for equality, so
    // an older date also lifts the refusal, as does a time that cannot be read.
    return found != fFiles.end() && FileUtils::GetModificationTime(file, changed) && changed == found->second;
}

void RefusedFiles::refuse(const IDFile& file) {
    FileTime changed;
    // Without a readable time nothing is recorded, so the file will be tried again. A repeated
    // refusal replaces the earlier time.
    if (FileUtils::GetModificationTime(file, changed)) fFiles[file.GetPath()] = changed;
}

}  // namespace inKARNUIPictureImport
