#pragma once

#include "host/cmd/ErrorCode.h"
#include "host/core/IDFile.h"
#include "host/db/UID.h"
#include "host/export/IPDFExportPrefs.h"

#include <string>
#include <vector>

class Database;

// Writes pages of a document as a PDF file through cairo: one PDF page per page, in the
// order given, each at its page's size and drawn as SnapshotRenderer draws a snapshot
// (the page's part of its spread, items on hidden layers left out) but with composed text
// as text in DejaVu Sans, so that the file can be searched and read back. kPDFNoPagesError
// for no pages or a UID that is no page; kPDFTargetFileError when the file cannot be
// written (what was written stays).
namespace PDFDocumentWriter {
ErrorCode Write(const IDFile& file, const Database* db, const std::vector<UID>& pages,
                const PDFExportSettings& settings, const std::string& title);
}
