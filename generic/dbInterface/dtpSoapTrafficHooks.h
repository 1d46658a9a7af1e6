#pragma once

// The raw send and receive path of one SOAP context. Every block the context sends is handed
// to the SOAP traffic log ("soap:sent", credentials in HTTP headers masked) before it goes
// out, every block it receives after it came in ("soap:recv"). On top of that, decided at
// set-up from the log's state:
// - playback: nothing is sent, and each receive is answered with the next recorded response;
// - recording: each block sent and each block received (also an empty one) becomes one
//   recorded request or response, in the order of the exchange.
// Connecting and closing stay the runtime's in every mode. In every mode a reply whose header
// announces its length ends once that many body bytes have been read, also when the
// connection stays open and silent after a body that was cut short, and a reply holding a
// control character that XML does not allow fails the call (dtpReplyCharacterCheck), and each
// byte of ill-formed UTF-8 in a reply's body is marked before the runtime reads it
// (dtpReplyUtf8Repair).
//
// The runtime's own send and receive functions are kept per context, so installing the hooks
// on a context that already has them keeps the original functions and changes only the mode.

#include <string>

struct soap;

struct dtpSoapTrafficHooks {
    dtpSoapTrafficHooks() = delete;

    enum Mode { PassThrough = 0, Recording = 1, Playback = 2 };

    // The mode that the log's current state asks for: playback while it runs, else recording
    // while "commsState" is on at message-recording level, else pass-through.
    static Mode currentMode();

    // Wraps the context's send and receive functions; false (nothing changed) for a null
    // context or when the hooks cannot be attached.
    static bool install(struct soap* context, Mode mode);

    // The mode installed on the context; PassThrough when it has no hooks.
    static Mode installedMode(struct soap* context);

    // What the context's latest request sent after its HTTP header (the envelope); empty when it
    // sent nothing or has no hooks.
    static std::string sentRequest(struct soap* context);

    // Why the reply's reading refused the context's latest reply (a character no reply may
    // hold, in the system's words); empty when it refused nothing or the context has no hooks.
    static std::string replyProblem(struct soap* context);
};
