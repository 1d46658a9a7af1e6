/*
 * Runs script text against the host's document object and checks the result, the error message and
 * the effect of the scripting methods and of the record property. Many tests swap the document
 * facade for one that writes its arguments into a single static log, which the fixture clears on
 * construction; others run without it and look at the stored record, the log files, the server's
 * files or the undo stack. A recording test first binds that facade to the document class, then
 * builds the document, then runs its scripts. One further test calls the script provider directly
 * with requests a script cannot form.
 */
#include "generic/dbInterface/dtpObjectDetail.h"
#include "generic/dtpKARNDocDataHolder.h"
#include "generic/dtpKARNStringUtils.h"
#include "generic/dtpLayerMap.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpUpdateOptions.h"
#include "generic/dtpVersionDetail.h"
#include "host/cmd/CommandProcessor.h"
#include "host/core/IDFile.h"
#include "host/db/Database.h"
#include "host/doc/DocumentIDs.h"
#include "host/script/IScriptProvider.h"
#include "host/script/IScriptRunner.h"
#include "host/script/ScriptEngineUtils.h"
#include "host/script/ScriptObject.h"
#include "host/script/ScriptRequestData.h"
#include "host/session/IScriptUtils.h"
#include "host/session/SessionIDs.h"
#include "indesign/logicCode/IinKARNLogicDocPersistData.h"
#include "indesign/logicCode/inKARNLogicDocCmd.h"
#include "indesign/logicCode/inKARNLogicIDs.h"
#include "indesign/logicCode/inKARNLogicPdfExport.h"
#include "host/export/ExportClasses.h"
#include "tests/generic/LoggedOutput.h"
#include "tests/indesign/logicCode/RecordSpellings.h"
#include "tests/indesign/logicCode/SampleServer.h"
#include "tests/indesign/logicCode/ScriptEventFixture.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace inkarnlogicdocscriptprovidertest {

namespace {

// Must differ from the implementation IDs the object model already holds, since the recording
// facade is registered under it beside them.
constexpr ImplementationID kRecordingDocScriptFacadeImpl{0x7EC6};

// What the document facade was asked by the scripting object.
struct DocScriptFacadeLog {
    // Empty until the facade's update is called, so has_value() tells "not called" from "called
    // with default options". The other optional members of the log work the same way.
    std::optional<dtpUpdateOptions> update;
    bool updateWholeDocument = false;
    std::optional<dtpLayerMap> layers;
    bool layerTryTableContent = false;
    // Starts at -1, outside what the tests expect, so the expected rule 0 cannot come from a log
    // that was not written.
    int layerRule = -1;
    // The arguments of one save, copied by value, so they can be checked after the script run that
    // produced them has ended.
    struct Save {
        dtpKARNDocDataHolder::DataChoice choice;
        dtpKARNObjectRef parent;
        std::wstring context;
        bool closeAfter;
    };
    std::optional<Save> save;
    struct ChangePlaced {
        std::vector<dtpKARNObjectRef> objects;
        std::wstring templateName;
        std::wstring versionID;
        bool placeInGalley;
        bool useFreeSpace;
    };
    std::optional<ChangePlaced> changePlaced;
    // The version map comes first and the plan map second, in the order of relinkDocument's
    // parameters.
    std::optional<std::pair<std::map<std::wstring, std::wstring>, std::map<std::wstring, std::wstring>>> relink;
    // The version IDs of each whole-plan mount, the variant names of each variant mount.
    std::vector<std::vector<std::wstring>> planMounts;
    std::vector<std::vector<std::wstring>> variantMounts;
    // What the facade returns from both mount methods. A test sets it to false to take the path of
    // a failed mount without breaking a real one.
    bool mountAnswer = true;
    bool saveAnswer = true;
};

// The host creates the facade itself, so a test holds no pointer to it. Both sides meet in this
// one static log, which outlives a single test and is therefore reset by the fixture's
// constructor.
DocScriptFacadeLog& docScriptFacadeLog() {
    static DocScriptFacadeLog log;
    return log;
}

// The document facade, recording what it is asked instead of doing it.
class RecordingDocScriptFacade : public inKARNLogicDocCmd {
public:
    using inKARNLogicDocCmd::inKARNLogicDocCmd;

    // Keeps the arguments of the last save, overwriting an earlier one, and leaves out the page
    // plan states. The return value is the log's saveAnswer, so a test can see whether the script
    // receives the facade's answer or a fixed one.
    bool saveToKARNDB(dtpKARNDocDataHolder::DataChoice choice, const dtpKARNObjectRef& parent,
                      const dtpContextID& context, bool closeAfterSave, const std::vector<dtpPagePlanState>&) override {
        docScriptFacadeLog().save = DocScriptFacadeLog::Save{choice, parent, context.id, closeAfterSave};
        return docScriptFacadeLog().saveAnswer;
    }
    // A null item reference stands for the whole document, so it is noted as a flag instead of
    // keeping the reference.
    bool update(const dtpUpdateOptions& options, const UIDRef& item) override {
        docScriptFacadeLog().update = options;
        docScriptFacadeLog().updateWholeDocument = item.IsNull();
        return true;
    }
    // The rule is stored as an int so that the log can start from a value outside the enumeration.
    // The unnamed last flag is not recorded.
    void layerAction(const dtpLayerMap& layers, bool tryTableContent, dtpPageItem::DataUpdateRule rule,
                     bool) override {
        docScriptFacadeLog().layers = layers;
        docScriptFacadeLog().layerTryTableContent = tryTableContent;
        docScriptFacadeLog().layerRule = static_cast<int>(rule);
    }
    // Of the version detail just the version ID is kept. The method returns nothing, so the true a
    // script receives cannot be the facade's answer.
    void changePlacedItem(const std::vector<dtpKARNObjectRef>& objects, const std::wstring& templateName,
                          const dtpVersionDetail& version, bool placeInGalley, bool useFreeSpace) override {
        docScriptFacadeLog().changePlaced =
            DocScriptFacadeLog::ChangePlaced{objects, templateName, version.versionID, placeInGalley, useFreeSpace};
    }
    void relinkDocument(const std::map<std::wstring, std::wstring>& versions,
                        const std::map<std::wstring, std::wstring>& plans) override {
        docScriptFacadeLog().relink = std::make_pair(versions, plans);
    }
    // Appends instead of overwriting, so a second mount in the same script run would show up as a
    // further entry.
    bool mountPlannedPage(const dtpObjectDetail& plan) override {
        docScriptFacadeLog().planMounts.push_back(plan.pagePlan.versionObjectIDs);
        return docScriptFacadeLog().mountAnswer;
    }
    // One call can carry several variants, and their names are kept together as one entry. Two
    // calls with one variant each therefore log {{EUR}, {DE}}, while one call with both would log
    // {{EUR, DE}}.
    bool mountPlanVariants(const dtpObjectDetail&, const Variants& variants) override {
        std::vector<std::wstring> names;
        for (const dtpPagePlan::Variant& variant : variants) names.push_back(variant.name);
        docScriptFacadeLog().variantMounts.push_back(names);
        return docScriptFacadeLog().mountAnswer;
    }
};

// A document of two pages as the host's front document, the document object's methods run
// from script text through the host's runner, and, where asked, a facade that records.
class DocScriptObjectTest : public logictest::ScriptEventFixture {
protected:
    // Clears the static log before each test, which would otherwise start with the calls and the
    // answers set by the test before it.
    explicit DocScriptObjectTest(bool serverMode = false) : ScriptEventFixture(serverMode) {
        docScriptFacadeLog() = DocScriptFacadeLog();
    }

    // Call this before buildDocument, as the tests here do, so that the document class already
    // names the recorder when the document is made. The assertions inside leave just this helper
    // when they fail; the test itself goes on.
    void recordFacade() {
        ObjectModel& model = session->GetObjectModel();
        ASSERT_TRUE(model.RegisterImplementation(kRecordingDocScriptFacadeImpl, "RecordingDocScriptFacade",
                                                 &MakeImplementation<RecordingDocScriptFacade>));
        // Binds the recorder under the interface ID by which the document command facade is looked
        // up on the document class.
        ASSERT_TRUE(model.AddInterfaces(kDocumentClass, {{IID_IINKARNLOGICDOCCMD, kRecordingDocScriptFacadeImpl}}));
    }
    // Also stores the reference in the fixture's member, which the undo checks and the persistent
    // data queries use later in the test.
    UIDRef buildDocument() { return document = builder.Pages(2).Build(); }

    // The script's host error code; its result and error message are kept.
    ErrorCode run(const std::string& script) {
        // The runner takes a file and not a text, so the script is written to the fixture's home
        // folder. Each run overwrites the file of the run before.
        const logictest::fs::path file = home / "docScript.jsx";
        logictest::writeFile(file, script);
        InterfacePtr<IScriptUtils> utils(dynamic_cast<IScriptUtils*>(session->QueryUtils(IID_ISCRIPTUTILS)));
        // The runner is chosen by the file, so the .jsx name matters here as well as in RunFile.
        InterfacePtr<IScriptRunner> runner(utils != nullptr ? utils->QueryScriptRunner(IDFile(file.string())) : nullptr);
        // Without a runner nothing is executed, and result and error still hold the values of the
        // previous run.
        if (runner == nullptr) return kFailure;
        RunScriptParams params(runner);
        // A failing script must hand its message back through the parameters instead of raising an
        // error alert, because several tests compare the number of alerts before and after a run.
        params.SetShowErrorAlert(false);
        const ErrorCode code = runner->RunFile(IDFile(file.string()), params);
        result = params.GetResult().GetUTF8String();
        error = params.GetErrorMessage().GetUTF8String();
        return code;
    }
    // Counts the page items of the document through a script. That run replaces result and error,
    // so check those of an earlier script before calling this.
    int frameCount() {
        EXPECT_EQ(run("app.activeDocument.allPageItems.length"), kSuccess) << error;
        // An empty result becomes -1, which keeps stoi from throwing and matches no real count.
        return std::stoi(result.empty() ? "-1" : result);
    }
    // Gives the provider itself, for requests that a script could not express. The reference cast
    // throws if the utilities are not the expected engine class.
    IScriptProvider* provider() {
        InterfacePtr<IScriptUtils> utils(dynamic_cast<IScriptUtils*>(session->QueryUtils(IID_ISCRIPTUTILS)));
        return dynamic_cast<ScriptEngineUtils&>(*utils).GetProvider(kinKARNLogicDocScriptProviderImpl);
    }

    // The three members below hold the state of the latest buildDocument and the latest run; a new
    // call replaces them.
    UIDRef document;
    std::string result;
    std::string error;
};

// Every flag set and lists of one, the way the update call is written in scripts.
std::string updateCall(const std::vector<std::string>& arguments) {
    std::string call = "app.activeDocument.updateFromKARN(";
    for (std::size_t i = 0; i < arguments.size(); ++i) call += (i > 0 ? ", " : "") + arguments[i];
    return call + ")";
}

// Twelve positional arguments: nine flags and three lists. Indexes 4 to 6 are the attribute, asset
// and table lists, with two, one and no entries, so that a list handed to the wrong option shows
// in its size. Tests change single positions by index, so keep the order.
std::vector<std::string> fullUpdateArguments() {
    return {"true", "false", "true", "true", "['A-1', 'A-2']", "['A-3']", "[]",
            "true", "true", "false", "true", "true"};
}

TEST_F(DocScriptObjectTest, UpdateHandsEveryOptionToTheFacadeForTheWholeDocument) {
    recordFacade();
    buildDocument();
    ASSERT_EQ(run(updateCall(fullUpdateArguments())), kSuccess) << error;
    EXPECT_EQ(result, "true");
    ASSERT_TRUE(docScriptFacadeLog().update.has_value());
    const dtpUpdateOptions& options = *docScriptFacadeLog().update;
    // The script passes no page item, so the facade must receive a null reference, meaning the
    // whole document.
    EXPECT_TRUE(docScriptFacadeLog().updateWholeDocument);
    EXPECT_TRUE(options.fAllAttr);
    EXPECT_FALSE(options.fAllAsset);
    EXPECT_TRUE(options.fAllTable);
    EXPECT_EQ(options.fAttributes.size(), 2u);
    // The size alone would accept wrong IDs; this checks that the script's text 'A-2' became an
    // attribute ID with the same text.
    EXPECT_TRUE(options.fAttributes.contains(dtpAttribID(L"A-2")));
    ASSERT_EQ(options.fAssets.size(), 1u);
    EXPECT_EQ(options.fAssets.begin()->id, L"A-3");
    // An empty list is a valid argument. It gives an empty set, unlike undefined, which fails the
    // call.
    EXPECT_TRUE(options.fTables.empty());
    EXPECT_TRUE(options.fForced);
    EXPECT_TRUE(options.fAttributeGroup);
    EXPECT_FALSE(options.fTemplateSection);
    EXPECT_TRUE(options.fRepeatArea);
    EXPECT_TRUE(options.fTryTableContent);
    EXPECT_FALSE(options.fDontUpdateValue);
    EXPECT_EQ(options.fVersionChange, 0);
    EXPECT_TRUE(options.fDisplayUpdateCount);
    // The call carries no range, so both ends are expected at -1. The object filter is empty for
    // the same reason; it would come from two further arguments.
    EXPECT_EQ(options.fRangeStart, -1);
    EXPECT_EQ(options.fRangeEnd, -1);
    EXPECT_TRUE(options.fObjectFilter.empty());
}

TEST_F(DocScriptObjectTest, UpdateWithAnyParameterMissingDoesNothing) {
    recordFacade();
    buildDocument();
    const std::vector<std::string> full = fullUpdateArguments();
    // Ties the loop below to the method's parameter count. If an argument is added, this fails
    // first and points at the list.
    ASSERT_EQ(full.size(), 12u);
    for (std::size_t missing = 0; missing < full.size(); ++missing) {
        SCOPED_TRACE(missing);
        std::vector<std::string> arguments = full;
        // Writing undefined keeps the later arguments in their places, where erasing the entry
        // would shift them and test something else. With index 6 it also shows that a list may be
        // empty but not absent.
        arguments[missing] = "undefined";
        EXPECT_EQ(run(updateCall(arguments)), kFailure);
        EXPECT_EQ(error, "Error: updateFromKARN failed with error 0xA7A03");
        // The log is not reset inside the loop: it starts empty, and a single update getting
        // through would fail this check from then on.
        EXPECT_FALSE(docScriptFacadeLog().update.has_value());
    }
    // A list given as a single text is the wrong type, which updates nothing either.
    std::vector<std::string> wrongType = full;
    wrongType[4] = "'A-1'";
    EXPECT_EQ(run(updateCall(wrongType)), kFailure);
    EXPECT_EQ(error, "Error: updateFromKARN failed with error 0xA7A03");
    EXPECT_FALSE(docScriptFacadeLog().update.has_value());
}

TEST_F(DocScriptObjectTest, UpdateFiltersByObjectOnlyWhenBothItsPartsAreGiven) {
    recordFacade();
    buildDocument();
    const struct {
        // Source text put behind the twelve regular arguments, with its own leading comma. Both
        // parts of the object, its ID and its type, must be there; with one of them the expected
        // filter is empty and the call still succeeds.
        const char* extra;
        dtpKARNObjectRef filter;
    } cases[] = {
        {", 'P-1001', 'Product'", dtpKARNObjectRef(L"P-1001", L"Product")},
        {", 'P-1001'", dtpKARNObjectRef()},
        {", undefined, 'Product'", dtpKARNObjectRef()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.extra);
        std::string call = updateCall(fullUpdateArguments());
        // Inserts in front of the closing parenthesis, the last character: "..., true)" becomes
        // "..., true, 'P-1001', 'Product')".
        call.insert(call.size() - 1, c.extra);
        // Without the reset, a call that never reached the facade would pass on the options of the
        // case before.
        docScriptFacadeLog().update.reset();
        ASSERT_EQ(run(call), kSuccess) << error;
        ASSERT_TRUE(docScriptFacadeLog().update.has_value());
        EXPECT_EQ(docScriptFacadeLog().update->fObjectFilter, c.filter);
        // P-2000 is not the object of any case, so it is included just where the filter is empty.
        // For the first case both sides are false, for the other two both are true.
        EXPECT_TRUE(docScriptFacadeLog().update->isObjectIncluded(dtpKARNObjectRef(L"P-2000", L"Product")) ==
                    c.filter.empty());
    }
}

TEST_F(DocScriptObjectTest, SaveHandsItsChoiceObjectAndContextToTheFacade) {
    recordFacade();
    buildDocument();
    // Set to false because a method that returned a fixed true would otherwise look right. A false
    // answer is a result and not an error, so the script itself still succeeds.
    docScriptFacadeLog().saveAnswer = false;
    ASSERT_EQ(run("app.activeDocument.saveToKARN('EN', 'SEC-FOOT', 'Publication Section', 3)"), kSuccess) << error;
    EXPECT_EQ(result, "false") << "the facade's answer";
    ASSERT_TRUE(docScriptFacadeLog().save.has_value());
    // The number 3 in the script's fourth argument must arrive as this enumeration value.
    EXPECT_EQ(docScriptFacadeLog().save->choice, dtpKARNDocDataHolder::DOCUMENT_AND_PAGE_DATA);
    EXPECT_EQ(docScriptFacadeLog().save->parent, dtpKARNObjectRef(L"SEC-FOOT", L"Publication Section"));
    EXPECT_EQ(docScriptFacadeLog().save->context, L"EN");
    // The script has no argument for closing, and the facade must be told to leave the document
    // open.
    EXPECT_FALSE(docScriptFacadeLog().save->closeAfter);

    // Empties the entry of the first call, so that the check after the failing one can prove that
    // no save was asked.
    docScriptFacadeLog().save.reset();
    EXPECT_EQ(run("app.activeDocument.saveToKARN('EN', 'SEC-FOOT', 'Publication Section')"), kFailure);
    EXPECT_EQ(error, "Error: saveToKARN failed with error 0xA7A01");
    EXPECT_FALSE(docScriptFacadeLog().save.has_value());
}

TEST_F(DocScriptObjectTest, LayerActionTakesTheVersionsWorkspaceWhenNoneIsGiven) {
    // Changes the sample catalogue so that V-UK carries a workspace of its own. It differs from
    // 'Main', which lets the two cases below be told apart.
    logictest::SampleServer server([](karnsim::Catalogue& catalogue) {
        for (auto& version : catalogue.versions)
            if (version.id == "V-UK") version.workspaceID = "Print";
    });
    ASSERT_TRUE(server);
    recordFacade();
    buildDocument();
    const struct {
        const char* workspace;
        // An empty text counts as no workspace and gives the version's own, Print. A given one
        // wins over it, so 'Main' stays Main.
        const wchar_t* expected;
    } cases[] = {{"''", L"Print"}, {"'Main'", L"Main"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.workspace);
        docScriptFacadeLog().layers.reset();
        ASSERT_EQ(run(std::string("app.activeDocument.mapLayerToVersion('Prices', 'V-UK', true, true, ") + c.workspace +
                      ")"),
                  kSuccess)
            << error;
        EXPECT_EQ(result, "true");
        ASSERT_TRUE(docScriptFacadeLog().layers.has_value());
        // The size is asserted before at() is used, and it shows that the call maps the one layer
        // it names and adds no other.
        ASSERT_EQ(docScriptFacadeLog().layers->size(), 1u);
        const LayerVersionDetails& details = docScriptFacadeLog().layers->at(L"Prices");
        EXPECT_EQ(details.versionID, L"V-UK");
        // The call names no context, so EN cannot have come from its arguments.
        EXPECT_EQ(details.context.id, L"EN");
        EXPECT_EQ(details.workspace.id, c.expected);
        EXPECT_FALSE(details.first);
        EXPECT_TRUE(details.contextOverride);
        EXPECT_TRUE(docScriptFacadeLog().layerTryTableContent);
        EXPECT_EQ(docScriptFacadeLog().layerRule, 0);
    }
}

TEST_F(DocScriptObjectTest, ChangePlacedNeedsItsUnusedFlagAndAlwaysAnswersTrue) {
    recordFacade();
    buildDocument();
    // Six arguments, with the last flag left out. Although no expectation on the recorded call
    // depends on that flag, its absence fails the method before the facade is reached.
    EXPECT_EQ(run("app.activeDocument.changePlacedItem('', 'P-1001', 'Product', true, false, 'TPL-PRODUCT')"),
              kFailure);
    EXPECT_EQ(error, "Error: changePlacedItem failed with error 0xA7A01");
    EXPECT_FALSE(docScriptFacadeLog().changePlaced.has_value());

    ASSERT_EQ(run("app.activeDocument.changePlacedItem('', 'P-1001', 'Product', true, false, 'TPL-PRODUCT', false)"),
              kSuccess)
        << error;
    EXPECT_EQ(result, "true");
    ASSERT_TRUE(docScriptFacadeLog().changePlaced.has_value());
    const auto& call = *docScriptFacadeLog().changePlaced;
    ASSERT_EQ(call.objects.size(), 1u);
    EXPECT_EQ(call.objects.front(), dtpKARNObjectRef(L"P-1001", L"Product"));
    EXPECT_EQ(call.templateName, L"TPL-PRODUCT");
    // The two flags are expected with different values, so handing them to the facade in swapped
    // order would show here.
    EXPECT_TRUE(call.useFreeSpace);
    EXPECT_FALSE(call.placeInGalley);
}

TEST_F(DocScriptObjectTest, RelinkNeedsListsOfEqualLengthsAndKeepsTheLastNewIDOfAnOldOne) {
    recordFacade();
    buildDocument();
    // The first call has two old version IDs for one new, the second one old plan ID for no new.
    // The version lists of the second are both empty and thus equal, so its refusal comes from the
    // plan lists.
    const char* unequal[] = {
        "app.activeDocument.relinkDocument(['V-1', 'V-2'], ['V-3'], [], [])",
        "app.activeDocument.relinkDocument([], [], ['PG-1'], [])",
    };
    for (const char* call : unequal) {
        SCOPED_TRACE(call);
        EXPECT_EQ(run(call), kFailure);
        EXPECT_EQ(error, "Error: relinkDocument failed with error 0xA7A03");
        EXPECT_FALSE(docScriptFacadeLog().relink.has_value());
    }
    ASSERT_EQ(run("app.activeDocument.relinkDocument(['V-1', 'V-2', 'V-1'], ['V-3', 'V-4', 'V-5'], ['PG-1'], "
                  "['PG-9'])"),
              kSuccess)
        << error;
    // relinkDocument gives the script no value, which reads as an empty text.
    EXPECT_EQ(result, "");
    ASSERT_TRUE(docScriptFacadeLog().relink.has_value());
    using Map = std::map<std::wstring, std::wstring>;
    // The pairs are taken in order and a later one replaces an earlier one: V-1 first maps to V-3,
    // V-2 to V-4, and then V-1 to V-5, which leaves two entries.
    EXPECT_EQ(docScriptFacadeLog().relink->first, (Map{{L"V-1", L"V-5"}, {L"V-2", L"V-4"}}));
    EXPECT_EQ(docScriptFacadeLog().relink->second, (Map{{L"PG-1", L"PG-9"}}));
}

// The sample's market plan PG-1 with two more versions its variants answer to: GBP names a
// variant and a price variant of the later DE, RRP a price variant of EUR and of DE.
void addPlanVersionsNamedByVariants(karnsim::Catalogue& catalogue) {
    // Relies on the sample catalogue holding PG-1 with a page plan; both are dereferenced without
    // a check.
    karnsim::PagePlan& plan = *catalogue.findObject("PG-1")->pagePlan;
    plan.versionObjectIDs.push_back("GBP");
    plan.versionObjectIDs.push_back("RRP");
    for (karnsim::PlanVariant& variant : plan.variants)
        if (variant.name == "DE") {
            variant.priceVariants.push_back({{}, "RRP", "V-DE-RRP", "DE", {}, {}, ""});
            variant.priceVariants.push_back({{}, "GBP", "V-DE-RRP", "DE", {}, {}, ""});
        }
    // The two IDs added to the plan and the one its new price variants refer to need version
    // records of their own in the catalogue, in the context EN that the mount calls use.
    for (const char* id : {"GBP", "RRP", "V-DE-RRP"}) {
        karnsim::Version version;
        version.id = version.name = id;
        version.contextID = "EN";
        catalogue.versions.push_back(version);
    }
}

TEST_F(DocScriptObjectTest, MountingAPlanInAVersionMountsWhatCarriesThatVersion) {
    logictest::SampleServer server(&addPlanVersionsNamedByVariants);
    ASSERT_TRUE(server);
    recordFacade();
    buildDocument();
    const struct {
        const char* plan;
        const char* version;
        // The mounts expected of the facade, one inner list for each call. PG-2 is mounted as a
        // whole plan, with or without its version named, while the PG-1 cases go through variants
        // and must leave planMounts empty.
        std::vector<std::vector<std::wstring>> planMounts;
        std::vector<std::vector<std::wstring>> variantMounts;
    } cases[] = {
        {"PG-2", "undefined", {{L"V-BASE"}}, {}},
        {"PG-2", "'V-BASE'", {{L"V-BASE"}}, {}},
        // The variant of that name ends the search.
        {"PG-1", "'GBP'", {}, {{L"GBP"}}},
        // A price variant's name mounts every variant that carries it, each whole.
        {"PG-1", "'RRP'", {}, {{L"EUR"}, {L"DE"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.plan) + " " + c.version);
        // The vectors grow from call to call and are compared whole, so each case has to start
        // from empty ones.
        docScriptFacadeLog().planMounts.clear();
        docScriptFacadeLog().variantMounts.clear();
        // Taken before the mount, because an error frame made by it would be one more page item in
        // the document.
        const int frames = frameCount();
        // The comparison is the script's last expression and so its result. It reads "true" when
        // the returned object has the ID of the active document.
        ASSERT_EQ(run(std::string("var d = app.activeDocument.mountPlannedPage('EN', 'Main', '") + c.plan +
                      "', 'Planned Page', " + c.version + "); d.id == app.activeDocument.id"),
                  kSuccess)
            << error;
        EXPECT_EQ(result, "true") << "the document is the result";
        EXPECT_EQ(docScriptFacadeLog().planMounts, c.planMounts);
        EXPECT_EQ(docScriptFacadeLog().variantMounts, c.variantMounts);
        EXPECT_EQ(frameCount(), frames) << "no error frame";
    }
}

TEST_F(DocScriptObjectTest, AFailedOrMissingMountLeavesAnErrorFrameAndStillGivesTheDocument) {
    logictest::SampleServer server;
    ASSERT_TRUE(server);
    recordFacade();
    buildDocument();
    const struct {
        const char* call;
        bool mountAnswer;
        // The text expected in the log, or null where the case checks nothing about the log.
        const char* logged;
    } cases[] = {
        {"'PG-2', 'Planned Page', 'V-UK'", true, "Version V-UK not found for Plan PG-2"},
        // The market plan's variants are named EUR, GBP and DE: its version IDs name none.
        {"'PG-1', 'Planned Page', 'V-EUR'", true, nullptr},
        {"'PG-2', 'Planned Page'", false, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.call);
        // False makes the recorder report a failed mount. The first two cases leave it true, since
        // there the error comes from the version and not from the facade.
        docScriptFacadeLog().mountAnswer = c.mountAnswer;
        const int frames = frameCount();
        // The assertion sits in a lambda, so its failure ends the lambda alone and the checks
        // below still run.
        const std::string logged = loggedWhile([&] {
            ASSERT_EQ(run(std::string("var d = app.activeDocument.mountPlannedPage('EN', 'Main', ") + c.call +
                          "); d.id == app.activeDocument.id"),
                      kSuccess)
                << error;
        });
        EXPECT_EQ(result, "true");
        if (c.logged != nullptr) EXPECT_NE(logged.find(c.logged), std::string::npos) << logged;
        // Compares with the count taken before this case, because frames left by earlier cases
        // stay in the document.
        EXPECT_GT(frameCount(), frames) << "an error frame";
    }
}

TEST_F(DocScriptObjectTest, WithoutThePlansDetailNothingIsMountedAndNoErrorFrameMade) {
    recordFacade();
    buildDocument();
    // No sample server is started in this test, which is what separates it from the mount tests
    // before it.
    const int frames = frameCount();
    // Logged out: the fetch answers no detail.
    ASSERT_EQ(run("app.activeDocument.mountPlannedPage('EN', 'Main', 'PG-2', 'Planned Page', 'V-UK').id"), kSuccess)
        << error;
    // The document is still returned: a script's id is the document's UID written as a decimal
    // number.
    EXPECT_EQ(result, std::to_string(document.GetUID().Get()));
    EXPECT_TRUE(docScriptFacadeLog().planMounts.empty());
    EXPECT_EQ(frameCount(), frames);
}

// The text as a script's string literal.
std::string docScriptLiteral(const std::string& text) { return recordspellings::scriptLiteral(text); }

TEST_F(DocScriptObjectTest, TheDocDataPropertyReadsAndPutsTheRecordAsOneUndoableStep) {
    buildDocument();
    // A document without a stored record must read as the text of a default one and not as an
    // empty text. The text is turned into UTF-8 because run gives its result in UTF-8.
    const std::string empty = dtpKARNStringUtils::toUTF8(dtpKARNDocDataHolder().toString());
    ASSERT_EQ(run("app.activeDocument.karnDocData"), kSuccess) << error;
    EXPECT_EQ(result, empty);

    dtpKARNDocDataHolder stored;
    stored.object = dtpKARNObjectRef(L"DOC-1", L"DTPDocument");
    stored.dataLevel = dtpKARNDocDataHolder::PAGE_DATA;
    stored.dropVersions = {L"V-UK"};
    const std::string text = dtpKARNStringUtils::toUTF8(stored.toString());
    // Puts and reads back in the same script, so the result is what the property gives after the
    // put.
    ASSERT_EQ(run("app.activeDocument.karnDocData = " + docScriptLiteral(text) + "; app.activeDocument.karnDocData"),
              kSuccess)
        << error;
    EXPECT_EQ(result, text);
    // Reads the stored record past the scripting object, which shows that the put changed the
    // document's data and not just what the property returns.
    InterfacePtr<IinKARNLogicDocPersistData> persist(document, IID_IINKARNLOGICDOCPERSISTDATA);
    ASSERT_TRUE(persist);
    EXPECT_EQ(persist->getData(), stored);

    // The put went through the set-data command: one undo brings the old record back.
    ASSERT_TRUE(session->GetCommandProcessor().Undo(document.GetDataBase()));
    EXPECT_EQ(persist->getData(), dtpKARNDocDataHolder());

    // A value that is no text stores nothing.
    EXPECT_EQ(run("app.activeDocument.karnDocData = 5;"), kFailure);
    EXPECT_EQ(error, "Error: karnDocData failed with error 0xA7A00");
    EXPECT_EQ(persist->getData(), dtpKARNDocDataHolder());
}

// The record a script sets is read by the reader that checks it: every spelling of the record
// a user may write is read whole (its data level, version and drop versions kept), and a text
// that is no record is refused in words naming the property, the record kept as it was.
TEST_F(DocScriptObjectTest, TheDocDataPropertyReadsEverySpellingWholeAndRefusesWhatIsNoRecord) {
    buildDocument();
    const std::string emptyRecord = "<KARNDOCDATA>\n</KARNDOCDATA>";
    // Parsed from the text instead of default constructed, so fields the text leaves out hold what
    // the reader gives them. The expected record is built on this one and differs from it just in
    // the fields set below.
    const dtpKARNDocDataHolder empty(dtpKARNStringUtils::fromUTF8(emptyRecord));
    dtpKARNDocDataHolder expected = empty;
    expected.object = dtpKARNObjectRef(L"DOC-1", L"DTPDocument");
    expected.parentObject = dtpKARNObjectRef(L"SEC-FOOT", L"PublicationSection");
    expected.dataLevel = dtpKARNDocDataHolder::DOCUMENT_AND_PAGE_DATA;
    expected.version = L"Z\u00FCrich 3";
    expected.sectionID = 4;
    expected.dropVersions = {L"V-UK", L"V-BASE"};
    // The same record as expected, in written form: DL 3 is DOCUMENT_AND_PAGE_DATA, SI 4 the
    // section ID, and each VERS child one drop version. The version is in UTF-8 here and in wide
    // characters above.
    const recordspellings::Element record{
        "KARNDOCDATA",
        {{"O", "DOC-1"}, {"OT", "DTPDocument"}, {"PO", "SEC-FOOT"}, {"POT", "PublicationSection"},
         {"V", "Z\xC3\xBCrich 3"}, {"DL", "3"}, {"SI", "4"}},
        {{"VERS", {{"DV", "V-UK"}}, {}}, {"VERS", {{"DV", "V-BASE"}}, {}}}};
    InterfacePtr<IinKARNLogicDocPersistData> persist(document, IID_IINKARNLOGICDOCPERSISTDATA);
    ASSERT_TRUE(persist);
    for (const recordspellings::Spelling& spelling : recordspellings::wellFormed(record)) {
        SCOPED_TRACE(spelling.name + ": " + spelling.text);
        // Puts the empty record back before each spelling. Otherwise a spelling that was ignored
        // would still compare equal, thanks to the record left by the one before.
        ASSERT_EQ(run("app.activeDocument.karnDocData = " + docScriptLiteral(emptyRecord) + ";"), kSuccess) << error;
        ASSERT_EQ(persist->getData(), empty);
        // Alerts pile up during the test, so the count is taken before each put and compared
        // afterwards.
        const std::size_t toldBefore = alerts().size();
        ASSERT_EQ(run("app.activeDocument.karnDocData = " + docScriptLiteral(spelling.text) + ";"), kSuccess) << error;
        EXPECT_EQ(persist->getData(), expected) << dtpKARNStringUtils::toUTF8(persist->getData().toString());
        EXPECT_EQ(alerts().size(), toldBefore);
    }
    // Stores the full record before the broken texts are tried. Were it still empty, a refusal
    // that cleared the record could not be told from one that kept it.
    ASSERT_EQ(run("app.activeDocument.karnDocData = " + docScriptLiteral(recordspellings::written(record, '"')) + ";"),
              kSuccess)
        << error;
    for (const recordspellings::Spelling& spelling : recordspellings::broken(record)) {
        SCOPED_TRACE(spelling.name + ": " + spelling.text);
        const std::size_t toldBefore = alerts().size();
        EXPECT_EQ(run("app.activeDocument.karnDocData = " + docScriptLiteral(spelling.text) + ";"), kFailure);
        EXPECT_EQ(error, "Error: karnDocData failed with error 0xA7A00");
        EXPECT_EQ(persist->getData(), expected) << "nothing changes";
        // Exactly one more alert, so the user is told once. It also makes sure that back() below
        // is the alert of this put.
        ASSERT_EQ(alerts().size(), toldBefore + 1);
        EXPECT_NE(alerts().back().message.find("karnDocData refused"), std::string::npos) << alerts().back().message;
        EXPECT_NE(alerts().back().message.find("line "), std::string::npos) << alerts().back().message;
    }
}

TEST_F(DocScriptObjectTest, RequestsScriptsCannotMakeFailWithTheObjectsCodes) {
    buildDocument();
    IScriptProvider* docProvider = provider();
    ASSERT_NE(docProvider, nullptr);
    InterfacePtr<IScript> one(ScriptObjects::Query(document));
    // An object that stands for two documents. The same reference twice is enough, because the
    // number of objects counts and not whether they differ.
    InterfacePtr<IScript> two(ScriptObjects::Make(kDocumentScriptClass, {document, document}));
    ASSERT_TRUE(one);
    // The method IDs as the provider receives them. Calling by ID allows null arguments and a
    // target of two objects, which the runner would not pass.
    const ScriptID methods[] = {FourCharCode("iSsd"), FourCharCode("iSup"), FourCharCode("iSla"),
                                FourCharCode("iScp"), FourCharCode("iSej"), FourCharCode("iSep"),
                                FourCharCode("iSmp"), FourCharCode("iSld"), FourCharCode("iSaq")};
    for (const ScriptID method : methods) {
        SCOPED_TRACE(method.Get());
        ScriptRequestData request;
        // A missing request and a target of two objects share one code, while a missing target has
        // its own. Scripts and tests compare these numbers, so keep them apart.
        EXPECT_EQ(docProvider->HandleMethod(method, nullptr, one), 0xa7a00u) << "no request";
        EXPECT_EQ(docProvider->HandleMethod(method, &request, nullptr), 0xa7a01u) << "no target";
        EXPECT_EQ(docProvider->HandleMethod(method, &request, two), 0xa7a00u) << "two objects";
    }
    ScriptRequestData get(IScriptRequestData::Access::PropertyGet);
    EXPECT_EQ(docProvider->AccessProperty(FourCharCode("iSdd"), &get, two), 0xa7a00u);
    // An access that is neither a get nor a put counts as success, but it must leave the request
    // without return data.
    ScriptRequestData neither(IScriptRequestData::Access::Method);
    EXPECT_EQ(docProvider->AccessProperty(FourCharCode("iSdd"), &neither, one), kSuccess);
    EXPECT_TRUE(neither.GetReturnData().empty());
    // The host's own members still answer, through the base.
    ScriptRequestData name(IScriptRequestData::Access::PropertyGet);
    EXPECT_EQ(docProvider->AccessProperty(kNameProperty, &name, one), kSuccess);
    // An ID that names no method gets the same 0xA7A00 as a missing request.
    ScriptRequestData unknown;
    EXPECT_EQ(docProvider->HandleMethod(FourCharCode("xxxx"), &unknown, one), 0xa7a00u) << "the host's failure 1";
}

// On a host running as server, where the object's error messages reach the host's log as alerts;
// its lines saying a method began and ended are the plug-in's log's alone, no alert.
class DocScriptServerModeTest : public DocScriptObjectTest {
protected:
    // Passes the server mode on to the script event fixture, which has to know it on construction.
    DocScriptServerModeTest() : DocScriptObjectTest(true) {}

    // Collects the information messages, so that the tests can print the unexpected ones. Error
    // alerts are left out, because a failing method may raise those.
    std::vector<std::string> informationAlerts() const {
        std::vector<std::string> out;
        for (const AlertRecord& alert : alerts())
            if (alert.kind == AlertKind::Information) out.push_back(alert.message);
        return out;
    }
};

TEST_F(DocScriptServerModeTest, AJPEGExportWithoutItsPageIndexDoesNothingButLogsBothMessages) {
    buildDocument();
    EXPECT_EQ(run("app.activeDocument.exportPageToJPEG()"), kFailure);
    EXPECT_EQ(error, "Error: exportPageToJPEG failed with error 0xA7A03");
    EXPECT_TRUE(informationAlerts().empty()) << ::testing::PrintToString(informationAlerts());
}

TEST_F(DocScriptServerModeTest, AJPEGExportGivesThePagesPreviewAsBase64) {
    buildDocument();
    frame(1, 40);
    ASSERT_EQ(run("app.activeDocument.exportPageToJPEG(1)"), kSuccess) << error;
    // The JPEG's start of image marker, FF D8 FF, in Base64.
    EXPECT_EQ(result.rfind("/9j/", 0), 0u) << result.substr(0, 16);
    // Base64 writes four characters for three bytes and pads the last group, so 100 bytes give 136
    // characters. A length that four does not divide would mean a text that was cut.
    EXPECT_EQ(result.size() % 4, 0u);
    EXPECT_TRUE(informationAlerts().empty()) << ::testing::PrintToString(informationAlerts());
}

TEST_F(DocScriptServerModeTest, APDFExportWithAnUnknownPresetFailsAndExportsNothing) {
    // Registers the export classes beforehand, so that the export can get as far as looking up its
    // preset.
    RegisterExportClasses(session->GetObjectModel());
    buildDocument();
    // loggedWhile returns the logged text, so the script's code leaves the lambda through this
    // variable.
    ErrorCode code = kSuccess;
    const std::string logged = loggedWhile([&] { code = run("app.activeDocument.exportToPDF('Missing')"); });
    EXPECT_EQ(code, kFailure);
    EXPECT_EQ(error, "Error: exportToPDF failed with error 0xA7A00");
    EXPECT_NE(logged.find("Unknown PDF Preset: Missing"), std::string::npos) << logged;
    EXPECT_TRUE(informationAlerts().empty()) << ::testing::PrintToString(informationAlerts());
    // No PDF may lie at the path the export writes to, which rules out a file left behind by the
    // failed attempt.
    EXPECT_FALSE(std::filesystem::exists(inKARNLogicPdfExport::getPdfFileInfo().GetPath()));
}

TEST_F(DocScriptServerModeTest, APDFExportWithoutItsPresetFailsWithTheReadersCodeAndSaysSo) {
    buildDocument();
    // A preset that was not given fails with 0xA7A01, while a given but unknown one fails with
    // 0xA7A00.
    EXPECT_EQ(run("app.activeDocument.exportToPDF()"), kFailure);
    EXPECT_EQ(error, "Error: exportToPDF failed with error 0xA7A01");
    EXPECT_TRUE(informationAlerts().empty()) << ::testing::PrintToString(informationAlerts());
    // Asserted and not just expected, because back() on an empty list is undefined.
    ASSERT_FALSE(alerts().empty());
    EXPECT_EQ(alerts().back().kind, AlertKind::Error);
    EXPECT_EQ(alerts().back().message, "The PDF was not exported: the PDF preset the script gave could not be read.");
}

TEST_F(DocScriptObjectTest, XMLActionsTheObjectAnswersItselfAndThoseItHandsOn) {
    buildDocument();
    EXPECT_EQ(run("app.activeDocument.xmlAction('<createFolio/>')"), kFailure);
    EXPECT_EQ(error, "Error: xmlAction failed with error 0xA7A03");

    // An action that nobody knows is no script error: the call succeeds and the result says so in
    // words.
    ASSERT_EQ(run("app.activeDocument.xmlAction('<noSuchAction/>')"), kSuccess) << error;
    EXPECT_EQ(result, "Action not mapped");
    // Answered with the element itself, written anew: the space in front of the slash shows that
    // it is not the input text handed back.
    ASSERT_EQ(run("app.activeDocument.xmlAction('<relinkAssets/>')"), kSuccess) << error;
    EXPECT_EQ(result, "<relinkAssets />");

    EXPECT_EQ(run("app.activeDocument.xmlAction()"), kFailure);
    EXPECT_EQ(error, "Error: xmlAction failed with error 0xA7A01");
}

// Every spelling of a password that a request reader takes, and texts no reader takes, run
// through every road that traces a script's request at debug level: the application's and the
// document's dispatchers, the auto-pagination parameters and the document object's own
// actions. No log file holds the password, plain or in Base64.
TEST_F(DocScriptObjectTest, NoRoadThatTracesARequestLogsItsPasswordInAnySpelling) {
    buildDocument();
    const logictest::fs::path all = processFolder() / "logs" / "all.log";
    logictest::fs::create_directories(all.parent_path());
    std::string rules;
    // One rule for each category whose traces are checked at the end, all sent to the same file at
    // debug level.
    for (const char* category : {"dtpXMLActionHandler", "dtpAutopage", "xmlAction"})
        rules += "\t<dtpLogRule category=\"" + std::string(category) + "\" level=\"debug\" target=\"all\" />\n";
    logictest::writeFile(optionsFile(), "<dtpLogOptions>\n\t<dtpLogFile file=\"" + all.string() +
                                            "\" targetName=\"all\" maxsize=\"10M\" />\n" + rules + "</dtpLogOptions>\n");
    // Called after the options file and its log folder exist, since the new rules have to be in
    // force before the first request.
    log().initialise();

    const std::string password = "spelt-secret-9";
    const std::string encoded = "c3BlbHQtc2VjcmV0LTk=";
    const std::vector<std::string> spellings = {
        " user=\"editor\"encPass=\"" + encoded + "\"",
        " user=\"editor\" encPass:\"" + encoded + "\"",
        " encPass=\u201C" + encoded + "\u201D",
        " encPrPW \u00AB" + encoded + "\u00BB",
        " encPass=\"" + encoded + "\" note=\"" + encoded + "\"",
        " ENCPASS=\"" + encoded + "\"",
        " EncPrPw=\"" + encoded + "\"",
        " Pass=\"" + password + "\"",
        " pass=x\"" + password + "\"",
        " pa ss=\"" + password + "\"",
        " prPW=/\"" + password + "\"",
        " PRPW : \"" + password + "\"",
        " user=\"editor\" pass=\"" + password + "/",
    };
    const std::vector<std::pair<std::string, std::string>> roads = {
        {"app.karnLogic", "<noSuchAction%s/>"},
        {"app.karnLogic", "<autopage2><setup%s/></autopage2>"},
        {"app.karnLogic", "<autopage2%s/>"},
        {"app.activeDocument", "<noSuchAction%s/>"},
        {"app.activeDocument", "<getDocInfo zoom=\"100\"%s/>"},
        // Texts no reader takes: no ">" at the end.
        {"app.karnLogic", "<noSuchAction%s"},
        {"app.activeDocument", "<noSuchAction%s"},
    };
    // Runs 13 spellings through 7 roads, 91 requests in all. The trace gives the object and the
    // request text, which is needed to see which pair leaked.
    for (const auto& [object, form] : roads) {
        for (const std::string& spelling : spellings) {
            std::string request = form;
            // Replaces the two characters of the placeholder: "<autopage2%s/>" becomes "<autopage2
            // Pass=\"...\"/>". The spellings bring their own leading space.
            request.replace(request.find("%s"), 2, spelling);
            SCOPED_TRACE(object + " " + request);
            // The outcome is ignored on purpose, since many of these texts are refused; what
            // counts is what was logged on the way. Single quotes are enough around the request,
            // as no spelling or form contains one.
            run(object + ".xmlAction('" + request + "')");
            // Reads each regular file below the process folder and not just all.log, so a password
            // written to another log is found as well. A leak can remain in the files, so the
            // first failing trace is the one to look at.
            std::string logged;
            for (const auto& entry : logictest::fs::recursive_directory_iterator(processFolder()))
                if (entry.is_regular_file()) logged += logictest::readFile(entry.path());
            EXPECT_EQ(logged.find(password), std::string::npos);
            EXPECT_EQ(logged.find(encoded), std::string::npos);
        }
    }
    // Guards the checks above: with logging off they would pass without testing anything. Each
    // traced road must have left its words in the file.
    const std::string logged = logictest::readFile(all);
    for (const char* trace : {"global perform action", "params XML value", "document perform action", "xml data"})
        EXPECT_NE(logged.find(trace), std::string::npos) << trace << " is written";
}

// The password forms a reader parses beyond a start tag's own attributes: a CDATA section that
// holds a password attribute, an attribute with a namespace prefix, password elements and their
// text, also inside a CDATA section, and a text the reader cannot parse (no end tag). Each
// through every road that traces a request at debug level; no log file holds the password,
// plain or in Base64.
TEST_F(DocScriptObjectTest, NoRoadThatTracesARequestLogsAPasswordTheReaderParses) {
    buildDocument();
    const logictest::fs::path all = processFolder() / "logs" / "all.log";
    logictest::fs::create_directories(all.parent_path());
    std::string rules;
    for (const char* category : {"dtpXMLActionHandler", "dtpAutopage", "xmlAction"})
        rules += "\t<dtpLogRule category=\"" + std::string(category) + "\" level=\"debug\" target=\"all\" />\n";
    logictest::writeFile(optionsFile(), "<dtpLogOptions>\n\t<dtpLogFile file=\"" + all.string() +
                                            "\" targetName=\"all\" maxsize=\"10M\" />\n" + rules + "</dtpLogOptions>\n");
    log().initialise();

    const std::string password = "parsed-secret-7";
    const std::string encoded = "cGXdd0CxAEZiE5SbeR96";  // the password in Base64
    // The attributes go into a start tag, the contents between it and its end tag.
    const std::vector<std::string> attributes = {
        " xmlns:x=\"urn:x\" x:encPass=\"" + encoded + "\"",
        " xmlns:k=\"urn:k\" user=\"editor\" k:PASS=\"" + password + "\"",
    };
    const std::vector<std::string> contents = {
        "<![CDATA[<login encPass=\"" + encoded + "\"/>]]>",
        "<![CDATA[ user=\"editor\" encPass=\"" + encoded + "\" ]]>",
        "<![CDATA[encPass=\"" + encoded + "\"]]>",
        "<encPass>" + encoded + "</encPass>",
        "<setup user=\"editor\"><pass>" + password + "</pass></setup>",
        "<x:Password xmlns:x=\"urn:x\">" + password + "</x:Password>",
        "<setup><PASS><![CDATA[" + password + "]]></PASS></setup>",
        "<setup><encPass><value>" + encoded + "</value></encPass></setup>",
    };
    const std::vector<std::pair<std::string, std::string>> roads = {
        {"app.karnLogic", "<noSuchAction%a>%c</noSuchAction>"},
        {"app.karnLogic", "<autopage2%a>%c</autopage2>"},
        {"app.activeDocument", "<noSuchAction%a>%c</noSuchAction>"},
        {"app.activeDocument", "<getDocInfo zoom=\"100\"%a>%c</getDocInfo>"},
        // Texts the reader cannot parse: the end tag is missing.
        {"app.karnLogic", "<noSuchAction%a>%c"},
        {"app.activeDocument", "<getDocInfo zoom=\"100\"%a>%c"},
    };
    // Two attribute forms and eight content forms make ten, and six roads make sixty requests. An
    // attribute form gets a harmless child element, and a content form gets no attribute, so one
    // password place is tried at a time.
    std::vector<std::pair<std::string, std::string>> forms;
    for (const std::string& attribute : attributes) forms.emplace_back(attribute, "<x/>");
    for (const std::string& content : contents) forms.emplace_back("", content);
    for (const auto& [object, road] : roads) {
        for (const auto& [attribute, content] : forms) {
            std::string request = road;
            // The attribute is filled in before the content. No attribute contains "%c", so the
            // second search still finds the road's own placeholder.
            request.replace(request.find("%a"), 2, attribute);
            request.replace(request.find("%c"), 2, content);
            SCOPED_TRACE(object + " " + request);
            run(object + ".xmlAction('" + request + "')");
            std::string logged;
            for (const auto& entry : logictest::fs::recursive_directory_iterator(processFolder()))
                if (entry.is_regular_file()) logged += logictest::readFile(entry.path());
            EXPECT_EQ(logged.find(password), std::string::npos);
            EXPECT_EQ(logged.find(encoded), std::string::npos);
        }
    }
    const std::string logged = logictest::readFile(all);
    for (const char* trace : {"global perform action", "params XML value", "document perform action", "xml data"})
        EXPECT_NE(logged.find(trace), std::string::npos) << trace << " is written";
}

TEST_F(DocScriptObjectTest, TheDispatchersChangesStayAsOneUndoableStep) {
    buildDocument();
    const int frames = frameCount();
    // Leaves an error pending, which the action below then shows on the document as a frame.
    dtpReportError::method(__FILE__, __LINE__, __func__, "Error - %ls\n", L"nothing mounted");
    ASSERT_EQ(run("app.activeDocument.xmlAction('<displayErrorsOnDocument/>')"), kSuccess) << error;
    EXPECT_EQ(result, "OK");
    EXPECT_GT(frameCount(), frames) << "the error frame stays";
    // A single undo must remove everything the action created. If it were recorded as several
    // steps, the count below would still be above the starting one.
    ASSERT_TRUE(session->GetCommandProcessor().Undo(document.GetDataBase()));
    EXPECT_EQ(frameCount(), frames);
}

// A document's requests, those it answers itself and those it hands on, are read by the reader
// that checks what a user writes: every spelling a user may write is read whole (here the path
// of a PDF, its characters where they belong), and a text that is no well-formed element is
// refused with its line and cause, in words once, and nothing is done.
TEST_F(DocScriptObjectTest, TheDocumentsRequestsAreReadWholeInEverySpellingAndABrokenOneDoesNothing) {
    logictest::SampleServer server;
    ASSERT_TRUE(server);
    RegisterExportClasses(session->GetObjectModel());
    buildDocument();
    const std::string path = "/proofs/Z\xC3\xBCrich 3.pdf";
    // The path holds a letter outside ASCII and a space, so a reader that damages either would put
    // the PDF under another name.
    const recordspellings::Element request{"savePDFToPath", {{"path", path}}, {}};
    std::string putError;
    for (const recordspellings::Spelling& spelling : recordspellings::wellFormed(request)) {
        SCOPED_TRACE(spelling.name + ": " + spelling.text);
        // Puts the old content back before each spelling, so the PDF uploaded for the one before
        // cannot satisfy the check.
        ASSERT_TRUE(server->state().files.put(path, "old", putError)) << putError;
        ASSERT_EQ(run("app.activeDocument.xmlAction(" + docScriptLiteral(spelling.text) + ")"), kSuccess) << error;
        EXPECT_EQ(result, "OK");
        // Searching backwards from position 0 tests for a prefix. A missing file counts as an
        // empty text and fails the check instead of throwing.
        EXPECT_EQ(server->state().files.get(path).value_or("").rfind("%PDF-", 0), 0u) << "the PDF is at its path";
    }

    // The shared broken spellings, extended by three that name paths of their own. An upload of
    // one of those would not touch the old file, which is why the number of stored files is
    // compared too.
    std::vector<recordspellings::Spelling> broken = recordspellings::broken(request);
    broken.push_back({"a \"<\" in a value", "<savePDFToPath path=\"/a<b.pdf\"/>"});
    broken.push_back({"an element left open", "<savePDFToPath path=\"/open.pdf\">"});
    broken.push_back({"a reference to no character", "<savePDFToPath path=\"/&#0;.pdf\"/>"});
    ASSERT_TRUE(server->state().files.put(path, "old", putError)) << putError;
    const std::size_t stored = server->state().files.paths().size();
    // Taken before the broken texts, so the last check of the test covers the whole loop as well
    // as the request after it.
    const int frames = frameCount();
    for (const recordspellings::Spelling& spelling : broken) {
        // Well-formed, they name no action the document has.
        if (spelling.name == "another element" || spelling.name == "the element in a namespace") continue;
        SCOPED_TRACE(spelling.name + ": " + spelling.text);
        const std::size_t toldBefore = alerts().size();
        // The script succeeds although the text is refused; the refusal is the result. The alert
        // has its own opening words, and both go on with the line.
        ASSERT_EQ(run("app.activeDocument.xmlAction(" + docScriptLiteral(spelling.text) + ")"), kSuccess) << error;
        EXPECT_EQ(result.rfind("Malformed XML: line ", 0), 0u) << result;
        ASSERT_EQ(alerts().size(), toldBefore + 1);
        EXPECT_EQ(alerts().back().message.rfind("The document's XML action is not well-formed XML: line ", 0), 0u)
            << alerts().back().message;
        EXPECT_EQ(server->state().files.get(path), std::optional<std::string>("old")) << "nothing is uploaded";
        EXPECT_EQ(server->state().files.paths().size(), stored);
    }
    // One the document hands on is refused at the same door: the error pending is not shown.
    dtpReportError::method(__FILE__, __LINE__, __func__, "Error - %ls\n", L"nothing mounted");
    // Counted anew after the loop, as the refused texts there have each added an alert.
    const std::size_t toldBefore = alerts().size();
    ASSERT_EQ(run("app.activeDocument.xmlAction('<displayErrorsOnDocument>')"), kSuccess) << error;
    // The start tag is not closed, so the parser reaches the end of the text with the element
    // still open. Its message is part of the result, after the line.
    EXPECT_EQ(result, "Malformed XML: line 1: Premature end of data in tag displayErrorsOnDocument line 1");
    EXPECT_EQ(alerts().size(), toldBefore + 1);
    EXPECT_EQ(frameCount(), frames) << "no error frame";
}

}  // namespace

}  // namespace inkarnlogicdocscriptprovidertest
