/*
 * Gives one SOAP context a transport in memory by putting static callbacks into its function
 * pointers. The callbacks that need state find their channel through the context's user pointer,
 * so nothing else may use that pointer while the channel serves the context. A reply has to be set
 * before the call that reads it; the call then appends its request to the sent text and takes the
 * reply in pieces.
 */
#include "tests/generic/dbInterface/WebServiceImpl/SoapMemoryChannel.h"

#include <algorithm>
#include <cstring>

#include "karnWSH.h"

namespace {
// Any valid-looking socket number: every runtime function that would touch it is replaced.
constexpr SOAP_SOCKET kFakeSocket = 4242;
}

SoapMemoryChannel::SoapMemoryChannel(struct soap* context) : fContext(context)
{
    context->user = this;
    context->fopen = &SoapMemoryChannel::open;
    context->fclose = &SoapMemoryChannel::close;
    context->fclosesocket = &SoapMemoryChannel::closeSocket;
    context->fshutdownsocket = &SoapMemoryChannel::shutdownSocket;
    context->fsend = &SoapMemoryChannel::send;
    context->frecv = &SoapMemoryChannel::receive;
    context->fpoll = &SoapMemoryChannel::poll;
}

void SoapMemoryChannel::setReply(const std::string& body, int httpStatus)
{
    const char* reason = httpStatus == 200 ? "OK" : "Internal Server Error";
    fReply = "HTTP/1.1 " + std::to_string(httpStatus) + " " + reason + "\r\n" +
             "Content-Type: text/xml; charset=utf-8\r\n" +
             "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
    // Rewinds the read position so that the new reply is served from its first byte.
    fReplyRead = 0;
}

std::string SoapMemoryChannel::requestHead() const
{
    return fSent.substr(0, fSent.find("\r\n\r\n"));
}

std::string SoapMemoryChannel::requestBody() const
{
    size_t end = fSent.find("\r\n\r\n");
    return end == std::string::npos ? std::string() : fSent.substr(end + 4);
}

std::string SoapMemoryChannel::headerValue(const std::string& name) const
{
    std::string head = requestHead();
    // The leading line break ties the match to the start of a header line, so "Length" does not
    // match inside "Content-Length".
    std::string key = "\r\n" + name + ": ";
    size_t at = head.find(key);
    if (at == std::string::npos)
        return "<absent>";
    at += key.size();
    // The last header has no line break after it; the search then gives npos, and substr cuts the
    // huge count to the end of the head.
    return head.substr(at, head.find("\r\n", at) - at);
}

SoapMemoryChannel* SoapMemoryChannel::of(struct soap* context)
{
    return static_cast<SoapMemoryChannel*>(context->user);
}

int SoapMemoryChannel::open(struct soap* context, const char* endpoint, const char*, int)
{
    SoapMemoryChannel* channel = of(context);
    ++channel->fConnects;
    channel->fEndpoint = endpoint ? endpoint : "";
    return kFakeSocket;
}

int SoapMemoryChannel::close(struct soap*)
{
    return SOAP_OK;
}

int SoapMemoryChannel::closeSocket(struct soap*, int)
{
    return SOAP_OK;
}

int SoapMemoryChannel::shutdownSocket(struct soap*, int, int)
{
    return SOAP_OK;
}

int SoapMemoryChannel::send(struct soap* context, const char* bytes, size_t count)
{
    of(context)->fSent.append(bytes, count);
    return SOAP_OK;
}

size_t SoapMemoryChannel::receive(struct soap* context, char* buffer, size_t capacity)
{
    SoapMemoryChannel* channel = of(context);
    // Once the reply is used up the count is 0, which tells the runtime that no more data comes. A
    // 100-byte reply read with a capacity of 64 gives 64, 36, then 0.
    size_t count = std::min(capacity, channel->fReply.size() - channel->fReplyRead);
    std::memcpy(buffer, channel->fReply.data() + channel->fReplyRead, count);
    channel->fReplyRead += count;
    return count;
}

int SoapMemoryChannel::poll(struct soap*)
{
    return SOAP_OK;
}
