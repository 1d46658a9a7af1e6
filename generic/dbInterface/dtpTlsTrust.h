#pragma once

// What the secure clients trust, one for the process: the certificates of "cacerts.pem" beside
// the system's own, read and parsed once per change of the file (its device, inode, size, times,
// type and links) into one certificate store, filled once in time linear in its certificates,
// that the TLS client context every SOAP binding shares holds and every HTTP transfer is handed.
// The system's certificates are loaded once.
//
// Any thread may ask; the file is looked at by one at a time (the working files' opener is the
// main thread's, so another thread asks only while the main thread opens no working file). A
// call keeps what was in force when it began: a file replaced meanwhile
// leaves it with what it had, and the next call has the new file's. A file that is refused (a
// link, a pipe, not a plain file, too large, no certificate in it) leaves the system's own
// certificates alone trusted, and its refusal, in words naming it, is for the first call that
// meets it to tell.

#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>

template <class T>
class dtpProcessSingleton;

class dtpTlsTrust {
public:
    struct InForce {
        InForce() = default;
        InForce(const InForce&) = delete;
        InForce& operator=(const InForce&) = delete;
        ~InForce();

        // The SOAP runtime's client context, set up as the runtime sets up a client that requires
        // the server's authentication; one reference is this one's. Null when none could be made.
        SSL_CTX* soapContext = nullptr;
        // The runtime's flags for a context of such a client.
        unsigned short soapFlags = 0;
        // The one certificate store both clients verify with: the SOAP context holds it, and
        // every HTTP transfer is handed it in place of the store libcurl would fill; one
        // reference is this one's.
        X509_STORE* transferStore = nullptr;
        // Why the file's certificates are not trusted, in words naming it; empty when they are.
        std::string refusal;
        // The refusal is told once, by the first call that takes it.
        bool takeTelling() const { return !refusal.empty() && !told.exchange(true); }

        // The last session a server (host and port) gave a connection made with this context, for
        // the next connection to it to resume: a reference of the caller's, null when none.
        SSL_SESSION* sessionOf(const std::string& server) const;
        // Keeps the session (a reference of its own) as the server's last; a session that cannot
        // be resumed is not kept.
        void keepSession(const std::string& server, SSL_SESSION* session) const;

    private:
        mutable std::atomic<bool> told{false};
        mutable std::mutex sessionsMutex;
        mutable std::map<std::string, SSL_SESSION*> sessions;
    };

    static dtpTlsTrust& it();
    ~dtpTlsTrust();
    dtpTlsTrust(const dtpTlsTrust&) = delete;
    dtpTlsTrust& operator=(const dtpTlsTrust&) = delete;

    // What is in force for a call that begins now: made anew when the file is not the one it was
    // last made from.
    std::shared_ptr<const InForce> current();

    // How many times the file was read and parsed since the start.
    unsigned long reads() const { return fReads.load(); }

    // The bytes of the certificates file at path, opened as a working file (never through a link,
    // never waiting on a pipe), at most dtpInterfaceUtils::kMostCertificateBytes of them; false with
    // the refusal in words naming the file.
    static bool readFile(const std::string& path, std::string& content, std::string& reason);

private:
    friend class dtpProcessSingleton<dtpTlsTrust>;
    dtpTlsTrust() = default;

    struct Identity {
        bool there = false;
        int error = 0;
        unsigned long long device = 0, inode = 0, size = 0, links = 0;
        unsigned mode = 0;
        long long modified = 0, modifiedNs = 0, changed = 0, changedNs = 0;
        bool operator==(const Identity&) const = default;
    };

    std::shared_ptr<const InForce> make(int descriptor, int openError, const std::string& path);
    X509_STORE* systemStore();

    std::mutex fMutex;
    Identity fIdentity;
    std::shared_ptr<const InForce> fInForce;
    X509_STORE* fSystem = nullptr;
    std::atomic<unsigned long> fReads{0};
};
