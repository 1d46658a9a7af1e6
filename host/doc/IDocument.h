#pragma once

#include "host/core/IDFile.h"
#include "host/core/IPMUnknown.h"
#include "host/core/PMString.h"
#include "host/db/UIDRef.h"
#include "host/doc/DocumentIDs.h"

// The root of a document's database. A template is a document flagged as one: opening it
// gives an untitled copy.
class IDocument : public IPMUnknown {
public:
    static constexpr PMIID kIID = IID_IDOCUMENT;

    // The file name of a document opened from or saved to a file; "Untitled-N" otherwise.
    virtual PMString GetName() const = 0;
    // The document's workspace: page setup and swatches.
    virtual UIDRef GetDocWorkspace() const = 0;
    // The file the application keeps for the document; empty while it has none.
    virtual IDFile GetFile() const = 0;
    // The file the application keeps for the document from now on; nothing is written (the
    // next save goes there). False when the document is not open.
    virtual bool SetFile(const IDFile& file) = 0;
    // True when the document has a file of its own.
    virtual bool IsSaved() const = 0;
    virtual bool IsTemplate() const = 0;
    virtual void SetTemplate(bool isTemplate) = 0;
    virtual void SetDocWorkspaceUID(UID workspace) = 0;
};
