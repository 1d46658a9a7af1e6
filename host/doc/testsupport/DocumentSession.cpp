/*
 * Creates a temporary home folder, starts a session in it and registers the document classes
 * there.
 */
#include "host/doc/testsupport/DocumentSession.h"

#include "host/doc/DocumentClasses.h"

#include <cstdlib>
#include <filesystem>

namespace docfixture {

namespace {
std::string MakeFolder() {
    // A writable array, because mkdtemp replaces the Xs in place.
    char pattern[] = "/tmp/host-doc-XXXXXX";
    const char* made = ::mkdtemp(pattern);
    return made ? made : "";
}
}  // namespace

DocumentSession::DocumentSession(bool serverMode) : fFolder(MakeFolder()) {
    SessionOptions options;
    options.serverMode = serverMode;
    options.homeFolder = fFolder;
    options.documentsFolder = fFolder + "/Documents";
    std::filesystem::create_directories(options.documentsFolder);
    fSession = std::make_unique<Session>(options);
    RegisterDocumentClasses(fSession->GetObjectModel());
}

DocumentSession::~DocumentSession() {
    // The session ends before its home folder is deleted, as it may still use files there.
    fSession.reset();
    std::error_code ignored;
    // The name is empty when mkdtemp failed, and there is no folder to remove.
    if (!fFolder.empty())
        std::filesystem::remove_all(fFolder, ignored);
}

}  // namespace docfixture
