#pragma once

#include "host/cmd/ErrorCode.h"
#include "host/core/IPMUnknown.h"
#include "host/core/PMString.h"
#include "host/doc/IImportProvider.h"
#include "host/db/UID.h"
#include "host/db/UIDRef.h"
#include "host/text/TextChars.h"
#include "host/text/TextIDs.h"

#include <cstdint>

class Database;
class IPMStream;

// The session's tagged-text export preferences (on the session workspace).
class ITaggedTextExportPrefs : public IPMUnknown {
public:
    static constexpr PMIID kIID = IID_ITAGGEDTEXTEXPORTPREFS;

    // 0: UTF-16 (big-endian) under "<UNICODE-MAC>"; 1: 7-bit text under "<ASCII-MAC>", other
    // characters written as "<0x" and their code in four (or more) hexadecimal digits ">".
    enum EncodingType : int32_t { kEncodingUnicode = 0, kEncodingASCII = 1 };
    // 0: tag names in full ("ParaStyle", "CharStyle", "DefineParaStyle", "DefineCharStyle");
    // 1: abbreviated ("pstyle", "cstyle", "dps", "dcs").
    enum TagNameForm : int32_t { kVerboseTags = 0, kAbbreviatedTags = 1 };

    virtual int32_t GetEncoding() const = 0;
    virtual void SetEncoding(int32_t encoding) = 0;
    virtual int32_t GetTagForm() const = 0;
    virtual void SetTagForm(int32_t form) = 0;
};

// A range of a story that an export or a style query works on (objects of
// kTextTargetBoss, made with CreateObject).
class ITextTarget : public IPMUnknown {
public:
    static constexpr PMIID kIID = IID_ITEXTTARGET;

    virtual void SetTextRange(const UIDRef& story, TextIndex start, TextIndex end) = 0;
    virtual UIDRef GetStory() const = 0;
    virtual TextIndex GetStart() const = 0;
    virtual TextIndex GetEnd() const = 0;
};

// The paragraph style of a target: that of the paragraph at its start.
class IParagraphStyleSuite : public IPMUnknown {
public:
    static constexpr PMIID kIID = IID_IPARAGRAPHSTYLESUITE;
    virtual UID GetParagraphStyleUID() const = 0;
};

// Writes a target in a named format (kTaggedTextExportProviderBoss: "InDesign Tagged Text",
// under the session's export preferences).
class IExportProvider : public IPMUnknown {
public:
    static constexpr PMIID kIID = IID_IEXPORTPROVIDER;

    virtual bool CanExportThisFormat(const IPMUnknown* target, const PMString& formatName) const = 0;
    virtual ErrorCode ExportToStream(IPMStream* stream, const IPMUnknown* target, const PMString& formatName) = 0;
};

// The tagged-text import provider (kTaggedTextImportProviderBoss, IImportProvider): tagged
// text in UTF-16; it looks at the stream from its start and leaves it there, and its import
// makes a new story without frames in the database, holding the stream's text (the story in
// result).

inline constexpr const char* kTaggedTextFormatName = "InDesign Tagged Text";
