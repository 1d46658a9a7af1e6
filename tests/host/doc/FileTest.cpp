/*
 * Checks what becomes of a document when it is saved, closed and opened again: its content, name,
 * file, place in front, log and the signals it sends. The tests build a document with the
 * fixture's builder, write it to a path from env, open the file and compare text dumps or raw
 * bytes. LayoutHelper does the usual saves, opens and closes, while Files() gives the handler
 * whose own result codes are checked. Order matters: opening a file that is open gives the open
 * document, so a test that wants the file read closes the document first or asks for a copy.
 */
#include "tests/host/doc/DocTestSupport.h"

#include "host/db/DatabaseFile.h"
#include "host/doc/IDocFileHandler.h"
#include "host/doc/IDocument.h"
#include "host/doc/IDocumentLog.h"
#include "host/doc/DocumentFiles.h"
#include "host/doc/IDocumentUtils.h"
#include "host/doc/IPresentationList.h"
#include "host/doc/LayoutHelper.h"
#include "host/doc/QueryUtils.h"
#include "host/doc/testsupport/TestImages.h"
#include "host/session/Application.h"
#include "host/session/SessionIDs.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace filetest {

using namespace doctests;

namespace {
// Reads in binary mode, so that line ends are compared as they stand in the file on each platform.
// A file that cannot be opened gives an empty string, and two missing files would compare as
// equal; the tests therefore assert that a save succeeded before they compare bytes.
std::string Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

// Shares one sample layout and the access to the file handler. The sample takes its builder as an
// argument, so that a test can build the same document twice through the same steps.
class HostDocFiles : public DocFixture {
protected:
    // A document with pages, sections, layers, frames, a group and an image.
    static UIDRef Sample(DocumentBuilder& b, const std::string& image) {
        // A failed build gives an empty reference, which callers notice through its null database;
        // the items below need the pages and the "Text" layer made here.
        if (!b.Pages(4).Facing().Margins(30, 40, 30, 40).Columns(2).Layer("Text").Section(2, 9, "P-").Build().GetDataBase())
            return UIDRef();
        b.TextFrame(0, PMRect(30, 40, 300, 400), 2, PMRect(2, 2, 2, 2), "Text");
        const UIDRef a = b.Rectangle(1, PMRect(10, 10, 60, 60));
        const UIDRef o = b.Oval(1, PMRect(70, 10, 120, 60));
        // The rectangle and the oval must exist before they can be grouped. The rectangle is
        // filled further down, when it is already a member, so the sample also holds a fill set
        // inside a group.
        b.Group({a, o});
        b.ImageFrame(2, PMRect(50, 50, 250, 250), image);
        b.SpreadRectangle(1, PMRect(700, 0, 760, 60));
        b.Fill(a, "Black", 30);
        return b.GetDocument();
    }
    // The handler is asked for with an empty reference, not for one document; each call on it
    // names the document it works on.
    InterfacePtr<IDocFileHandler> Files() {
        InterfacePtr<IDocumentUtils> utils = QueryUtils<IDocumentUtils>();
        return InterfacePtr<IDocFileHandler>(utils->QueryDocFileHandler(UIDRef()));
    }
    Application& App() { return GetSession().GetApplication(); }
    // The image must be on disk before Sample places it. A fatal failure here keeps the test body
    // from running, so a missing image is not mistaken for a fault in saving.
    void SetUp() override { ASSERT_TRUE(docfixture::WritePNG(env.Path("pic.png"), 30, 20)); }
};

// Follows one document through save, close, open and save again. The dump compares the content,
// the byte comparison the written form, and the last step the identity of the opened document.
TEST_F(HostDocFiles, ASavedDocumentOpensAgainAsItWas) {
    const UIDRef document = Sample(builder, env.Path("pic.png"));
    ASSERT_TRUE(document.GetDataBase()) << builder.GetLastError();
    // Taken while the document is still open, as the close below leaves nothing to dump; the
    // reopened database must give the same text.
    const std::string dump = Dump(nullptr, {nullptr, true});
    const IDFile file(env.Path("sample.kdoc"));
    ASSERT_EQ(LayoutHelper::SaveDocumentAs(document, file), kSuccess);
    EXPECT_EQ(Query<IDocument>(document)->GetName().GetUTF8String(), "sample.kdoc");
    EXPECT_TRUE(Query<IDocument>(document)->IsSaved());
    EXPECT_FALSE(DB()->IsModified());
    // Without this close the open below would return the document already in memory, and the dump
    // would be compared with itself instead of with what the file holds.
    ASSERT_EQ(LayoutHelper::CloseDocument(document), kSuccess);
    EXPECT_TRUE(App().GetDocuments().empty());

    const UIDRef opened = LayoutHelper::OpenDocument(file);
    ASSERT_TRUE(opened.GetDataBase());
    EXPECT_EQ(Dump(opened.GetDataBase(), {nullptr, true}), dump);
    EXPECT_EQ(Query<IDocument>(opened)->GetName().GetUTF8String(), "sample.kdoc");
    EXPECT_EQ(Query<IDocument>(opened)->GetFile(), file);
    EXPECT_FALSE(opened.GetDataBase()->IsModified());
    // The file is as the document: saving it again gives the same bytes.
    const std::string bytes = Bytes(file.GetPath());
    // Nothing was changed since the open, so a difference in the bytes would mean that reading
    // lost, added or reordered something that the dump does not show.
    ASSERT_EQ(Files()->Save(opened), kSuccess);
    EXPECT_EQ(Bytes(file.GetPath()), bytes);
    // Opening a file that is open gives its document.
    EXPECT_EQ(LayoutHelper::OpenDocument(file), opened);
}

// Two documents built by the same steps must be written alike, which makes files comparable byte
// by byte. It also means that the name of the target file cannot be part of the content, since
// one.kdoc and two.kdoc have to match.
TEST_F(HostDocFiles, EqualDocumentsGiveEqualBytes) {
    DocumentBuilder other;
    ASSERT_TRUE(Sample(builder, env.Path("pic.png")).GetDataBase());
    ASSERT_TRUE(Sample(other, env.Path("pic.png")).GetDataBase());
    ASSERT_EQ(LayoutHelper::SaveDocumentAs(builder.GetDocument(), IDFile(env.Path("one.kdoc"))), kSuccess);
    ASSERT_EQ(LayoutHelper::SaveDocumentAs(other.GetDocument(), IDFile(env.Path("two.kdoc"))), kSuccess);
    EXPECT_EQ(Bytes(env.Path("one.kdoc")), Bytes(env.Path("two.kdoc")));
    // A copy is written without the document moving to it: the bytes are those of a normal save,
    // but the document's file must still be two.kdoc, so a later Save goes there and not to
    // three.kdoc.
    ASSERT_EQ(Files()->SaveACopy(other.GetDocument(), IDFile(env.Path("three.kdoc"))), kSuccess);
    EXPECT_EQ(Bytes(env.Path("three.kdoc")), Bytes(env.Path("one.kdoc")));
    EXPECT_EQ(Query<IDocument>(other.GetDocument())->GetFile(), IDFile(env.Path("two.kdoc")));
}

// Opening a template by default gives a new document with its content but without its file, so
// that work on the copy cannot overwrite the template. The bytes read before the close are
// compared at the end to prove this.
TEST_F(HostDocFiles, ATemplateOpensAsAnUntitledCopy) {
    ASSERT_TRUE(Sample(builder, env.Path("pic.png")).GetDataBase());
    ASSERT_TRUE(builder.MakeTemplate());
    // Taken after MakeTemplate and yet expected to equal the dump of the copy, which is no
    // template: the dump must not tell the two states apart.
    const std::string dump = Dump();
    const IDFile file(env.Path("layout.ktpl"));
    ASSERT_EQ(LayoutHelper::SaveDocumentAs(builder.GetDocument(), file), kSuccess);
    const std::string bytes = Bytes(file.GetPath());
    ASSERT_EQ(LayoutHelper::CloseDocument(builder.GetDocument()), kSuccess);

    const UIDRef copy = LayoutHelper::OpenDocument(file);
    ASSERT_TRUE(copy.GetDataBase());
    InterfacePtr<IDocument> document = Query<IDocument>(copy);
    EXPECT_EQ(document->GetName().GetUTF8String(), "Untitled-1");
    EXPECT_FALSE(document->IsSaved());
    EXPECT_FALSE(document->IsTemplate());
    EXPECT_EQ(Dump(copy.GetDataBase()), dump);
    // An untitled copy has no file to go to, so Save answers a code instead of choosing a path; it
    // would need SaveAs first.
    EXPECT_EQ(Files()->Save(copy), kNotSavedError);
    // A second open gives a second copy; the template itself opens when asked for.
    const UIDRef second = LayoutHelper::OpenDocument(file);
    // The number in the name counts up while the first copy is still open, so the two can be told
    // apart.
    EXPECT_EQ(Query<IDocument>(second)->GetName().GetUTF8String(), "Untitled-2");
    const UIDRef original = LayoutHelper::OpenDocument(file, kOpenOriginal);
    EXPECT_TRUE(Query<IDocument>(original)->IsTemplate());
    EXPECT_EQ(Query<IDocument>(original)->GetFile(), file);
    // Neither the two copies, the refused save nor the opening of the original has written to the
    // template.
    EXPECT_EQ(Bytes(file.GetPath()), bytes);
}

// A document a plug-in opens without a window does not take the front from the document the
// user works in; with no window open (a server's documents) the last opened is in front.
TEST_F(HostDocFiles, ADocumentOpenedWithoutAWindowStaysBehindTheUsersWindow) {
    ASSERT_TRUE(builder.Pages(1).Build().GetDataBase());
    const IDFile file(env.Path("other.kdoc"));
    ASSERT_EQ(LayoutHelper::SaveDocumentAs(builder.GetDocument(), file), kSuccess);
    // The builder's document is still open from this very file, so a plain open would just return
    // it. Asking for a copy makes a second database, which can then compete for the front.
    const UIDRef copy = LayoutHelper::OpenDocument(file, kOpenCopy);
    ASSERT_TRUE(copy.GetDataBase());
    EXPECT_EQ(App().GetFrontDocument(), copy.GetDataBase()) << "no window open: the last opened is in front";

    // From here on the user has a window, and the rule changes: documents opened after this
    // without a window must leave DB() in front.
    LayoutHelper::OpenLayoutWindow(builder.GetDocument());
    EXPECT_EQ(App().GetFrontDocument(), DB()) << "a new window brings its document forward";
    const UIDRef behind = LayoutHelper::OpenDocument(file, kOpenCopy);
    ASSERT_TRUE(behind.GetDataBase());
    EXPECT_EQ(App().GetFrontDocument(), DB());
    // The reference is compared whole, as database plus root UID, to show that the original itself
    // came back and not another copy.
    EXPECT_EQ(LayoutHelper::OpenDocument(file), UIDRef(DB(), DB()->GetRootUID())) << "the open original";
    EXPECT_EQ(App().GetFrontDocument(), DB());
    // Closing a document from behind must not disturb the front either, although another copy
    // without a window is still open.
    ASSERT_EQ(LayoutHelper::CloseDocument(behind), kSuccess);
    EXPECT_EQ(App().GetFrontDocument(), DB());
}

// A copy shares nothing with the file it came from: it has its own database and counts as unsaved.
// Looking the file up must therefore still find the original, even while the copy is in front.
TEST_F(HostDocFiles, ACopyOfAnOpenDocumentIsUntitled) {
    ASSERT_TRUE(builder.Pages(2).Build().GetDataBase());
    const IDFile file(env.Path("doc.kdoc"));
    ASSERT_EQ(LayoutHelper::SaveDocumentAs(builder.GetDocument(), file), kSuccess);
    const UIDRef copy = LayoutHelper::OpenDocument(file, kOpenCopy);
    ASSERT_TRUE(copy.GetDataBase());
    EXPECT_NE(copy.GetDataBase(), DB());
    EXPECT_FALSE(Query<IDocument>(copy)->IsSaved());
    EXPECT_EQ(App().GetFrontDocument(), copy.GetDataBase());
    EXPECT_EQ(App().FindDocument(file), DB());
    // Saving the copy onto the original's file is refused while the original is open.
    EXPECT_EQ(Files()->SaveAs(copy, file), kFileInUseError);
}

// Each bad file is opened through the command itself rather than LayoutHelper, because the command
// returns the error code, while the helper gives back just a reference.
TEST_F(HostDocFiles, MissingAndDamagedFilesDoNotOpen) {
    ASSERT_TRUE(builder.Pages(1).Build().GetDataBase());
    ASSERT_EQ(LayoutHelper::SaveDocumentAs(builder.GetDocument(), IDFile(env.Path("good.kdoc"))), kSuccess);
    std::string bytes = Bytes(env.Path("good.kdoc"));
    // Half of the bytes leaves a file that begins as a good one but lacks its closing tag.
    std::ofstream(env.Path("cut.kdoc"), std::ios::binary) << bytes.substr(0, bytes.size() / 2);
    std::ofstream(env.Path("text.kdoc")) << "not a document";
    // A database whose root is not a document.
    std::ofstream(env.Path("root.kdoc")) << "<database format=\"1\" root=\"1\"><object uid=\"1\" class=\"0x1c70\"/></database>";
    for (const char* name : {"missing.kdoc", "cut.kdoc", "text.kdoc", "root.kdoc"}) {
        UIDList opened;
        EXPECT_EQ(Run(kOpenDocCmdBoss, UIDList(),
                      With<IOpenFileCmdData>(OpenFileCmdData{IDFile(env.Path(name)), 0, kOpenDefault}), &opened),
                  kFileReadError)
            << name;
        EXPECT_TRUE(opened.IsEmpty()) << name;
    }
    // The one document left is the builder's own: a failed open must not leave a half-read
    // document in the session's list.
    EXPECT_EQ(App().GetDocuments().size(), 1u);
}

// A file without a digest (written before it, or with it taken out) opens only when every
// object its objects name is in it: what the digest would have caught by its bytes, the
// references catch by the structure.
TEST_F(HostDocFiles, AFileWithoutItsDigestOpensOnlyWhenEveryObjectItNamesIsInIt) {
    ASSERT_TRUE(builder.Pages(2).Facing().Layer("Text").Build().GetDataBase()) << builder.GetLastError();
    const UIDRef rectangle = builder.Rectangle(1, PMRect(10, 10, 60, 60));
    const UIDRef oval = builder.Oval(1, PMRect(70, 10, 120, 60));
    const UIDRef group = builder.Group({rectangle, oval});
    const UIDRef image = builder.ImageFrame(1, PMRect(150, 150, 250, 250), env.Path("pic.png"));
    const UIDRef text = builder.TextFrame(0, PMRect(30, 40, 300, 400), 2, PMRect(2, 2, 2, 2), "Text");
    ASSERT_TRUE(builder.Fill(oval, "Black", 30));
    // Each item made above must exist, or the cases below would search the file for objects that
    // were never written.
    ASSERT_FALSE(image.IsNull() || text.IsNull() || group.IsNull()) << builder.GetLastError();
    const IDFile file(env.Path("written.kdoc"));
    ASSERT_EQ(LayoutHelper::SaveDocumentAs(builder.GetDocument(), file), kSuccess);
    const std::string written = Bytes(file.GetPath());
    const size_t digest = written.find(" digest=\"");
    ASSERT_NE(digest, std::string::npos);
    // The searched text is 9 characters long, from the space to the opening quote, so digest + 9
    // is the first character of the value and the next quote found is its closing one. The
    // attribute goes out whole, with its leading space.
    const std::string plain = written.substr(0, digest) + written.substr(written.find('"', digest + 9) + 1);

    const std::string root = std::to_string(DB()->GetRootUID().Get());
    // The closing quote belongs to the searched text, so that the UID 12 does not also match 120.
    // The two leading spaces are the indent of an object in the file.
    const auto tag = [](const UIDRef& item) { return "  <object uid=\"" + std::to_string(item.GetUID().Get()) + "\""; };
    // Cuts one object from its opening tag to the start of the next object, or to the end tag of
    // the database if it is the last one. References to it elsewhere stay, and these are what the
    // reader has to catch.
    const auto without = [&](const UIDRef& item) {
        std::string xml = plain;
        const size_t at = xml.find(tag(item));
        EXPECT_NE(at, std::string::npos);
        if (at == std::string::npos) return xml;
        size_t end = xml.find("  <object ", at + 1);
        if (end == std::string::npos) end = xml.find("</database>", at);
        return xml.erase(at, end - at);
    };
    // Keeps the object but gives it a UID that nothing refers to, so the references to its old
    // number lead nowhere although no object is missing from the count.
    const auto renumbered = [&](const UIDRef& item) {
        std::string xml = plain;
        const size_t at = xml.find(tag(item));
        if (at != std::string::npos) xml.replace(at, tag(item).size(), "  <object uid=\"99999\"");
        return xml;
    };
    const auto dangling = [](const UIDRef& item) {
        return " refers to object " + std::to_string(item.GetUID().Get()) + ", which the file does not hold";
    };
    // The texts are built when the table is, from the one plain text, so the damages do not add up
    // from case to case.
    const struct {
        const char* what;
        std::string xml;
        std::string reason;  // the whole reason, or its end after the referring object
    } damaged[] = {
        {"a grouped rectangle taken out", without(rectangle), dangling(rectangle)},
        {"the group taken out", without(group), dangling(group)},
        {"the filled oval renumbered", renumbered(oval), dangling(oval)},
        {"the image frame taken out", without(image), dangling(image)},
        {"the text frame taken out", without(text), dangling(text)},
        {"the root taken out", without(UIDRef(DB(), DB()->GetRootUID())), "root object " + root + " is missing"},
        {"an attribute the format does not have",
         std::string(plain).insert(plain.find(" root="), " note=\"outside\""), "unknown attribute note of the database"},
        {"a root of none", std::string(plain).replace(plain.find(" root=\"" + root + "\""), 8 + root.size(), " root=\"0\""),
         "a file without a digest names no root object"},
    };
    for (const auto& c : damaged) {
        std::string error;
        EXPECT_FALSE(DatabaseFile::FromXML(GetSession().GetObjectModel(), c.xml, &error)) << c.what;
        // A reason that begins with " refers" is just the end of the message, as which object does
        // the referring is not fixed by the test; the other reasons are compared whole.
        const bool whole = c.reason.rfind(" refers", 0) != 0;
        // If the text is not in the error, find gives npos and min turns it into the length, so
        // substr returns an empty string and the check fails with a message instead of throwing.
        EXPECT_EQ(whole ? error : error.substr(std::min(error.size(), error.find(" refers"))), c.reason) << c.what;
        if (!whole) EXPECT_EQ(error.rfind("object ", 0), 0u) << c.what << ": " << error;
    }
    std::string error;
    EXPECT_TRUE(DatabaseFile::FromXML(GetSession().GetObjectModel(), plain, &error)) << error;
}

// Records are cleared before each part, so that the counts cover just the openings and then just
// the close, not the signals of building the document.
TEST_F(HostDocFiles, ClosingTakesTheWindowsAndTellsTheResponders) {
    ASSERT_TRUE(builder.Pages(1).Build().GetDataBase());
    const UIDRef document = builder.GetDocument();
    GetSession().ClearRecords();
    LayoutHelper::OpenLayoutWindow(document);
    LayoutHelper::OpenLayoutWindow(document);
    EXPECT_EQ(Query<IPresentationList>(document)->GetPresentationCount(), 2);
    ASSERT_EQ(GetSession().GetSignals().size(), 2u);
    EXPECT_EQ(GetSession().GetSignals()[1].service, kAfterOpenLayoutWindowSignalResponderService);
    GetSession().ClearRecords();
    ASSERT_EQ(LayoutHelper::CloseDocument(document), kSuccess);
    // Two windows go with the document, yet a single signal is recorded: the windows' closing
    // sends none of its own.
    ASSERT_EQ(GetSession().GetSignals().size(), 1u);
    EXPECT_EQ(GetSession().GetSignals()[0].service, kBeforeCloseDocSignalResponderService);
    EXPECT_TRUE(App().GetDocuments().empty());
    // The same reference is used once more on purpose: closing twice must answer a code.
    EXPECT_EQ(LayoutHelper::CloseDocument(document), kNotOpenError);
}

TEST_F(HostDocFiles, OpeningTellsTheRespondersAndKeepsTheLog) {
    ASSERT_TRUE(builder.Pages(1).Build().GetDataBase());
    // The entry carries its own platform number and text, so it must come back from the file as
    // given rather than be replaced by one for the current session.
    Query<IDocumentLog>(builder.GetDocument())->AppendEntry({1, PMString("saved elsewhere", false)});
    const IDFile file(env.Path("logged.kdoc"));
    ASSERT_EQ(LayoutHelper::SaveDocumentAs(builder.GetDocument(), file), kSuccess);
    ASSERT_EQ(LayoutHelper::CloseDocument(builder.GetDocument()), kSuccess);
    // Drops the signals of the save and the close, so that index 0 is the first signal of the
    // open.
    GetSession().ClearRecords();
    const UIDRef opened = LayoutHelper::OpenDocument(file);
    const std::vector<SignalRecord>& signals = GetSession().GetSignals();
    ASSERT_EQ(signals.size(), 2u);
    EXPECT_EQ(signals[0].service, kDuringOpenDocSignalResponderService);
    EXPECT_EQ(signals[1].service, kAfterOpenDocSignalResponderService);
    EXPECT_EQ(signals[1].document, opened);
    InterfacePtr<IDocumentLog> log = Query<IDocumentLog>(opened);
    DocumentLogEntry entry;
    // Read from the end, so entries that stand before it do not matter; it also shows that saving
    // and opening append nothing after it.
    ASSERT_TRUE(log->GetEntry(log->GetEntryCount() - 1, &entry));
    EXPECT_EQ(entry.platform, 1);
    EXPECT_EQ(entry.text.GetUTF8String(), "saved elsewhere");
    // Valid indexes end at the count minus one, so an index equal to the count is refused.
    EXPECT_FALSE(log->GetEntry(log->GetEntryCount(), &entry));
}
// The host names a document in composed form, whatever form its file's name has; the file
// keeps the name it was given.
TEST_F(HostDocFiles, DocumentNamesAreComposed) {
    ASSERT_TRUE(builder.Pages(1).Build().GetDataBase());
    // An e followed by the combining accent U+0301, in UTF-8 the bytes CC 81. The composed form is
    // the single character U+00E9, in UTF-8 the bytes C3 A9, so the two names look alike but
    // differ in bytes.
    const std::string decomposed = "Cafe\xCC\x81.kdoc";
    const IDFile file(env.Path(decomposed));
    ASSERT_EQ(LayoutHelper::SaveDocumentAs(builder.GetDocument(), file), kSuccess);
    EXPECT_EQ(Query<IDocument>(builder.GetDocument())->GetName().GetUTF16(), u"Caf\u00E9.kdoc");
    EXPECT_TRUE(std::filesystem::exists(env.Path(decomposed)));
    // Shows that composing touched the document's name and not the path written to. The check
    // relies on a file system that tells the two spellings apart.
    EXPECT_FALSE(std::filesystem::exists(env.Path("Caf\xC3\xA9.kdoc")));
    ASSERT_EQ(LayoutHelper::CloseDocument(builder.GetDocument()), kSuccess);
    const UIDRef opened = LayoutHelper::OpenDocument(file);
    ASSERT_TRUE(opened.GetDataBase());
    EXPECT_EQ(Query<IDocument>(opened)->GetName().GetUTF16(), u"Caf\u00E9.kdoc");
    EXPECT_EQ(App().GetDocumentFile(opened.GetDataBase()), file);
}

// The next save can be made to answer a code: it writes nothing and changes nothing.
TEST_F(HostDocFiles, TheNextSaveCanBeMadeToFail) {
    ASSERT_TRUE(builder.Pages(1).Build().GetDataBase());
    const UIDRef document = builder.GetDocument();
    const IDFile first(env.Path("first.kdoc"));
    // Two codes are tried, a cancel by the user and a write error, as callers may treat them
    // differently. The document has no file yet, so a save that took effect in part would show in
    // IsSaved or on disk.
    for (const ErrorCode code : {kCancel, kFileWriteError}) {
        SCOPED_TRACE(code);
        ASSERT_TRUE(DocFileHandlerImpl::FailNextSave(code));
        EXPECT_EQ(LayoutHelper::SaveDocumentAs(document, first), code);
        EXPECT_EQ(ErrorUtils::GetGlobalErrorCode(), code);
        // The failed save leaves its code in the global error state; without the reset it would
        // still be set when the next round starts.
        ErrorUtils::ResetGlobalErrorCode();
        EXPECT_FALSE(std::filesystem::exists(env.Path("first.kdoc")));
        EXPECT_FALSE(Query<IDocument>(document)->IsSaved());
    }
    // One failure per call, for whichever save comes next.
    ASSERT_EQ(LayoutHelper::SaveDocumentAs(document, first), kSuccess);
    // Two calls before any save are kept in order and not overwritten: Save takes kCancel,
    // SaveACopy takes kFailure, and the Save after them finds nothing waiting and succeeds.
    ASSERT_TRUE(DocFileHandlerImpl::FailNextSave(kCancel));
    ASSERT_TRUE(DocFileHandlerImpl::FailNextSave(kFailure));
    EXPECT_EQ(Files()->Save(document), kCancel);
    EXPECT_EQ(Files()->SaveACopy(document, IDFile(env.Path("copy.kdoc"))), kFailure);
    ErrorUtils::ResetGlobalErrorCode();
    EXPECT_FALSE(std::filesystem::exists(env.Path("copy.kdoc")));
    EXPECT_EQ(Files()->Save(document), kSuccess);
    // Success is no failure to plan, so the call is refused; it also comes last, where it could
    // not affect a save above.
    EXPECT_FALSE(DocFileHandlerImpl::FailNextSave(kSuccess));
}
}  // namespace

}  // namespace filetest
