#pragma once

#include "host/core/IDFile.h"
#include "host/core/IPMUnknown.h"
#include "host/export/ExportIDs.h"

// A command's file: for the PDF export, the file it writes.
class ISysFileData : public IPMUnknown {
public:
    static constexpr PMIID kIID = IID_ISYSFILEDATA;

    virtual void Set(const IDFile& file) = 0;
    virtual IDFile GetSysFile() const = 0;
};
