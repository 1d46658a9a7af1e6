// The server's alphabetical index placed into a tagged range of a frame's story through the
// host's XML import: the file it writes, the element it imports into and gives its tag back,
// and what stays when the import cannot run.

#include "generic/dtpKARNAssetUtils.h"
#include "generic/dtpKARNStringUtils.h"
#include "host/core/HostObject.h"
#include "host/doc/IDocument.h"
#include "host/text/IXMLImport.h"
#include "host/text/TextIDs.h"
#include "indesign/logicCode/inKARNPageItemTextHelper.h"
#include "tests/generic/LoggedOutput.h"
#include "tests/indesign/logicCode/LogicDocumentFixture.h"
#include "tests/indesign/logicCode/StoryElements.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>

namespace inkarnpageitemtexthelperindextest {

namespace fs = std::filesystem;
using logictest::elementsOf;
using logictest::LogicDocumentFixture;
using logictest::tagOf;
using ::testing::HasSubstr;

namespace {

// Drives insertIndexExport on stories that read "Index: ", a range and " end", so the range starts
// at position 7. A call that succeeds empties the range, has an element there under the import's
// root name, writes the tidied XML to the import file, runs the host's import and then puts the
// caller's tag on the element. The failure tests stop this path at different steps and check what
// is left by then. Records are cleared and faults set after the frame is built and just before the
// call, because both must concern the insertion alone.
const PMRect kFrame(10, 10, 400, 300);

// The line breaks and indentation lie just inside the root, where the insertion drops them. If
// they were imported, they would appear in the story and shift the positions the first test
// expects.
const std::wstring kIndex =
    L"<?xml version=\"1.0\"?>\n<AlphaIndex>\n  <Entry>Apple<PageNumber>3</PageNumber></Entry>"
    L"<Entry>Pear<PageNumber>12</PageNumber></Entry>\n</AlphaIndex>\n";

// The document is built in the constructor, so a test adds just its own frames. The tests share
// the path of the import file, and logged holds the output of the latest insert.
class inKARNPageItemTextHelperIndexTest : public LogicDocumentFixture {
protected:
    inKARNPageItemTextHelperIndexTest() { builder.Build(); }

    // "Index: " then the range, then " end".
    UIDRef frameWith(const std::string& range) {
        // A non-fatal check, because the fatal assertions of the test library need a function that
        // returns void.
        const UIDRef frame = text.TextFrame(0, kFrame, "Index: " + range + " end");
        EXPECT_EQ(text.GetLastError(), "");
        return frame;
    }
    UIDRef story(const UIDRef& frame) { return text.Story(frame); }
    static fs::path importFile() {
        return dtpKARNStringUtils::toUTF8(
            dtpKARNAssetUtils::getFilePath(dtpKARNAssetUtils::TmpFolder, L"indexImport.xml"));
    }
    // Compares command classes in the processor's records, which reach back to the last
    // ClearRecords. A test that expects zero therefore clears them first.
    size_t processed(ClassID cls) {
        const auto& records = processor().GetProcessedCommands();
        return static_cast<size_t>(
            std::count_if(records.begin(), records.end(), [cls](const CommandRecord& r) { return r.cls == cls; }));
    }
    // Runs the insertion and returns its result; what it logged in logged.
    bool insert(const UIDRef& frame, const std::wstring& xml, const dtpXMLElement& tag, long start, long end) {
        // The helper is new for each call, so nothing it found in an earlier frame carries over to
        // the next case.
        inKARNPageItemTextHelper helper(frame);
        bool result = false;
        // loggedWhile returns the text and not the call's result, so the result leaves the lambda
        // by reference. The assignment replaces the log of the previous call.
        logged = loggedWhile([&] { result = helper.insertIndexExport(xml, tag, start, end); });
        return result;
    }

    std::string logged;
    // The id is 9 while the tests tag the old element with id 1, so an attribute left over from
    // the old element shows at once.
    const dtpXMLElement indexTag = tagOf(L"KARNINDEX", {{L"id", L"9"}});
};

}  // namespace

// The old element has one attribute the new tag changes and one it lacks, so merging the two sets
// instead of replacing them would leave "stale" behind.
TEST_F(inKARNPageItemTextHelperIndexTest, TheIndexReplacesTheElementsContentAndTheElementKeepsItsTag) {
    const UIDRef frame = frameWith("old");
    // Tagging puts a marker character before and after the text. "old" at 7 to 10 becomes "{old}"
    // with markers at 7 and 11, so the range passed to the insertion ends at 12.
    text.Tag(story(frame), 7, 10, "KARNINDEX", {{"id", "1"}, {"stale", "x"}});
    ASSERT_EQ(docfixture::StoryText(story(frame)), "Index: {old} end\\r");

    EXPECT_TRUE(insert(frame, kIndex, indexTag, 7, 12)) << logged;
    // The tab comes from the insertion, as kIndex has none. The positions count markers too: the
    // outer one is at 7, Apple fills 9 to 13, and the tab and 3 stand at 15 and 16 between the
    // PageNumber markers at 14 and 17.
    EXPECT_EQ(docfixture::StoryText(story(frame)), "Index: {{Apple{\\t3}}{Pear{\\t12}}} end\\r");
    // The element carries exactly the tag's attributes.
    EXPECT_EQ(elementsOf(story(frame)),
              "KARNINDEX[id=9]@7-30{Entry[]@8-18{PageNumber[]@14-17} Entry[]@19-29{PageNumber[]@24-28}}");
    EXPECT_EQ(alerts().size(), 0u);
}

// White space goes where it touches the root's tags on the inside: "<AlphaIndex>\n  <Entry>"
// becomes "<AlphaIndex><Entry>". A blank between two entries or within one is content and stays.
// The file is UTF-8, so the single wide character C4 is written as the two bytes C3 84.
TEST_F(inKARNPageItemTextHelperIndexTest, TheFileIsWrittenWithoutTheWhiteSpaceInsideTheRootAndATabBeforePageNumbers) {
    const struct {
        const char* what;
        std::wstring xml;
        const char* written;
    } cases[] = {
        {"line breaks and indentation inside the root",
         L"<AlphaIndex>\n  <Entry>A<PageNumber>3</PageNumber></Entry>\r\n\t</AlphaIndex>",
         "<AlphaIndex><Entry>A<PageNumber>\t3</PageNumber></Entry></AlphaIndex>"},
        {"a prolog and what follows the root stay",
         L"<?xml version=\"1.0\"?>\n<AlphaIndex>\n<E>\xC4pfel</E>\n</AlphaIndex>\n",
         "<?xml version=\"1.0\"?>\n<AlphaIndex><E>\xC3\x84pfel</E></AlphaIndex>\n"},
        {"white space elsewhere stays", L"<AlphaIndex><E>a  b</E> <E>c</E></AlphaIndex>",
         "<AlphaIndex><E>a  b</E> <E>c</E></AlphaIndex>"},
        {"every page number", L"<AlphaIndex><PageNumber>1</PageNumber><PageNumber>2</PageNumber></AlphaIndex>",
         "<AlphaIndex><PageNumber>\t1</PageNumber><PageNumber>\t2</PageNumber></AlphaIndex>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new frame has its own story, so the range is again 7 to 12 whatever the previous case
        // imported.
        const UIDRef frame = frameWith("old");
        text.Tag(story(frame), 7, 10, "KARNINDEX");
        ASSERT_EQ(text.GetLastError(), "");
        EXPECT_TRUE(insert(frame, c.xml, indexTag, 7, 12)) << logged;
        // The file is still there after a successful import, and each case overwrites the one
        // before it.
        EXPECT_EQ(logictest::readFile(importFile()), c.written);
    }
}

TEST_F(inKARNPageItemTextHelperIndexTest, ARangeWithoutAnElementGetsOneAndNothingOfItsTextStays) {
    // A reference tag written as text: the range is the tag's text.
    const std::string written = "<KARNINDEX id=\"9\"/>";
    const UIDRef frame = frameWith(written);
    // Plain text has no markers, so the end is 7 plus the 19 characters of the written tag, which
    // is 26, without the two positions an element would add.
    const long end = 7 + static_cast<long>(written.size());

    EXPECT_TRUE(insert(frame, L"<AlphaIndex><Entry>A</Entry></AlphaIndex>", indexTag, 7, end)) << logged;
    EXPECT_EQ(docfixture::StoryText(story(frame)), "Index: {{A}} end\\r");
    EXPECT_EQ(elementsOf(story(frame)), "KARNINDEX[id=9]@7-11{Entry[]@8-10}");
}

// The import needs an element named like the XML's root. One already called AlphaIndex needs no
// edit before the import, while KARNINDEX needs one. Both end as KARNINDEX with id 9, which the
// final tagging brings about.
TEST_F(inKARNPageItemTextHelperIndexTest, OnlyAnElementOfAnotherTagIsRetaggedBeforeTheImport) {
    const struct {
        const char* tag;
        size_t editsBeforeImport;
    } cases[] = {{"AlphaIndex", 0}, {"KARNINDEX", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tag);
        const UIDRef frame = frameWith("old");
        text.Tag(story(frame), 7, 10, c.tag);
        ASSERT_EQ(text.GetLastError(), "");
        processor().ClearRecords();
        // The element is seen under the import's tag while the import runs.
        EXPECT_TRUE(insert(frame, L"<AlphaIndex><E>x</E></AlphaIndex>", indexTag, 7, 12)) << logged;
        const auto& records = processor().GetProcessedCommands();
        const auto import = std::find_if(records.begin(), records.end(),
                                         [](const CommandRecord& r) { return r.cls == kImportXMLFileCmdBoss; });
        // Must be fatal: without an import record the count below would run to the end of the list
        // and take in edits that are not before an import.
        ASSERT_NE(import, records.end());
        // Counting stops at the import, so the edit that gives the tag back afterwards is left
        // out.
        EXPECT_EQ(static_cast<size_t>(std::count_if(records.begin(), import,
                                                    [](const CommandRecord& r) { return r.cls == kXMLEditCmdBoss; })),
                  c.editsBeforeImport);
        EXPECT_EQ(elementsOf(story(frame)), "KARNINDEX[id=9]@7-11{E[]@8-10}");
    }
}

// The call returns before it touches anything. Old text, old attribute, command records and disk
// are checked together, since clearing the range first would lose the text with nothing to put in
// its place.
TEST_F(inKARNPageItemTextHelperIndexTest, AnEmptyIndexChangesNothing) {
    const UIDRef frame = frameWith("old");
    text.Tag(story(frame), 7, 10, "KARNINDEX", {{"id", "1"}});
    processor().ClearRecords();
    EXPECT_FALSE(insert(frame, L"", indexTag, 7, 12));
    EXPECT_EQ(docfixture::StoryText(story(frame)), "Index: {old} end\\r");
    EXPECT_EQ(elementsOf(story(frame)), "KARNINDEX[id=1]@7-11");
    EXPECT_TRUE(processor().GetProcessedCommands().empty());
    EXPECT_FALSE(fs::exists(importFile()));
}

// The failure strikes after the range was emptied and the element renamed for the import, and
// neither step is undone. The id is still 1 because the caller's attributes are set after a
// successful import. A caller that gets false can therefore not count on the old text.
TEST_F(inKARNPageItemTextHelperIndexTest, AFailedImportLeavesTheRangeEmpty) {
    const UIDRef frame = frameWith("old");
    text.Tag(story(frame), 7, 10, "KARNINDEX", {{"id", "1"}});
    processor().FailNextCommand(kImportXMLFileCmdBoss, 17, PMString("cannot import", false));
    EXPECT_FALSE(insert(frame, kIndex, indexTag, 7, 12));
    EXPECT_THAT(logged, HasSubstr("Process Command failed (17 : cannot import)"));
    EXPECT_EQ(docfixture::StoryText(story(frame)), "Index: {} end\\r");
    EXPECT_EQ(elementsOf(story(frame)), "AlphaIndex[id=1]@7-8");
}

// The result differs from that of an empty index: the old text is gone although no import was
// tried.
TEST_F(inKARNPageItemTextHelperIndexTest, AnImportFileThatCannotBeWrittenIsNotImported) {
    const UIDRef frame = frameWith("old");
    text.Tag(story(frame), 7, 10, "KARNINDEX", {{"id", "1"}});
    // A folder of the file's name: the file cannot be opened for writing, and nothing of an
    // earlier import may stand in for it.
    fs::create_directories(importFile());
    processor().ClearRecords();
    EXPECT_FALSE(insert(frame, kIndex, indexTag, 7, 12));
    EXPECT_EQ(processed(kImportXMLFileCmdBoss), 0u);
    EXPECT_THAT(logged, HasSubstr("indexImport.xml"));
    EXPECT_EQ(docfixture::StoryText(story(frame)), "Index: {} end\\r");
}

// A link planted in the file's place that leads out of the tmp folder: the index is neither
// written through it nor imported.
TEST_F(inKARNPageItemTextHelperIndexTest, AnImportFileLinkedOutOfTheTmpFolderIsNotWrittenNorImported) {
    const UIDRef frame = frameWith("old");
    text.Tag(story(frame), 7, 10, "KARNINDEX", {{"id", "1"}});
    const fs::path outside = home / "outside.txt";
    // Known content makes a write through the link visible when the file is read back below.
    logictest::writeFile(outside, "outside");
    fs::create_symlink(outside, importFile());
    processor().ClearRecords();
    EXPECT_FALSE(insert(frame, kIndex, indexTag, 7, 12));
    EXPECT_EQ(processed(kImportXMLFileCmdBoss), 0u);
    EXPECT_EQ(logictest::readFile(outside), "outside");
}

TEST_F(inKARNPageItemTextHelperIndexTest, MissingHostObjectsGiveFalseBeforeTheImport) {
    const struct {
        const char* what;
        std::function<void()> inject;
        const char* logged;
    } cases[] = {
        {"no import command", [this] { processor().RefuseNextCreation(kImportXMLFileCmdBoss); }, "importCmd"},
        {"no options on the document",
         [this] {
             InterfacePtr<IDocument> document = Query<IDocument>(builder.GetDocument());
             db()->GetObject(document->GetDocWorkspace().GetUID())->HideInterface(IID_IXMLIMPORTOPTIONS);
         },
         "docXMLOptions"},
    };
    // The order of the cases matters: the options hidden by the second are not revealed again, so
    // a case placed after it would run without them too.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const UIDRef frame = frameWith("old");
        text.Tag(story(frame), 7, 10, "KARNINDEX", {{"id", "1"}});
        processor().ClearRecords();
        // Injected after the frame is made, so that the fault meets the insertion and not the
        // setup.
        c.inject();
        EXPECT_FALSE(insert(frame, kIndex, indexTag, 7, 12));
        EXPECT_THAT(logged, HasSubstr(c.logged));
        EXPECT_EQ(processed(kImportXMLFileCmdBoss), 0u);
    }
    // A rectangle has no story, so the call ends at the missing text model.
    inKARNPageItemTextHelper noStory(builder.Rectangle(0, PMRect(10, 400, 50, 440)));
    // Starts as true, so the false checked below must come from the call.
    bool result = true;
    logged = loggedWhile([&] { result = noStory.insertIndexExport(kIndex, indexTag, 0, 2); });
    EXPECT_FALSE(result);
    EXPECT_THAT(logged, HasSubstr("thisModel"));
}

}  // namespace inkarnpageitemtexthelperindextest
