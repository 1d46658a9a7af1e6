#pragma once

#include "host/core/InterfacePtr.h"
#include "host/db/UID.h"
#include "host/doc/ICommandData.h"
#include "host/text/ITextModel.h"
#include "host/text/TextAttributes.h"
#include "host/text/TextChars.h"
#include "host/text/TextIDs.h"

#include <cstdint>
#include <string>

// The data of the text model's commands.

// One number: a break's kind (kInsertBreakCharacterCmdBoss).
class IIntData : public ICommandData<int32_t, IID_IINTDATA.Get()> {};

// A range of a story, [start, end).
struct RangeData {
    TextIndex start = 0;
    TextIndex end = 0;
};
class IRangeData : public ICommandData<RangeData, IID_IRANGEDATA.Get()> {};

// An object handed to a command (the import data of kImportXMLFileCmdBoss).
class IPMUnknownData : public ICommandData<InterfacePtr<IPMUnknown>, IID_IPMUNKNOWNDATA.Get()> {};

// The edit of a story's text commands: where, what, and with which format.
struct TextEditData {
    TextIndex position = 0;
    int32_t length = 0;
    std::u32string text;
    TextScrapPtr scrap;
    UID style;
    ClassID strand = kParaAttrStrandBoss;
    TextAttributes attributes;
    bool clearOverrides = false;
};
class ITextEditCmdData : public ICommandData<TextEditData, IID_ITEXTEDITCMDDATA.Get()> {};

// Breaks that kInsertBreakCharacterCmdBoss makes: a return that starts the next
// paragraph in the next frame, column or page.
enum TextBreakKind : int32_t { kFrameBreak = 1, kColumnBreak = 2, kPageBreak = 3 };
// The break-before modes (kTextAttrBreakBeforeBoss) the breaks set; composition starts a
// paragraph with mode 2 in the next column and one with mode 3 or more in the next frame.
enum BreakBeforeMode : int32_t { kBreakAnywhere = 0, kBreakNextColumn = 2, kBreakNextFrame = 3, kBreakNextPage = 4 };
