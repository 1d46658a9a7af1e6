#pragma once

#include "host/session/Session.h"

#include <string>

namespace docfixture {

// A session with the document model registered, over a temporary home folder (with its
// "Documents" folder) that goes with it. Its Path names files in that folder.
class DocumentSession {
public:
    explicit DocumentSession(bool serverMode = false);
    ~DocumentSession();
    DocumentSession(const DocumentSession&) = delete;
    DocumentSession& operator=(const DocumentSession&) = delete;

    Session& GetSession() { return *fSession; }
    const std::string& GetFolder() const { return fFolder; }
    std::string Path(const std::string& name) const { return fFolder + "/" + name; }

private:
    std::string fFolder;
    std::unique_ptr<Session> fSession;
};

}  // namespace docfixture
