// Tagged text in the object model: the export preferences, text targets, the export and
// import providers and the import command, and the document's hyperlink table.

#include "host/cmd/CmdUtils.h"
#include "host/cmd/ErrorUtils.h"
#include "host/core/HostImpl.h"
#include "host/core/IPMStream.h"
#include "host/db/Database.h"
#include "host/db/HostObjectUtils.h"
#include "host/doc/DocAccess.h"
#include "host/doc/DocStream.h"
#include "host/doc/GenericCmdData.h"
#include "host/session/Session.h"
#include "host/session/SessionIDs.h"
#include "host/text/IHyperlinkTable.h"
#include "host/text/ITaggedText.h"
#include "host/text/TaggedText.h"
#include "host/text/TextCmdData.h"
#include "host/text/TextCommand.h"
#include "host/text/TextImplIDs.h"

#include <algorithm>

namespace {
// Carries text between stories and byte streams in tagged form, leaving the grammar to
// TaggedText::Parse and TaggedText::Write. On export, a text target names a story and a range, the
// provider takes encoding and tag form from the preferences on the session's workspace, and the
// written bytes go to the stream. On import, the provider reads and decodes the stream, then runs
// a command that makes the story and hands it back through its item list. The hyperlink table
// keeps a document's links and destinations under one shared set of keys, and RegisterTaggedText
// ties the classes to the object model.
class TaggedTextExportPrefsImpl : public HostPersistImpl<ITaggedTextExportPrefs> {
public:
    using HostPersistImpl<ITaggedTextExportPrefs>::HostPersistImpl;
    int32_t GetEncoding() const override { return fEncoding; }
    // Whatever isn't kEncodingASCII is stored as kEncodingUnicode, so an unknown value never gets
    // into the field through here. Setting the value already held returns before PreDirty and
    // announces no change.
    void SetEncoding(int32_t encoding) override {
        if (encoding == fEncoding)
            return;
        // Called while the old value is still in place; the other persistent setters here keep the
        // same order.
        PreDirty();
        fEncoding = encoding == kEncodingASCII ? kEncodingASCII : kEncodingUnicode;
    }
    int32_t GetTagForm() const override { return fTagForm; }
    // Works as SetEncoding does, with kVerboseTags as the value that unknown forms fall back to.
    void SetTagForm(int32_t form) override {
        if (form == fTagForm)
            return;
        PreDirty();
        fTagForm = form == kAbbreviatedTags ? kAbbreviatedTags : kVerboseTags;
    }
    // One routine serves reading and writing, so the order of these calls is the stored layout:
    // encoding first, then tag form.
    void ReadWrite(IPMStream* stream, ImplementationID) override {
        stream->XferInt32(fEncoding);
        stream->XferInt32(fTagForm);
    }

private:
    int32_t fEncoding = kEncodingUnicode;
    int32_t fTagForm = kVerboseTags;
};

// A plain holder for a story and a range in it. It isn't persistent, so its setter needs no
// PreDirty.
class TextTargetImpl : public HostImpl<ITextTarget> {
public:
    using HostImpl<ITextTarget>::HostImpl;
    // The range is kept as given, without a check of its order or of the story's length; code that
    // uses it must allow for that.
    void SetTextRange(const UIDRef& story, TextIndex start, TextIndex end) override {
        fStory = story;
        fStart = start;
        fEnd = end;
    }
    UIDRef GetStory() const override { return fStory; }
    TextIndex GetStart() const override { return fStart; }
    TextIndex GetEnd() const override { return fEnd; }

private:
    UIDRef fStory;
    TextIndex fStart = 0;
    TextIndex fEnd = 0;
};

// Answers for the ITextTarget on the same object, which is why kTextTargetBoss carries both
// interfaces.
class ParagraphStyleSuiteImpl : public HostImpl<IParagraphStyleSuite> {
public:
    using HostImpl<IParagraphStyleSuite>::HostImpl;
    // Gives the style of the paragraph that holds the start of the range; when the range runs over
    // several paragraphs, the later ones have no say. Without a target or a story the result is
    // kInvalidUID.
    UID GetParagraphStyleUID() const override {
        InterfacePtr<ITextTarget> target = QueryOn<ITextTarget>(this);
        if (!target)
            return kInvalidUID;
        const UIDRef storyRef = target->GetStory();
        StoryImpl* story = TextAccess::GetStory(storyRef.GetDataBase(), storyRef.GetUID());
        if (!story)
            return kInvalidUID;
        const StoryContent& content = story->GetContent();
        // A negative start counts as 0, so the paragraph lookup isn't given an index below the
        // text.
        return content.GetParagraphFormat(content.GetParagraphIndex(std::max<TextIndex>(0, target->GetStart()))).style;
    }
};

// Null when there is no current session, so callers need their own defaults.
InterfacePtr<ITaggedTextExportPrefs> CurrentPrefs() {
    Session* session = Session::Current();
    return session ? Query<ITaggedTextExportPrefs>(session->GetWorkspaceRef()) : InterfacePtr<ITaggedTextExportPrefs>();
}

class TaggedTextExportProviderImpl : public HostImpl<IExportProvider> {
public:
    using HostImpl<IExportProvider>::HostImpl;
    // Needs both an exact match of the format name and an object that has a text target.
    bool CanExportThisFormat(const IPMUnknown* target, const PMString& formatName) const override {
        return formatName == PMString(kTaggedTextFormatName) && InterfacePtr<ITextTarget>(target, IID_ITEXTTARGET);
    }
    // Every check comes before the first transfer, so a refused export leaves the stream
    // untouched.
    ErrorCode ExportToStream(IPMStream* stream, const IPMUnknown* target, const PMString& formatName) override {
        InterfacePtr<ITextTarget> range(target, IID_ITEXTTARGET);
        if (!stream || !stream->IsWriting() || !range || !CanExportThisFormat(target, formatName))
            return kFailure;
        const UIDRef storyRef = range->GetStory();
        StoryImpl* story = TextAccess::GetStory(storyRef.GetDataBase(), storyRef.GetUID());
        if (!story)
            return kFailure;
        InterfacePtr<ITaggedTextExportPrefs> prefs = CurrentPrefs();
        // Without preferences both arguments are 0, which Write takes as UTF-16 big-endian with
        // full tag names.
        const std::string bytes =
            TaggedText::Write(storyRef.GetDataBase(), story->GetContent(), range->GetStart(), range->GetEnd(),
                              prefs ? prefs->GetEncoding() : 0, prefs ? prefs->GetTagForm() : 0);
        // XferBytes also fills buffers when reading, as in ReadAll, so it is given a writable copy
        // rather than the string's own characters. A count short of the full size is reported as
        // failure.
        std::vector<uint8_t> buffer(bytes.begin(), bytes.end());
        return stream->XferBytes(buffer.data(), buffer.size()) == buffer.size() ? kSuccess : kFailure;
    }
};

// The stream's bytes from its start; the position it had is kept.
std::vector<uint8_t> ReadAll(IPMStream* stream) {
    std::vector<uint8_t> bytes;
    if (!stream || !stream->IsReading())
        return bytes;
    // A seek by 0 from the current place moves nothing and returns the position, which the last
    // seek restores.
    const int64_t position = stream->Seek(0, kSeekFromCurrent);
    stream->Seek(0, kSeekFromStart);
    uint8_t chunk[4096];
    for (;;) {
        const size_t got = stream->XferBytes(chunk, sizeof chunk);
        bytes.insert(bytes.end(), chunk, chunk + got);
        // A short chunk marks the end; a stream of exactly 8192 bytes takes a third pass that gets
        // 0. The size limit is tested after the append, so the most that can come back is
        // 268,435,456 + 4096 bytes.
        if (got < sizeof chunk || bytes.size() > (size_t{256} << 20))
            break;
    }
    stream->Seek(position, kSeekFromStart);
    return bytes;
}

// UTF-16 in either byte order: a byte-order mark decides, else a leading "<"; big-endian
// when neither does.
std::u16string Decode(const std::vector<uint8_t>& bytes) {
    bool little = false;
    size_t start = 0;
    if (bytes.size() >= 2) {
        // A byte-order mark is skipped and doesn't reach the text. In the "<" case below, start
        // stays 0 because that character belongs to the text: 3C 00 is read as little-endian and
        // gives 0x003C.
        if (bytes[0] == 0xFF && bytes[1] == 0xFE) {
            little = true;
            start = 2;
        } else if (bytes[0] == 0xFE && bytes[1] == 0xFF) {
            start = 2;
        } else if (bytes[0] == '<' && bytes[1] == 0) {
            little = true;
        }
    }
    std::u16string text;
    // Takes whole pairs only, so a lone last byte would be dropped; both callers turn away odd
    // lengths first. Big-endian 00 3C gives (0x00 << 8) | 0x3C, again "<".
    for (size_t i = start; i + 1 < bytes.size(); i += 2)
        text.push_back(little ? static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8))
                              : static_cast<char16_t>((bytes[i] << 8) | bytes[i + 1]));
    return text;
}

// Imports tagged text (ITextEditCmdData's text) as a new story in the database of the item
// list; the story is the command's item list.
class ImportTaggedTextCmd : public TextCommand {
public:
    using TextCommand::TextCommand;
    PMString CreateName() override { return Name("Import Tagged Text"); }
    // The item list has two roles: going in, it only tells which database to use; after success it
    // holds the new story. On failure it isn't replaced.
    void Do() override {
        Database* db = GetItemDataBase();
        if (!db || !DocAccess::GetDocument(db).GetUID().IsValid())
            return (void)Fail(kBadItemListError, "Import Tagged Text: no document");
        const TextEditData data = GetData<ITextEditCmdData>();
        const UID story = TaggedText::Import(db, TaggedText::Parse(data.text));
        if (!story.IsValid())
            return (void)Fail(kImportFormatError, "Import Tagged Text: the story cannot be made");
        SetItemList(UIDList(UIDRef(db, story)));
    }
};

class TaggedTextImportProviderImpl : public HostImpl<IImportProvider> {
public:
    using HostImpl<IImportProvider>::HostImpl;
    // Looks at the content without using up the stream, since ReadAll puts the position back. An
    // odd byte count can't be UTF-16 and is refused.
    int32_t CanImportThisStream(IPMStream* stream) override {
        const std::vector<uint8_t> bytes = ReadAll(stream);
        if (bytes.size() % 2 != 0)
            return kCannotImport;
        const std::u32string text = TextConvert::ToUTF32(Decode(bytes));
        // Decode has already removed a byte-order mark at the very start, so this passes over one
        // further such character before the tag is looked for.
        const size_t skip = !text.empty() && text[0] == kTextChar_ZeroWidthNonbreakingSpace ? 1 : 0;
        const std::u32string_view view(text);
        // A missing encoding tag lowers the answer to kPartialImport but doesn't refuse the
        // stream; ImportThis doesn't ask for the tag either.
        return view.substr(skip).starts_with(U"<UNICODE-") || view.substr(skip).starts_with(U"<ASCII-")
                   ? kFullImport
                   : kPartialImport;
    }
    // The result is cleared before anything can fail, so a caller never finds an old reference in
    // it after an error. The result pointer may be null.
    ErrorCode ImportThis(Database* db, IPMStream* stream, int32_t, UIDRef* result) override {
        if (result)
            *result = UIDRef();
        const std::vector<uint8_t> bytes = ReadAll(stream);
        if (!db || !stream || bytes.size() % 2 != 0)
            return kImportFormatError;
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kImportTaggedTextCmdBoss));
        if (!cmd)
            return kFailure;
        // The document stands in the item list so that the command can find its database.
        cmd->SetItemList(UIDList(DocAccess::GetDocument(db)));
        TextEditData data;
        data.text = TextConvert::ToUTF32(Decode(bytes));
        QueryOn<ITextEditCmdData>(cmd)->Set(data);
        const ErrorCode code = CmdUtils::ProcessCommand(cmd);
        if (code != kSuccess)
            return code;
        // The command has replaced the document in its item list by now, so item 0 is the new
        // story. Reading it before ProcessCommand would give the document.
        if (result)
            *result = cmd->GetItemList().GetRef(0);
        return kSuccess;
    }
};

// Destinations and hyperlinks share one key space: a key taken in either list is refused for both.
class HyperlinkTableImpl : public HostPersistImpl<IHyperlinkTable> {
public:
    using HostPersistImpl<IHyperlinkTable>::HostPersistImpl;
    // The highest key in either list, or 0 when both are empty. With destinations 1 and 4 and
    // hyperlinks 2 and 3 it gives 4, so 5 is free for the next entry of either kind.
    int32_t GetBaseKey() const override {
        int32_t base = 0;
        for (const HyperlinkDestination& d : fDestinations)
            base = std::max(base, d.key);
        for (const Hyperlink& h : fHyperlinks)
            base = std::max(base, h.key);
        return base;
    }
    const std::vector<HyperlinkDestination>& GetDestinations() const override { return fDestinations; }
    const std::vector<Hyperlink>& GetHyperlinks() const override { return fHyperlinks; }
    // The pointer leads into the vector, so a later AddDestination may leave it dangling; use it
    // before adding. The same holds for FindHyperlink and AddHyperlink.
    const HyperlinkDestination* FindDestination(int32_t key) const override {
        for (const HyperlinkDestination& d : fDestinations)
            if (d.key == key)
                return &d;
        return nullptr;
    }
    const Hyperlink* FindHyperlink(int32_t key) const override {
        for (const Hyperlink& h : fHyperlinks)
            if (h.key == key)
                return &h;
        return nullptr;
    }
    // Keys must be above 0, which keeps GetBaseKey's 0 free to mean an empty table. A refused
    // entry returns before PreDirty, so the table isn't announced as changed.
    bool AddDestination(const HyperlinkDestination& destination) override {
        if (destination.key <= 0 || FindDestination(destination.key) || FindHyperlink(destination.key))
            return false;
        PreDirty();
        fDestinations.push_back(destination);
        return true;
    }
    // Only the link's own key is checked. Its destinationKey is stored without a lookup, so a true
    // result doesn't tell that the destination exists.
    bool AddHyperlink(const Hyperlink& hyperlink) override {
        if (hyperlink.key <= 0 || FindDestination(hyperlink.key) || FindHyperlink(hyperlink.key))
            return false;
        PreDirty();
        fHyperlinks.push_back(hyperlink);
        return true;
    }
    // The order of lists and of fields within them is the stored layout, for reading and writing
    // alike; changing it would misread tables already stored.
    void ReadWrite(IPMStream* stream, ImplementationID) override {
        DocStream::XferList(stream, fDestinations, [](IPMStream* s, HyperlinkDestination& d) {
            s->XferInt32(d.key);
            DocStream::XferString(s, d.name);
            DocStream::XferString(s, d.url);
            s->XferBool(d.hidden);
        });
        DocStream::XferList(stream, fHyperlinks, [](IPMStream* s, Hyperlink& h) {
            s->XferInt32(h.key);
            DocStream::XferString(s, h.name);
            s->XferInt32(h.destinationKey);
        });
    }

private:
    std::vector<HyperlinkDestination> fDestinations;
    std::vector<Hyperlink> fHyperlinks;
};
}  // namespace

// A new implementation needs a row in this table and also a place in a class below that exposes
// its interface. The import command isn't in the table because its own registration at the end
// carries its factory.
void RegisterTaggedText(ObjectModel& model) {
    const struct {
        ImplementationID id;
        const char* name;
        ImplementationFactory factory;
    } impls[] = {
        {kTaggedTextExportPrefsImpl, "kTaggedTextExportPrefsImpl", &MakeImplementation<TaggedTextExportPrefsImpl>},
        {kTextTargetImpl, "kTextTargetImpl", &MakeImplementation<TextTargetImpl>},
        {kParagraphStyleSuiteImpl, "kParagraphStyleSuiteImpl", &MakeImplementation<ParagraphStyleSuiteImpl>},
        {kTaggedTextExportProviderImpl, "kTaggedTextExportProviderImpl",
         &MakeImplementation<TaggedTextExportProviderImpl>},
        {kTaggedTextImportProviderImpl, "kTaggedTextImportProviderImpl",
         &MakeImplementation<TaggedTextImportProviderImpl>},
        {kHyperlinkTableImpl, "kHyperlinkTableImpl", &MakeImplementation<HyperlinkTableImpl>},
    };
    for (const auto& impl : impls)
        model.RegisterImplementation(impl.id, impl.name, impl.factory);
    model.RegisterClass({kTextTargetBoss,
                         kInvalidClass,
                         "kTextTargetBoss",
                         {{IID_ITEXTTARGET, kTextTargetImpl}, {IID_IPARAGRAPHSTYLESUITE, kParagraphStyleSuiteImpl}}});
    model.RegisterClass({kTaggedTextExportProviderBoss,
                         kInvalidClass,
                         "kTaggedTextExportProviderBoss",
                         {{IID_IEXPORTPROVIDER, kTaggedTextExportProviderImpl}}});
    model.RegisterClass({kTaggedTextImportProviderBoss,
                         kInvalidClass,
                         "kTaggedTextImportProviderBoss",
                         {{IID_IIMPORTPROVIDER, kTaggedTextImportProviderImpl}}});
    // Must stay on the workspace class, where CurrentPrefs looks: the export settings are thus
    // shared by the session's documents, while each document has its own hyperlink table.
    model.AddInterfaces(kSessionWorkspaceClass, {{IID_ITAGGEDTEXTEXPORTPREFS, kTaggedTextExportPrefsImpl}});
    model.AddInterfaces(kDocumentClass, {{IID_IHYPERLINKTABLE, kHyperlinkTableImpl}});
    RegisterTextCommandClasses(model, {{kImportTaggedTextCmdBoss,
                                        ImplementationID(0x1D4F),
                                        "kImportTaggedTextCmdBoss",
                                        &MakeImplementation<ImportTaggedTextCmd>,
                                        {{IID_ITEXTEDITCMDDATA, kTextEditCmdDataImpl}}}});
}
