#pragma once

#include "host/core/IDFile.h"
#include "host/core/IPMUnknown.h"
#include "host/text/TextIDs.h"
#include "host/text/XMLReference.h"

#include <cstdint>

class Database;

// How XML is imported (on a document's workspace and on import data).
class IXMLImportOptions : public IPMUnknown {
public:
    static constexpr PMIID kIID = IID_IXMLIMPORTOPTIONS;

    // Text of only white space between elements is left out.
    virtual bool GetIgnoreWhitespace() const = 0;
    virtual void SetIgnoreWhitespace(bool ignore) = 0;
    virtual void CopyFrom(const IXMLImportOptions* other) = 0;
};

// What kImportXMLFileCmdBoss imports: a file, into an element of a document (an object of
// kXMLImportDataBoss, handed to the command through IPMUnknownData). The element must
// have text (a story's, a text element, a cell's): the file's root element's attributes
// join it and the root's content goes in at the end of its content, the root's elements
// becoming elements over their text.
class IXMLImportData : public IPMUnknown {
public:
    static constexpr PMIID kIID = IID_IXMLIMPORTDATA;

    virtual void Set(Database* db, const IDFile& file, const XMLReference& element, int32_t flags = 0) = 0;
    virtual Database* GetDataBase() const = 0;
    virtual IDFile GetFile() const = 0;
    virtual XMLReference GetElement() const = 0;
};
