// The user-interface server facade: logins and context changes announced to the views, the
// version and display context filled into what it forwards, its icon cache; with both
// plug-ins registered and karn-sim serving the sample catalogue.

#include "generic/dtpKARNAppDataHolder.h"
#include "generic/dtpKARNDocDataHolder.h"
#include "generic/dtpPlaceData.h"
#include "host/doc/testsupport/DocumentBuilder.h"
#include "generic/dtpKARNUtils.h"
#include "generic/ui/dtpUIDBFacade.h"
#include "indesign/uiCode/dtpUIDBInterface.h"
#include "tests/indesign/AlertWords.h"
#include "tests/indesign/uiCode/UIPlugInFixture.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace dtpuidbfacadetest {
namespace {

using uitest::SampleServer;
using uitest::UIPlugInFixture;

const std::wstring kUser = L"editor";

// Which subjects told this observer, in order.
class Announcements : public Observer {
public:
    // Listening starts with construction. A test that creates this after login() hears nothing of
    // that login, and one that creates it before does.
    Announcements() {
        addSubject(&DbConnectionChange::it);
        addSubject(&DbContextWorkspaceChange::it);
        addSubject(&DbTemplateTypeChange::it);
    }
    // Subjects are told apart by address. An unexpected one is noted as "?", so it fails the
    // comparison instead of going unseen.
    void update(Subject* subject) override {
        if (subject == &DbConnectionChange::it) heard.push_back("connection");
        else if (subject == &DbContextWorkspaceChange::it) heard.push_back("context");
        else if (subject == &DbTemplateTypeChange::it) heard.push_back("template type");
        else heard.push_back("?");
    }
    // Is not cleared between steps, so expectations further down a test include what was heard
    // earlier in it.
    std::vector<std::string> heard;
};

class Icon : public dtpUIDBFacade::UIData {
    using UIData::UIData;
};
class IconFactory : public dtpUIDBFacade::UIDataFactory {
public:
    // The factory keeps no pointer to what it makes; it only counts, which lets a test see when
    // the facade builds its icons anew.
    dtpUIDBFacade::UIData* createUIDData(std::vector<std::uint8_t> bytes) override {
        ++made;
        return new Icon(std::move(bytes));
    }
    int made = 0;
};

class Facade : public UIPlugInFixture {
protected:
    // Runs after the base fixture and the sample server are set up, and before any login. The
    // stored preferences are copied, changed and written back, so the other settings stay. The
    // empty display context is what makes a login follow the version's own context.
    Facade() {
        dtpKARNAppDataHolder preferences(dtpKARNUtils::getKARNAppDataHolder(false));
        preferences.version = L"V-BASE";
        preferences.displayContext = L"";
        dtpKARNUtils::setKARNAppDataHolder(preferences);
    }
    // The default password is the right one; the failing login passes another.
    bool login(const std::string& password = SampleServer::password()) {
        return dtpUIDBFacade::it()->authenticate(sample.url(), kUser, password, L"", 0, L"", "");
    }
    // Counts requests of all kinds since the server started, so tests compare it before and after
    // a step.
    size_t requests() const { return sample.server->requests().size(); }

    SampleServer sample;
};

}  // namespace

TEST_F(Facade, ALoginRestoresTheVersionAndTellsOfTheConnectionOnceEachTime) {
    ASSERT_TRUE(sample.server);
    // Created before the login so that it hears it. One announcement is expected although the
    // login restores version and context as well: these must not add a "context" of their own.
    Announcements views;
    ASSERT_TRUE(login());
    EXPECT_EQ(views.heard, std::vector<std::string>{"connection"});
    const dtpUIDBFacade& facade = *dtpUIDBFacade::it();
    EXPECT_EQ(facade.getCurrentVersion().versionID, L"V-BASE");
    EXPECT_EQ(facade.getDisplayContextID().id, L"EN") << "the version's context";
    EXPECT_TRUE(facade.followsVersionContext());
    EXPECT_EQ(facade.versionName, L"Base edition (EUR)");
    EXPECT_EQ(facade.publicationName, L"Trailhead Outdoor 2024");

    // Logging in again while connected is announced again, so the list grows to two entries.
    ASSERT_TRUE(login());
    EXPECT_EQ(views.heard, (std::vector<std::string>{"connection", "connection"}));
    EXPECT_TRUE(alerts().empty());
}

TEST_F(Facade, AContextChangeTellsOfTheContextOnly) {
    ASSERT_TRUE(sample.server);
    ASSERT_TRUE(login());
    // Created after the login, so "connection" is not in the list and a stray one would show.
    Announcements views;
    dtpUIDBFacade::it()->setVersion(L"V-BASE", dtpContextID(L"DE"), false, false, true);
    EXPECT_EQ(views.heard, std::vector<std::string>{"context"});
    EXPECT_EQ(dtpUIDBFacade::it()->getDisplayContextID().id, L"DE");
    // An explicit DE replaces the version's EN, which ends the following of the version although
    // the version itself stays the same.
    EXPECT_FALSE(dtpUIDBFacade::it()->followsVersionContext());
    EXPECT_EQ(dtpUIDBFacade::it()->getCurrentVersion().versionID, L"V-BASE");
}

TEST_F(Facade, TheSameVersionAndContextAskNothingOfTheServer) {
    ASSERT_TRUE(sample.server);
    ASSERT_TRUE(login());
    // After the login the context only follows the version, so this first call sets EN explicitly.
    // The observer comes after it, and the next call with the same values is then a true repeat.
    dtpUIDBFacade::it()->setVersion(L"V-BASE", dtpContextID(L"EN"), false, false, true);
    Announcements views;
    const size_t before = requests();
    dtpUIDBFacade::it()->setVersion(L"V-BASE", dtpContextID(L"EN"), false, false, true);
    EXPECT_TRUE(views.heard.empty());
    // The third argument makes the facade announce even though nothing changed; the fourth, set in
    // the call after it, keeps that announcement back. The list therefore has one entry after both
    // calls.
    dtpUIDBFacade::it()->setVersion(L"V-BASE", dtpContextID(L"EN"), true, false, true);
    EXPECT_EQ(views.heard, std::vector<std::string>{"context"});
    dtpUIDBFacade::it()->setVersion(L"V-BASE", dtpContextID(L"EN"), true, true, true);
    EXPECT_EQ(views.heard, std::vector<std::string>{"context"}) << "silent";
    // Covers all three repeated calls, the forced ones included: none of them reaches the server.
    EXPECT_EQ(requests(), before);
}

TEST_F(Facade, AFailedLoginChangesNothingAndTellsNobody) {
    ASSERT_TRUE(sample.server);
    ASSERT_TRUE(login());
    IconFactory icons;
    // Fills the cache first, since an empty one couldn't show whether the failed login drops it.
    ASSERT_TRUE(dtpUIDBFacade::it()->getUIData(L"noimage.gif", icons));
    const size_t cached = dtpUIDBFacade::it()->iconCount();
    Announcements views;
    // The server rejects this password. The earlier login's version and icons must stay in use as
    // if the attempt had not been made.
    EXPECT_FALSE(login("bm90IGl0"));
    EXPECT_TRUE(views.heard.empty());
    EXPECT_EQ(dtpUIDBFacade::it()->iconCount(), cached);
    EXPECT_EQ(dtpUIDBFacade::it()->getCurrentVersion().versionID, L"V-BASE");
}

TEST_F(Facade, RequestsCarryTheVersionsWorkspaceAndTheDisplayContext) {
    ASSERT_TRUE(sample.server);
    ASSERT_TRUE(login());
    // Sets a display context that differs from the version's own EN, so the checks below can tell
    // which of the two a request carries. The fourth argument keeps the change silent.
    dtpUIDBFacade::it()->setVersion(L"V-BASE", dtpContextID(L"DE"), false, true, true);
    const dtpAttribID group(L"AG-All");
    const dtpAttributeGroupDetail viaFacade = dtpUIDBFacade::it()->getAttributeGroupDetail(group, true);
    // The same question put directly to the interface, with context and workspace spelled out, is
    // the yardstick for what the facade should have filled in.
    const dtpAttributeGroupDetail german =
        dtpUIDBInterface::getAttributeGroupDetail(group, dtpContextID(L"DE"), dtpWorkspaceID(L"Main"), true);
    EXPECT_EQ(viaFacade.status, L"OK");
    EXPECT_EQ(viaFacade.name, german.name);
    EXPECT_EQ(viaFacade.attributes.size(), german.attributes.size());

    const dtpObjectDetailRequest request =
        dtpUIDBFacade::it()->createObjectDetailRequest(dtpKARNObjectRef(L"P-1001", L"Product"));
    // The request carries two contexts: the one to display, DE, and the version's own, EN. Mixing
    // them up would go unnoticed if both were the same.
    EXPECT_EQ(request.workspace.id, L"Main");
    EXPECT_EQ(request.displayContext.id, L"DE");
    EXPECT_EQ(request.context.id, L"EN");
    EXPECT_EQ(request.versionObjectID, L"V-BASE");
    dtpTypeAheadSearchParams parameters;
    parameters.searchText = L"Trail";
    parameters.product = true;
    parameters.resultLimit = 10;
    // A context that the facade must replace. The copy below gets the values it should put in, DE
    // and Main, and goes straight to the interface for comparison.
    parameters.context = dtpContextID(L"XX");
    dtpTypeAheadSearchParams expected(parameters);
    expected.context = dtpContextID(L"DE");
    expected.workspace = dtpWorkspaceID(L"Main");
    const auto results = dtpUIDBFacade::it()->typeAheadSearch(parameters);
    const auto direct = dtpUIDBInterface::typeAheadSearch(expected);
    ASSERT_EQ(results.size(), direct.size());
    // Two empty lists would match as well, so at least one hit is required.
    EXPECT_FALSE(results.empty());
    for (size_t index = 0; index < results.size(); ++index) EXPECT_EQ(results[index].name, direct[index].name);
}

TEST_F(Facade, ASearchTakesTheWorkspaceAskedForAndTheDisplayContext) {
    ASSERT_TRUE(sample.server);
    ASSERT_TRUE(login());
    dtpUIDBFacade::it()->setVersion(L"V-BASE", dtpContextID(L"DE"), false, true, true);
    // Both settings must end in Main here, because the workspace of V-BASE is Main too. The
    // parameters are built afresh in each round, so the second starts again from the values to be
    // replaced.
    for (const bool mainWorkspace : {false, true}) {
        dtpSearchParameters parameters;
        parameters.searchTypes = {1};
        parameters.searchString = L"Trail";
        parameters.resultCount = 20;
        parameters.workspace = dtpWorkspaceID(L"Elsewhere");
        parameters.context = dtpContextID(L"XX");
        const std::vector<dtpObjectDetail> found = dtpUIDBFacade::it()->search(parameters, mainWorkspace);
        // The search writes the workspace and context it used into the caller's parameters,
        // replacing "Elsewhere" and "XX". The direct search below relies on this when it reuses
        // them.
        EXPECT_EQ(parameters.workspace.id, L"Main");
        EXPECT_EQ(parameters.context.id, L"DE");
        const std::vector<dtpObjectDetail> direct = dtpUIDBInterface::search(parameters);
        ASSERT_EQ(found.size(), direct.size());
        EXPECT_FALSE(found.empty());
        for (size_t index = 0; index < found.size(); ++index)
            EXPECT_EQ(found[index].object.objectID, direct[index].object.objectID);
    }
}

TEST_F(Facade, IconsOfTypesComeFromTheServerOnceAndBuiltInsWithoutIt) {
    ASSERT_TRUE(sample.server);
    // A type with its own icon (the photo's, its standard icon's name dropped), two naming one
    // built-in icon, one naming an icon there is not.
    ASSERT_TRUE(sample.server->state().catalogue.modify([](karnsim::Catalogue& c) {
        for (karnsim::UserType& type : c.userTypes) {
            if (type.id == "UT-Photo") {
                type.iconName.clear();
                // The signature alone is enough, as this test looks only at whether bytes arrive
                // and are kept and never decodes them.
                type.icon = karnsim::Bytes{'G', 'I', 'F', '8', '9', 'a'};
            }
            if (type.id == "UT-Boot" || type.id == "UT-Gear") type.iconName = "Product.gif";
            if (type.id == "UT-Tent") type.iconName = "tent";
        }
    }));
    IconFactory icons;
    dtpUIDBFacade& facade = *dtpUIDBFacade::it();
    // Not connected: the built-ins only, and no server call for a type.
    dtpUIDBFacade::UIData* first = facade.getUIData(L"Adaptor.gif", icons);
    EXPECT_TRUE(first);
    // Asking for one built-in makes all 30 at once.
    EXPECT_EQ(icons.made, 30);
    // Without a connection a type's icon is simply null, and the request count shows that the
    // server wasn't tried.
    EXPECT_EQ(facade.getUIData(L"UT-Photo", icons), nullptr);
    EXPECT_EQ(requests(), 0u);

    ASSERT_TRUE(login());
    // Fetched again after the login, so that the comparisons below use pointers from the cache as
    // it now stands.
    first = facade.getUIData(L"Adaptor.gif", icons);
    dtpUIDBFacade::UIData* product = facade.getUIData(L"Product.gif", icons);
    const size_t builtIns = facade.iconCount();
    EXPECT_EQ(builtIns, 30u);

    dtpUIDBFacade::UIData* photo = facade.getUIData(L"UT-Photo", icons);
    ASSERT_TRUE(photo);
    EXPECT_FALSE(photo->fileBytes.empty()) << "the server's icon file";
    EXPECT_EQ(facade.iconCount(), builtIns + 1);
    const size_t asked = requests();
    // The second lookup returns the very same object without a request.
    EXPECT_EQ(facade.getUIData(L"UT-Photo", icons), photo);
    EXPECT_EQ(requests(), asked) << "kept";

    // The types resolve to the built-in's own object, not to a copy, so the count stays at the
    // built-ins plus the photo.
    EXPECT_EQ(facade.getUIData(L"UT-Boot", icons), product);
    EXPECT_EQ(facade.getUIData(L"UT-Gear", icons), product);
    EXPECT_EQ(facade.iconCount(), builtIns + 1) << "types naming a built-in share it";
    EXPECT_TRUE(alerts().empty());

    // An icon name the plug-in doesn't have falls back to the object for Adaptor.gif and raises
    // one alert. The lookups before it raised none, as checked above, so alerts()[0] belongs to
    // this type.
    EXPECT_EQ(facade.getUIData(L"UT-Tent", icons), first);
    ASSERT_EQ(alerts().size(), 1u);
    EXPECT_EQ(alerts()[0].message,
              "The KARN server names an icon the inKARN plug-ins do not have for a type of objects; its objects are "
              "shown with the plain icon. The type and the icon: UT-Tent (tent)");
    EXPECT_EQ(uitest::transportOrDeveloperText(alerts()[0].message), "");

    facade.clearIconCache();
    EXPECT_EQ(facade.iconCount(), 0u);
    // Reset so that the next count covers only the rebuilding. The pointers taken before the cache
    // was cleared are not used again.
    icons.made = 0;
    EXPECT_TRUE(facade.getUIData(L"folderc.gif", icons));
    EXPECT_EQ(icons.made, 30) << "the built-ins again, from index 0";
}

TEST_F(Facade, AReloadTellsOfTheConnectionAndDropsTheIcons) {
    ASSERT_TRUE(sample.server);
    ASSERT_TRUE(login());
    IconFactory icons;
    // Puts icons in the cache first; otherwise the count of 0 after the reload would prove
    // nothing.
    ASSERT_TRUE(dtpUIDBFacade::it()->getUIData(L"noimage.gif", icons));
    Announcements views;
    dtpUIDBFacade::it()->reload();
    EXPECT_EQ(views.heard, std::vector<std::string>{"connection"});
    EXPECT_EQ(dtpUIDBFacade::it()->iconCount(), 0u);
    // The reload must end with a working connection although the test gives no password again.
    EXPECT_TRUE(dtpUIDBInterface::isConnected()) << "logged in again";
}

TEST_F(Facade, PlaceDataTakeTheCurrentVersionOrTheFrontDocumentsDropVersions) {
    ASSERT_TRUE(sample.server);
    ASSERT_TRUE(login());
    dtpPlaceData place;
    // An old entry that init must replace, not add to.
    place.addVersionObjectID(L"V-OLD");
    dtpUIDBFacade::it()->init(place);
    EXPECT_EQ(place.versionObjectIDs, std::vector<std::wstring>{L"V-BASE"});
    EXPECT_EQ(place.versionDetail.versionID, L"V-BASE");
    EXPECT_EQ(place.versionDetail.context.id, L"EN");

    // The document is built only after the first init, which therefore took the version from the
    // facade. The builder stays in scope to the end of the test.
    docfixture::DocumentBuilder builder;
    ASSERT_FALSE(builder.Pages(1).Build().IsNull());
    dtpKARNDocDataHolder data;
    data.dropVersions = {L"V-UK", L"V-BASE"};
    ASSERT_TRUE(dtpKARNUtils::setKARNDocDataHolder(data));
    dtpUIDBFacade::it()->init(place);
    // The document's drop versions win over the current version and keep their order. With two of
    // them no single detail fits, and the one left by the first init must be emptied, not kept.
    EXPECT_EQ(place.versionObjectIDs, (std::vector<std::wstring>{L"V-UK", L"V-BASE"}));
    EXPECT_TRUE(place.versionDetail.versionID.empty());
}

TEST_F(Facade, AnEmptyDisplayContextFollowsTheVersion) {
    ASSERT_TRUE(sample.server);
    ASSERT_TRUE(login());
    // Starts from an explicit DE, so that the switch to following in the next call is a real
    // change.
    dtpUIDBFacade::it()->setVersion(L"V-UK", dtpContextID(L"DE"), false, true, true);
    EXPECT_FALSE(dtpUIDBFacade::it()->followsVersionContext());
    // An empty context id is not stored as the display context: it means "use the version's", and
    // the facade then answers with EN.
    dtpUIDBFacade::it()->setVersion(L"V-UK", dtpContextID(), false, true, true);
    EXPECT_TRUE(dtpUIDBFacade::it()->followsVersionContext());
    EXPECT_EQ(dtpUIDBFacade::it()->getDisplayContextID().id, L"EN") << "the version's context";
    EXPECT_EQ(dtpUIDBFacade::it()->versionName, L"UK edition (GBP)");
    // A version that can't be found is not ignored in favour of the last one: its id and both
    // names are emptied, so nothing of the UK edition remains on show.
    dtpUIDBFacade::it()->setVersion(L"V-NONE", dtpContextID(L"EN"), false, true, true);
    EXPECT_TRUE(dtpUIDBFacade::it()->getCurrentVersion().versionID.empty()) << "no path to it";
    EXPECT_TRUE(dtpUIDBFacade::it()->versionName.empty());
    EXPECT_TRUE(dtpUIDBFacade::it()->publicationName.empty());
}

namespace {
std::filesystem::path processFolder() {
    return dtpKARNStringUtils::toUTF8(dtpKARNUtils::getKARNAppDataHolder(false).getProcessFolder());
}

// The connection records in the process folder, each file's text.
std::vector<std::string> connectionRecords() {
    std::vector<std::string> records;
    std::error_code none;
    // With the error code, a folder that can't be opened yields an empty list instead of an
    // exception from the constructor.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(processFolder(), none)) {
        const std::string name = entry.path().filename().string();
        // The suffix is 12 characters long, so the size check asks for at least one character
        // before it.
        if (name.size() > 12 && name.ends_with("_Connect.txt")) {
            std::ifstream in(entry.path());
            records.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
    }
    return records;
}
}  // namespace

TEST_F(Facade, WhileTrafficIsRecordedTheLoginIsRecordedForPlayback) {
    ASSERT_TRUE(sample.server);
    const std::filesystem::path trace = processFolder() / "logs" / "trace.log";
    // Also creates the process folder above "logs" if needed, so the options file can be written
    // into it next.
    std::filesystem::create_directories(trace.parent_path());
    // The stream is a temporary that closes at the end of this statement, so the whole file is on
    // disk before the log is initialised below.
    std::ofstream(processFolder() / "inKARNLogOptions.xml")
        << "<dtpLogOptions>\n\t<dtpLogFile file=\"" << trace.string()
        << "\" targetName=\"t\" maxsize=\"10M\" skipHeader=\"1\" />\n"
           "\t<dtpLogRule category=\"commsState\" level=\"msgrecord\" target=\"t\" />\n</dtpLogOptions>\n";
    dtpLog::it().initialise();
    ASSERT_TRUE(dtpUIDBInterface::authenticate(sample.url(), kUser, SampleServer::password(), L"", 0, L"", ""));
    // The baseline is a login made directly through the interface, past the facade.
    const size_t byTheLogicPlugIn = connectionRecords().size();

    ASSERT_TRUE(login());
    const std::vector<std::string> records = connectionRecords();
    // The login through the facade repeats what the direct one wrote and adds one record of its
    // own. If the direct login left 1 record, there are 3 in the end: 1 + 1 + 1.
    ASSERT_EQ(records.size(), 2 * byTheLogicPlugIn + 1);
    size_t naming = 0;
    for (const std::string& record : records)
        if (record.find(dtpKARNStringUtils::toUTF8(sample.url())) != std::string::npos &&
            record.find("editor") != std::string::npos)
            ++naming;
    // Every record, whichever side wrote it, must name both the server's address and the user.
    EXPECT_EQ(naming, records.size());
}

class WithoutLogic : public UIPlugInFixture {
protected:
    // Passes false where the other fixtures take the base's default. No sample server is started
    // either, so the calls below have nothing to answer them.
    WithoutLogic() : UIPlugInFixture(false) {}
};

TEST_F(WithoutLogic, AnObjectDetailThatDoesNotComeHasNoStatus) {
    // The facade still returns a detail object by value when no answer comes. Callers must go by
    // its status or isOK(), since there is no null to test for.
    const dtpObjectDetail nothing =
        dtpUIDBFacade::it()->getObjectDetail(dtpUIDBFacade::it()->createObjectDetailRequest(dtpKARNObjectRef(L"P-1", L"Product")));
    EXPECT_TRUE(nothing.status.empty());
    EXPECT_FALSE(nothing.isOK());
    // A login in this state reports failure through its return value.
    EXPECT_FALSE(dtpUIDBFacade::it()->authenticate(L"http://127.0.0.1:1", kUser, "x", L"", 0, L"", ""));
}

}  // namespace dtpuidbfacadetest
