// Documents kept on the sample server (karn-sim) opened through the real adapters: the price
// list written to the documents folder, opened and bound to its object; an open document
// adopted as it is; the page template in the template folder; refused assets; the document of
// an actual page with its notes cleared; a plan's items picked up from another document.

#include "generic/dbInterface/dtpDBInterface.h"
#include "generic/dbInterface/dtpObjectDetail.h"
#include "generic/dbInterface/dtpObjectDetailRequest.h"
#include "generic/dbInterface/dtpObjectRetrievalInterface.h"
#include "generic/dtpContextID.h"
#include "generic/dtpDocument.h"
#include "generic/dtpKARNAppDataHolder.h"
#include "generic/dtpKARNDocDataHolder.h"
#include "generic/dtpKARNUtils.h"
#include "host/doc/DocumentIDs.h"
#include "host/session/Application.h"
#include "indesign/logicCode/inKARNLogicIDs.h"
#include "indesign/logicCode/inKARNPageItemHelper.h"
#include "tests/generic/LoggedOutput.h"
#include "tests/indesign/logicCode/PlaceTagsFixture.h"
#include "tests/indesign/logicCode/SampleServerSession.h"
#include "tools/karn-sim/Server.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace dtpdocumentserverdocstest {

namespace {

namespace fs = std::filesystem;

const dtpContextID kEnglish(L"EN");
const dtpKARNObjectRef kPriceList(L"DOC-PRICELIST", L"DTPDocument");
const dtpKARNObjectRef kPageTemplate(L"TPL-PRODUCT", L"DTPDocument");
const dtpKARNObjectRef kPublication(L"PUB-2024", L"Publication");
// The catalogue's own copy of the price list, for comparing the file written on opening byte by
// byte.
const fs::path kSampleFile = fs::path(KARN_SIM_SAMPLE_CATALOGUE) / "layouts" / "price-list";

// The tests open documents by their server object and check three places: the files in the
// documents folder, the host's list of open documents and the requests the server received.
// Commands processed by the host show whether document data was written or left alone.
class dtpDocumentServerDocsTest : public logictest::PlaceTagsFixture {
protected:
    // The user's documents folder exists, as it does on every desktop.
    dtpDocumentServerDocsTest() {
        // EXPECT is used because an ASSERT cannot stand in a constructor.
        EXPECT_TRUE(sample.server);
        fs::create_directories(documentsFolder());
    }

    static std::wstring wide(const fs::path& path) { return dtpKARNStringUtils::fromUTF8(path.string()); }
    fs::path documentsFolder() const { return dtpKARNStringUtils::toUTF8(dtpKARNUtils::getDocumentsFolder()); }
    // Here session is the host session of the base fixture; the server's session is the member
    // sample.
    std::vector<Database*> openDocuments() const { return session->GetApplication().GetDocuments(); }

    // A document whose adapter refers to no host document yet.
    static std::unique_ptr<dtpDocument> unopened() {
        // A null reference makes the adapter invalid until a document is opened into it, so
        // isValid() afterwards shows whether the opening succeeded.
        return std::make_unique<dtpDocument>(new inKARNDocumentHelper(UIDRef::gNull));
    }
    static UIDRef hostDocumentOf(const dtpDocument& document) {
        // The cast holds for documents built on an inKARNDocumentHelper, as unopened() builds
        // them. It is not checked at run time.
        return static_cast<inKARNDocumentHelper*>(document.getDocumentHelper())->getDocumentUIDRef();
    }
    // Changes the catalogue of the running server. A failure is recorded here with its error text,
    // and the result lets a test stop where the rest would make no sense.
    bool modify(const std::function<void(karnsim::Catalogue&)>& change) {
        std::string error;
        const bool done = sample.server->state().catalogue.modify(change, &error);
        EXPECT_TRUE(done) << error;
        return done;
    }
    // Counts the commands of one class since the records were last cleared, so a test clears them
    // directly before the call it wants to measure.
    std::size_t processed(ClassID cls) const {
        const auto& records = session->GetCommandProcessor().GetProcessedCommands();
        return static_cast<std::size_t>(std::count_if(records.begin(), records.end(),
                                                      [cls](const CommandRecord& record) { return record.cls == cls; }));
    }
    std::size_t setDocDataCommands() const { return processed(kinKARNSetDocDataCmdBoss); }
    std::vector<karnsim::CapturedRequest> sent(const std::string& operation) const {
        return sample.server->requests().forOperation(operation);
    }

    logictest::SampleServerSession sample;
};

}  // namespace

TEST_F(dtpDocumentServerDocsTest, ThePriceListIsWrittenOpenedAndBoundToItsObject) {
    const std::unique_ptr<dtpDocument> document = unopened();
    const std::size_t before = openDocuments().size();
    // Cleared so that the count of data commands below belongs to this opening alone.
    processor().ClearRecords();

    document->openDBDocument(kPriceList, kEnglish);

    const fs::path written = documentsFolder() / "price-list.indd";
    ASSERT_TRUE(fs::exists(written));
    // The binding is written into the open document, not into the file, so the file still equals
    // the server's content after the opening.
    EXPECT_EQ(logictest::readFile(written), logictest::readFile(kSampleFile));
    ASSERT_TRUE(document->getDocumentHelper()->isValid());
    EXPECT_EQ(openDocuments().size(), before + 1);
    const dtpKARNDocDataHolder& bound = document->getDocDataHolder();
    EXPECT_EQ(bound.context.id, L"EN");
    EXPECT_EQ(bound.object, kPriceList);
    // Neither the version nor the parent was passed in: the version comes with the object's
    // detail, the parent from the separate request for the object's paths.
    EXPECT_EQ(bound.version, L"3");
    EXPECT_EQ(bound.parentObject, kPublication) << "the publication that holds it";
    // Context, object, version and parent are set together in one command, not one by one.
    EXPECT_EQ(setDocDataCommands(), 1u);
    // The detail was asked for with every asset and its content, in the main workspace.
    const std::vector<karnsim::CapturedRequest> lists = sent("getObjectList");
    ASSERT_EQ(lists.size(), 1u);
    const std::string& body = lists[0].body;
    EXPECT_NE(body.find("assetForm=\"3\""), std::string::npos) << body;
    EXPECT_NE(body.find("getAllAsset=\"true\""), std::string::npos) << body;
    EXPECT_NE(body.find("format=\"InDesign\""), std::string::npos) << body;
    EXPECT_NE(body.find("<workspaceID>Main</workspaceID>"), std::string::npos) << body;
    EXPECT_EQ(sent("getPathsToObject").size(), 1u);
    document->close(false);
}

TEST_F(dtpDocumentServerDocsTest, ADocumentOpenInTheHostIsAdoptedWithItsDataAsItIs) {
    const std::unique_ptr<dtpDocument> first = unopened();
    first->openDBDocument(kPriceList, kEnglish);
    ASSERT_TRUE(first->getDocumentHelper()->isValid());
    dtpKARNDocDataHolder edited = first->getDocDataHolder();
    // A version the server never gives. If the second opening bound the document again, this text
    // would be overwritten with the server's 3.
    edited.version = L"edited here";
    first->setDocDataHolder(edited);
    const std::size_t open = openDocuments().size();
    // The first opening has already asked for the paths, so the later comparison is with this
    // number and not with zero.
    const std::size_t paths = sent("getPathsToObject").size();
    processor().ClearRecords();

    const std::unique_ptr<dtpDocument> second = unopened();
    second->openDBDocument(kPriceList, kEnglish);

    // Both objects refer to one host document, so a change through either is seen by the other.
    EXPECT_EQ(hostDocumentOf(*second), hostDocumentOf(*first));
    EXPECT_EQ(openDocuments().size(), open) << "nothing opened a second time";
    EXPECT_EQ(second->getDocDataHolder().version, L"edited here");
    EXPECT_EQ(setDocDataCommands(), 0u);
    EXPECT_EQ(sent("getPathsToObject").size(), paths) << "an adopted document is not bound again";
    // One close is enough, because both adapters refer to the same host document.
    first->close(false);
}

TEST_F(dtpDocumentServerDocsTest, AStoredParentOnOneOfThePathsStaysAndUnchangedDataIsNotWritten) {
    // The price list also lies below the footwear section: two paths, two parents.
    ASSERT_TRUE(modify([](karnsim::Catalogue& c) { c.findObject("SEC-FOOT")->children.push_back({"DOC-PRICELIST", {}}); }));
    const dtpKARNObjectRef section = dtpKARNObjectRef::Factory::createPublicationSection(L"SEC-FOOT");
    const std::unique_ptr<dtpDocument> first = unopened();
    first->openDBDocument(kPriceList, kEnglish);
    ASSERT_TRUE(first->getDocumentHelper()->isValid());
    // The test asks for the paths itself rather than assuming their order, so it stays right
    // whichever holder the server lists last.
    const auto paths = dtpObjectRetrievalInterface::it()->getPathsToObject(
        dtpObjectDetailRequest(dtpDBInterface::getMainWorkspaceID(), kEnglish, kPriceList, dtpContextID(), L"", L""));
    ASSERT_EQ(paths.size(), 2u);
    ASSERT_GE(paths[1].size(), 2u);
    // Nothing stored yet: the parent of the last path.
    const dtpKARNObjectRef lastParent = paths[1][paths[1].size() - 2].object;
    EXPECT_EQ(first->getDocDataHolder().parentObject, lastParent);
    // The parent that would not be chosen by default, so finding it after the next opening shows
    // that the stored value was kept.
    const dtpKARNObjectRef otherParent = lastParent == kPublication ? section : kPublication;

    // The server's document now carries the binding with the other parent.
    dtpKARNDocDataHolder stored = first->getDocDataHolder();
    stored.parentObject = otherParent;
    first->setDocDataHolder(stored);
    // Saving puts the binding into the file in the documents folder, whose bytes then become the
    // server's content below.
    first->getDocumentHelper()->saveDocument();
    const std::string saved = logictest::readFile(documentsFolder() / "price-list.indd");
    // The document has to be closed first. While it is open, the next opening would adopt it
    // instead of reading the server's content.
    first->close(false);
    ASSERT_TRUE(modify([&](karnsim::Catalogue& c) {
        c.findObject("DOC-PRICELIST")->content.assign(saved.begin(), saved.end());
    }));
    processor().ClearRecords();

    const std::unique_ptr<dtpDocument> again = unopened();
    again->openDBDocument(kPriceList, kEnglish);

    ASSERT_TRUE(again->getDocumentHelper()->isValid());
    // The last path would give the other parent. The stored one also lies on a path, so it is
    // still valid and is left alone.
    EXPECT_EQ(again->getDocDataHolder().parentObject, otherParent);
    EXPECT_EQ(setDocDataCommands(), 0u) << "context, object, version and parent were already bound";
    again->close(false);
}

TEST_F(dtpDocumentServerDocsTest, ThePageTemplateGoesToTheTemplateFolder) {
    // The current settings are copied and only the template path is changed before they are stored
    // again.
    dtpKARNAppDataHolder settings(dtpKARNUtils::getKARNAppDataHolder(false));
    settings.templatePath = wide(home / "templates");
    dtpKARNUtils::setKARNAppDataHolder(settings);
    // The folder is created before the opening, as the constructor does for the documents folder.
    fs::create_directories(home / "templates");
    const std::unique_ptr<dtpDocument> document = unopened();

    document->openDBDocument(kPageTemplate, kEnglish);

    // The file takes the name from the server. The second check makes sure it was not also written
    // among the user's documents.
    EXPECT_TRUE(fs::exists(home / "templates" / "Product page template.indd"));
    EXPECT_FALSE(fs::exists(documentsFolder() / "Product page template.indd"));
    ASSERT_TRUE(document->getDocumentHelper()->isValid());
    const dtpKARNDocDataHolder& bound = document->getDocDataHolder();
    EXPECT_EQ(bound.object, kPageTemplate);
    EXPECT_EQ(bound.version, L"2");
    EXPECT_TRUE(bound.parentObject.empty()) << "a template that no object holds has no parent";
    document->close(false);
}

TEST_F(dtpDocumentServerDocsTest, OnlyOneAssetWithNameAndContentOpensAndABadOneIsRefused) {
    // DOC-BAD's one asset is the asset object BAD-FILE; DOC-TWO holds two assets.
    ASSERT_TRUE(modify([](karnsim::Catalogue& c) {
        karnsim::CatalogueObject file;
        file.id = "BAD-FILE";
        file.type = "Asset";
        file.name = "bad.indd";
        c.addObject(file);
        karnsim::CatalogueObject bad;
        bad.id = "DOC-BAD";
        bad.type = "DTPDocument";
        bad.name = "bad";
        // The asset refers to the object BAD-FILE by its ID, so the cases below can change name
        // and content there without touching DOC-BAD.
        bad.assets.push_back({"MainImage", "BAD-FILE", "", std::nullopt});
        c.addObject(bad);
        // A copy of the price list already has that document's one asset, so adding another makes
        // two.
        karnsim::CatalogueObject two = *c.findObject("DOC-PRICELIST");
        two.id = "DOC-TWO";
        two.assets.push_back({"MainImage", "IMG-1001", "", std::nullopt});
        c.addObject(two);
    }));
    // The cases build on each other and must run in this order. The first finds BAD-FILE without
    // content, the second clears its name and gives it content, and the third sets a name again
    // while keeping that content, so in each a single property is wrong.
    const struct {
        const char* name;
        std::function<void()> arrange;
        dtpKARNObjectRef object;
        // A single asset that cannot be used is reported to the user. An object with two assets or
        // none is passed over without a message.
        bool alert;
    } cases[] = {
        {"an asset without content", [] {}, dtpKARNObjectRef(L"DOC-BAD", L"DTPDocument"), true},
        {"an asset without a name",
         [&] {
             modify([](karnsim::Catalogue& c) {
                 karnsim::CatalogueObject* file = c.findObject("BAD-FILE");
                 file->name.clear();
                 file->content = c.findObject("DOC-PRICELIST")->content;
                 file->file = "layouts/price-list";
             });
         },
         dtpKARNObjectRef(L"DOC-BAD", L"DTPDocument"), true},
        {"a name that leaves the documents folder",
         [&] { modify([](karnsim::Catalogue& c) { c.findObject("BAD-FILE")->name = "../escaped.indd"; }); },
         dtpKARNObjectRef(L"DOC-BAD", L"DTPDocument"), true},
        {"two assets", [] {}, dtpKARNObjectRef(L"DOC-TWO", L"DTPDocument"), false},
        {"no asset", [] {}, dtpKARNObjectRef(L"PG-2", L"Planned Page"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange();
        // Clearing the alerts lets every case expect exactly its own and not those of the cases
        // before.
        session->GetUserInteraction().ClearRecords();
        const std::size_t open = openDocuments().size();
        const std::unique_ptr<dtpDocument> document = unopened();

        document->openDBDocument(c.object, kEnglish);

        EXPECT_FALSE(document->getDocumentHelper()->isValid());
        EXPECT_EQ(openDocuments().size(), open);
        // The path is normalised to the place the name would lead to, one level above the
        // documents folder. Nothing may have been written there.
        EXPECT_FALSE(fs::exists((documentsFolder() / ".." / "escaped.indd").lexically_normal()));
        if (c.alert) {
            ASSERT_EQ(alerts().size(), 1u);
            EXPECT_NE(alerts()[0].message.find("The server's document has no file name or no content; it cannot be opened."), std::string::npos) << alerts()[0].message;
        } else {
            EXPECT_TRUE(alerts().empty());
        }
    }
}

TEST_F(dtpDocumentServerDocsTest, AnActualPageOpensTheDocumentThatHoldsItAndAsksForItsPages) {
    ASSERT_TRUE(modify([](karnsim::Catalogue& c) {
        karnsim::CatalogueObject page;
        page.id = "AP-1";
        page.type = "Planned Page";
        page.name = "Actual page 1";
        c.addObject(page);
        // The page becomes a child of the price list, which is the link the opening follows
        // upwards from page to document.
        c.findObject("DOC-PRICELIST")->children.push_back({"AP-1", std::nullopt});
    }));
    // Object and context are all that is filled in. Which document to open is found from the
    // server's paths to the page.
    dtpObjectDetail page;
    page.object = dtpKARNObjectRef(L"AP-1", L"Planned Page");
    page.context = kEnglish;
    const std::unique_ptr<dtpDocument> document = unopened();

    document->openDBDocumentForActualPage(page);

    ASSERT_TRUE(document->getDocumentHelper()->isValid());
    // The document is bound to its own object and to the publication above it, not to the page it
    // was opened for.
    EXPECT_EQ(document->getDocDataHolder().object, kPriceList);
    EXPECT_EQ(document->getDocDataHolder().parentObject, kPublication);
    const std::vector<karnsim::CapturedRequest> lists = sent("getObjectList");
    ASSERT_EQ(lists.size(), 2u) << "the document's detail, then its children for their notes";
    EXPECT_NE(lists[1].body.find("DOC-PRICELIST"), std::string::npos) << lists[1].body;
    document->close(false);
}

TEST_F(dtpDocumentServerDocsTest, AnActualPageThatNoObjectHoldsOpensNothing) {
    dtpObjectDetail page;
    // The top of the publication structure, which no object holds.
    page.object = dtpKARNObjectRef(L"GRP-CATALOGUES", L"PublicationGroup");
    page.context = kEnglish;
    const std::size_t open = openDocuments().size();
    const std::unique_ptr<dtpDocument> document = unopened();

    document->openDBDocumentForActualPage(page);

    EXPECT_FALSE(document->getDocumentHelper()->isValid());
    EXPECT_EQ(openDocuments().size(), open);
    // The one lookup shows that the server was asked for a holder, and that the opening ended
    // there because the answer named none.
    EXPECT_EQ(sent("getPathsToObject").size(), 1u);
    EXPECT_TRUE(sent("getObjectList").empty()) << "no document detail and no notes";
}

TEST_F(dtpDocumentServerDocsTest, ImportingNotesClearsTheActualNotesOfEveryPage) {
    // The fixture's document lacks this layer, and the note frames below need it to exist before
    // they are placed.
    ASSERT_TRUE(helper->createLayer(L"ActualNotes"));
    const auto note = [&](const std::string& name, int32_t page, const std::string& layer, const std::wstring& id) {
        // A note is a tagged story placed from a plan note.
        const UIDRef frame = named(name, text.TextFrame(page, PMRect(20, 20, 220, 60), "Note " + name, 1, PMRect(), layer));
        EXPECT_FALSE(text.Tag(text.Story(frame), 0, 3, "KARNREF").IsNull());
        mark(request(dtpKARNObjectRef::Factory::createPlanNoteObjectRef(id), L"PLAN", dtpCell(1, 2, 3, 4, L"n")),
             {frame});
        return frame;
    };
    const UIDRef first = note("first", 0, "ActualNotes", L"N1");
    const UIDRef third = note("third", 2, "ActualNotes", L"N3");
    // It lies on page 1 and is placed from a plan note just like the first. It differs in its
    // layer and so must survive.
    const UIDRef own = note("own", 0, "Notes", L"N4");
    dtpKARNDocDataHolder data;
    // The object has to be stored in the document beforehand, because importNotes() takes no
    // argument and asks the server for the children of the object the document is bound to.
    data.object = kPriceList;
    ASSERT_EQ(setDocData(data, listOf({document})), kSuccess);
    // This wraps the fixture's document, which is already open, so no opening adds requests to the
    // count below.
    dtpDocument notes(new inKARNDocumentHelper(document));

    notes.importNotes();

    EXPECT_FALSE(first.ExistsInDB());
    EXPECT_FALSE(third.ExistsInDB());
    EXPECT_TRUE(own.ExistsInDB()) << "the notes of the note layer stay";
    const std::vector<karnsim::CapturedRequest> lists = sent("getObjectList");
    ASSERT_EQ(lists.size(), 1u) << "the price list has no children, and its pages are cleared all the same";
    EXPECT_NE(lists[0].body.find("DOC-PRICELIST"), std::string::npos) << lists[0].body;
}

// ---- Picking a plan's items up from another document.

class dtpDocumentPlanPickupTest : public dtpDocumentServerDocsTest {
protected:
    const dtpCell kCell{10, 20, 110, 60, L"c1"};
    const dtpCell kOtherCell{10, 80, 110, 120, L"c2"};

    // Source: page 1 holds PLAN-B's item, page 2 PLAN-A's first cell (one frame on each of
    // "Text", "Prices GBP" and "Layer 1"), page 3 PLAN-A's second cell.
    void SetUp() override {
        // The layers must exist before frames are put on them.
        ASSERT_TRUE(helper->createLayer(L"Text"));
        ASSERT_TRUE(helper->createLayer(L"Prices GBP"));
        // PLAN-B occupies page 1 so that PLAN-A begins on page 2. A pickup that took the
        // document's first page for the plan's first page would give wrong positions.
        mountFrom(L"PLAN-B", kCell, L"P-1003", {rectangle("b", 0, 20, "Text")});
        // The three frames of the cell have different tops, 20, 80 and 140, so each copy can be
        // recognised by its place as well as its layer.
        textFrame = rectangle("text", 1, 20, "Text");
        price = rectangle("price", 1, 80, "Prices GBP");
        other = rectangle("other", 1, 140, "Layer 1");
        // Passing the three frames together gives them one placement, so any of them leads to the
        // same record.
        mountFrom(L"PLAN-A", kCell, L"P-1001", {textFrame, price, other});
        later = rectangle("later", 2, 200, "Text");
        mountFrom(L"PLAN-A", kOtherCell, L"P-1002", {later});
        ASSERT_EQ(builder.GetLastError(), "");
        // Facing pages: the destination's second page is a left page, away from where the
        // source's pages lie across.
        destBuilder.PageSize(600, 800).Facing().Pages(2);
        destination = destBuilder.Build();
        // The destination page has a plan ID of its own, different from the source's PLAN-A, so
        // the marks show which of the two was recorded.
        page.object = dtpKARNObjectRef(L"PG-1", L"Planned Page");
        // The two versions the page is planned for. Which of them a copy gets depends on the layer
        // it lies on.
        page.pagePlan.versionObjectIDs = {L"V-BASE", L"V-UK"};
    }
    void mountFrom(const std::wstring& plan, const dtpCell& cell, const std::wstring& object,
                   const std::vector<UIDRef>& frames) {
        dtpPlaceData data = request(product(object), plan, cell);
        data.mountSource = L"TPL-PRODUCT";
        data.mountType = dtpPlaceData::SERVER_DOCUMENT;
        mark(data, frames);
    }
    // The destination's items mounted for the object, each as "layer:left,top page-relative
    // master-version", sorted.
    std::vector<std::string> copiesOf(const std::wstring& object, int pageNumber) {
        // A new helper on the destination reads what is stored in the host document, independently
        // of the object that did the pickup.
        inKARNDocumentHelper target(destination);
        dtpLocation origin;
        EXPECT_TRUE(target.getPageNCoordinates(pageNumber, origin));
        std::set<dtpPageItem*> items;
        // The set is filled with items the caller has to delete, which the loop does after reading
        // each one.
        target.getMountedItems(items, product(object));
        std::vector<std::string> out;
        for (dtpPageItem* item : items) {
            const UIDRef frame = item->getPageItemHelper()->getFrameUIDRef();
            const PMRect bounds = inKARNPageItemHelper::getLocation(frame);
            out.push_back(dtpKARNStringUtils::toUTF8(inKARNPageItemHelper::getLayerName(frame)) + ":" +
                          std::to_string(static_cast<int>(bounds.Left() - origin.x)) + "," +
                          std::to_string(static_cast<int>(bounds.Top() - origin.y)) + " " +
                          dtpKARNStringUtils::toUTF8(pageItemData(frame).getMasterVersionObjectID()));
            delete item;
        }
        // The set is ordered by pointer, which changes from run to run. Sorting the texts gives
        // the fixed order the expectations need.
        std::sort(out.begin(), out.end());
        return out;
    }
    // The item's bounds relative to the origin of the source page with that number.
    std::string sourcePlace(const UIDRef& frame, int pageNumber) {
        dtpLocation origin;
        // The fixture's helper reads the source document here, while copiesOf() reads the
        // destination. The two results match when an item kept its place on the page.
        EXPECT_TRUE(helper->getPageNCoordinates(pageNumber, origin));
        const PMRect bounds = inKARNPageItemHelper::getLocation(frame);
        return std::to_string(static_cast<int>(bounds.Left() - origin.x)) + "," +
               std::to_string(static_cast<int>(bounds.Top() - origin.y));
    }

    docfixture::DocumentBuilder destBuilder;
    UIDRef destination;
    UIDRef textFrame, price, other, later;
    dtpObjectDetail page;
};

TEST_F(dtpDocumentPlanPickupTest, ThePlansItemsAreCopiedOntoThePageAndMarkedFromTheirCells) {
    const dtpDocument source(new inKARNDocumentHelper(document));
    dtpDocument target(new inKARNDocumentHelper(destination));

    // The last argument is an index from 0, so 1 means the destination's page number 2, which the
    // checks below use.
    const std::string logged = loggedWhile(
        [&] { target.pickupPlanItems(source, dtpKARNObjectRef(L"PLAN-A", L"Planned Page"), {L"V-UK"}, page, 1); });

    EXPECT_EQ(logged.find("ERR "), std::string::npos) << logged;

    // The first cell's frames on mapped layers, as they lay on the plan's first source page;
    // the frame on the unmapped "Layer 1" stays behind.
    EXPECT_EQ(copiesOf(L"P-1001", 2), (std::vector<std::string>{"Prices GBP:" + sourcePlace(price, 2) + " V-UK",
                                                                "Text:" + sourcePlace(textFrame, 2) + " V-BASE"}));
    inKARNDocumentHelper marked(destination);
    // The copies are found under PG-1, the plan of the destination page, and no longer under the
    // plan they were picked up from.
    const std::vector<dtpPlanMountRef> mounts = marked.getItemsMountedFromPlan(L"PG-1");
    ASSERT_EQ(mounts.size(), 2u);
    // Two cells give two mounts, although the first cell has two copied frames and the second
    // cell's item came from another source page.
    EXPECT_EQ(mounts[0].cell, kCell);
    EXPECT_EQ(mounts[1].cell, kOtherCell);
    EXPECT_EQ(mounts[0].templateText, L"TPL-PRODUCT");
    EXPECT_EQ(mounts[0].mountType, dtpPlaceData::SERVER_DOCUMENT);
    ASSERT_EQ(mounts[1].objects.size(), 1u);
    EXPECT_EQ(mounts[1].objects[0], product(L"P-1002"));
    // Each placement records its cell's corner on the destination page, in points (kept to
    // six significant digits).
    std::set<dtpPageItem*> items;
    marked.getMountedItems(items, product(L"P-1001"));
    ASSERT_FALSE(items.empty());
    // All copies of the first cell belong to one placement, so whichever item comes first gives
    // the same record. It is kept by value and stays usable after the items are deleted.
    const dtpKARNPlaceDataHolder record =
        inKARNPageItemHelper::getPlaceDataHolder((*items.begin())->getPageItemHelper()->getFrameUIDRef());
    for (dtpPageItem* item : items) delete item;
    dtpLocation origin;
    ASSERT_TRUE(marked.getPageNCoordinates(2, origin));
    // The cell's corner is given in millimetres: 10 becomes 28.346 points and 20 becomes 56.693.
    // With three digits before the decimal point, six significant digits leave an error of up to
    // 0.0005, which the tolerance of 0.001 allows.
    EXPECT_NEAR(record.x, origin.x + 10 * 72 / 25.4, 1e-3);
    EXPECT_NEAR(record.y, origin.y + 20 * 72 / 25.4, 1e-3);
    EXPECT_EQ(record.plannedPageID, L"PG-1");
}

TEST_F(dtpDocumentPlanPickupTest, NothingIsPickedUpWithoutPageSourceOrPlan) {
    const dtpDocument source(new inKARNDocumentHelper(document));
    // A document without an adapter has no pages to search, and the pickup must notice this before
    // it asks for any.
    const dtpDocument noSource(nullptr);
    const dtpKARNObjectRef planA(L"PLAN-A", L"Planned Page");
    const struct {
        const char* name;
        // The source is held by reference, so both documents have to outlive the table.
        const dtpDocument& source;
        dtpKARNObjectRef plan;
        int index;
    } cases[] = {
        {"a page beyond the last", source, planA, 2},
        {"a source without adapter", noSource, planA, 0},
        {"a plan on no source page", source, dtpKARNObjectRef(L"PLAN-Z", L"Planned Page"), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dtpDocument target(new inKARNDocumentHelper(destination));
        // Cleared for each case, so a copy command made in one is not counted against the next.
        processor().ClearRecords();
        // The number of pages is taken before the call. The page beyond the last must be refused
        // and not added to make the pickup possible.
        const int pages = target.getDocumentHelper()->getNumPages();
        target.pickupPlanItems(c.source, c.plan, {L"V-UK"}, page, c.index);
        EXPECT_EQ(processed(kCopyCmdBoss), 0u);
        EXPECT_EQ(target.getDocumentHelper()->getNumPages(), pages) << "no page made for the pickup";
    }
}

}  // namespace dtpdocumentserverdocstest
