#include "generic/dbInterface/dtpTlsTrust.h"

#include "generic/dbInterface/dtpInterfaceUtils.h"
#include "generic/dbInterface/dtpSslVerifyTrace.h"
#include "generic/dtpKARNStringUtils.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpProcessSingleton.h"
#include "generic/dtpWorkingFiles.h"
#include "files/TrustedFile.h"

#include "karnWSH.h"

#include <openssl/err.h>
#include <openssl/pem.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <set>

namespace {

// libcurl sets this on the store it verifies with (on the store it is handed too, when it sets
// its store up after the transfer's context was handed over); the store carries it from the
// start, whichever comes first, so that libcurl's write never changes it. It is OpenSSL's default
// for every verification anyway, so the SOAP runtime's verifications are what they were. That
// write is still a write to the one store: transfers run on one thread at a time (the plug-ins
// start none of their own); transfers run at once would each need a store of their own.
constexpr unsigned long kStoreFlags = X509_V_FLAG_TRUSTED_FIRST;

// The certificates file opened as a working file (-1 with errno when refused). A file replaced
// whole (renamed over the name, as editors and installers save) between the opener's open and
// its check has no name left by then and is refused as a file of another name; the file that
// now stands at the name is opened instead, so that a replacement is never taken for a refusal.
int openCertificates(const std::string& path) {
    const std::wstring name = dtpKARNStringUtils::fromUTF8(path);
    int descriptor = dtpWorkingFiles::open(name, HeldFolder::Access::Read);
    for (int attempt = 0; attempt < 4 && descriptor < 0 && errno == EPERM; ++attempt) {
        struct stat status {};
        if (::lstat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode) || status.st_nlink != 1) {
            errno = EPERM;
            break;
        }
        descriptor = dtpWorkingFiles::open(name, HeldFolder::Access::Read);
    }
    return descriptor;
}

// Why the file cannot be used, in words naming it: what the opener refused (descriptor -1, its
// errno), or what reading the opened file met (errno).
std::string unusable(const std::string& path, int descriptor, int error) {
    struct stat status {};
    const bool there = ::lstat(path.c_str(), &status) == 0;
    const char* what = !there                                  ? std::strerror(error)
                       : S_ISLNK(status.st_mode)               ? "it is a link"
                       : S_ISFIFO(status.st_mode)              ? "it is a named pipe"
                       : S_ISDIR(status.st_mode)               ? "it is a folder"
                       : !S_ISREG(status.st_mode)              ? "it is not a plain file"
                       : status.st_nlink > 1                   ? "it has another name (a hard link)"
                       : descriptor >= 0 && error == EFBIG     ? "it is too large"
                                                               : std::strerror(error);
    return "the certificates file " + path + " cannot be used: " + what;
}

// The opened file's bytes (the descriptor closed), or the refusal: the opener's (descriptor -1,
// its errno), a file beyond the cap (refused before a byte of it is read), or what reading met.
bool readOpened(const std::string& path, int descriptor, int openError, std::string& content, std::string& reason) {
    if (descriptor < 0) {
        reason = unusable(path, descriptor, openError);
        return false;
    }
    // Whoever may write it chooses the servers the user's password goes to.
    if (const std::string untrusted = TrustedFile::refusal(descriptor); !untrusted.empty()) {
        ::close(descriptor);
        reason = "the certificates file " + path + " " + untrusted;
        return false;
    }
    struct stat status {};
    if (::fstat(descriptor, &status) == 0 &&
        static_cast<unsigned long long>(status.st_size) > dtpInterfaceUtils::kMostCertificateBytes) {
        ::close(descriptor);
        reason = unusable(path, descriptor, EFBIG);
        return false;
    }
    if (!HeldFolder::readAll(descriptor, content, dtpInterfaceUtils::kMostCertificateBytes)) {
        reason = unusable(path, descriptor, errno);
        content.clear();
        return false;
    }
    return true;
}

// The runtime's client context as it sets one up for a client that requires the server's
// authentication, without the system's certificates (the store that replaces its own has them).
SSL_CTX* soapClientContext() {
    struct soap* scratch = soap_new();
    if (scratch == nullptr) return nullptr;
    scratch->fsslverify = sslVerifyCallbackImpl;
    SSL_CTX* context = nullptr;
    if (soap_ssl_client_context(scratch, SOAP_SSL_REQUIRE_SERVER_AUTHENTICATION | SOAP_SSL_NO_DEFAULT_CA_PATH, nullptr,
                                nullptr, nullptr, nullptr, nullptr) == SOAP_OK &&
        scratch->ctx != nullptr && SSL_CTX_up_ref(scratch->ctx) == 1)
        context = scratch->ctx;
    // The runtime lets go of its own reference with the scratch context.
    soap_destroy(scratch);
    soap_end(scratch);
    soap_free(scratch);
    return context;
}

// One certificate of each: the order X509_cmp gives (a digest of the whole certificate, then
// its encoding), under which two certificates are equal exactly when the store's own adding takes
// the second for the first.
struct CertificateOrder {
    bool operator()(const X509* left, const X509* right) const { return X509_cmp(left, right) < 0; }
};

// A store that trusts what the system's store was loaded with, looks up the system's folders as
// the default paths have them looked up, and trusts the file's certificates. Filled at once and
// sorted once: the store's own adding sorts its whole cache again before each certificate it
// adds, so that a file of n certificates would cost n sorts of up to n.
X509_STORE* storeOf(X509_STORE* system, const STACK_OF(X509_INFO)* file) {
    X509_STORE* store = X509_STORE_new();
    if (store == nullptr) return nullptr;
    if (X509_LOOKUP* folder = X509_STORE_add_lookup(store, X509_LOOKUP_hash_dir()))
        X509_LOOKUP_add_dir(folder, nullptr, X509_FILETYPE_DEFAULT);
    if (X509_LOOKUP* uri = X509_STORE_add_lookup(store, X509_LOOKUP_store()))
        X509_LOOKUP_add_store_ex(uri, nullptr, nullptr, nullptr);
    // The store's own cache, which nobody else holds yet: filled here as its own adding fills it
    // (each object holding a reference of its own, each certificate once), then sorted.
    STACK_OF(X509_OBJECT)* cache = X509_STORE_get0_objects(store);
    std::set<const X509*, CertificateOrder> held;
    const auto hold = [&](X509* certificate, X509_CRL* list) {
        if (certificate != nullptr && !held.insert(certificate).second) return;
        X509_OBJECT* object = X509_OBJECT_new();
        const bool set = object != nullptr && (certificate != nullptr ? X509_OBJECT_set1_X509(object, certificate)
                                                                       : X509_OBJECT_set1_X509_CRL(object, list)) == 1;
        if (!set || sk_X509_OBJECT_push(cache, object) <= 0) X509_OBJECT_free(object);
    };
    if (system != nullptr) {
        STACK_OF(X509_OBJECT)* objects = X509_STORE_get0_objects(system);
        for (int i = 0; i < sk_X509_OBJECT_num(objects); ++i) {
            X509_OBJECT* object = sk_X509_OBJECT_value(objects, i);
            if (X509_OBJECT_get_type(object) == X509_LU_X509) hold(X509_OBJECT_get0_X509(object), nullptr);
            if (X509_OBJECT_get_type(object) == X509_LU_CRL) hold(nullptr, X509_OBJECT_get0_X509_CRL(object));
        }
    }
    for (int i = 0; file != nullptr && i < sk_X509_INFO_num(file); ++i)
        if (X509* certificate = sk_X509_INFO_value(file, i)->x509) hold(certificate, nullptr);
    sk_X509_OBJECT_sort(cache);
    X509_STORE_set_flags(store, kStoreFlags);
    ERR_clear_error();
    return store;
}

}  // namespace

dtpTlsTrust::InForce::~InForce() {
    for (const auto& [server, session] : sessions) SSL_SESSION_free(session);
    SSL_CTX_free(soapContext);
    X509_STORE_free(transferStore);
}

SSL_SESSION* dtpTlsTrust::InForce::sessionOf(const std::string& server) const {
    std::lock_guard lock(sessionsMutex);
    const auto found = sessions.find(server);
    if (found == sessions.end() || SSL_SESSION_up_ref(found->second) != 1) return nullptr;
    return found->second;
}

void dtpTlsTrust::InForce::keepSession(const std::string& server, SSL_SESSION* session) const {
    if (session == nullptr || SSL_SESSION_is_resumable(session) != 1 || SSL_SESSION_up_ref(session) != 1) return;
    std::lock_guard lock(sessionsMutex);
    SSL_SESSION*& kept = sessions[server];
    SSL_SESSION_free(kept);
    kept = session;
}

dtpTlsTrust& dtpTlsTrust::it() {
    return dtpProcessSingleton<dtpTlsTrust>::get();
}

dtpTlsTrust::~dtpTlsTrust() {
    X509_STORE_free(fSystem);
}

bool dtpTlsTrust::readFile(const std::string& path, std::string& content, std::string& reason) {
    const int descriptor = openCertificates(path);
    return readOpened(path, descriptor, errno, content, reason);
}

std::shared_ptr<const dtpTlsTrust::InForce> dtpTlsTrust::current() {
    // The working files' opener is entered by one caller at a time.
    std::lock_guard lock(fMutex);
    const std::string path = dtpInterfaceUtils::getCertificatesFile();
    // The identity is the opened file's own, so that what is read is what was judged; a file the
    // opener refuses is judged by its name.
    const int descriptor = openCertificates(path);
    const int openError = errno;
    struct stat status {};
    Identity identity;
    identity.there = descriptor >= 0 ? ::fstat(descriptor, &status) == 0 : ::lstat(path.c_str(), &status) == 0;
    identity.error = descriptor >= 0 ? 0 : openError;
    if (identity.there) {
        identity.device = status.st_dev;
        identity.inode = status.st_ino;
        identity.size = static_cast<unsigned long long>(status.st_size);
        identity.links = status.st_nlink;
        identity.mode = status.st_mode;
        identity.modified = status.st_mtim.tv_sec;
        identity.modifiedNs = status.st_mtim.tv_nsec;
        identity.changed = status.st_ctim.tv_sec;
        identity.changedNs = status.st_ctim.tv_nsec;
    }

    if (fInForce != nullptr && identity == fIdentity) {
        if (descriptor >= 0) ::close(descriptor);
        return fInForce;
    }
    fInForce = make(descriptor, openError, path);
    fIdentity = identity;
    return fInForce;
}

std::shared_ptr<const dtpTlsTrust::InForce> dtpTlsTrust::make(int descriptor, int openError, const std::string& path) {
    auto made = std::make_shared<InForce>();
    std::string content;
    std::string& reason = made->refusal;
    readOpened(path, descriptor, openError, content, reason);

    // One parse: what tells that the file holds a certificate is what the stores are filled with.
    STACK_OF(X509_INFO)* file = nullptr;
    if (reason.empty()) {
        ++fReads;
        if (BIO* memory = BIO_new_mem_buf(content.data(), static_cast<int>(content.size()))) {
            file = PEM_X509_INFO_read_bio(memory, nullptr, nullptr, nullptr);
            BIO_free(memory);
        }
        int certificates = 0;
        for (int i = 0; file != nullptr && i < sk_X509_INFO_num(file); ++i)
            if (sk_X509_INFO_value(file, i)->x509 != nullptr) ++certificates;
        if (certificates == 0) reason = "no certificate could be read from " + path;
        ERR_clear_error();
    }
    const STACK_OF(X509_INFO)* trusted = reason.empty() ? file : nullptr;

    // One store for both clients: the SOAP context holds a reference of its own.
    made->transferStore = storeOf(systemStore(), trusted);
    made->soapContext = soapClientContext();
    made->soapFlags = SOAP_SSL_CLIENT | SOAP_SSL_REQUIRE_SERVER_AUTHENTICATION;
    if (made->soapContext != nullptr && made->transferStore != nullptr) {
        SSL_CTX_set1_cert_store(made->soapContext, made->transferStore);
    } else if (made->soapContext != nullptr) {
        SSL_CTX_free(made->soapContext);
        made->soapContext = nullptr;
    }
    if (made->soapContext == nullptr || made->transferStore == nullptr)
        dtpLogMessage::error(__FILE__, __LINE__, "dtpTlsTrust", "The TLS client context could not be set up\n");
    sk_X509_INFO_pop_free(file, X509_INFO_free);
    ERR_clear_error();
    return made;
}

X509_STORE* dtpTlsTrust::systemStore() {
    if (fSystem == nullptr) {
        fSystem = X509_STORE_new();
        if (fSystem != nullptr) X509_STORE_set_default_paths(fSystem);
        ERR_clear_error();
    }
    return fSystem;
}
