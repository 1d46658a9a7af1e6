#pragma once

// The answer of the ObjectWriteWS write call back as the program's write record. Only what the
// server answers for is taken: the additional writes, the file path, the current revision, the
// before-page id, the can-write-inherited flag and the pages' notes and ids keep their defaults.
// A null record converts to the empty value; null entries of answered lists are skipped.

#include "generic/dbInterface/dtpObjectWriteDetail.h"
#include "generic/dtpKARNObjectRef.h"

#include "karnWSStub.h"

#include <string>
#include <vector>

class dtpObjectWriteAdaptor {
public:
    dtpObjectWriteAdaptor() = delete;

    // A record with an empty status for null.
    static dtpObjectWriteDetail convert(const objw__ObjectWriteDetail* record);
    static dtpObjectWriteDetail::PageDetail convert(const objw__PageDetail* record);
    static dtpObjectWriteDetail::PlacedObjectDetail convert(const objw__PlacedItem* record);
    static dtpKARNObjectRef convert(const objw__ObjectRef* record);
    static dtpObjectWriteDetail::AutopageSection convert(const objw__AutopageSection* record);
    // A missing result reads as 0.
    static dtpObjectWriteDetail::Attrib convert(const objw__AttributeWriteValue* record);

    static void vectorConvert(const std::vector<objw__AttributeWriteValue*>& records,
                              std::vector<dtpObjectWriteDetail::Attrib>& out);
    static void vectorConvert(const std::vector<objw__PageDetail*>& records,
                              std::vector<dtpObjectWriteDetail::PageDetail>& out);
    static void vectorConvert(const std::vector<objw__PlacedItem*>& records,
                              std::vector<dtpObjectWriteDetail::PlacedObjectDetail>& out);
    static void vectorConvert(const std::vector<objw__AutopageSection*>& records,
                              std::vector<dtpObjectWriteDetail::AutopageSection>& out);
    static void vectorConvert(const std::vector<std::string>& texts, std::vector<std::wstring>& out);
};
