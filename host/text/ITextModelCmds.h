#pragma once

#include "host/cmd/ICommand.h"
#include "host/core/IPMUnknown.h"
#include "host/text/ITextModel.h"
#include "host/text/TextAttributes.h"
#include "host/text/TextIDs.h"

#include <string>

// Makes the commands that edit a story; each returns a new command with a reference for
// the caller, who processes it. The story is the command's item list.
class ITextModelCmds : public IPMUnknown {
public:
    static constexpr PMIID kIID = IID_ITEXTMODELCMDS;

    // Inserts text (UTF-16) at the position. Table characters in it become U+FFFD.
    virtual ICommand* InsertCmd(TextIndex position, const std::u16string& text) = 0;
    virtual ICommand* DeleteCmd(TextIndex position, int32_t length) = 0;
    // Pastes a scrap: its text, formats and the copies of what is anchored in it.
    virtual ICommand* PasteCmd(TextIndex position, const TextScrapPtr& scrap) = 0;
    // Applies a style of the strand's kind over the range: the paragraph strand
    // (kParaAttrStrandBoss) to every paragraph the range touches (a zero length: the
    // paragraph at the position), the character strand (kCharAttrStrandBoss) to the
    // characters. clearOverrides drops the strand's overrides in the range; the two other
    // flags are accepted for the host's calling form and not used.
    virtual ICommand* ApplyStyleCmd(TextIndex position, int32_t length, UID style, ClassID strand,
                                    bool clearOverrides = true, bool keepCharOverrides = false, bool notify = true) = 0;
    // Sets attributes over the range in the strand given (replacing the values of the same
    // classes); with clearFirst the range's overrides of that strand go first.
    virtual ICommand* ApplyCmd(TextIndex position, int32_t length, const TextAttributes& attributes, ClassID strand,
                               bool clearFirst = false) = 0;
};
