#include "host/doc/testsupport/TextBuilder.h"

#include "host/cmd/CmdUtils.h"
#include "host/cmd/CommandProcessor.h"
#include "host/cmd/ErrorUtils.h"
#include "host/db/Database.h"
#include "host/doc/DocAccess.h"
#include "host/doc/DocQuery.h"
#include "host/doc/GenericCmdData.h"
#include "host/doc/QueryUtils.h"
#include "host/doc/testsupport/DocumentBuilder.h"
#include "host/layout/ILayoutInterfaces.h"
#include "host/session/Session.h"
#include "host/text/IStyleGroupManager.h"
#include "host/text/IStyleInfo.h"
#include "host/text/ITableAttrValue.h"
#include "host/text/ITableCommands.h"
#include "host/text/ITableModel.h"
#include "host/text/ITableUtils.h"
#include "host/text/ITextModelCmds.h"
#include "host/text/ITextStoryThread.h"
#include "host/text/ITextUtils.h"
#include "host/text/IXMLUtils.h"
#include "host/text/TextAccess.h"
#include "host/text/TextStyles.h"

namespace docfixture {

namespace {
std::string Failure() {
    const std::string text = ErrorUtils::GetGlobalErrorString().GetUTF8String();
    ErrorUtils::ResetGlobalErrorCode();
    return text;
}

ErrorCode Process(ICommand* cmd) {
    return cmd ? CmdUtils::ProcessCommand(cmd) : kFailure;
}

InterfacePtr<ITextModelCmds> Cmds(const UIDRef& story) {
    return Query<ITextModelCmds>(story);
}
}  // namespace

bool TextBuilder::Check(bool ok, const std::string& reason) {
    if (!ok && fError.empty())
        fError = reason;
    return ok;
}

void TextBuilder::Settle() {
    if (Session* session = Session::Current(); session && fBuilder.GetDataBase())
        session->GetCommandProcessor().ClearUndoHistory(fBuilder.GetDataBase());
}

UIDRef TextBuilder::Story(const UIDRef& frame) {
    InterfacePtr<ITextUtils> utils = QueryUtils<ITextUtils>();
    const UIDRef story = utils ? utils->EnsureStory(frame) : UIDRef();
    Check(story.GetDataBase() != nullptr, "no story for the frame");
    Settle();
    return story;
}

UIDRef TextBuilder::TextFrame(int32_t pageIndex, const PMRect& rect, const std::string& text, int32_t columns,
                              const PMRect& inset, const std::string& layer) {
    fError.clear();
    const UIDRef frame = fBuilder.TextFrame(pageIndex, rect, columns, inset, layer);
    if (!Check(frame.GetDataBase() != nullptr, fBuilder.GetLastError()))
        return UIDRef();
    const UIDRef story = Story(frame);
    if (!story.GetDataBase() || (!text.empty() && !Insert(story, 0, text)))
        return UIDRef();
    return frame;
}

bool TextBuilder::Thread(const std::vector<UIDRef>& frames) {
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kTextLinkCmdBoss));
    UIDList items(fBuilder.GetDataBase());
    for (const UIDRef& frame : frames)
        items.Append(frame.GetUID());
    if (cmd)
        cmd->SetItemList(items);
    const bool ok = Check(Process(cmd) == kSuccess, "thread: " + Failure());
    Settle();
    return ok;
}

bool TextBuilder::Insert(const UIDRef& story, TextIndex at, const std::string& text) {
    InterfacePtr<ITextModelCmds> cmds = Cmds(story);
    InterfacePtr<ICommand> cmd(cmds ? cmds->InsertCmd(at, TextConvert::ToUTF16(TextConvert::FromUTF8(text))) : nullptr);
    const bool ok = Check(Process(cmd) == kSuccess, "insert: " + Failure());
    Settle();
    return ok;
}

bool TextBuilder::Delete(const UIDRef& story, TextIndex start, TextIndex end) {
    InterfacePtr<ITextModelCmds> cmds = Cmds(story);
    InterfacePtr<ICommand> cmd(cmds ? cmds->DeleteCmd(start, end - start) : nullptr);
    const bool ok = Check(Process(cmd) == kSuccess, "delete: " + Failure());
    Settle();
    return ok;
}

namespace {
UID FindGroup(Database* db, IStyleInfo::StyleType type, const std::string& group) {
    if (group.empty())
        return kInvalidUID;
    InterfacePtr<IStyleGroupManager> manager = TextStyles::QueryManager(db, type);
    if (!manager)
        return kInvalidUID;
    const std::u16string full = TextConvert::ToUTF16(TextConvert::FromUTF8(group));
    if (const UID found = manager->FindGroup(PMString(full, false)); found.IsValid())
        return found;
    // Make the groups along the name.
    UID parent;
    std::u16string name;
    for (const std::u16string& part : TextStyles::SplitFullName(full)) {
        name += (name.empty() ? u"" : u"\xE00B") + part;
        UID existing = manager->FindGroup(PMString(name, false));
        if (!existing.IsValid()) {
            InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kCreateStyleGroupCmdBoss));
            cmd->SetItemList(UIDList(DocAccess::GetDocWorkspace(db)));
            InterfacePtr<IStyleInfo> info = QueryOn<IStyleInfo>(cmd);
            info->SetName(PMString(part, false));
            info->SetStyleType(type);
            QueryOn<IUIDData>(cmd)->Set(UIDRef(db, parent));
            if (CmdUtils::ProcessCommand(cmd) != kSuccess)
                return kInvalidUID;
            existing = cmd->GetItemList().At(0);
        }
        parent = existing;
    }
    return parent;
}

UIDRef NewStyle(Database* db, ClassID cls, IStyleInfo::StyleType type, const std::string& name, double pointSize,
                UID basedOn, UID group) {
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(cls));
    if (!cmd)
        return UIDRef();
    cmd->SetItemList(UIDList(DocAccess::GetDocWorkspace(db)));
    InterfacePtr<IStyleInfo> info = QueryOn<IStyleInfo>(cmd);
    info->SetName(PMString(name, false));
    info->SetBasedOn(basedOn);
    TextAttributes attributes;
    if (pointSize > 0)
        attributes.Set(kTextAttrPointSizeBoss, pointSize);
    info->SetAttributes(attributes);
    (void)type;
    QueryOn<IUIDData>(cmd)->Set(UIDRef(db, group));
    if (CmdUtils::ProcessCommand(cmd) != kSuccess)
        return UIDRef();
    return cmd->GetItemList().GetRef(0);
}
}  // namespace

UIDRef TextBuilder::ParagraphStyle(const std::string& name, double pointSize, const std::string& basedOn,
                                   const std::string& group) {
    Database* db = fBuilder.GetDataBase();
    UID base;
    if (!basedOn.empty()) {
        InterfacePtr<IStyleGroupManager> manager = TextStyles::QueryManager(db, IStyleInfo::kParagraphStyle);
        base = manager ? manager->FindByName(PMString(basedOn, false)) : kInvalidUID;
        if (!Check(base.IsValid(), "no style " + basedOn))
            return UIDRef();
    }
    const UID inGroup = FindGroup(db, IStyleInfo::kParagraphStyle, group);
    const UIDRef style =
        NewStyle(db, kCreateParaStyleCmdBoss, IStyleInfo::kParagraphStyle, name, pointSize, base, inGroup);
    Check(style.GetDataBase() != nullptr, "paragraph style: " + Failure());
    Settle();
    return style;
}

UIDRef TextBuilder::CharacterStyle(const std::string& name, double pointSize, const std::string& group) {
    Database* db = fBuilder.GetDataBase();
    const UID inGroup = FindGroup(db, IStyleInfo::kCharacterStyle, group);
    const UIDRef style =
        NewStyle(db, kCreateCharStyleCmdBoss, IStyleInfo::kCharacterStyle, name, pointSize, kInvalidUID, inGroup);
    Check(style.GetDataBase() != nullptr, "character style: " + Failure());
    Settle();
    return style;
}

bool TextBuilder::ApplyParagraphStyle(const UIDRef& story, TextIndex start, TextIndex end, const UIDRef& style) {
    InterfacePtr<ITextModelCmds> cmds = Cmds(story);
    InterfacePtr<ICommand> cmd(cmds ? cmds->ApplyStyleCmd(start, end - start, style.GetUID(), kParaAttrStrandBoss)
                                    : nullptr);
    const bool ok = Check(Process(cmd) == kSuccess, "paragraph style: " + Failure());
    Settle();
    return ok;
}

bool TextBuilder::ApplyCharacterStyle(const UIDRef& story, TextIndex start, TextIndex end, const UIDRef& style) {
    InterfacePtr<ITextModelCmds> cmds = Cmds(story);
    InterfacePtr<ICommand> cmd(
        cmds ? cmds->ApplyStyleCmd(start, end - start, style.GetUID(), kCharAttrStrandBoss, false) : nullptr);
    const bool ok = Check(Process(cmd) == kSuccess, "character style: " + Failure());
    Settle();
    return ok;
}

bool TextBuilder::PointSize(const UIDRef& story, TextIndex start, TextIndex end, double size) {
    InterfacePtr<ITextModelCmds> cmds = Cmds(story);
    TextAttributes attributes;
    attributes.Set(kTextAttrPointSizeBoss, size);
    InterfacePtr<ICommand> cmd(cmds ? cmds->ApplyCmd(start, end - start, attributes, kCharAttrStrandBoss) : nullptr);
    const bool ok = Check(Process(cmd) == kSuccess, "point size: " + Failure());
    Settle();
    return ok;
}

UIDRef TextBuilder::Tag(const UIDRef& story, TextIndex start, TextIndex end, const std::string& tag,
                        const std::vector<std::pair<std::string, std::string>>& attributes) {
    InterfacePtr<IXMLElementCommands> elements = QueryUtils<IXMLElementCommands>();
    InterfacePtr<IXMLAttributeCommands> attrs = QueryUtils<IXMLAttributeCommands>();
    XMLReference made;
    auto wide = [](const std::string& s) { return WideString(TextConvert::ToUTF16(TextConvert::FromUTF8(s))); };
    bool ok = elements && elements->CreateElement(wide(tag), story, start, end, XMLReference(), &made) == kSuccess;
    for (const auto& [name, value] : attributes)
        ok = ok && attrs && attrs->CreateAttribute(made, wide(name), wide(value)) == kSuccess;
    Check(ok, "tag " + tag);
    Settle();
    return ok ? made.GetUIDRef() : UIDRef();
}

UIDRef TextBuilder::Table(const UIDRef& story, TextIndex at, int32_t headerRows, int32_t bodyRows, int32_t footerRows,
                          int32_t columns, double rowHeight, double columnWidth) {
    InterfacePtr<ITableUtils> utils = QueryUtils<ITableUtils>();
    const UIDRef table =
        utils ? utils->InsertTable(story, at, 0, bodyRows, columns, headerRows, footerRows, rowHeight, columnWidth)
              : UIDRef();
    Check(table.GetDataBase() != nullptr, "table");
    Settle();
    return table;
}

bool TextBuilder::CellText(const UIDRef& table, int32_t row, int32_t column, const std::string& text) {
    InterfacePtr<ITableModel> model = Query<ITableModel>(table);
    if (!Check(model != nullptr, "no table"))
        return false;
    InterfacePtr<IPMUnknown> cell(model->QueryCellContent(GridAddress(row, column)));
    InterfacePtr<ITextStoryThread> thread(cell.get(), IID_ITEXTSTORYTHREAD);
    if (!Check(thread != nullptr, "no cell"))
        return false;
    const TextIndex end = thread->GetTextStart() + thread->GetTextSpan() - 1;
    return Insert(UIDRef(table.GetDataBase(), model->GetData().story), end, text);
}

bool TextBuilder::FixRowHeights(const UIDRef& table, double height) {
    InterfacePtr<ITableCommands> cmds = Query<ITableCommands>(table);
    InterfacePtr<ITableModel> model = Query<ITableModel>(table);
    if (!Check(cmds && model, "no table"))
        return false;
    AttributeBossList list;
    InterfacePtr<IPMUnknown> grow(TableAttributes::Make(kRowAttrAutoGrowBoss, 0));
    list.ApplyAttribute(grow);
    const RowRange rows = model->GetTotalRows();
    const bool ok = Check(cmds->ResizeRows(rows, height) == kSuccess && cmds->ApplyRowOverrides(rows, list) == kSuccess,
                          "row heights");
    Settle();
    return ok;
}

std::string ReadableText(const std::u32string& text) {
    std::string out;
    for (char32_t c : text) {
        switch (c) {
            case kTextChar_CR:
                out += "\\r";
                break;
            case kTextChar_LF:
                out += "\\n";
                break;
            case kTextChar_Tab:
                out += "\\t";
                break;
            case kTextChar_ObjectReplacementCharacter:
                out += "@";
                break;
            case kTextChar_TableStart:
                out += "[[";
                break;
            case kTextChar_CellEnd:
                out += "|";
                break;
            case kTextChar_TableEnd:
                out += "]]";
                break;
            default:
                out += TextConvert::ToUTF8(std::u32string(1, c));
                break;
        }
    }
    return out;
}

namespace {
// Element markers read "{" where an element starts and "}" where it ends.
std::string Readable(const ITextModel* story, TextIndex start, TextIndex end) {
    std::string out;
    const StoryContent& content = story->GetContent();
    for (TextIndex i = start; i < end && i < content.Length(); ++i) {
        const TextAnchor* anchor = content.GetAnchorAt(i);
        if (anchor && anchor->kind == TextAnchor::kElementStart)
            out += "{";
        else if (anchor && anchor->kind == TextAnchor::kElementEnd)
            out += "}";
        else
            out += ReadableText(std::u32string(1, content.CharAt(i)));
    }
    return out;
}
}  // namespace

std::string FrameText(const UIDRef& frame) {
    Database* db = frame.GetDataBase();
    const UID column = TextAccess::GetColumnItem(db, frame.GetUID());
    InterfacePtr<ITextFrameColumn> text = Query<ITextFrameColumn>(db, column);
    InterfacePtr<ITextModel> story = text ? Query<ITextModel>(db, text->GetStoryUID()) : InterfacePtr<ITextModel>();
    if (!story)
        return std::string();
    const TextIndex start = text->GetTextStart();
    return Readable(story, start, start + text->GetTextSpan());
}

std::string StoryText(const UIDRef& story) {
    InterfacePtr<ITextModel> model = Query<ITextModel>(story);
    return model ? Readable(model, 0, model->TotalLength()) : std::string();
}

DumpOptions WithFrameText(DumpOptions options) {
    options.frameText = [](const UIDRef& frame) { return FrameText(frame); };
    return options;
}

}  // namespace docfixture
