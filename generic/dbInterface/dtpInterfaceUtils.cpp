#include "generic/dbInterface/dtpInterfaceUtils.h"

#include "generic/dbInterface/dtpBase64Utils.h"
#include "generic/dbInterface/dtpCACerts.h"
#include "generic/dbInterface/dtpCertificateHost.h"
#include "generic/dbInterface/dtpFailedCallsHeld.h"
#include "generic/dbInterface/dtpFailedRequests.h"
#include "generic/dbInterface/dtpReplyLimits.h"
#include "generic/dbInterface/dtpServerAddress.h"
#include "generic/dbInterface/dtpSoapTrafficHooks.h"
#include "generic/dbInterface/dtpSslVerifyTrace.h"
#include "generic/dbInterface/dtpTlsTrust.h"
#include "generic/dtpKARNAppDataHolder.h"
#include "generic/dtpKARNAssetUtils.h"
#include "generic/dtpKARNStringSupport.h"
#include "generic/dtpKARNStringUtils.h"
#include "generic/dtpKARNUtils.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpReportFailedCall.h"
#include "generic/dtpUserDetail.h"

#include "generic/dbInterface/WebServiceImpl/karnWSEndpoints.h"
#include "karnWSH.h"

#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <new>
#include <string_view>

#include "generic/dtpWorkingFiles.h"

namespace {

// The link entry that owns a call's timing item.
constexpr int kTimingLinkType = 1234;
// The link entry that, at the end of a call, tells whether its request was answered.
constexpr int kAnswerLinkType = 1235;
constexpr const wchar_t* kCertificatesFileName = L"cacerts.pem";

// Deletes the call's timing item, which ends its record.
int myDeleteFunction(struct soap*, struct soap_clist* entry) {
    if (entry != nullptr && entry->type == kTimingLinkType && entry->ptr != nullptr) {
        delete static_cast<dtpPerformance::Item*>(entry->ptr);
        entry->ptr = nullptr;
    }
    return 0;
}

// A call's operation, the number of the latest failed call when it began, and the server's
// address as it is shown (dtpServerAddress): the one the user set, also once a redirect has
// pointed the context elsewhere.
struct CallAsked {
    std::string operation;
    unsigned long failedAtAsk = 0;
    std::string address;
};

// The call ends with its context's instances: one that ended well (its reply read, no call failing
// meanwhile) answered its request, and what that request failed before is taken back.
int callEnds(struct soap* context, struct soap_clist* entry) {
    if (entry == nullptr || entry->type != kAnswerLinkType || entry->ptr == nullptr) return 0;
    const std::unique_ptr<CallAsked> asked(static_cast<CallAsked*>(entry->ptr));
    entry->ptr = nullptr;
    if (context == nullptr || context->error != SOAP_OK) return 0;
    const std::string request = dtpSoapTrafficHooks::sentRequest(context);
    if (request.empty()) return 0;
    dtpFailedRequests::it().answered(dtpFailedRequests::identity(asked->operation, request), asked->failedAtAsk);
    return 0;
}

// What the context's call asked; null when it is not known.
const CallAsked* askedOf(const struct soap* context) {
    if (context == nullptr) return nullptr;
    for (const struct soap_clist* entry = context->clist; entry != nullptr; entry = entry->next)
        if (entry->type == kAnswerLinkType && entry->ptr != nullptr) return static_cast<const CallAsked*>(entry->ptr);
    return nullptr;
}

// The request of the context's call, as failures are told by.
std::string requestOf(struct soap* context) {
    const CallAsked* asked = askedOf(context);
    return asked != nullptr ? dtpFailedRequests::identity(asked->operation, dtpSoapTrafficHooks::sentRequest(context))
                            : std::string();
}

// A copy of the text in the context's memory, freed with it; null when none can be had.
char* copyToContext(struct soap* context, const std::string& text) {
    auto* copy = static_cast<char*>(soap_malloc(context, text.size() + 1));
    if (copy == nullptr) return nullptr;
    std::memset(copy, 0, text.size() + 1);
    std::memcpy(copy, text.data(), text.size());
    return copy;
}

void setProxy(struct soap* context, const dtpUserDetail& user) {
    if (user.proxyHost.empty()) return;
    // The context points at these texts while it lives, so they live in its own memory.
    context->proxy_host = copyToContext(context, dtpKARNStringUtils::toUTF8(user.proxyHost));
    context->proxy_port = user.proxyPort;
    // Without a name or password no credentials go to the proxy: an empty pair would still be sent.
    const std::string password = dtpInterfaceUtils::handlePassword(user.proxyPassword, true);
    if (user.proxyUser.empty() && password.empty()) return;
    context->proxy_userid = copyToContext(context, dtpKARNStringUtils::toUTF8(user.proxyUser));
    context->proxy_passwd = copyToContext(context, password);
}

// Whether the PEM text holds a certificate as the TLS clients read it: read whole, as they read
// it, without filling a store (whose adding costs more for each certificate it holds).
bool holdsACertificate(const std::string& certificates) {
    if (certificates.empty()) return false;
    BIO* memory = BIO_new_mem_buf(certificates.data(), static_cast<int>(certificates.size()));
    STACK_OF(X509_INFO)* read = memory != nullptr ? PEM_X509_INFO_read_bio(memory, nullptr, nullptr, nullptr) : nullptr;
    bool holds = false;
    for (int i = 0; read != nullptr && i < sk_X509_INFO_num(read) && !holds; ++i)
        holds = sk_X509_INFO_value(read, i)->x509 != nullptr;
    sk_X509_INFO_pop_free(read, X509_INFO_free);
    BIO_free(memory);
    ERR_clear_error();
    return holds;
}

// The link entry of a secure call: the trust it was set up with, which keeps the session its
// connection made for the next connection to the same server.
constexpr int kTlsLinkType = 1236;
struct TlsCall {
    std::shared_ptr<const dtpTlsTrust::InForce> trust;
};

std::string serverKey(const std::string& host, int port) {
    return host + ":" + std::to_string(port);
}

// A call that ended well kept its connection's session (the runtime's connection, or the session
// the runtime took from it when it closed) under the host and port it connected to.
int keepSession(struct soap* context, struct soap_clist* entry) {
    if (entry == nullptr || entry->type != kTlsLinkType || entry->ptr == nullptr) return 0;
    const std::unique_ptr<TlsCall> call(static_cast<TlsCall*>(entry->ptr));
    entry->ptr = nullptr;
    if (context == nullptr || context->error != SOAP_OK || context->host[0] == '\0') return 0;
    SSL_SESSION* session = context->ssl != nullptr ? SSL_get1_session(context->ssl) : nullptr;
    if (session == nullptr && context->session != nullptr && SSL_SESSION_up_ref(context->session) == 1)
        session = context->session;
    if (session == nullptr) return 0;
    call->trust->keepSession(serverKey(context->host, context->port), session);
    SSL_SESSION_free(session);
    return 0;
}

// The host and port of a secure endpoint: after "https://", a host (an address in brackets
// without them) and ":port", 443 without one. False for anything else.
bool endpointServer(std::string_view endpoint, std::string& host, int& port) {
    constexpr std::string_view kScheme = "https://";
    if (!endpoint.starts_with(kScheme)) return false;
    std::string_view authority = endpoint.substr(kScheme.size());
    authority = authority.substr(0, authority.find_first_of("/?#"));
    if (authority.find('@') != std::string_view::npos) return false;
    std::string_view portText;
    if (authority.starts_with("[")) {
        const std::size_t close = authority.find(']');
        if (close == std::string_view::npos) return false;
        host = std::string(authority.substr(1, close - 1));
        if (close + 1 < authority.size() && authority[close + 1] == ':') portText = authority.substr(close + 2);
    } else {
        const std::size_t colon = authority.rfind(':');
        host = std::string(authority.substr(0, colon));
        if (colon != std::string_view::npos) portText = authority.substr(colon + 1);
    }
    port = 443;
    if (!portText.empty()) {
        port = 0;
        for (const char digit : portText) {
            if (digit < '0' || digit > '9' || port > 65535) return false;
            port = port * 10 + (digit - '0');
        }
    }
    return !host.empty();
}

// The call's connection resumes the last session the server gave a connection of the same TLS
// context, when there is one: the runtime uses it only for a connection to that host and port,
// and lets go of it.
void offerSession(struct soap* context, const char* endpoint) {
    const TlsCall* call = nullptr;
    for (const struct soap_clist* entry = context->clist; entry != nullptr && call == nullptr; entry = entry->next)
        if (entry->type == kTlsLinkType) call = static_cast<const TlsCall*>(entry->ptr);
    std::string host;
    int port = 0;
    if (call == nullptr || context->session != nullptr || endpoint == nullptr || !endpointServer(endpoint, host, port) ||
        host.size() >= sizeof context->session_host)
        return;
    SSL_SESSION* session = call->trust->sessionOf(serverKey(host, port));
    if (session == nullptr) return;
    context->session = session;
    std::memcpy(context->session_host, host.c_str(), host.size() + 1);
    context->session_port = port;
}

using Connection = SOAP_SOCKET (*)(struct soap*, const char*, const char*, int);

// The runtime's own connection (the TCP connection, through a proxy's tunnel when there is one,
// and the TLS handshake over it with the runtime's checks), as a fresh context has it.
Connection runtimeConnection() {
    static const Connection connection = [] {
        struct soap* scratch = soap_new();
        const Connection made = scratch != nullptr ? scratch->fopen : nullptr;
        soap_free(scratch);
        return made;
    }();
    return connection;
}

// The runtime's connection, kept only when the server's certificate names the host as the HTTP
// transfers judge it: the runtime itself also takes a certificate by its common name when its
// alternative names name other hosts. Refused as the runtime refuses a certificate it cannot
// verify, before anything is sent.
SOAP_SOCKET connectToNamedHost(struct soap* context, const char* endpoint, const char* host, int port) {
    const Connection connection = runtimeConnection();
    if (connection == nullptr) return SOAP_INVALID_SOCKET;
    const SOAP_SOCKET socket = connection(context, endpoint, host, port);
    if (!soap_valid_socket(socket) || context->ssl == nullptr || endpoint == nullptr ||
        std::strncmp(endpoint, "https:", 6) != 0)
        return socket;
    X509* certificate = SSL_get1_peer_certificate(context->ssl);
    const bool named = dtpCertificateHost::names(certificate, host != nullptr ? host : "");
    X509_free(certificate);
    if (named) return socket;
    const std::string reason = std::string("the server's certificate does not name ") + (host != nullptr ? host : "");
    soap_set_sender_error(context, soap_strdup(context, reason.c_str()),
                          "SSL certificate presented by peer names another host", SOAP_SSL_ERROR);
    context->fclosesocket(context, socket);
    return SOAP_INVALID_SOCKET;
}

// TLS with the client context the process shares (dtpTlsTrust): the certificates of the file
// beside the system's own. A refused file is told once, in words naming it, and leaves the
// system's own; the call goes on.
void setUpTLS(struct soap* context) {
    context->fsslverify = sslVerifyCallbackImpl;
    context->fopen = connectToNamedHost;
    const std::shared_ptr<const dtpTlsTrust::InForce> trust = dtpTlsTrust::it().current();
    if (trust->takeTelling()) dtpInterfaceUtils::tellCertificatesRefused("setKeepAlive", trust->refusal);
    // The runtime lets go of the context's reference with the context (soap_done), so the
    // context holds a reference of its own: a file replaced meanwhile leaves it what it had.
    if (trust->soapContext != nullptr && SSL_CTX_up_ref(trust->soapContext) == 1) {
        SSL_CTX_free(context->ctx);
        context->ctx = trust->soapContext;
        context->ssl_flags = trust->soapFlags;
        if (struct soap_clist* entry = soap_link(context, kTlsLinkType, -1, keepSession))
            entry->ptr = new (std::nothrow) TlsCall{trust};
        return;
    }
    // No shared context could be made: the runtime's own, with the system's certificates.
    if (soap_ssl_client_context(context, SOAP_SSL_REQUIRE_SERVER_AUTHENTICATION, nullptr, nullptr, nullptr, nullptr,
                                nullptr) != SOAP_OK) {
        // The log keeps the runtime's text; the user reads in words that nothing is trusted
        // but what the system holds.
        const std::string message = dtpInterfaceUtils::makeErrorMessage(context);
        dtpLogMessage::error(__FILE__, __LINE__, "setKeepAlive", "%s\n", message.c_str());
        dtpShowAlert::method(__FILE__, __LINE__, "setKeepAlive", "0xa7a00kKARNCertificatesUnusableKey",
                             dtpKARNStringUtils::fromUTF8("the secure connection could not be set up"), dtpLog::Error);
    }
}

// The errors of a call refused for its server address, before anything was sent, one for each
// refusal (dtpServerAddress::Verdict); beyond the runtime's own codes and the HTTP statuses.
constexpr int kAddressRefused = 1900;

template <dtpServerAddress::Verdict refusal>
int refuseAddress(struct soap*, const char*, const char*, int) {
    return kAddressRefused + static_cast<int>(refusal);
}

// The refusal of a call refused for its address; Usable for any other outcome.
dtpServerAddress::Verdict addressRefusal(const struct soap* context) {
    using Verdict = dtpServerAddress::Verdict;
    if (context == nullptr) return Verdict::Usable;
    for (const Verdict refusal : {Verdict::Missing, Verdict::Unusable, Verdict::BlankAtStart, Verdict::BlankAtEnd,
                                  Verdict::BlankInside, Verdict::CredentialsUndecodable, Verdict::ColonInName})
        if (context->error == kAddressRefused + static_cast<int>(refusal)) return refusal;
    return Verdict::Usable;
}

// The longest line an alert shows of a failed call (the fault's line, its detail's, the reason
// in words), in bytes, with what begins it and the mark of a cut.
constexpr std::size_t kLongestLine = 200;
constexpr std::string_view kCutMark = "...";

std::string lowerCase(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); });
    return lower;
}

// A server's text as one line: control characters as spaces, runs of spaces as one.
std::string asOneLine(std::string_view text) {
    std::string line;
    for (const char c : text) {
        const bool space = static_cast<unsigned char>(c) < 0x20 || c == ' ' || c == 0x7F;
        if (space) {
            if (!line.empty() && line.back() != ' ') line.push_back(' ');
        } else {
            line.push_back(c);
        }
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    return line;
}

// The bytes of the UTF-8 character that begins at `at`; 1 for a byte that begins none, or
// whose character the text does not finish (hostile text may hold either).
std::size_t characterLength(std::string_view text, std::size_t at) {
    const auto first = static_cast<unsigned char>(text[at]);
    std::size_t length = 1;
    if (first >= 0xC0 && first < 0xE0) length = 2;
    if (first >= 0xE0 && first < 0xF0) length = 3;
    if (first >= 0xF0 && first < 0xF8) length = 4;
    if (at + length > text.size()) return 1;
    for (std::size_t next = at + 1; next < at + length; ++next)
        if ((static_cast<unsigned char>(text[next]) & 0xC0) != 0x80) return 1;
    return length;
}

// The line as an alert shows it: a line longer than it holds is cut, the cut's mark included,
// after the last whole character that fits; a byte that is no character of its own does not
// end it.
std::string withinALine(std::string line) {
    if (line.size() <= kLongestLine) return line;
    const std::size_t room = kLongestLine - kCutMark.size();
    std::size_t end = 0;
    for (std::size_t at = 0; at < room;) {
        const std::size_t length = characterLength(line, at);
        if (at + length > room) break;
        const bool whole = length > 1 || static_cast<unsigned char>(line[at]) < 0x80;
        at += length;
        if (whole) end = at;
    }
    line.resize(end);
    line += kCutMark;
    return line;
}

// A page of HTML (a proxy's or a web server's error page) says in its title what it is about;
// the rest is markup. Any other text is kept as a line.
std::string serverLine(std::string_view text) {
    const std::string lower = lowerCase(text);
    const bool page = lower.find("<html") != std::string::npos || lower.find("<!doctype html") != std::string::npos ||
                      lower.find("<body") != std::string::npos || lower.find("<head") != std::string::npos;
    if (!page) return asOneLine(text);
    const std::size_t title = lower.find("<title");
    const std::size_t start = title == std::string::npos ? std::string::npos : lower.find('>', title);
    const std::size_t end = start == std::string::npos ? std::string::npos : lower.find("</title", start);
    if (end == std::string::npos) return "";
    return asOneLine(text.substr(start + 1, end - start - 1));
}

// The server's address as shown (dtpServerAddress), the one the user set: a redirect answered
// points the context's endpoint at its target, which is none of the user's. Without what the call
// asked, the endpoint without the service's path, which the call set-up appended to it.
std::string serverAddressOf(const struct soap* context) {
    if (const CallAsked* asked = askedOf(context); asked != nullptr) return asOneLine(asked->address);
    const std::string endpoint = context->endpoint;
    const std::string_view services = "/IntegrationAPI/";
    const std::size_t path = endpoint.rfind(services);
    return asOneLine(path == std::string::npos ? endpoint : endpoint.substr(0, path));
}

}  // namespace

void dtpInterfaceUtils::configureSoap(const char** endpoint, const dtpUserDetail& user, struct soap* context,
                                      const char* operation, const std::wstring& info) {
    bool secure = false;
    if (endpoint != nullptr) {
        std::string text = *endpoint != nullptr ? *endpoint : "";
        const std::string_view placeholder = karnWSEndpoints::placeholderAuthority;
        const std::size_t at = text.find(placeholder);
        if (at == std::string::npos) {
            dtpReportError::method(__FILE__, __LINE__, "getEndpoint", "Base end point configuration wrong %s\n",
                                   text.c_str());
        } else {
            if (user.server.usable()) {
                // The address as read, with its own scheme in place of the template's "http://",
                // and without the name and password it may carry, which go apart.
                secure = user.server.secure();
                text = user.server.shown() + text.substr(at + placeholder.size());
            } else {
                // Refused at the connection (setKeepAlive): nothing is sent to it.
                text.replace(at, placeholder.size(), dtpKARNStringUtils::toUTF8(user.serverURL));
            }
            if (context != nullptr) {
                if (char* copy = copyToContext(context, text)) *endpoint = copy;
                // The runtime sends them as the call's HTTP authorization, as it would have read
                // them from the address.
                if (!user.server.user().empty() || !user.server.password().empty()) {
                    context->userid = copyToContext(context, user.server.user());
                    context->passwd = copyToContext(context, user.server.password());
                }
            }
        }
    }

    setKeepAlive(context, secure, user);
    if (secure && context != nullptr && endpoint != nullptr) offerSession(context, *endpoint);
    dtpFailedRequests& failures = dtpFailedRequests::it();
    failures.callBegins();
    if (context == nullptr) return;

    if (struct soap_clist* asked = soap_link(context, kAnswerLinkType, -1, callEnds)) {
        asked->ptr = new (std::nothrow) CallAsked{operation != nullptr ? operation : "", failures.failedCalls(),
                                                  user.server.shown()};
    }

    struct soap_clist* entry = soap_link(context, kTimingLinkType, -1, myDeleteFunction);
    if (entry == nullptr) return;
    auto* item = new (std::nothrow)
        dtpPerformance::Item(dtpPerformance::AppserverCall, operation != nullptr ? operation : "", std::wstring());
    if (item == nullptr) {
        context->error = SOAP_EOM;
        return;
    }
    entry->ptr = item;
    if (!info.empty()) item->addInfo(info);
}

void setKeepAlive(struct soap* context, const bool& secure, const dtpUserDetail& user) {
    const int timeout = dtpKARNUtils::getKARNAppDataHolder(false).soapTimeout;
    if (context == nullptr) return;

    context->recv_timeout = timeout;
    // Without these a connect that is never accepted, or a server that stops reading what is
    // sent, would hold the host's main thread far beyond the time-out the user chose.
    context->connect_timeout = timeout;
    context->send_timeout = timeout;
    // A reply nested or expanded beyond these fails the call instead of exhausting the stack
    // or the memory (compressed replies included).
    context->maxlevel = dtpReplyLimits::kMaxXmlNesting;
    context->recv_maxlength = dtpReplyLimits::kMaxReplyBytes;
    constexpr soap_mode kModes = SOAP_IO_KEEPALIVE | SOAP_C_UTFSTRING;
    context->mode |= kModes;
    context->imode |= kModes;
    context->omode |= kModes;

    // Standard input and output are the host's: without a socket the runtime would write the
    // request there and wait for its answer on them.
    context->sendfd = -1;
    context->recvfd = -1;
    // The connection is where every call of the context passes before anything is sent.
    using Verdict = dtpServerAddress::Verdict;
    switch (user.server.verdict()) {
        case Verdict::Missing: context->fconnect = refuseAddress<Verdict::Missing>; break;
        case Verdict::Unusable: context->fconnect = refuseAddress<Verdict::Unusable>; break;
        case Verdict::BlankAtStart: context->fconnect = refuseAddress<Verdict::BlankAtStart>; break;
        case Verdict::BlankAtEnd: context->fconnect = refuseAddress<Verdict::BlankAtEnd>; break;
        case Verdict::BlankInside: context->fconnect = refuseAddress<Verdict::BlankInside>; break;
        case Verdict::CredentialsUndecodable:
            context->fconnect = refuseAddress<Verdict::CredentialsUndecodable>;
            break;
        case Verdict::ColonInName: context->fconnect = refuseAddress<Verdict::ColonInName>; break;
        case Verdict::Usable: break;
    }

    setProxy(context, user);
    dtpSoapTrafficHooks::install(context, dtpSoapTrafficHooks::currentMode());
    if (secure) setUpTLS(context);
}

std::string dtpInterfaceUtils::makeErrorMessage(struct soap* context) {
    if (context == nullptr || context->error == SOAP_OK) return "";
    // Nothing was sent: no fault of the server's, only the words.
    if (const auto refusal = addressRefusal(context); refusal != dtpServerAddress::Verdict::Usable)
        return dtpKARNStringUtils::toUTF8(dtpServerAddress::refusal(refusal));
    const char** code = soap_faultcode(context);
    if (code == nullptr || *code == nullptr) soap_set_fault(context);
    code = soap_faultcode(context);
    const char** text = soap_faultstring(context);
    std::string message = "SOAP FAULT: ";
    message += code != nullptr && *code != nullptr ? asOneLine(*code) : "";
    message += " ";
    message += text != nullptr && *text != nullptr ? serverLine(*text) : "";
    message = withinALine(std::move(message));
    // A typed detail leaves the text empty: that counts as no detail. The detail is the
    // server's, shown to the user: a line of it, a page of markup by its title alone.
    const char** detail = soap_faultdetail(context);
    const std::string detailLine = detail != nullptr && *detail != nullptr ? serverLine(*detail) : "";
    if (!detailLine.empty()) {
        message += "\n";
        message += withinALine("Detail: " + detailLine);
    }
    return message;
}

std::wstring dtpInterfaceUtils::failureInWords(struct soap* context) {
    if (const auto refusal = addressRefusal(context); refusal != dtpServerAddress::Verdict::Usable)
        return dtpServerAddress::refusal(refusal);
    const int error = context != nullptr ? context->error : SOAP_EOF;
    if (error == SOAP_CLI_FAULT || error == SOAP_SVR_FAULT || error == SOAP_FAULT) {
        std::wstring words = dtpKARNStringSupport::getLocalisedString("0xa7a00kKARNServerRefusedKey");
        // The server's own reason, as far as a line holds it: its text is not ours to trust.
        const char** text = soap_faultstring(context);
        std::wstring reason = text != nullptr && *text != nullptr ? dtpKARNStringUtils::fromUTF8(*text) : L"";
        std::replace_if(reason.begin(), reason.end(), [](wchar_t c) { return c < L' '; }, L' ');
        if (reason.empty()) return words;
        return dtpKARNStringUtils::fromUTF8(withinALine(dtpKARNStringUtils::toUTF8(words + L" " + reason)));
    }
    // A redirect is not followed: the calls go to the server the user set, or nowhere.
    if (error >= 300 && error < 400) {
        return dtpKARNStringSupport::getLocalisedString("0xa7a00kKARNServerRedirectedKey") + std::to_wstring(error) +
               dtpKARNStringSupport::getLocalisedString("0xa7a00kKARNServerRedirectNotFollowedKey");
    }
    // The runtime gives a reply it could not read the reply's status: a success status then
    // says only that the answer made no sense.
    if (error >= 400 && error < 600) {
        return dtpKARNStringSupport::getLocalisedString("0xa7a00kKARNServerErrorStatusKey") + std::to_wstring(error) +
               L".";
    }
    // No connection was made: the address and the system's reason tell the user where to look.
    if (error == SOAP_TCP_ERROR || error == SOAP_UDP_ERROR) {
        const char** text = soap_faultstring(context);
        const std::string reason = text != nullptr && *text != nullptr ? asOneLine(*text) : "";
        std::string words = dtpKARNStringUtils::toUTF8(
                                dtpKARNStringSupport::getLocalisedString("0xa7a00kKARNServerNotReachedKey")) +
                            " " + serverAddressOf(context);
        if (!reason.empty()) words += ": " + reason;
        return dtpKARNStringUtils::fromUTF8(withinALine(std::move(words)));
    }
    // A refused handshake is no connection that failed or an answer that did not come: the
    // server's certificate is the first place to look.
    if (error == SOAP_SSL_ERROR) return dtpKARNStringSupport::getLocalisedString("0xa7a00kKARNServerNotTrustedKey");
    // The runtime stops reading a reply at the bound as at the end of its input: a reply read up
    // to the bound was refused for its size, not lost on the way.
    if (error == SOAP_EOF && context != nullptr && context->recv_maxlength != 0 &&
        context->count >= context->recv_maxlength)
        return dtpKARNStringSupport::getLocalisedString("0xa7a00kKARNServerAnswerTooLargeKey");
    if (error == SOAP_EOF) return dtpKARNStringSupport::getLocalisedString("0xa7a00kKARNServerConnectionFailedKey");
    // A reply the reading refused for a character it holds: the refusal names the character
    // and the field, in the system's words.
    const std::wstring unreadable = dtpKARNStringSupport::getLocalisedString("0xa7a00kKARNServerAnswerUnreadableKey");
    const std::string problem = dtpSoapTrafficHooks::replyProblem(context);
    if (problem.empty()) return unreadable;
    return dtpKARNStringUtils::fromUTF8(withinALine(dtpKARNStringUtils::toUTF8(unreadable) + " " + asOneLine(problem)));
}

std::wstring dtpInterfaceUtils::callFailureInWords(const char* operation, struct soap* context) {
    const std::wstring words = failureInWords(context);
    // A call refused before it was sent has no address to name, and its words say why.
    if (context == nullptr || addressRefusal(context) != dtpServerAddress::Verdict::Usable) return words;
    const std::string address = serverAddressOf(context);
    const std::string named = operation != nullptr && *operation != '\0' ? asOneLine(operation) : std::string();
    // The words of a connection never made name the address already.
    const bool addressTold = !address.empty() && dtpKARNStringUtils::toUTF8(words).find(address) != std::string::npos;
    std::string where = named;
    if (!address.empty() && !addressTold) where += (where.empty() ? "" : " at ") + address;
    if (where.empty()) return words;
    return dtpKARNStringUtils::fromUTF8(withinALine(dtpKARNStringUtils::toUTF8(words) + " (" + where + ")"));
}

bool dtpInterfaceUtils::outcomeUnknown(struct soap* context) {
    if (context == nullptr) return false;
    const int error = context->error;
    if (error == SOAP_OK || error == SOAP_CLI_FAULT || error == SOAP_SVR_FAULT || error == SOAP_FAULT) return false;
    if (addressRefusal(context) != dtpServerAddress::Verdict::Usable) return false;
    if (error >= 300 && error < 600) return false;
    // No connection: the request never reached the server.
    if (error == SOAP_TCP_ERROR || error == SOAP_UDP_ERROR) return false;
    return true;
}

void dtpInterfaceUtils::reportFailedCall(const char* file, int line, const char* operation, struct soap* context) {
    const std::wstring inWords = callFailureInWords(operation, context);
    // A connection never made has no fault of the server's to show: the words name the address
    // and the system's reason.
    const bool noConnection = context != nullptr && (context->error == SOAP_TCP_ERROR || context->error == SOAP_UDP_ERROR);
    const std::string message = noConnection ? dtpKARNStringUtils::toUTF8(inWords) : makeErrorMessage(context);
    dtpFailedRequests::it().failing(requestOf(context));
    if (dtpFailedCallsHeld::hold(file, line, operation, message, inWords)) return;
    dtpReportFailedCall::method(file, line, operation, message, inWords);
}

bool dtpInterfaceUtils::hasHTTPPrefix(const std::string& address, bool& secure) {
    const bool scheme = address.starts_with("http");
    secure = scheme && address.starts_with("https");
    return scheme;
}

std::vector<unsigned char> dtpInterfaceUtils::decodeBase64(const std::string& text) {
    return dtpBase64Utils::decode(text);
}

std::string dtpInterfaceUtils::handlePassword(const std::string& stored, bool decode) {
    if (!decode) return stored;
    const std::vector<unsigned char> bytes = dtpBase64Utils::decode(stored);
    const auto end = std::find(bytes.begin(), bytes.end(), static_cast<unsigned char>(0));
    return std::string(bytes.begin(), end);
}

std::string dtpInterfaceUtils::getCertificatesFile() {
    // The process folder as the working folders give it: made when it is missing.
    std::wstring path = dtpKARNAssetUtils::getFolderPath(dtpKARNAssetUtils::ProcessFolder);
    dtpKARNAssetUtils::appendToPath(path, kCertificatesFileName);
    const std::string utf8Path = dtpKARNStringUtils::toUTF8(path);
    if (!dtpKARNAssetUtils::pathExists(path)) {
        // Made only as a plain file of the process folder: a link that leads nowhere yet would
        // have it made where it leads.
        std::string certificates;
        for (std::size_t i = 0; i < dtpCACerts::caCertLineCount; ++i) {
            certificates += dtpCACerts::caCertDataArray[i];
            certificates += '\n';
        }
        // Put only where no file stands: one the user wrote since the look above is theirs, and
        // is read.
        struct stat status {};
        if (!dtpWorkingFiles::place(path, certificates.data(), certificates.size()) &&
            !(::lstat(utf8Path.c_str(), &status) == 0 && S_ISREG(status.st_mode)))
            dtpLogMessage::error(__FILE__, __LINE__, __func__, "Failed to open file '%ls'", path.c_str());
    }
    return utf8Path;
}

bool dtpInterfaceUtils::readCertificates(std::string& certificates, std::string& reason) {
    const std::string path = getCertificatesFile();
    if (!dtpTlsTrust::readFile(path, certificates, reason)) return false;
    if (holdsACertificate(certificates)) return true;
    reason = "no certificate could be read from " + path;
    certificates.clear();
    return false;
}

void dtpInterfaceUtils::tellCertificatesRefused(const char* operation, const std::string& refusal) {
    // Told as a failed call is told: in an action that collects its failures, among the reasons
    // the action gives; it is none of an earlier request's.
    dtpFailedRequests::it().callBegins();
    dtpReportFailedCall::method(__FILE__, __LINE__, operation, refusal, dtpKARNStringUtils::fromUTF8(refusal));
}
