// Links built from what an editor has selected and links applied: a link naming another
// version switches the user interface to it, one naming what is shown does nothing, and the
// object is shown along the path the rules choose; with both plug-ins registered, karn-sim
// serving the sample catalogue and stand-ins for the structure panel and the publication view.

#include "generic/dtpKARNAppDataHolder.h"
#include "generic/dtpKARNURL.h"
#include "generic/dtpKARNUtils.h"
#include "generic/ui/dtpKARNTreeViewUtils.h"
#include "generic/ui/dtpUIDBFacade.h"
#include "indesign/uiCode/dtpUIDBInterface.h"
#include "indesign/uiCode/inKARNPublicationViewUtils.h"
#include "tests/indesign/uiCode/UIPlugInFixture.h"

#include <string>
#include <vector>

namespace dtpkarnurlapplytest {
namespace {

using uitest::SampleServer;
using uitest::UIPlugInFixture;
using Path = std::vector<dtpObjectDetail>;

// Literal: the class's own constants are made with another file's statics.
const std::wstring kStructure = L"DTPStructureView";
const std::wstring kPublication = L"DTPPublicationView";

// The objects of a path, as their identifiers.
std::vector<std::wstring> ids(const Path& path) {
    std::vector<std::wstring> out;
    for (const dtpObjectDetail& step : path) out.push_back(step.object.objectID);
    return out;
}

// The structure panel, and what the publication view has selected and shown.
class Views : public dtpKARNTreeViewUtils::Panel {
public:
    // Registers itself when built, so a test need only set the selections and read what was shown.
    Views() { dtpKARNTreeViewUtils::setPanel(this); }
    // PublicationView does not deregister itself, so its pointer is cleared here too. The fixture
    // declares it after the views, hence it is destroyed just before this runs.
    ~Views() override {
        dtpKARNTreeViewUtils::setPanel(nullptr);
        dtpKARNPublicationViewUtils::setView(nullptr);
    }
    std::vector<dtpNodeValue> selected() override {
        // A reference without a type stands for an empty selection, so a test clears the tree by
        // assigning a default reference.
        if (treeSelection.objectTypeID.empty()) return {};
        return {dtpNodeValue(treeSelection, L"", L"UT-Boot", 0)};
    }
    void gotoObject(const Path& path) override { shownInTree.push_back(ids(path)); }
    void showInPublication(const Path& path) { shownInPublication.push_back(ids(path)); }

    dtpKARNObjectRef treeSelection;
    dtpKARNObjectRef publicationSelection;
    std::vector<std::vector<std::wstring>> shownInTree;
    std::vector<std::vector<std::wstring>> shownInPublication;
};

// The publication view, apart: its operations bear the panel's names.
class PublicationView : public dtpKARNPublicationViewUtils::View {
public:
    // Holds no state of its own: the selection is read from Views and the paths are stored there,
    // so the tests set and check both views in one place.
    explicit PublicationView(Views& views) : fViews(views) { dtpKARNPublicationViewUtils::setView(this); }
    dtpKARNObjectRef selection() override { return fViews.publicationSelection; }
    void gotoObject(const Path& path) override { fViews.showInPublication(path); }

private:
    // A reference, so the Views object has to outlive this one.
    Views& fViews;
};

// Counts the notices of a changed context or workspace from the moment it is built. The tests
// build it after the login, so that what the login itself announces is not counted.
class ContextChanges : public Observer {
public:
    ContextChanges() { addSubject(&DbContextWorkspaceChange::it); }
    void update(Subject*) override { ++told; }
    int told = 0;
};

// The version is stored before any test logs in, and the tests rely on it as the starting point:
// links built after the login name V-BASE. The display context is left empty and not set to one of
// the sample's.
class Links : public UIPlugInFixture {
protected:
    Links() {
        dtpKARNAppDataHolder preferences(dtpKARNUtils::getKARNAppDataHolder(false));
        preferences.version = L"V-BASE";
        preferences.displayContext = L"";
        dtpKARNUtils::setKARNAppDataHolder(preferences);
    }
    bool login() {
        return dtpUIDBFacade::it()->authenticate(sample.url(), L"editor", SampleServer::password(), L"", 0, L"", "");
    }
    // Gives the catalogue object a further parent.
    bool addParent(const std::string& parent, const std::string& child) {
        // Changes the server's own catalogue. When the parent is not found nothing is added; the
        // child is not looked up at all.
        return sample.server->state().catalogue.modify([&](karnsim::Catalogue& c) {
            if (karnsim::CatalogueObject* object = c.findObject(parent)) object->children.push_back({child, {}});
        });
    }
    // Counts the requests of every operation, so an unchanged number means that nothing at all was
    // sent.
    size_t requests() const { return sample.server->requests().size(); }

    SampleServer sample;
    // Has to come before the publication view, which is built with a reference to it.
    Views views;
    PublicationView publication{views};
};

}  // namespace

TEST_F(Links, TheLinkOfASelectionNamesTheObjectInTheCurrentVersion) {
    ASSERT_TRUE(sample.server);
    ASSERT_TRUE(login());
    struct Case {
        const char* what;
        dtpKARNObjectRef tree;
        dtpKARNObjectRef publication;
        std::wstring editor;
        std::wstring link;
    };
    const Case cases[] = {
        {"a product in the tree", {L"P-1001", L"Product"}, {}, kStructure,
         L"karn://product?contextid=EN&editor=DTPStructureView&id=P-1001&versionid=V-BASE&workspaceid=Main"},
        {"any editor but the publication view reads the tree", {L"CL-FOOT", L"Classification"}, {}, L"Elsewhere",
         L"karn://classification?contextid=EN&editor=Elsewhere&id=CL-FOOT&versionid=V-BASE&workspaceid=Main"},
        {"a planned page in the publication view", {L"P-1001", L"Product"},
         dtpKARNObjectRef::Factory::createPlannedPageObjectRef(L"PG 1"), kPublication,
         L"karn://PlannedPage?contextid=EN&editor=DTPPublicationView&id=PG+1&versionid=V-BASE&workspaceid=Main"},
        {"nothing selected in the tree", {}, {L"PUB-2024", L"Publication"}, kStructure, L"karn://"},
        {"nothing selected in the publication view", {L"P-1001", L"Product"}, {}, kPublication, L"karn://"},
    };
    // The structure panel's first selection binds a holder in the current version.
    views.treeSelection = {L"P-1001", L"Product"};
    dtpKARNPageItemDataHolder holder;
    std::wstring userType;
    dtpKARNTreeViewUtils::getFirstSelection(holder, userType);
    EXPECT_EQ(holder.object, views.treeSelection);
    EXPECT_EQ(holder.templateContext.id, L"EN");
    EXPECT_EQ(holder.workspace.id, L"Main");
    EXPECT_EQ(userType, L"UT-Boot");

    for (const Case& c : cases) {
        views.treeSelection = c.tree;
        views.publicationSelection = c.publication;
        // Starts from a link already filled, to show that nothing of it survives: neither the old
        // ID and version nor the extra parameter is in the links expected.
        dtpKARNURL link(L"karn://asset?id=A-1&versionid=V-OLD&other=kept");
        EXPECT_EQ(link.setDTPUrl(c.editor).toString(), c.link) << c.what;
        // Reads the written link back. "PG 1" is written as PG+1 and has to return with its space.
        const dtpKARNObjectRef named = dtpKARNURL(link.toString()).getObjectRef();
        // A bare link names no object, so there is nothing to compare.
        if (!c.link.ends_with(L"//")) {
            EXPECT_EQ(named, c.editor == kPublication ? c.publication : c.tree) << c.what;
        }
    }
}

// The first half switches while the display context follows the version, the second while it does
// not. In both the version becomes V-UK; only in the first does the display context take the
// link's value.
TEST_F(Links, ALinkToAnotherVersionSwitchesTheUserInterfaceToIt) {
    ASSERT_TRUE(sample.server);
    ASSERT_TRUE(login());
    ASSERT_TRUE(dtpUIDBFacade::it()->followsVersionContext());
    views.treeSelection = {L"P-1006", L"Product"};
    // Describes what is shown now. applyChanges compares the other link with it to find out what
    // has to change.
    const dtpKARNURL current = dtpKARNURL().setDTPUrl(kStructure);
    // A copy made through the text form. The two addData calls then replace its version and
    // context, and leave the editor and the object as they are.
    dtpKARNURL other(current.toString());
    other.addData(dtpKARNURL::VERSION_MARKER, L"V-UK");
    other.addData(dtpKARNURL::CONTEXT_MARKER, L"DE");

    ContextChanges changes;
    // The default editor is the publication view on purpose: the link names the structure view,
    // and its own editor has to win.
    other.applyChanges(current, kPublication);
    const dtpUIDBFacade& facade = *dtpUIDBFacade::it();
    EXPECT_EQ(facade.getCurrentVersion().versionID, L"V-UK");
    EXPECT_EQ(facade.versionName, L"UK edition (GBP)");
    EXPECT_EQ(changes.told, 1);
    EXPECT_EQ(facade.getDisplayContextID().id, L"DE") << "the display context follows the link's";
    EXPECT_TRUE(facade.followsVersionContext()) << "kept";
    ASSERT_EQ(views.shownInTree.size(), 1u) << "in the link's own editor";
    EXPECT_EQ(views.shownInTree[0], (std::vector<std::wstring>{L"CL-ROOT", L"CL-CLOTH", L"P-1006"}));
    EXPECT_TRUE(views.shownInPublication.empty());

    // Not following: the link's context is not taken, the display context stays.
    dtpUIDBFacade::it()->setVersion(L"V-BASE", dtpContextID(L"DE"), false, true, true);
    ASSERT_FALSE(facade.followsVersionContext());
    dtpKARNURL back(other.toString());
    // Differs from the display context DE, so taking the link's context by mistake would show.
    back.addData(dtpKARNURL::CONTEXT_MARKER, L"EN");
    back.applyChanges(current, kStructure);
    EXPECT_EQ(facade.getCurrentVersion().versionID, L"V-UK");
    EXPECT_EQ(facade.getDisplayContextID().id, L"DE");
    EXPECT_FALSE(facade.followsVersionContext());
    // One more notice than before, for the return to V-BASE and the second link together.
    EXPECT_EQ(changes.told, 2);
}

// Only the version and the object decide whether a link leads elsewhere. The first link changes
// the editor and the context alone, the second holds no object; neither may cause a request, a
// notice or a change of view.
TEST_F(Links, ALinkToWhatIsShownDoesNothing) {
    ASSERT_TRUE(sample.server);
    ASSERT_TRUE(login());
    views.treeSelection = {L"P-1006", L"Product"};
    const dtpKARNURL current = dtpKARNURL().setDTPUrl(kStructure);
    ContextChanges changes;
    // Taken after the login and after the current link is built, so that only the two links
    // applied below could raise it.
    const size_t before = requests();
    // The same version and object, also when the editor or the context differ.
    dtpKARNURL same(current.toString());
    same.addData(dtpKARNURL::EDITOR_MARKER, kPublication);
    same.addData(dtpKARNURL::CONTEXT_MARKER, L"DE");
    same.applyChanges(current, kStructure);
    // No link at all: the version the user works in stays.
    dtpKARNURL(L"karn://nothing").applyChanges(current, kStructure);
    EXPECT_EQ(requests(), before);
    EXPECT_EQ(changes.told, 0);
    EXPECT_TRUE(views.shownInTree.empty());
    EXPECT_TRUE(views.shownInPublication.empty());
    EXPECT_EQ(dtpUIDBFacade::it()->getCurrentVersion().versionID, L"V-BASE");
}

// A version the server does not know: the user stays in the version and publication they work
// in, is told once that the link's version is unknown, and nothing is shown.
TEST_F(Links, ALinkToAVersionTheServerDoesNotKnowKeepsTheCurrentVersionAndSaysSo) {
    ASSERT_TRUE(sample.server);
    ASSERT_TRUE(login());
    views.treeSelection = {L"P-1006", L"Product"};
    const dtpKARNURL current = dtpKARNURL().setDTPUrl(kStructure);
    const dtpUIDBFacade& facade = *dtpUIDBFacade::it();
    // A copy, while the facade is a reference to the live object. The later comparisons need the
    // values from before the link was applied.
    const dtpVersionDetail version = facade.getCurrentVersion();
    ASSERT_EQ(version.versionID, L"V-BASE");
    const std::wstring versionName = facade.versionName;
    const std::wstring publicationName = facade.publicationName;
    // Without this, two empty names would compare equal below and prove nothing.
    ASSERT_FALSE(publicationName.empty());
    dtpKARNURL unknown(current.toString());
    unknown.addData(dtpKARNURL::VERSION_MARKER, L"V-NONE");
    ContextChanges changes;
    // Drops what was recorded until now, so the single alert expected below can only come from the
    // link.
    session().GetUserInteraction().ClearRecords();

    unknown.applyChanges(current, kStructure);
    EXPECT_EQ(facade.getCurrentVersion().versionID, L"V-BASE");
    EXPECT_EQ(facade.getCurrentVersion().context.id, version.context.id);
    EXPECT_EQ(facade.versionName, versionName);
    EXPECT_EQ(facade.publicationName, publicationName);
    EXPECT_EQ(changes.told, 0);
    EXPECT_TRUE(views.shownInTree.empty());
    EXPECT_TRUE(views.shownInPublication.empty());
    // Exactly one message, so the failure must not be reported a second time by a later step, such
    // as showing the object.
    ASSERT_EQ(alerts().size(), 1u);
    EXPECT_NE(alerts()[0].message.find("The server does not know the version of this link"), std::string::npos)
        << alerts()[0].message;
}

// "%00" decodes to a NUL, which the request would end at: "P-1002%00X" would read P-1002. The
// request is not made, the user is told once, and nothing is shown.
TEST_F(Links, ALinkWhoseIdentifierHoldsANulSendsNothingAndShowsNothing) {
    ASSERT_TRUE(sample.server);
    ASSERT_TRUE(login());
    views.treeSelection = {L"P-1006", L"Product"};
    const dtpKARNURL current = dtpKARNURL().setDTPUrl(kStructure);
    const dtpKARNURL link(L"karn://product?contextid=EN&editor=DTPStructureView&id=P-1002%00X&versionid=V-BASE");
    // The length is given because a string built from the pointer alone would end at the NUL: six
    // characters of P-1002, the NUL and the X make eight. The check makes sure that the decoded ID
    // really holds the NUL before the link is applied.
    ASSERT_EQ(link.getObjectRef().objectID, std::wstring(L"P-1002\0X", 8));
    session().GetUserInteraction().ClearRecords();
    const size_t before = requests();
    link.applyChanges(current, kStructure);
    EXPECT_EQ(requests(), before);
    EXPECT_TRUE(views.shownInTree.empty());
    EXPECT_TRUE(views.shownInPublication.empty());
    ASSERT_EQ(alerts().size(), 1u);
    // The message writes the NUL as a backslash and a zero, so the text after it stays readable
    // for the user.
    EXPECT_NE(alerts()[0].message.find("P-1002\\0X\" holds a NUL character"), std::string::npos) << alerts()[0].message;

    // The next request goes as it is.
    dtpKARNURL(L"karn://product?contextid=EN&editor=DTPStructureView&id=P-1002&versionid=V-BASE")
        .applyChanges(current, kStructure);
    // The same ID without the NUL is shown as usual, so the refusal leaves nothing behind that
    // would stop later links.
    ASSERT_EQ(views.shownInTree.size(), 1u);
    EXPECT_EQ(views.shownInTree[0].back(), L"P-1002");
}

TEST_F(Links, TheObjectIsShownAlongTheChosenPath) {
    ASSERT_TRUE(sample.server);
    // P-1007 is in the tree and in a section of the publication: two paths, none starting with
    // a product. CL-CAMP as well: one of its paths starts with a classification.
    ASSERT_TRUE(addParent("SEC-PACK", "P-1007"));
    ASSERT_TRUE(addParent("SEC-PACK", "CL-CAMP"));
    ASSERT_TRUE(login());
    // Names the version that every link below names as well, so no row switches versions and only
    // the choice of the path is at work.
    const dtpKARNURL current(L"karn://product?id=P-1001&versionid=V-BASE");
    // Asks for the paths through the same interface the program uses, so the rows can expect the
    // first or second path without assuming which one the server lists first.
    auto pathsOf = [](const dtpKARNObjectRef& object) {
        std::vector<std::vector<std::wstring>> out;
        for (const Path& path :
             dtpUIDBInterface::getPathsToObject(dtpUIDBFacade::it()->createObjectDetailRequest(object)))
            out.push_back(ids(path));
        return out;
    };
    const auto product = pathsOf({L"P-1007", L"Product"});
    ASSERT_EQ(product.size(), 2u);
    const auto camping = pathsOf({L"CL-CAMP", L"Classification"});
    ASSERT_EQ(camping.size(), 2u);
    // Finds which of the two paths begins at the classification CL-ROOT; the assertion after it
    // confirms the guess when it is not the first.
    const size_t startsWithClassification = camping[0].front() == L"CL-ROOT" ? 0 : 1;
    ASSERT_EQ(camping[startsWithClassification].front(), L"CL-ROOT");
    // Were it the first path, taking the first and taking the one that starts with the object's
    // type would give the same result.
    ASSERT_EQ(startsWithClassification, 1u) << "the rule must pass over the first path to be seen at work";

    // The default editor counts where the link names none. CL-CAMP shows this: its path goes to
    // the tree because one was chosen by type, and to the publication view because that is the
    // default editor.
    struct Case {
        const char* what;
        std::wstring link;
        std::wstring defaultEditor;
        std::vector<std::vector<std::wstring>> tree;
        std::vector<std::vector<std::wstring>> publication;
    };
    const Case cases[] = {
        {"one path", L"karn://product?id=P-1006&versionid=V-BASE", kStructure,
         {{L"CL-ROOT", L"CL-CLOTH", L"P-1006"}}, {}},
        {"one path, in the publication view", L"karn://product?id=P-1006&versionid=V-BASE&editor=DTPPublicationView",
         kStructure, {}, {{L"CL-ROOT", L"CL-CLOTH", L"P-1006"}}},
        {"no path", L"karn://product?id=P-NONE&versionid=V-BASE", kStructure, {}, {}},
        {"several, none starting with the object's type: the first", L"karn://product?id=P-1007&versionid=V-BASE",
         kStructure, {product[0]}, {}},
        {"several, one starting with the object's type: that one, in the tree at once and in the editor",
         L"karn://classification?id=CL-CAMP&versionid=V-BASE", kPublication, {camping[1]}, {camping[1]}},
        {"an editor that is neither view shows nothing", L"karn://product?id=P-1006&versionid=V-BASE&editor=Other",
         L"Other", {}, {}},
    };
    for (const Case& c : cases) {
        // The fixture's views live through all the rows, so what the previous link showed has to
        // be cleared first.
        views.shownInTree.clear();
        views.shownInPublication.clear();
        dtpKARNURL(c.link).applyChanges(current, c.defaultEditor);
        EXPECT_EQ(views.shownInTree, c.tree) << c.what;
        EXPECT_EQ(views.shownInPublication, c.publication) << c.what;
    }
}

TEST_F(Links, WithoutAViewNothingIsSelectedOrShown) {
    dtpKARNTreeViewUtils::setPanel(nullptr);
    dtpKARNPublicationViewUtils::setView(nullptr);
    dtpKARNPageItemDataHolder holder;
    holder.object = {L"P-1", L"Product"};
    dtpKARNTreeViewUtils::getFirstSelection(holder);
    EXPECT_EQ(holder.object, dtpKARNObjectRef(L"P-1", L"Product")) << "left alone";
    EXPECT_TRUE(dtpKARNPublicationViewUtils::getSelection().empty());
    // A missing panel counts as an empty selection, so the object the link had is dropped and the
    // bare link remains.
    EXPECT_EQ(dtpKARNURL(L"karn://x?id=1").setDTPUrl(kStructure).toString(), L"karn://");
}

}  // namespace dtpkarnurlapplytest
