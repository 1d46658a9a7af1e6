#include "generic/dbInterface/dtpSslVerifyTrace.h"

#include "generic/dtpLog.h"
#include "generic/dtpLogFrontEnds.h"

#include <arpa/inet.h>
#include <openssl/asn1.h>
#include <openssl/objects.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <string>

namespace {

constexpr const char* kCategory = "ssl";
constexpr const char* kFunction = "sslVerifyCallbackImpl";
// Names are cut to this many characters.
constexpr int kNameBuffer = 256;

#define TRACE_SSL(...) dtpTraceFlow::method(__FILE__, __LINE__, kFunction, kCategory, __VA_ARGS__)

std::string stringOf(const ASN1_STRING* value) {
    if (value == nullptr) return {};
    const unsigned char* data = ASN1_STRING_get0_data(value);
    const int length = ASN1_STRING_length(value);
    if (data == nullptr || length <= 0) return {};
    return std::string(reinterpret_cast<const char*>(data), static_cast<std::size_t>(length));
}

std::string objectText(const ASN1_OBJECT* object) {
    if (object == nullptr) return {};
    char text[kNameBuffer] = {};
    OBJ_obj2txt(text, sizeof text, object, 1);
    return text;
}

std::string addressText(const ASN1_OCTET_STRING* address) {
    const std::string bytes = stringOf(address);
    char text[INET6_ADDRSTRLEN] = {};
    if (bytes.size() == 4 && inet_ntop(AF_INET, bytes.data(), text, sizeof text) != nullptr) return text;
    if (bytes.size() == 16 && inet_ntop(AF_INET6, bytes.data(), text, sizeof text) != nullptr) return text;
    std::string hex;
    static constexpr char kDigits[] = "0123456789abcdef";
    for (const unsigned char byte : bytes) {
        hex += kDigits[byte >> 4];
        hex += kDigits[byte & 0x0f];
    }
    return hex;
}

void traceAlternativeName(const GENERAL_NAME* name) {
    switch (name->type) {
        case GEN_OTHERNAME: {
            const OTHERNAME* other = name->d.otherName;
            const int valueType = other != nullptr && other->value != nullptr ? other->value->type : 0;
            TRACE_SSL("othername type = %d, data %s", valueType,
                      objectText(other != nullptr ? other->type_id : nullptr).c_str());
            break;
        }
        case GEN_EMAIL:
            TRACE_SSL("Email = %s", stringOf(name->d.rfc822Name).c_str());
            break;
        case GEN_DNS:
            TRACE_SSL("dns = %s", stringOf(name->d.dNSName).c_str());
            break;
        case GEN_X400:
            TRACE_SSL("x400 type = %d", name->d.x400Address != nullptr ? ASN1_STRING_type(name->d.x400Address) : 0);
            break;
        case GEN_DIRNAME:
            TRACE_SSL("dirname....");
            break;
        case GEN_EDIPARTY: {
            const EDIPARTYNAME* party = name->d.ediPartyName;
            TRACE_SSL("EDI party name assigner %s, party name %s",
                      stringOf(party != nullptr ? party->nameAssigner : nullptr).c_str(),
                      stringOf(party != nullptr ? party->partyName : nullptr).c_str());
            break;
        }
        case GEN_URI:
            TRACE_SSL("URI = %s", stringOf(name->d.uniformResourceIdentifier).c_str());
            break;
        case GEN_IPADD:
            TRACE_SSL("ip address %s", addressText(name->d.iPAddress).c_str());
            break;
        case GEN_RID:
            TRACE_SSL("registered ID %s", objectText(name->d.registeredID).c_str());
            break;
        default:
            TRACE_SSL("Unrecognisable type %d", name->type);
            break;
    }
}

}  // namespace

int sslVerifyCallbackImpl(int verdict, X509_STORE_CTX* store) {
    if (verdict != 0) return verdict;
    if (store == nullptr || !dtpLog::it().isOn(dtpLog::Debug, kCategory)) return verdict;

    X509* certificate = X509_STORE_CTX_get_current_cert(store);
    const int error = X509_STORE_CTX_get_error(store);
    TRACE_SSL("SSL Verify error with certificate at depth %d: %s\n", X509_STORE_CTX_get_error_depth(store),
              X509_verify_cert_error_string(error));
    if (certificate == nullptr) return verdict;

    char name[kNameBuffer] = {};
    X509_NAME_oneline(X509_get_issuer_name(certificate), name, sizeof name);
    TRACE_SSL("certificate issuer %s\n", name);
    X509_NAME_oneline(X509_get_subject_name(certificate), name, sizeof name);
    TRACE_SSL("certificate subject %s\n", name);

    auto* names =
        static_cast<GENERAL_NAMES*>(X509_get_ext_d2i(certificate, NID_subject_alt_name, nullptr, nullptr));
    if (names != nullptr) {
        const int count = sk_GENERAL_NAME_num(names);
        for (int i = 0; i < count; ++i) {
            const GENERAL_NAME* entry = sk_GENERAL_NAME_value(names, i);
            if (entry != nullptr) traceAlternativeName(entry);
        }
        GENERAL_NAMES_free(names);
    }
    return verdict;
}
