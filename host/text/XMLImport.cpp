// Importing an XML file into an element: the command, its data and options.

#include "host/cmd/ErrorUtils.h"
#include "host/cmd/ICommand.h"
#include "host/core/HostImpl.h"
#include "host/core/IPMStream.h"
#include "host/db/Database.h"
#include "host/db/HostObjectUtils.h"
#include "host/doc/DocStream.h"
#include "host/text/IIDXMLElement.h"
#include "host/text/IXMLImport.h"
#include "host/text/TextCmdData.h"
#include "host/text/TextCommand.h"
#include "host/text/TextImplIDs.h"
#include "host/text/XMLParser.h"
#include "host/text/XMLStructure.h"
#include "files/HeldFolders.h"

#include <iterator>
#include <sstream>

namespace {
// The whitespace choice for imports. The same class serves on the import data object and on the
// document workspace, as registered below.
class XMLImportOptionsImpl : public HostPersistImpl<IXMLImportOptions> {
public:
    using HostPersistImpl<IXMLImportOptions>::HostPersistImpl;
    bool GetIgnoreWhitespace() const override { return fIgnore; }
    void SetIgnoreWhitespace(bool ignore) override {
        if (ignore == fIgnore)
            return;
        // Without a database there is nothing to mark as changed, so a free-standing options
        // object just takes the value.
        if (GetDataBase(this))
            PreDirty();
        fIgnore = ignore;
    }
    // Goes through the setter, so copying an equal value marks nothing as changed; null leaves the
    // options as they are.
    void CopyFrom(const IXMLImportOptions* other) override {
        if (other)
            SetIgnoreWhitespace(other->GetIgnoreWhitespace());
    }
    void ReadWrite(IPMStream* stream, ImplementationID) override { stream->XferBool(fIgnore); }

private:
    bool fIgnore = false;
};

// Carries the import's arguments to the command; it holds them in memory and has no ReadWrite. The
// last argument of Set is not kept.
class XMLImportDataImpl : public HostImpl<IXMLImportData> {
public:
    using HostImpl<IXMLImportData>::HostImpl;
    void Set(Database* db, const IDFile& file, const XMLReference& element, int32_t) override {
        fDb = db;
        fFile = file;
        fElement = element;
    }
    Database* GetDataBase() const override { return fDb; }
    IDFile GetFile() const override { return fFile; }
    XMLReference GetElement() const override { return fElement; }

private:
    Database* fDb = nullptr;
    IDFile fFile;
    XMLReference fElement;
};

// True for an empty string too. Other spaces, such as a no-break space, count as text.
bool WhiteOnly(const std::u32string& text) {
    for (char32_t c : text)
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n')
            return false;
    return true;
}

// Reads the file, parses it into a node tree and adds that tree's content at the end of the target
// element's text. The file's root stands for the target itself: its attributes go onto the target,
// its children become content, and its name is not used.
class ImportXMLFileCmd : public TextCommand {
public:
    using TextCommand::TextCommand;
    PMString CreateName() override { return Name("Import XML"); }
    void SetUpTarget() override {}
    // Everything that can be checked beforehand, from the data object to the parsed file, is
    // checked before the first SetAttribute, so a missing target, an unreadable file or malformed
    // XML fails with the document untouched.
    void Do() override {
        InterfacePtr<IPMUnknown> holder = GetData<IPMUnknownData>();
        InterfacePtr<IXMLImportData> data(holder.get(), IID_IXMLIMPORTDATA);
        if (!data)
            return (void)Fail(kTextDataError, "Import XML: no import data");
        InterfacePtr<IXMLImportOptions> options(holder.get(), IID_IXMLIMPORTOPTIONS);
        // Without options, whitespace is kept.
        fIgnoreWhitespace = options && options->GetIgnoreWhitespace();
        fDb = data->GetDataBase();
        const XMLReference target = data->GetElement();
        // A target from another database is treated like a missing one, since its UID would name
        // some other object in fDb.
        InterfacePtr<IIDXMLElement> element =
            target.GetDataBase() == fDb ? Query<IIDXMLElement>(fDb, target.GetUID()) : InterfacePtr<IIDXMLElement>();
        fStory = element ? XMLStructure::GetElementStory(fDb, target.GetUID()) : kInvalidUID;
        TextIndex start = 0;
        TextIndex end = 0;
        if (!fStory.IsValid() || !XMLStructure::GetContentRange(fDb, target.GetUID(), &start, &end))
            return (void)Fail(kTextDataError, "Import XML: the element holds no text");
        // A file under the held folders only as a plain file of one name there.
        std::string bytes;
        if (!HeldFolder::readAll(HeldFolders::openForReading(data->GetFile().GetPath()), bytes))
            return (void)Fail(kFileReadError, "Import XML: the file cannot be read");
        std::string error;
        const std::unique_ptr<XMLParser::Node> root = XMLParser::Parse(bytes, &error);
        if (!root)
            return (void)Fail(kImportFormatError, "Import XML: " + error);
        for (const auto& [name, value] : root->attributes)
            element->SetAttribute(WideString(TextConvert::ToUTF16(name)), WideString(TextConvert::ToUTF16(value)));
        // A story's own element takes the content before the story's final return.
        TextIndex at = element->GetContent().kind == XMLContent::kItem ? end - 1 : end;
        Fill(*root, target, &at);
    }

private:
    // Inserts the node's children at the given index and moves the index past all that was added,
    // markers included. For a p element holding "ab" and a b element with "c", starting at 10:
    // "ab" moves it to 12, "c" to 13, the inner element's two markers to 15, and the outer
    // element's to 17. False stops the whole walk.
    bool Fill(const XMLParser::Node& node, const XMLReference& parent, TextIndex* at) {
        StoryImpl* story = TextAccess::GetStory(fDb, fStory);
        for (const auto& child : node.children) {
            // Insert gives no result that is looked at here, so a failure in an earlier round is
            // noticed through the global error code.
            if (ErrorUtils::GetGlobalErrorCode() != kSuccess || !story)
                return false;
            if (child->isText) {
                if (fIgnoreWhitespace && WhiteOnly(child->text))
                    continue;
                std::u32string text = child->text;
                // Table characters have a structural meaning in a story and must not come in as
                // plain text; line feeds become the story's returns. Each swap is one for one, so
                // the text's length still gives the right advance.
                for (char32_t& c : text)
                    if (TextChar::IsTableChar(c) || c == kTextChar_LF)
                        c = c == kTextChar_LF ? kTextChar_CR : kTextChar_ReplacementCharacter;
                story->EditContent().Insert(*at, text);
                story->SyncOwnedAnchors();
                *at += static_cast<TextIndex>(text.size());
                continue;
            }
            // The element's content first (its inner elements find their parents by their
            // ranges), then the element over it, which takes them in.
            const TextIndex start = *at;
            // Inner elements are made without a parent, because the element that will hold them
            // does not exist yet.
            if (!Fill(*child, XMLReference(), at))
                return false;
            const UID tag = XMLStructure::AcquireTag(fDb, WideString(TextConvert::ToUTF16(child->name)));
            UID made;
            if (XMLStructure::CreateTextElement(fDb, fStory, start, *at, tag, parent, &made) != kSuccess)
                return false;
            *at += 2;
            InterfacePtr<IIDXMLElement> e = Query<IIDXMLElement>(fDb, made);
            for (const auto& [name, value] : child->attributes)
                e->SetAttribute(WideString(TextConvert::ToUTF16(name)), WideString(TextConvert::ToUTF16(value)));
        }
        return true;
    }

    // Set by Do before it calls Fill, which reads them at each level of the recursion.
    Database* fDb = nullptr;
    UID fStory;
    bool fIgnoreWhitespace = false;
};
}  // namespace

void RegisterXMLImport(ObjectModel& model) {
    model.RegisterImplementation(kXMLImportOptionsImpl, "kXMLImportOptionsImpl",
                                 &MakeImplementation<XMLImportOptionsImpl>);
    model.RegisterImplementation(kXMLImportDataImpl, "kXMLImportDataImpl", &MakeImplementation<XMLImportDataImpl>);
    // One object answers for both the data and the options, which is why Do can query the two
    // interfaces from a single holder.
    model.RegisterClass({kXMLImportDataBoss,
                         kInvalidClass,
                         "kXMLImportDataBoss",
                         {{IID_IXMLIMPORTDATA, kXMLImportDataImpl}, {IID_IXMLIMPORTOPTIONS, kXMLImportOptionsImpl}}});
    model.AddInterfaces(kDocWorkspaceClass, {{IID_IXMLIMPORTOPTIONS, kXMLImportOptionsImpl}});
    // The command carries the unknown-data interface through which Do reaches that holder.
    RegisterTextCommandClasses(model, {{kImportXMLFileCmdBoss,
                                        ImplementationID(0x1D3F),
                                        "kImportXMLFileCmdBoss",
                                        &MakeImplementation<ImportXMLFileCmd>,
                                        {{IID_IPMUNKNOWNDATA, kPMUnknownDataImpl}}}});
}
