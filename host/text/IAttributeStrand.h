#pragma once

#include "host/core/IPMUnknown.h"
#include "host/text/TextAttributes.h"
#include "host/text/TextChars.h"
#include "host/text/TextIDs.h"

// One strand of a story's formats: the characters' (kCharAttrStrandBoss), in runs of equal
// format, or the paragraphs' (kParaAttrStrandBoss), one run per paragraph.
class IAttributeStrand : public IPMUnknown {
public:
    static constexpr PMIID kIID = IID_IATTRIBUTESTRAND;

    struct Run {
        TextIndex start = 0;
        TextIndex end = 0;  // exclusive
        TextFormat format;
    };

    virtual ClassID GetStrandClass() const = 0;
    // The run holding the index (clamped to the story).
    virtual Run GetRunAt(TextIndex index) const = 0;
    UID GetStyleUID(TextIndex index) const { return GetRunAt(index).format.style; }
    TextAttributes GetOverrides(TextIndex index) const { return GetRunAt(index).format.overrides; }
    // From the index to the end of its run.
    int32_t GetRunLength(TextIndex index) const { return GetRunAt(index).end - index; }
};
