#pragma once

// The client of the server's ObjectWriteWS service and of its two upload endpoints: writing
// attribute values back (writeObject), asking before a document is stored (preDocumentWrite),
// storing a document with its pages (documentWrite), and posting bytes (uploadDocumentToServer,
// writeFileToPath). Stateless; every call builds and frees what it needs. The server's verdict
// (the status of the answer) is handed back, never judged here.
//
// Main thread only; every call blocks until the server has answered.

#include "generic/dbInterface/dtpObjectWriteDetail.h"
#include "generic/dtpServiceResult.h"

#include <string>
#include <vector>

class dtpObjectWriteInterface {
public:
    dtpObjectWriteInterface() = delete;

    // What writeFileToPath answers: true when nothing was stored.
    using FileWriteFailed = bool;

    // The server's answer; a record with an empty status (not OK) without credentials or on a
    // failed call.
    static dtpObjectWriteDetail writeObject(const dtpObjectWriteDetail& detail);
    // A copy of the record with the answer's status, object reference and current revision;
    // unchanged without credentials or on a failed call.
    static dtpObjectWriteDetail preDocumentWrite(const dtpObjectWriteDetail& detail, const std::wstring& userType);
    // The server's answer text as status. Without credentials the record's own status. When
    // the record has document bytes that the upload did not store, nothing is sent and the
    // status is empty: the server would store the document object without its file.
    static dtpServiceResult documentWrite(const dtpObjectWriteDetail& detail);
    // Uploads the record's bytes under its name; serverPath receives where the server put them
    // (empty without bytes or when the upload failed). False only when there were bytes and
    // no path came back.
    static bool uploadDocumentToServer(const dtpObjectWriteDetail& detail, std::string& serverPath);
    // Posts the bytes to that server path. True when NOTHING was stored (no credentials, a
    // failed transfer or an HTTP error status), false on success; then why, in words, in
    // reason when one is given: the server's own reason for a refusal (dtpHttpRefusal).
    static FileWriteFailed writeFileToPath(const std::wstring& serverPath, const std::vector<unsigned char>& bytes,
                                           std::wstring* reason = nullptr);
};
