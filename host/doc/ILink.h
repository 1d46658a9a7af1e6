#pragma once

#include "host/core/IDFile.h"
#include "host/core/IPMUnknown.h"
#include "host/core/PMString.h"
#include "host/db/UID.h"
#include "host/doc/DocumentIDs.h"

// A link: the file a placed graphic was imported from and the graphic that shows it.
class ILink : public IPMUnknown {
public:
    static constexpr PMIID kIID = IID_ILINK;

    virtual IDFile GetFile() const = 0;
    // The file's path as the host shows it.
    virtual PMString GetLocation() const = 0;
    virtual bool FileExists() const = 0;
    virtual UID GetObjectUID() const = 0;

    virtual void SetFile(const IDFile& file) = 0;
    virtual void SetObjectUID(UID object) = 0;
};
