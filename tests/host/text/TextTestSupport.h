#pragma once

// The fixture of the text model's tests: a session with the document and text models and
// composition registered, a document with a page, builders, and short forms to read stories
// and to compare a document before and after undo.

#include "host/cmd/CmdUtils.h"
#include "host/cmd/CommandProcessor.h"
#include "host/cmd/ErrorUtils.h"
#include "host/db/Database.h"
#include "host/doc/DocQuery.h"
#include "host/doc/DocumentIDs.h"
#include "host/doc/ItemCmdData.h"
#include "host/doc/QueryUtils.h"
#include "host/doc/testsupport/DocumentBuilder.h"
#include "host/doc/testsupport/TextBuilder.h"
#include "host/doc/testsupport/TextSession.h"
#include "host/text/IIDXMLElement.h"
#include "host/text/ITextModel.h"
#include "host/text/ITextModelCmds.h"
#include "host/text/TextChars.h"
#include "host/text/TextErrors.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace texttests {

using docfixture::DocumentBuilder;
using docfixture::TextBuilder;

inline std::u32string U(const std::string& utf8) {
    return TextConvert::FromUTF8(utf8);
}
inline std::u16string U16(const std::string& utf8) {
    return TextConvert::ToUTF16(TextConvert::FromUTF8(utf8));
}
inline WideString W(const std::string& utf8) {
    return WideString(U16(utf8));
}
inline std::string Utf8(const WideString& s) {
    return TextConvert::ToUTF8(TextConvert::ToUTF32(s.GetUTF16()));
}

class TextFixture : public ::testing::Test {
public:
    void SetUp() override {
        ASSERT_TRUE(builder.PageSize(600, 800).Margins(36, 36, 36, 36).Build().GetDataBase()) << builder.GetLastError();
    }

    Database* DB() { return builder.GetDataBase(); }
    CommandProcessor& Processor() { return env.GetSession().GetCommandProcessor(); }

    // Processes a command; its error code, reset afterwards (the text in lastError).
    ErrorCode Process(ICommand* cmd) {
        if (!cmd)
            return kFailure;
        const ErrorCode code = CmdUtils::ProcessCommand(cmd);
        lastError = ErrorUtils::GetGlobalErrorString().GetUTF8String();
        ErrorUtils::ResetGlobalErrorCode();
        return code;
    }
    ErrorCode Run(ClassID cls, const UIDList& items, const std::function<void(ICommand*)>& fill = nullptr,
                  UIDList* result = nullptr) {
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(cls));
        if (!cmd)
            return kFailure;
        cmd->SetItemList(items);
        if (fill)
            fill(cmd);
        const ErrorCode code = Process(cmd);
        if (result)
            *result = cmd->GetItemList();
        return code;
    }

    // Copies the items onto the first spread's layer, moved by the offset, through the copy
    // command; its error code, the copies in `copies`.
    ErrorCode CopyOntoSpread(const std::vector<UIDRef>& items, const PMPoint& offset, UIDList* copies) {
        return Run(
            kCopyCmdBoss, UIDList(DB()),
            [&](ICommand* cmd) {
                CopyCmdData data;
                data.items = UIDList(DB());
                for (const UIDRef& item : items)
                    data.items.Append(item.GetUID());
                data.target = builder.GetSpreadLayer(0);
                data.offset = offset;
                QueryOn<ICopyCmdData>(cmd)->Set(data);
            },
            copies);
    }

    // A frame on page 0 showing a new story with the text; the story.
    UIDRef NewStory(const std::string& text, const PMRect& rect = PMRect(36, 36, 336, 336), int32_t columns = 1) {
        frame = text_.TextFrame(0, rect, text, columns);
        EXPECT_TRUE(frame.GetDataBase()) << text_.GetLastError();
        return text_.Story(frame);
    }
    InterfacePtr<ITextModel> Model(const UIDRef& story) { return Query<ITextModel>(story); }
    InterfacePtr<ITextModelCmds> Cmds(const UIDRef& story) { return Query<ITextModelCmds>(story); }
    std::string Text(const UIDRef& story) { return docfixture::StoryText(story); }

    docfixture::TextSession env;
    DocumentBuilder builder;
    TextBuilder text_{builder};
    UIDRef frame;
    std::string lastError;
};

}  // namespace texttests
