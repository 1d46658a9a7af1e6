// The catalogue changes of write-back and workflow: what they change, and that a refused
// change leaves the catalogue as it was.

#include "tools/karn-sim/CatalogueFolder.h"
#include "tools/karn-sim/CatalogueWrites.h"

#include <gtest/gtest.h>

#include <functional>

namespace karnsim::test::cataloguewritestest {
namespace {

// googletest builds a new fixture for each test, so every test starts from its own freshly loaded
// sample catalogue and can change it without affecting the others.
class KarnSimCatalogueWrites : public ::testing::Test {
protected:
    void SetUp() override
    {
        CatalogueLoad load = loadCatalogue(KARN_SIM_SAMPLE_CATALOGUE);
        // A fatal failure in SetUp keeps the test body from running, so no test works on a
        // catalogue that did not load.
        ASSERT_TRUE(load.ok());
        fCatalogue = std::move(load.catalogue);
    }

    // The catalogue's files as they would be written: equal renderings, equal catalogues.
    std::vector<std::pair<std::string, std::string>> rendered() const { return renderCatalogue(fCatalogue); }

    // fSaver is initialised from fIds, and members are built in the order they are declared, so
    // fIds has to stay above fSaver.
    Catalogue fCatalogue;
    DocumentIdReservations fIds;
    const DocumentSaver fSaver{fIds, "editor"};
};

TEST_F(KarnSimCatalogueWrites, AttributeValuesAreReplacedAddedOrRefusedByCode)
{
    CatalogueObject& fleece = *fCatalogue.findObject("P-1008");
    // A term-valued colour becomes the written texts.
    EXPECT_EQ(writeAttributeValue(fCatalogue, fleece, {"A-Colour", "", {"Green"}, std::nullopt}), kWriteDone);
    const auto colour = std::find_if(fleece.values.begin(), fleece.values.end(),
                                     [](const AttributeValue& v) { return v.attribute == "A-Colour"; });
    // Stops the test before the iterator is dereferenced, should the write have dropped the value
    // instead of replacing its content.
    ASSERT_NE(colour, fleece.values.end());
    EXPECT_EQ(colour->texts, std::vector<std::string>{"Green"});
    EXPECT_TRUE(colour->terms.empty());

    // A value through a reference the object has gets the reference's target.
    CatalogueObject& boot = *fCatalogue.findObject("P-1001");
    // Counted before the erase, so the size check after the write holds only if the write puts
    // back as many values as were removed.
    const size_t before = boot.values.size();
    boot.values.erase(std::remove_if(boot.values.begin(), boot.values.end(),
                                     [](const AttributeValue& v) { return v.referenceID == "R-1001-1020"; }),
                      boot.values.end());
    EXPECT_EQ(writeAttributeValue(fCatalogue, boot, {"A-Qty", "R-1001-1020", {"2"}, std::nullopt}), kWriteDone);
    ASSERT_EQ(boot.values.size(), before);
    // The write names only the reference R-1001-1020. Target, target type and reference type have
    // to come from the object's own reference. Reading back() relies on an added value going to
    // the end of the list.
    EXPECT_EQ(boot.values.back().refTargetObjectID, std::optional<std::string>("P-1020"));
    EXPECT_EQ(boot.values.back().refTargetObjectTypeID, std::optional<std::string>("Product"));
    EXPECT_EQ(boot.values.back().refTypeID, std::optional<std::string>("Accessory"));

    // Taken after the two successful writes, so the comparison below covers nothing but the
    // refused ones.
    const auto unchanged = rendered();
    EXPECT_EQ(writeAttributeValue(fCatalogue, boot, {"A-None", "", {"x"}, std::nullopt}), kWriteUnknownAttribute);
    EXPECT_EQ(writeAttributeValue(fCatalogue, boot, {"A-Qty", "R-none", {"x"}, std::nullopt}), kWriteUnknownReference);
    EXPECT_EQ(rendered(), unchanged);
}

// Clients write server markup: a text attribute keeps the characters its escapes and its "lt"
// and "gt" elements stand for, a markup attribute keeps the markup, a number what was sent.
TEST_F(KarnSimCatalogueWrites, ATextAttributeKeepsTheTextItsWrittenMarkupStandsFor)
{
    CatalogueObject& boot = *fCatalogue.findObject("P-1001");
    // Gives the texts of the first value without a version, or an empty list if there is none, so
    // a missing value fails the comparison instead of being dereferenced.
    const auto texts = [&](const std::string& attribute) {
        for (const AttributeValue& value : boot.values)
            if (value.attribute == attribute && !value.version) return value.texts;
        return std::vector<std::string>();
    };
    // Each piece tests one rule. The lt and gt elements and &amp; become <, > and &. &amp;lt; is
    // decoded once, to &lt; and not on to <. &x; is no known escape, <b> no character element and
    // <lt/b> not a well-formed lt, so all three stay as written. The tab and br elements become a
    // tab and a line feed.
    const std::string written = "Size <lt/>40 &amp; up<gt/> &amp;lt; &x; <b>b</b> <lt/b><tab/><br/>";
    EXPECT_EQ(writeAttributeValue(fCatalogue, boot, {"A-Colour", "", {written, "&lt;&gt;"}, std::nullopt}),
              kWriteDone);
    EXPECT_EQ(texts("A-Colour"),
              (std::vector<std::string>{"Size <40 & up> &lt; &x; <b>b</b> <lt/b>\t\n", "<>"}));
    EXPECT_EQ(writeAttributeValue(fCatalogue, boot, {"A-Description", "", {written}, std::nullopt}), kWriteDone);
    // The same string that was decoded for A-Colour comes back unchanged here, so the decoding
    // depends on the attribute and not on the content.
    EXPECT_EQ(texts("A-Description"), std::vector<std::string>{written});
    // The length a text attribute allows counts the characters it keeps.
    fCatalogue.findAttribute("A-Colour")->maxLength = 3;
    // 15 characters are sent, five for each of the three pieces, but only the three in "<&>" are
    // kept, which just fits the maximum of 3.
    EXPECT_EQ(writeAttributeValue(fCatalogue, boot, {"A-Colour", "", {"<lt/>&amp;<gt/>"}, std::nullopt}), kWriteDone);
    EXPECT_EQ(texts("A-Colour"), std::vector<std::string>{"<&>"});
}

// Each refusal has the code clients sort their result lines by, and leaves the value as it was.
TEST_F(KarnSimCatalogueWrites, RefusedValuesAnswerTheCodeOfTheirRefusal)
{
    fCatalogue.findAttribute("A-ArticleNo")->readOnly = true;
    // With a maximum of 10, "Eleven char" is one character too long, while "Grüße ten." has
    // exactly 10 characters although it takes 12 bytes in UTF-8.
    fCatalogue.findAttribute("A-ShortDesc")->maxLength = 10;
    CatalogueObject& shoe = *fCatalogue.findObject("P-1002");
    // The read-only flag and the maximum are set before this rendering, so only the refused writes
    // lie between it and the one it is compared with.
    const auto unchanged = rendered();
    struct Case {
        const char* what;
        AttributeWrite write;
        // Given as plain numbers and not through the named constants, so renumbering a constant
        // fails here. Clients depend on the numbers themselves.
        int code;
    };
    const Case cases[] = {
        {"a number attribute given no number", {"A-Weight", "", {"heavy"}, std::nullopt}, 1},
        {"an unknown attribute", {"A-None", "", {"x"}, std::nullopt}, 2},
        {"longer than the attribute's maximum", {"A-ShortDesc", "", {"Eleven char"}, std::nullopt}, 3},
        {"a read-only attribute", {"A-ArticleNo", "", {"TH-9"}, std::nullopt}, 4},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(writeAttributeValue(fCatalogue, shoe, c.write), c.code) << c.what;
    }
    EXPECT_EQ(rendered(), unchanged);
    // At the limit, in characters rather than bytes, and a number with a sign and decimals.
    EXPECT_EQ(writeAttributeValue(fCatalogue, shoe, {"A-ShortDesc", "", {"Grüße ten."}, std::nullopt}), kWriteDone);
    EXPECT_EQ(writeAttributeValue(fCatalogue, shoe, {"A-Weight", "", {"-720.5"}, std::nullopt}), kWriteDone);
}

// A record whose object is known is taken: its refused values are told by their results.
TEST_F(KarnSimCatalogueWrites, AnObjectWriteReportsPerValueAndRenamesWhenTheNameIsFree)
{
    // Makes the second of the two values below a refused one, so the request mixes a value that is
    // taken with one that is not.
    fCatalogue.findAttribute("A-ArticleNo")->readOnly = true;
    ObjectWriteRequest request{"P-1002", "Product",
                               {{"A-Colour", "", {"Slate"}, std::nullopt}, {"A-ArticleNo", "", {"X"}, std::nullopt}},
                               {}, std::string("Summit Lite II")};
    ObjectWriteOutcome outcome = writeObject(fCatalogue, request);
    EXPECT_EQ(outcome.status, "OK");
    // One result for each attribute, in the order of the request: the colour is written, the
    // read-only article number is refused, and the status of the record stays OK.
    EXPECT_EQ(outcome.results, (std::vector<int>{kWriteDone, kWriteReadOnly}));
    EXPECT_EQ(outcome.renamed, std::optional<std::string>("Summit Lite II"));
    EXPECT_EQ(fCatalogue.findObject("P-1002")->name, "Summit Lite II");

    // The name of another product, or none, is refused with an empty name.
    const std::string otherName = fCatalogue.findObject("P-1001")->name;
    // The object keeps the name from the first rename through both turns, which shows that a
    // refused rename does not fall back to an earlier name or clear it.
    for (const std::string& name : {otherName, std::string()}) {
        request.rename = name;
        // Without attributes the outcome depends on the rename alone.
        request.attributes.clear();
        outcome = writeObject(fCatalogue, request);
        EXPECT_EQ(outcome.status, "OK");
        // A refused rename is told by an empty string that is present, not by an absent optional.
        EXPECT_EQ(outcome.renamed, std::optional<std::string>("")) << name;
        EXPECT_EQ(fCatalogue.findObject("P-1002")->name, "Summit Lite II");
    }

    // An unknown object refuses the whole record.
    request.objectID = "P-9999";
    outcome = writeObject(fCatalogue, request);
    EXPECT_EQ(outcome.status, "Unknown object P-9999");
    EXPECT_TRUE(outcome.results.empty());
}

TEST_F(KarnSimCatalogueWrites, RefusedDocumentWritesChangeNothing)
{
    const auto unchanged = rendered();
    struct Case {
        DocumentWriteRequest request;
        std::string status;
    };
    DocumentWriteRequest base;
    base.objectType = "DTPDocument";
    base.name = "New";
    // Copies the valid base request and changes one field, so each case has a single reason to be
    // refused and the expected status can be matched to it.
    auto with = [&](const std::function<void(DocumentWriteRequest&)>& change, std::string status) {
        Case c{base, std::move(status)};
        change(c.request);
        return c;
    };
    const std::vector<Case> cases = {
        with([](DocumentWriteRequest& r) { r.objectType = "Spreadsheet"; }, "Unknown object type Spreadsheet"),
        with([](DocumentWriteRequest& r) { r.parent = ObjectRef{"SEC-NONE", "PublicationSection"}; },
             "Unknown parent object SEC-NONE"),
        with([](DocumentWriteRequest& r) { r.objectID = "P-1001"; },
             "Object P-1001 is of type Product, not DTPDocument"),
        with([](DocumentWriteRequest& r) { r.attributes = {{"A-None", "", {"x"}, std::nullopt}}; },
             "Unknown attribute A-None"),
    };
    for (const Case& c : cases) {
        EXPECT_EQ(storeDocument(fCatalogue, c.request, fSaver), c.status);
        // Compared inside the loop, so a change is reported with the case that made it and not
        // only after the last one.
        EXPECT_EQ(rendered(), unchanged) << c.status;
    }
}

TEST_F(KarnSimCatalogueWrites, NewDocumentsTakeTheFirstFreeIdAndAPlaceBelowTheirParent)
{
    DocumentWriteRequest request;
    request.objectType = "DTPDocument";
    request.name = "Spread";
    request.parent = ObjectRef{"SEC-FOOT", "PublicationSection"};
    request.fileName = "../escape.indd";  // not a file name: stored under a safe one
    request.fileBytes = {'x'};
    // A check of another catalogue's saves: the id it hands out is held there.
    DocumentIdReservations elsewhere;
    EXPECT_EQ(checkDocumentWrite(fCatalogue, "", "DTPDocument", request.parent, {elsewhere, "editor"}).objectID,
              "DOC-1");
    // The request carries no object id, so storing it twice makes two documents, DOC-1 and DOC-2,
    // and does not overwrite the first.
    EXPECT_EQ(storeDocument(fCatalogue, request, fSaver), "OK");
    EXPECT_EQ(storeDocument(fCatalogue, request, fSaver), "OK");
    const CatalogueObject* second = fCatalogue.findObject("DOC-2");
    ASSERT_NE(second, nullptr);
    // The path contains the document's id, so two documents sent with the same file name do not
    // share a file.
    EXPECT_EQ(second->file, "documents/DOC-2/document");
    EXPECT_EQ(second->currentRevision, std::optional<std::string>("1"));
    const auto& children = fCatalogue.findObject("SEC-FOOT")->children;
    // Guards the index below: with fewer than two children the unsigned size() - 2 would wrap
    // around to a huge number.
    ASSERT_GE(children.size(), 2u);
    EXPECT_EQ(children[children.size() - 2].id, "DOC-1");
    EXPECT_EQ(children.back().id, "DOC-2");

    // A document that already exists can be checked without naming a parent, and the answer
    // carries the revision it has now.
    const DocumentCheck check = checkDocumentWrite(fCatalogue, "DOC-1", "DTPDocument", std::nullopt, fSaver);
    EXPECT_EQ(check.status, "OK");
    EXPECT_EQ(check.currentRevision, "1");
    EXPECT_EQ(checkDocumentWrite(fCatalogue, "DOC-9", "DTPDocument", std::nullopt, fSaver).status, "Unknown object DOC-9");
}

TEST_F(KarnSimCatalogueWrites, DocumentsNamedByUserTypeWriteFurtherObjectsAndKeepTheirPlace)
{
    DocumentWriteRequest request;
    request.objectType = "varel.InDesignDocument";
    request.name = "Spread.indd";
    request.parent = ObjectRef{"SEC-FOOT", "PublicationSection"};
    request.beforePageInternalID = "PG-2";
    request.additional = {{ObjectRef{"P-1002", "Product"}, {{"A-ShortDesc", "", {"Saved with the spread"}, {}}}}};
    // The type given is a user type, not a catalogue type. The check accepts it and answers with
    // the same user type, while the stored object gets the type DTPDocument and keeps the user
    // type in a field of its own.
    const DocumentCheck check = checkDocumentWrite(fCatalogue, "", request.objectType, request.parent, fSaver);
    EXPECT_EQ(check.status, "OK");
    EXPECT_EQ(check.objectType, "varel.InDesignDocument");
    request.objectID = check.objectID;  // the save writes under the id it was handed
    EXPECT_EQ(storeDocument(fCatalogue, request, fSaver), "OK");

    const CatalogueObject* stored = fCatalogue.findObject(check.objectID);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->type, "DTPDocument");
    EXPECT_EQ(stored->name, "Spread") << "named without the file's extension";
    EXPECT_EQ(stored->userType, std::optional<std::string>("varel.InDesignDocument"));
    EXPECT_EQ(stored->beforePageInternalID, "PG-2");
    const CatalogueObject& product = *fCatalogue.findObject("P-1002");
    const auto written = std::find_if(product.values.begin(), product.values.end(),
                                      [](const AttributeValue& v) { return v.attribute == "A-ShortDesc"; });
    ASSERT_NE(written, product.values.end());
    EXPECT_EQ(written->texts, std::vector<std::string>{"Saved with the spread"});
    // The stored document is found again under its user type as well, and its first save has given
    // it revision 1.
    EXPECT_EQ(checkDocumentWrite(fCatalogue, check.objectID, "varel.InDesignDocument", std::nullopt, fSaver).currentRevision,
              "1");

    // A further write that cannot be made refuses the whole document.
    const auto unchanged = rendered();
    // The request still has the id of the stored document, so these are repeated saves of it, and
    // the equal renderings show that the document itself stays as it was too. Unlike writeObject,
    // where a refused value leaves the status OK, one bad value here refuses the whole save.
    for (const auto& [additional, status] : std::vector<std::pair<ObjectWriteRequest::Additional, std::string>>{
             {{ObjectRef{"P-0000", "Product"}, {}}, "Unknown object P-0000"},
             {{ObjectRef{"P-1002", "Product"}, {{"A-None", "", {"x"}, {}}}}, "Unknown attribute A-None"}}) {
        request.additional = {additional};
        EXPECT_EQ(storeDocument(fCatalogue, request, fSaver), status);
        EXPECT_EQ(rendered(), unchanged) << status;
    }
}

TEST_F(KarnSimCatalogueWrites, ReleasingKeepsTheSentVariablesAndNoteOnlyWhenCompleted)
{
    ASSERT_EQ(lockTask(fCatalogue, "TASK-1", "editor").status, "OK");
    // TASK-1 has a comment variable, its second, but none called unknown, so one entry can be
    // taken over and the other has no place to go.
    const std::vector<TaskVariable> sent = {{"comment", 0, "Fine", "", 0}, {"unknown", 0, "ignored", "", 0}};
    // The fourth argument decides the outcome: true hands the task back unfinished, so it is open
    // again and the sent variables and note are dropped; false completes it and keeps them.
    TaskOutcome returned = releaseTask(fCatalogue, "TASK-1", "editor", true, sent, std::string("not now"));
    EXPECT_EQ(returned.status, "OK");
    ASSERT_TRUE(returned.task);
    EXPECT_EQ(returned.task->state, "open");
    EXPECT_EQ(returned.task->variables[1].value, "");
    EXPECT_FALSE(returned.task->note);

    // Locked again before the second release, because a release by a user who does not hold the
    // lock is refused, as the last check shows.
    ASSERT_EQ(lockTask(fCatalogue, "TASK-1", "editor").status, "OK");
    EXPECT_EQ(lockTask(fCatalogue, "TASK-1", "editor").status, "OK");  // the holder may lock again
    TaskOutcome completed = releaseTask(fCatalogue, "TASK-1", "editor", false, sent, std::string("done"));
    EXPECT_EQ(completed.task->state, "released");
    EXPECT_EQ(completed.task->variables[1].value, "Fine");
    // Still two variables: the sent one the task does not know is left out, not added.
    EXPECT_EQ(completed.task->variables.size(), 2u);
    EXPECT_EQ(completed.task->note, std::optional<std::string>("done"));
    EXPECT_FALSE(completed.task->lockedBy);
    EXPECT_FALSE(taskListedFor(*completed.task, "editor"));
    // Completing cleared the lock, so the same user cannot complete the task a second time.
    EXPECT_EQ(releaseTask(fCatalogue, "TASK-1", "editor", false, {}, std::nullopt).status,
              "Task TASK-1 is not locked by editor");
}

}  // namespace
}  // namespace karnsim::test::cataloguewritestest
