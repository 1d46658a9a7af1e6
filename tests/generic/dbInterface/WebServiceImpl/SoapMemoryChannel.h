#pragma once

#include <string>
#include <vector>

struct soap;

// Replaces the network of one SOAP context: connecting records the endpoint, every block the
// context sends is captured, and the reply is fed from a canned HTTP response. No socket is ever
// opened, so the runtime's own socket calls are replaced as well.
class SoapMemoryChannel {
public:
    explicit SoapMemoryChannel(struct soap* context);
    SoapMemoryChannel(const SoapMemoryChannel&) = delete;
    SoapMemoryChannel& operator=(const SoapMemoryChannel&) = delete;

    // The HTTP response the context will receive: a status line, a content type, the length and
    // the body.
    void setReply(const std::string& body, int httpStatus = 200);

    const std::string& sent() const { return fSent; }
    int connects() const { return fConnects; }
    const std::string& connectedEndpoint() const { return fEndpoint; }

    // Parts of the captured HTTP request.
    std::string requestHead() const;
    std::string requestBody() const;
    std::string headerValue(const std::string& name) const;

private:
    static SoapMemoryChannel* of(struct soap* context);
    static int open(struct soap* context, const char* endpoint, const char* host, int port);
    static int close(struct soap* context);
    static int closeSocket(struct soap* context, int socket);
    static int shutdownSocket(struct soap* context, int socket, int how);
    static int send(struct soap* context, const char* bytes, size_t count);
    static size_t receive(struct soap* context, char* buffer, size_t capacity);
    static int poll(struct soap* context);

    struct soap* fContext;
    std::string fSent;
    std::string fReply;
    size_t fReplyRead = 0;
    int fConnects = 0;
    std::string fEndpoint;
};
