#include "generic/dbInterface/dtpSoapTrafficHooks.h"

#include "generic/dbInterface/dtpAuthorizationMask.h"
#include "generic/dbInterface/dtpReplyCharacterCheck.h"
#include "generic/dbInterface/dtpReplyUtf8Repair.h"
#include "generic/dtpLog.h"
#include "generic/dtpLogger.h"

#include "karnWSH.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <new>
#include <string>

namespace {

constexpr const char* kPluginID = "inKARN-traffic-hooks";
constexpr const char* kCommsStateCategory = "commsState";
constexpr const char* kSentCategory = "soap:sent";

using SendFunction = int (*)(struct soap*, const char*, size_t);
using ReceiveFunction = size_t (*)(struct soap*, char*, size_t);
using ParseFunction = int (*)(struct soap*);

// Once its parser has read the header, the runtime hands the body over as it reads it, from
// the rest of the block that ends the header on, taken out of its chunks and inflated where
// the parser took the Content-Encoding for compression: the check reads the body there, once.
std::shared_ptr<dtpReplyCharacterCheck> newCharacterCheck() {
    return std::make_shared<dtpReplyCharacterCheck>(dtpReplyCharacterCheck::Inflation::ByRuntime);
}

// What one context keeps: the runtime's own functions and how to wrap them.
struct TrafficHooks {
    SendFunction send = nullptr;
    ReceiveFunction receive = nullptr;
    ParseFunction parse = nullptr;
    dtpSoapTrafficHooks::Mode mode = dtpSoapTrafficHooks::PassThrough;
    dtpAuthorizationMask sentMask;
    // Bytes received on the context so far, and where the body of the reply being read ends
    // by its Content-Length (0: not known).
    std::uint64_t received = 0;
    std::uint64_t bodyEnd = 0;
    std::shared_ptr<dtpReplyCharacterCheck> characters = newCharacterCheck();
    // Whether the reply's header has been read: the blocks handed over from then on are its
    // body as the runtime reads it (decoded, in the runtime's own buffer).
    bool inBody = false;
    dtpReplyUtf8Repair utf8;
    // What the request being answered sent, its HTTP header included; a receive ends it, and the
    // next send begins another.
    std::string request;
    bool replyBegun = false;
};

TrafficHooks* hooksOf(struct soap* context) {
    return static_cast<TrafficHooks*>(soap_lookup_plugin(context, kPluginID));
}

void deleteHooks(struct soap*, struct soap_plugin* plugin) {
    delete static_cast<TrafficHooks*>(plugin->data);
    plugin->data = nullptr;
}

int copyHooks(struct soap*, struct soap_plugin* target, struct soap_plugin* source) {
    auto* copy = new (std::nothrow) TrafficHooks(*static_cast<TrafficHooks*>(source->data));
    if (copy == nullptr) return SOAP_EOM;
    // A copy reads replies of its own.
    copy->characters = newCharacterCheck();
    target->data = copy;
    return SOAP_OK;
}

int createHooks(struct soap* context, struct soap_plugin* plugin, void*) {
    auto* hooks = new (std::nothrow) TrafficHooks;
    if (hooks == nullptr) return SOAP_EOM;
    hooks->send = context->fsend;
    hooks->receive = context->frecv;
    hooks->parse = context->fparse;
    plugin->id = kPluginID;
    plugin->data = hooks;
    plugin->fcopy = copyHooks;
    plugin->fdelete = deleteHooks;
    return SOAP_OK;
}

// The sent block goes to the traffic log and to the recording as it is, but for the credentials
// of HTTP headers (the address's name and password, the proxy's), which reach neither. Recorded
// even when sending it then fails.
void logSent(TrafficHooks& hooks, const char* bytes, size_t count) {
    const bool logged = dtpLog::it().isOn(dtpLog::Debug, kSentCategory);
    const bool recorded = hooks.mode == dtpSoapTrafficHooks::Recording;
    if (!logged && !recorded) return;
    std::string block(bytes != nullptr ? bytes : "", bytes != nullptr ? count : 0);
    hooks.sentMask.apply(block);
    if (logged) dtpLogger::logSoapTraffic(dtpLog::CommsRequest, block.data(), block.size());
    if (recorded) dtpLog::it().logCommsMessage(block.data(), block.size(), dtpLog::CommsRequest);
}

int hookedSend(struct soap* context, const char* bytes, size_t count) {
    TrafficHooks* hooks = hooksOf(context);
    if (hooks == nullptr || hooks->send == nullptr) return SOAP_EOF;
    // A new request: the length of the last reply no longer applies.
    hooks->bodyEnd = 0;
    hooks->characters->reset();
    hooks->inBody = false;
    hooks->utf8.reset();
    if (hooks->replyBegun) hooks->request.clear();
    hooks->replyBegun = false;
    if (bytes != nullptr) hooks->request.append(bytes, count);
    logSent(*hooks, bytes, count);
    switch (hooks->mode) {
        case dtpSoapTrafficHooks::Playback:
            return SOAP_OK;
        case dtpSoapTrafficHooks::Recording:
            return hooks->send(context, bytes, count);
        case dtpSoapTrafficHooks::PassThrough:
            break;
    }
    return hooks->send(context, bytes, count);
}

// The runtime reads the HTTP header with its own parser and takes the Content-Length from it,
// but then reads on until the envelope ends: a reply cut short on a kept-alive connection
// would wait out the whole receive time-out. Where the parser leaves off, the bytes received
// but not yet read are the start of the body, which tells where the body ends.
int hookedParse(struct soap* context) {
    TrafficHooks* hooks = hooksOf(context);
    if (hooks == nullptr || hooks->parse == nullptr) return SOAP_EOF;
    hooks->inBody = false;
    const int result = hooks->parse(context);
    hooks->inBody = true;
    hooks->utf8.reset();
    const bool chunked = (context->imode & SOAP_IO) == SOAP_IO_CHUNK;
    const std::uint64_t unread = context->buflen > context->bufidx ? context->buflen - context->bufidx : 0;
    hooks->bodyEnd = context->length > 0 && !chunked && hooks->received >= unread
                         ? hooks->received - unread + context->length
                         : 0;
    return result;
}

size_t hookedReceive(struct soap* context, char* buffer, size_t capacity) {
    TrafficHooks* hooks = hooksOf(context);
    if (hooks == nullptr || hooks->receive == nullptr) return 0;
    if (hooks->bodyEnd != 0) {
        // The announced body is in: the end of the input, however the connection goes on.
        if (hooks->received >= hooks->bodyEnd) return 0;
        capacity = static_cast<size_t>(std::min<std::uint64_t>(capacity, hooks->bodyEnd - hooks->received));
    }
    hooks->replyBegun = true;
    size_t count = 0;
    switch (hooks->mode) {
        case dtpSoapTrafficHooks::Playback:
            count = dtpLog::it().readStandAlone(buffer, capacity);
            break;
        case dtpSoapTrafficHooks::Recording:
            count = hooks->receive(context, buffer, capacity);
            dtpLog::it().logCommsMessage(buffer, count, dtpLog::CommsResponse);
            break;
        case dtpSoapTrafficHooks::PassThrough:
            count = hooks->receive(context, buffer, capacity);
            break;
    }
    dtpLogger::logSoapTraffic(dtpLog::CommsResponse, buffer, count);
    hooks->received += count;
    return count;
}

// Ill-formed UTF-8 of the body is marked where the runtime is about to read it, in its own
// buffer; the bytes of attachments and of a body read as Latin-1 are left alone.
void repairUtf8(struct soap* context, TrafficHooks& hooks, const char* bytes, size_t count) {
    if ((context->mode & (SOAP_ENC_LATIN | SOAP_ENC_DIME | SOAP_ENC_MIME | SOAP_ENC_MTOM)) != 0) return;
    const auto buffer = reinterpret_cast<std::uintptr_t>(context->buf);
    const auto block = reinterpret_cast<std::uintptr_t>(bytes);
    if (block < buffer || block - buffer > sizeof context->buf || count > sizeof context->buf - (block - buffer)) return;
    hooks.utf8.repair(context->buf + (block - buffer), count);
}

// The runtime hands each block here before it reads it: the one place where a "&#0;" can still
// be seen before it cuts a text short.
int hookedPrepareReceive(struct soap* context, const char* bytes, size_t count) {
    TrafficHooks* hooks = hooksOf(context);
    if (hooks != nullptr && hooks->inBody) repairUtf8(context, *hooks, bytes, count);
    if (hooks == nullptr || hooks->characters->read(bytes, count)) return SOAP_OK;
    return soap_set_receiver_error(context, soap_strdup(context, hooks->characters->problem().c_str()), nullptr,
                                   SOAP_SYNTAX_ERROR);
}

}  // namespace

dtpSoapTrafficHooks::Mode dtpSoapTrafficHooks::currentMode() {
    dtpLog& log = dtpLog::it();
    if (log.isPlayBackRunning()) return Playback;
    if (log.isOn(dtpLog::MsgRecord, kCommsStateCategory)) return Recording;
    return PassThrough;
}

bool dtpSoapTrafficHooks::install(struct soap* context, Mode mode) {
    if (context == nullptr) return false;
    TrafficHooks* hooks = hooksOf(context);
    if (hooks == nullptr) {
        if (soap_register_plugin_arg(context, createHooks, nullptr) != SOAP_OK) return false;
        hooks = hooksOf(context);
        if (hooks == nullptr) return false;
    }
    hooks->mode = mode;
    context->fsend = hookedSend;
    context->frecv = hookedReceive;
    context->fparse = hookedParse;
    context->fpreparerecv = hookedPrepareReceive;
    return true;
}

dtpSoapTrafficHooks::Mode dtpSoapTrafficHooks::installedMode(struct soap* context) {
    const TrafficHooks* hooks = context != nullptr ? hooksOf(context) : nullptr;
    return hooks != nullptr ? hooks->mode : PassThrough;
}

std::string dtpSoapTrafficHooks::replyProblem(struct soap* context) {
    const TrafficHooks* hooks = context != nullptr ? hooksOf(context) : nullptr;
    return hooks != nullptr && hooks->characters ? hooks->characters->problem() : std::string();
}

std::string dtpSoapTrafficHooks::sentRequest(struct soap* context) {
    const TrafficHooks* hooks = context != nullptr ? hooksOf(context) : nullptr;
    if (hooks == nullptr) return std::string();
    // The header names the connection and the length; the envelope is what was asked.
    const std::size_t headerEnd = hooks->request.find("\r\n\r\n");
    return headerEnd == std::string::npos ? hooks->request : hooks->request.substr(headerEnd + 4);
}
