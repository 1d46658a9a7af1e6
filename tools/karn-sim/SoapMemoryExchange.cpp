/*
 * Lets a gSOAP context serve a request from memory by swapping its receive and send callbacks for
 * ones that read fRequest and append to fOutput. The constructor installs them, the serve function
 * then runs on the context, reply turns the collected output into a SoapReply, and the destructor
 * puts the old settings back. The request is held as a view, so its text must outlive the
 * exchange.
 */
#include "tools/karn-sim/SoapMemoryExchange.h"

#include <algorithm>
#include <cstring>

namespace karnsim {

SoapMemoryExchange::SoapMemoryExchange(struct soap* soap, std::string_view request)
    : fSoap(soap),
      fRequest(request),
      fSavedRecv(soap->frecv),
      fSavedSend(soap->fsend),
      fSavedUser(soap->user),
      fSavedInputMode(soap->imode),
      fSavedOutputMode(soap->omode)
{
    // The callbacks are static and find their exchange through this pointer, so a handler that
    // overwrites it breaks both directions.
    soap->user = this;
    soap->frecv = &SoapMemoryExchange::receive;
    soap->fsend = &SoapMemoryExchange::send;
    soap->imode = (soap->imode | SOAP_ENC_PLAIN) & ~static_cast<soap_mode>(SOAP_IO_KEEPALIVE);
    soap->omode = (soap->omode | SOAP_ENC_PLAIN) & ~static_cast<soap_mode>(SOAP_IO_KEEPALIVE);
}

// Restoring here also covers a serve function that throws; otherwise the context would keep a
// pointer to a destroyed exchange.
SoapMemoryExchange::~SoapMemoryExchange()
{
    fSoap->frecv = fSavedRecv;
    fSoap->fsend = fSavedSend;
    fSoap->user = fSavedUser;
    fSoap->imode = fSavedInputMode;
    fSoap->omode = fSavedOutputMode;
}

// Hands out the request piecewise: 10 bytes read with a length of 4 give 4, 4, 2 and then 0, which
// gSOAP takes as the end of input.
size_t SoapMemoryExchange::receive(struct soap* soap, char* buffer, size_t length)
{
    auto* self = static_cast<SoapMemoryExchange*>(soap->user);
    const size_t count = std::min(length, self->fRequest.size() - self->fRead);
    std::memcpy(buffer, self->fRequest.data() + self->fRead, count);
    self->fRead += count;
    return count;
}

int SoapMemoryExchange::send(struct soap* soap, const char* bytes, size_t length)
{
    auto* self = static_cast<SoapMemoryExchange*>(soap->user);
    self->fOutput.append(bytes, length);
    return SOAP_OK;
}

SoapVersion SoapMemoryExchange::writtenVersion() const
{
    // The context answers in the version of the request, but its own version field does not
    // always say so (it keeps 1 when the request's envelope namespace matched a wildcard row);
    // the envelope it wrote does.
    const size_t envelope = fOutput.find("Envelope");
    if (envelope == std::string::npos) {
        return fSoap->version == 2 ? SoapVersion::Soap12 : SoapVersion::Soap11;
    }
    // Searching just the start tag keeps a namespace quoted in the body from deciding the version.
    // Without a closing bracket, substr stops at the end of the output.
    const size_t end = fOutput.find('>', envelope);
    const std::string_view startTag = std::string_view(fOutput).substr(envelope, end - envelope);
    return startTag.find(kSoap12EnvelopeNamespace) != std::string_view::npos ? SoapVersion::Soap12
                                                                             : SoapVersion::Soap11;
}

SoapReply SoapMemoryExchange::reply(int serveResult) const
{
    const SoapVersion version = writtenVersion();
    if (fOutput.empty()) {
        return soapFault(version, receiverFaultCode(version),
                         "The service wrote no reply (error " + std::to_string(serveResult) + ")");
    }
    SoapReply reply;
    reply.status = serveResult == SOAP_OK ? 200 : 500;
    reply.contentType = soapContentType(version);
    reply.body = fOutput;
    return reply;
}

}  // namespace karnsim
