#pragma once

#include "host/cmd/ErrorCode.h"
#include "host/core/IDFile.h"
#include "host/core/IPMUnknown.h"
#include "host/db/UIDRef.h"
#include "host/doc/DocumentIDs.h"

#include <cstdint>

// Saving and closing documents. Saving writes the whole document file (equal documents
// give equal bytes); it is no command and leaves the undo history as it is.
class IDocFileHandler : public IPMUnknown {
public:
    static constexpr PMIID kIID = IID_IDOCFILEHANDLER;
    // Close modes: both close at once without saving; the host passes the mode on.
    enum CloseCmdMode : int32_t { kSchedule = 0, kProcess = 1 };

    // True for an open document that has a file of its own.
    virtual bool CanSave(const UIDRef& document) const = 0;
    virtual ErrorCode Save(const UIDRef& document, int32_t uiFlags = 0) const = 0;
    // Writes the document to the file, which becomes its own file and gives it its name.
    // Refused when another open document has that file.
    virtual ErrorCode SaveAs(const UIDRef& document, const IDFile& file, int32_t uiFlags = 0) const = 0;
    // Writes the document to the file and leaves the document as it was.
    virtual ErrorCode SaveACopy(const UIDRef& document, const IDFile& file) const = 0;
    // Closes the document with its windows; the responders hear of it first.
    virtual ErrorCode Close(const UIDRef& document, CloseCmdMode mode = kProcess, int32_t uiFlags = 0) const = 0;
};
