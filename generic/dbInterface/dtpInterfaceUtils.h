#pragma once

// The transport routines that every server call shares: the set-up of a SOAP call's context
// (endpoint, time-out, keep-alive and UTF-8 modes, proxy, TLS with the certificate file,
// traffic log, recording and playback, timing), the fault text of a failed call, the plain
// HTTP transfers (CurlWrapper) and the link to the server's desktop client.
//
// Everything here runs on the host's main thread, one call at a time.

#include "generic/dbInterface/dtpPerformance.h"

#include <cstddef>
#include <string>
#include <vector>

struct soap;
class dtpKARNObjectRef;
class dtpKARNPageItemDataHolder;
class dtpUserDetail;

struct dtpInterfaceUtils {
    dtpInterfaceUtils() = delete;

    // Prepares a fresh context for one call, exactly once per context: points the binding's
    // endpoint (whose default holds the placeholder authority) at the user's server, then
    // setKeepAlive, then links a timing item (appserver call, named by the operation, with
    // the information when it is not empty) that ends when the context's managed objects
    // are deleted. An endpoint without the placeholder is reported and left as it is.
    static void configureSoap(const char** endpoint, const dtpUserDetail& user, struct soap* context,
                              const char* operation, const std::wstring& info);

    // "SOAP FAULT: <code> <string>", followed by "\nDetail: <detail>" when the fault has a
    // detail text that is not empty; "" for a null context or one without error. The server's
    // texts come as one line each (an alert shows them): control characters as spaces, and a
    // page of HTML by its title alone. Each of the two lines holds at most 200 bytes: a longer
    // one is cut after a whole UTF-8 character and ends in "...". A call refused for its server
    // address (dtpServerAddress) gives the refusal in words instead.
    static std::string makeErrorMessage(struct soap* context);

    // The call's failure as the user reads it: the server's refusal with its own reason (the
    // line cut as makeErrorMessage cuts its lines), an error status the server answered with, a
    // connection that failed or an answer that did not come in time, or an answer that could
    // not be read.
    static std::wstring failureInWords(struct soap* context);
    // The failed call as the user is told it: its failure in words, naming the operation and the
    // server's address it was sent to.
    static std::wstring callFailureInWords(const char* operation, struct soap* context);
    // Whether the server may have carried out the failed call: the request went out and no
    // refusal came back (neither a fault nor an error status), only a time-out, a connection
    // dropped or cut, or an answer that could not be read. A connection never made sent nothing.
    static bool outcomeUnknown(struct soap* context);
    // Reports the failed call (dtpReportFailedCall): its fault text, and the failure in words;
    // while a caller holds failed calls back (dtpFailedCallsHeld), it logs and holds it instead.
    static void reportFailedCall(const char* file, int line, const char* operation, struct soap* context);

    // True when the address begins with "http" (case-sensitive); secure tells whether it
    // begins with "https", and is false whenever the result is false.
    static bool hasHTTPPrefix(const std::string& address, bool& secure);

    static std::vector<unsigned char> decodeBase64(const std::string& text);

    // The UTF-8 path of "cacerts.pem" in the process folder. When no file is there, it is
    // written from the built-in bundle of public root certificates, put only where no file
    // stands; a file already there, or put there while the bundle is written, is used whatever
    // it holds.
    static std::string getCertificatesFile();
    // The certificates the TLS clients trust beside the system's own: the content of that file
    // (written first when missing), read in the process folder as a plain file of one name of
    // at most kMostCertificateBytes, never through a link and never waiting on a named pipe.
    // False, with the reason in words naming the file, for anything else and for a file from
    // which no certificate can be read.
    static bool readCertificates(std::string& certificates, std::string& reason);
    static constexpr std::size_t kMostCertificateBytes = 4u << 20;
    // Tells that the certificates file is refused, in the words given (which name it), as a failed
    // call of the operation is told. The secure clients tell it once for each change of the file.
    static void tellCertificatesRefused(const char* operation, const std::string& refusal);

    // The password to send from its stored form (base64 text of its bytes): unchanged
    // without decode; with decode the decoded bytes up to the first NUL byte.
    static std::string handlePassword(const std::string& stored, bool decode);

    // Opens the page item's server object in the server's desktop client: sends its
    // "karn://" link over the client's Unix-domain socket. False when the item names no
    // object, no client listens, or the link could not be written whole.
    static bool callWorkbench(const dtpKARNPageItemDataHolder& item);
    // The link callWorkbench sends: "karn://", the path part of the object's kind, then
    // contextid, workspaceid, editor and id, each only with a value, blanks written "+".
    static std::wstring workbenchLink(const dtpKARNObjectRef& object, const std::wstring& contextID,
                                      const std::wstring& workspaceID);
    // The socket the desktop client listens on; an empty path restores
    // "/var/tmp/varel-KarnRemoteURLConnection" (tests point it elsewhere).
    static void setWorkbenchSocketPath(const std::string& path);
    static const std::string& getWorkbenchSocketPath();

    class CurlWrapper;
};

// The context's connect, send and receive time-outs ("STO" seconds), the bounds of a reply
// (dtpReplyLimits: XML nesting, expanded length), keep-alive and UTF-8 string modes, proxy, traffic
// log with recording or playback hooks and, for a secure address, TLS with the certificate
// file. A TLS set-up that fails is reported; the call goes on and fails or succeeds on its
// own. A context whose user's server address is missing or unusable (dtpServerAddress) refuses its
// connection, so that its call fails before anything is sent; no context ever sends to standard
// output or reads standard input.
void setKeepAlive(struct soap* context, const bool& secure, const dtpUserDetail& user);

// One plain HTTP transfer to the logged-in server (downloads, uploads, REST calls), timed as
// an appserver call for the whole of its life. With incomplete credentials (user name,
// password or server address empty) no transfer is made and every operation does nothing; with
// a server address that is only blanks or unusable (dtpServerAddress) none is made either, and
// the refusal is shown in words.
//
// Calling order: construct, add form parts or a body, requestHeader and addDownloadFunction
// as needed, perform once, destroy. Raw form parts and POST bodies are not copied: they must
// stay unchanged until perform returns. Form parts must be added before the transfer is
// switched to POST, which hands the form over once.
class dtpInterfaceUtils::CurlWrapper : public dtpPerformance::Item {
public:
    // The receiver of the response bytes, as libcurl calls it.
    using DownloadFunction = std::size_t (*)(void* bytes, std::size_t size, std::size_t count, void* data);

    // path is server-relative and begins with "/". alertKey names the alert shown when
    // libcurl fails; it is the caller's static text. operation names the timing record.
    // A path holding a NUL is refused with an error: nothing is sent (perform answers false).
    CurlWrapper(const std::string& path, const char* alertKey, const char* operation);
    ~CurlWrapper() override;

    // A text field with the UTF-8 form of the value (copied). A value holding a NUL, which the
    // field would end at, is refused with an error, and the transfer then sends nothing.
    void formAdd(const char* name, const std::wstring& value);
    // A text field with the value's bytes (copied); refused as above when they hold a NUL.
    void formAdd(const char* name, const std::string& value);
    // A part of type "application/octet-stream" that refers to the caller's bytes.
    void formAdd(const char* name, const std::vector<unsigned char>& data);
    // Switches to POST (once) and sends the body's bytes as the request body.
    void addPostFields(const std::string& body);
    // Switches to POST (once), handing the form collected so far to the transfer.
    void setUsePost();
    // The response's header lines are delivered with its body.
    void requestHeader();
    // With post set, switches to POST first; then installs the receiver of the response.
    void addDownloadFunction(DownloadFunction function, void* data, bool post);

    // Runs the transfer: false without a transfer, when libcurl fails (alert under the
    // wrapper's key and a log line) or when the HTTP status is not 2xx (a log line, no alert:
    // redirects are not followed). Adds the transfer's phase times to the statistics.
    bool perform();

    // The Content-Type the server gave its answer, after perform; "" when none.
    std::string contentType() const;
    // The HTTP status the server answered with, after perform; 0 when no answer came.
    long httpStatus() const { return answeredStatus; }

    // For a libcurl result other than 0: an error alert with the wrapper's key and
    // libcurl's message, and the log line "curl error: code:%d - %s". True when the code
    // is not 0.
    bool reportCurlCode(int code);
    // Whether an alert about this transfer has been shown.
    bool alertShown() const { return shownAlert; }
    // A transfer that failed on its way (no connection, a dropped or timed-out one, a refused
    // handshake) as its user reads it: the wrapper's alert, the cause in words, the resource and
    // the server's address. libcurl's own text is the log's.
    std::wstring transferFailureInWords(int code) const;

    // What the transfer brings, in the words its failure is told in first, in place of the text
    // of the wrapper's alert key.
    void tellsOf(std::wstring what) { subject = std::move(what); }
    // A transfer that did not bring what it was for (a refusing status, a page or a cut or broken
    // file in its place) told as a failed call: what it brings, the cause in words, the resource
    // and the server's address; the developer's text goes to the log. Nothing when a failure of
    // the transfer was told already: one transfer, one report. Whether it told now.
    bool reportFailure(const std::string& text, const std::wstring& cause);

private:
    // The connection options of the path; the header list holding the authorization.
    struct curl_slist* setCurlConnection(const char* path);
    void switchToPost();
    // Once a path or field held a NUL (already reported) the transfer is refused; whether it is.
    bool refusesField(bool holdsNul);
    // A field or body the request sends, as its identity holds it (dtpFailedRequests).
    void askedWith(const char* name, const std::string& content);
    // What the transfer brings, the cause and where it was asked, as its failure is told.
    std::wstring failureInWords(const std::wstring& cause, bool addressNamed) const;

    const dtpUserDetail* user;
    const char* alertKey;
    const char* operationName;
    // A path or field that would have gone cut was refused: nothing is sent.
    bool refused = false;
    void* handle = nullptr;  // the libcurl easy handle (CURL is void)
    struct curl_httppost* formFirst = nullptr;
    struct curl_httppost* formLast = nullptr;
    struct curl_slist* headerList = nullptr;
    // The shared certificate store of a secure transfer, one reference of its own.
    struct x509_store_st* trustStore = nullptr;
    bool shownAlert = false;
    bool posting = false;
    long answeredStatus = 0;
    std::wstring subject;
    // The path and what the request sends: the request's identity, as its failures are told by.
    std::string request;
};
