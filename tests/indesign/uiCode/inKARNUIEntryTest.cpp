// The user-interface plug-in's entry as the host runs it: start-up, the start-up command,
// the command interceptor, the responder and the document observer; and its resources.

#include "generic/dtpKARNAppDataHolder.h"
#include "generic/dtpKARNStringUtils.h"
#include "generic/dtpKARNUtils.h"
#include "generic/dtpLog.h"
#include "generic/ui/dtpUIDBFacade.h"
#include "host/cmd/CmdUtils.h"
#include "host/cmd/Command.h"
#include "host/cmd/CommandIDs.h"
#include "host/cmd/CommandProcessor.h"
#include "host/core/InterfacePtr.h"
#include "host/core/ObjectModel.h"
#include "host/doc/ICmdKindData.h"
#include "host/doc/LayoutHelper.h"
#include "host/doc/IDocument.h"
#include "host/doc/testsupport/DocumentBuilder.h"
#include "host/doc/testsupport/DocumentSession.h"
#include "host/session/IObserver.h"
#include "host/session/IServiceProvider.h"
#include "host/session/ISubject.h"
#include "host/session/Session.h"
#include "host/session/SessionIDs.h"
#include "host/ui/IDialog.h"
#include "host/ui/RasterGraphicsPort.h"
#include "host/ui/UIClasses.h"
#include "host/ui/UIState.h"
#include "host/ui/ViewPicture.h"
#include "host/ui/ViewResource.h"
#include "indesign/logicCode/inKARNLogicRegistration.h"
#include "indesign/uiCode/inKARNUIIDs.h"
#include "indesign/uiCode/inKARNUIRegistration.h"
#include "indesign/uiCode/inKARNUIResources.h"
#include "tests/host/app/KarnHostRun.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>

namespace inkarnuientrytest {
namespace {
namespace fs = std::filesystem;

// A bare command class for the tests' own commands. Process() gives such a command the creator and
// name a case needs, which is what the interceptor is judged on.
constexpr ClassID kPlainCmdClass{0x7E20};
constexpr ImplementationID kPlainCmdImpl{0x7E20};

// Inherits the base constructors, so the factory below can build an icon straight from raw bytes.
// Nothing is decoded here, because the tests ask only whether an icon is present.
class Icon : public dtpUIDBFacade::UIData {
    using UIData::UIData;
};
class IconFactory : public dtpUIDBFacade::UIDataFactory {
public:
    dtpUIDBFacade::UIData* createUIDData(std::vector<std::uint8_t> bytes) override { return new Icon(std::move(bytes)); }
};

// Both plug-ins registered, as karn-host loads them, over a document session.
class UIPlugIn : public ::testing::Test {
protected:
    // The order matters. The log is reset before either plug-in can write to it, the host's UI
    // classes are registered before the plug-ins load, and the logic plug-in loads before the UI
    // one. The member env is declared further down but is already built when this body runs, so
    // session() is usable. Checks here are EXPECTs because gtest's fatal assertions can't be used
    // in a constructor.
    UIPlugIn() {
        dtpLog::resetInstance();
        ObjectModel& model = session().GetObjectModel();
        RegisterUIClasses(model);
        EXPECT_TRUE(session().LoadPlugIn("inKARNLogic", &registerInKARNLogic));
        EXPECT_TRUE(session().LoadPlugIn("inKARNUI", &registerInKARNUI)) << session().GetLoadFault();
        model.RegisterImplementation(kPlainCmdImpl, "plain", &MakeImplementation<Command>);
        model.RegisterImplementation(kCmdKindDataImpl, "kind", &MakeImplementation<CmdKindData>);
        model.RegisterClass({kPlainCmdClass, kInvalidClass, "plain", {{IID_ICOMMAND, kPlainCmdImpl}}});
        // The page item change command reuses the plain command implementation and adds the kind
        // data interface, through which ObserverKinds sets the number the observer looks at.
        model.RegisterClass({kPageItemChangeCmdClass, kInvalidClass, "page item change",
                             {{IID_ICOMMAND, kPlainCmdImpl}, {IID_ICMDKINDDATA, kCmdKindDataImpl}}});
    }
    // Runs before env is destroyed, so the session still exists when it shuts down. The
    // Interceptor test has already called Shutdown itself by then, so a second call must do no
    // harm.
    ~UIPlugIn() override {
        session().Shutdown();
        dtpLog::resetInstance();
    }
    Session& session() { return env.GetSession(); }
    UIState& ui() { return *UIState::Current(); }
    // Every log file's text in the process folder's logs.
    std::string Logged() {
        // Joins the files in whatever order the directory yields them, so callers may search for a
        // piece of text but must not rely on which file or position it comes from.
        std::string all;
        const fs::path logs =
            fs::path(dtpKARNStringUtils::toUTF8(dtpKARNUtils::getKARNAppDataHolder(false).getProcessFolder())) / "logs";
        std::error_code missing;
        // With an error code passed in, a logs folder that can't be opened gives an empty
        // iteration instead of an exception, and the result is an empty string.
        for (const auto& entry : fs::directory_iterator(logs, missing))
            if (entry.is_regular_file() && entry.path().extension() == ".log") {
                std::ifstream in(entry.path());
                std::ostringstream text;
                text << in.rdbuf();
                all += text.str();
            }
        return all;
    }
    // Asks the cache under the same key CacheIcon() uses; a null answer is read as the cache
    // having been emptied.
    bool IconCached() {
        IconFactory factory;
        return dtpUIDBFacade::it()->getUIData(L"Folder.gif", factory) != nullptr;
    }
    void CacheIcon() {
        IconFactory factory;
        // Three arbitrary bytes are enough, since no test draws the icon.
        dtpUIDBFacade::it()->cacheUIData(L"Folder.gif", {1, 2, 3}, factory);
    }
    // Creator and name are set before processing, because the interceptor compares both. The
    // ASSERT leaves only this helper: if creation fails, the calling test is marked failed but
    // carries on.
    void Process(uint32_t creator, const char* name) {
        InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kPlainCmdClass));
        ASSERT_TRUE(command);
        command->SetCreatorID(creator);
        command->SetName(PMString(name));
        CmdUtils::ProcessCommand(command);
    }

    docfixture::DocumentSession env;
};

TEST_F(UIPlugIn, StartUpThenTheScheduledCommandsOpenTheConnectDialogOnceWithoutWaiting) {
    std::vector<bool> modal;
    // The driver leaves it open, as a person who has not answered yet.
    ui().SetDialogDriver(kinKARNUIConnectDialogResourceID, [&](IDialog& dialog) { modal.push_back(dialog.IsModal()); });
    session().Startup();
    // Start-up only schedules its command; the connect dialog is expected once the queue has been
    // run, so the checks come after this call.
    CmdUtils::ProcessScheduledCmds();
    EXPECT_EQ(modal, std::vector<bool>{false});
    ASSERT_EQ(ui().GetDialogRecords().size(), 1u);
    // The number is written out rather than taken from the constant, so a change to the constant's
    // value shows up here.
    EXPECT_EQ(ui().GetDialogRecords()[0].resourceID, 2100);
    EXPECT_EQ(ui().GetDialogRecords()[0].outcome, DialogRecord::Outcome::kOpen);
    ASSERT_EQ(ui().GetOpenDialogs().size(), 1u);
    EXPECT_EQ(ui().GetOpenDialogs()[0]->GetResourceID(), 2100);
}

TEST_F(UIPlugIn, StartUpWithoutItsCommandLogsStartupAndInstallsNoInterceptor) {
    // Must come before Startup(), so that the refusal meets the start-up command's own creation.
    session().GetCommandProcessor().RefuseNextCreation(kinKARNUIStartupCmdBoss);
    session().Startup();
    EXPECT_TRUE(ui().GetDialogRecords().empty());
    CacheIcon();
    // This is the creator and name that would empty the cache if the interceptor were installed,
    // so an icon that survives shows that it is not.
    Process(kHostUIPrefsCmdCreator, "Set UserInterface Prefs");
    EXPECT_TRUE(IconCached());
    const std::string logged = Logged();
    // The two searches are independent: both phrases must be somewhere in the logs, not
    // necessarily in the same line or file.
    EXPECT_NE(logged.find("software assert"), std::string::npos) << logged;
    EXPECT_NE(logged.find("startup"), std::string::npos) << logged;
}

// One row of the interceptor's cases: the command to process and whether it should empty the icon
// cache.
struct Prefs {
    uint32_t creator;
    const char* name;
    bool cleared;
};
class Interceptor : public UIPlugIn, public ::testing::WithParamInterface<Prefs> {};

TEST_P(Interceptor, EmptiesTheIconCacheOnlyForTheExactNameAndCreator) {
    // The scheduled commands are not run in this test, so the interceptor has to be in place as
    // soon as Startup() returns.
    session().Startup();
    CacheIcon();
    Process(GetParam().creator, GetParam().name);
    EXPECT_EQ(IconCached(), !GetParam().cleared);
    // Removed at shutdown: the command no longer empties the cache.
    session().Shutdown();
    // The icon is cached again because the matching row has just emptied it. The command that
    // follows is the matching one in every row, so the second half tests the removal and not the
    // comparison.
    CacheIcon();
    Process(kHostUIPrefsCmdCreator, "Set UserInterface Prefs");
    EXPECT_TRUE(IconCached());
}

// The first row matches. Each other row differs from it in a single respect: a lower-case i in
// "Userinterface", a trailing space, or a creator one higher (0x1648F). A comparison that ignored
// case, trimmed the name or skipped the creator would fail one of them.
INSTANTIATE_TEST_SUITE_P(Commands, Interceptor,
                         ::testing::Values(Prefs{0x1648E, "Set UserInterface Prefs", true},
                                           Prefs{0x1648E, "Set Userinterface Prefs", false},
                                           Prefs{0x1648E, "Set UserInterface Prefs ", false},
                                           Prefs{0x1648F, "Set UserInterface Prefs", false}));

// Adds a document to the loaded plug-ins. The base constructor runs first, so both plug-ins are
// already registered when the builder makes the document and its frame.
class Documents : public UIPlugIn {
protected:
    Documents() {
        document = builder.Pages(1).Build();
        frame = builder.TextFrame(0, PMRect(10, 10, 100, 100));
        EXPECT_TRUE(document.GetDataBase() && frame.GetDataBase());
        // Works on a local holder, so the two changes count only once it is handed back by
        // setKARNAppDataHolder. Auto-show off keeps the window-open test free of a dialog, and
        // adornments on gives the responder and the observer something to do.
        dtpKARNAppDataHolder preferences(dtpKARNUtils::getKARNAppDataHolder(false));
        preferences.autoShowVersionUpdate = false;
        preferences.showAdornments = true;
        dtpKARNUtils::setKARNAppDataHolder(preferences);
    }
    // The adornment work is seen only as a rise in this count, so tests take it just before the
    // action and compare afterwards instead of expecting a fixed number.
    size_t Processed() { return session().GetCommandProcessor().GetProcessedCommands().size(); }
    // Finds the observer through the after-open responder service: a provider that also offers
    // IObserver is checked against the document's subject under the page item change protocol.
    // Gives false when the document has no subject or no such provider is attached.
    bool Observed() {
        InterfacePtr<ISubject> subject(document, IID_ISUBJECT);
        for (IServiceProvider* provider : session().GetServiceProviders(kAfterOpenDocSignalResponderService)) {
            InterfacePtr<IObserver> observer(provider, IID_IOBSERVER);
            if (observer && subject && subject->IsAttached(observer, IID_IPAGEITEMCHANGEPROTOCOL)) return true;
        }
        return false;
    }
    docfixture::DocumentBuilder builder;
    UIDRef document;
    UIDRef frame;
};

TEST_F(Documents, NewOpenAndCloseSignalsAttachAndDetachTheObserver) {
    // Closing a document nobody observes does no harm.
    session().SignalDocument(kBeforeCloseDocSignalResponderService, document);
    EXPECT_FALSE(Observed());
    // The signals are sent by hand and the close signal does not end the test's use of the
    // document, so the same one goes through a new-and-close round and then an open-and-close
    // round. The second round also shows that the observer can be attached again after being
    // detached.
    session().SignalDocument(kAfterNewDocSignalResponderService, document);
    EXPECT_TRUE(Observed());
    session().SignalDocument(kBeforeCloseDocSignalResponderService, document);
    EXPECT_FALSE(Observed());
    session().SignalDocument(kAfterOpenDocSignalResponderService, document);
    EXPECT_TRUE(Observed());
    session().SignalDocument(kBeforeCloseDocSignalResponderService, document);
    EXPECT_FALSE(Observed());
}

TEST_F(Documents, AWindowOpenWithoutAutoShowRefreshesTheAdornmentsAndOpensNoDialog) {
    // Taken after the fixture has built its document, so commands used for building are not
    // counted.
    const size_t before = Processed();
    session().SignalDocument(kAfterOpenLayoutWindowSignalResponderService, document);
    EXPECT_TRUE(ui().GetDialogRecords().empty());
    // The frame was given its adornment.
    EXPECT_GT(Processed(), before);
}

class ObserverKinds : public Documents, public ::testing::WithParamInterface<int32_t> {};

TEST_P(ObserverKinds, AdornsForKindsTwoAndThreeOnly) {
    // Attaches the observer; without this the model change below would reach nobody and every kind
    // would look ignored.
    session().SignalDocument(kAfterNewDocSignalResponderService, document);
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kPageItemChangeCmdClass));
    InterfacePtr<ICmdKindData> kind(command, IID_ICMDKINDDATA);
    ASSERT_TRUE(kind);
    kind->SetKind(GetParam());
    command->SetItemList(UIDList(frame));
    InterfacePtr<ISubject> subject(document, IID_ISUBJECT);
    const size_t before = Processed();
    // The command is handed to the observers without being processed itself, so any rise in the
    // count comes from what the observer does in answer. For kind 1 the count stays equal to
    // before; for kind 2 or 3 it must grow.
    subject->ModelChange(kPageItemChangedMessage, IID_IPAGEITEMCHANGEPROTOCOL, command.get());
    const bool adornedAny = Processed() > before;
    EXPECT_EQ(adornedAny, GetParam() == 2 || GetParam() == 3);
    // Detaches the observer again before the fixture shuts the session down.
    session().SignalDocument(kBeforeCloseDocSignalResponderService, document);
}

// Covers both accepted kinds and their neighbours on either side, 1 and 4, so a range check that
// is off by one fails.
INSTANTIATE_TEST_SUITE_P(Kinds, ObserverKinds, ::testing::Values(0, 1, 2, 3, 4));

TEST_F(UIPlugIn, EveryImplementationTheResourcesNameIsRegistered) {
    std::vector<int32_t> seen;
    for (const ResourceFile& file : inKARNUIResources()) {
        // The resource list holds other kinds of file as well; the view parser is given only those
        // with this ending.
        if (!file.name.ends_with(".view")) continue;
        ViewResource view;
        std::string fault;
        ASSERT_TRUE(ViewResources::Parse(file.name, file.text, view, fault)) << fault;
        seen.push_back(view.id);
        ViewResources::ForEachWidget(view.root, [&](const WidgetSpec& widget) {
            // A widget may name no controller or observer of its own. Such an id is not valid and
            // is skipped, so only ids that are actually named must be registered.
            for (ImplementationID impl : {widget.controller, widget.observer})
                if (impl.IsValid()) EXPECT_TRUE(session().GetObjectModel().IsImplementationRegistered(impl)) << file.name;
        });
    }
    // Fixes both the set of view ids and their order in the resource list. Adding, removing or
    // moving a view therefore means changing this list, and a view that silently drops out of the
    // resources is noticed.
    EXPECT_EQ(seen, (std::vector<int32_t>{2350, 4114, 3141, 3140, 4321, 4320, 2100, 4730, 3200, 3220, 4723, 4722, 4721, 3060, 3160, 3151, 4900, 4901, 2200, 3120, 4201, 4200, 4724, 4725, 4726, 4300, 4803, 2320, 4401, 4400, 3240, 3155, 3161, 3000, 3100, 4150, 4151, 4710, 4711, 4702, 4700, 3050, 3180, 2400, 2401, 251, 4820, 2140, 4800, 4801, 4802, 4500, 4501, 4310, 4311}));
}

TEST_F(UIPlugIn, TheConnectDialogDrawnToPNGHasItsSizeAndIsNotBlank) {
    // The dialog is created but never opened, and Startup() is not called, so the picture shows
    // the resource as built.
    InterfacePtr<IDialog> dialog(ui().CreateNewDialog(kinKARNUIConnectDialogResourceID));
    ASSERT_TRUE(dialog);
    // As made, before the controller hides the proxy area.
    EXPECT_EQ(ViewPicture::Snapshot(dialog->GetDialogView()),
              "dialog 0xa7b14 \"Connect to KARN\"\n  statictext 0x0 \"Server:\"\n  textedit 0xa7b18\n"
              "  statictext 0x0 \"User name:\"\n  textedit 0xa7b16\n  statictext 0x0 \"Password:\"\n"
              "  passwordedit 0xa7b17\n  checkbox 0xa7be0 [ ] \"Connect through a proxy\"\n  group 0xa7b33\n"
              "    statictext 0xa7b2a \"Proxy\"\n    statictext 0xa7b2b \"Host:\"\n    textedit 0xa7b2c\n"
              "    statictext 0xa7b2d \"Port:\"\n    numberedit 0xa7b2e\n    statictext 0xa7b2f \"User name:\"\n"
              "    textedit 0xa7b30\n    statictext 0xa7b31 \"Password:\"\n    passwordedit 0xa7b32\n"
              "  button 0x603 \"Cancel\"\n  button 0x602 \"OK\"\n");
    RasterGraphicsPort port(440, 330);
    ViewPicture::Draw(dialog->GetDialogView(), port);
    EXPECT_EQ(port.GetWidth(), 440);
    EXPECT_EQ(port.GetHeight(), 330);
    // The OK button's outline is drawn where its frame says.
    EXPECT_LT(port.GrayAt(340, 311), 128);
    const std::string file = env.GetFolder() + "/connect.png";
    ASSERT_TRUE(ViewPicture::WritePNG(dialog->GetDialogView(), file));
    std::ifstream png(file, std::ios::binary);
    // Enough of a PNG to reach its size: an 8-byte signature, the first chunk's length and type in
    // 4 bytes each, then width at 16 and height at 20. Zero-filled, so a file that is too short
    // fails the checks instead of reading leftover memory.
    char header[24] = {};
    png.read(header, sizeof header);
    ASSERT_EQ(std::string(header + 1, 3), "PNG");
    // PNG numbers are big-endian. Width 440 is stored as 00 00 01 B8, which gives 256 + 184. The
    // cast to uint8_t comes first because a byte such as B8 may be negative as a char and would
    // spread its sign over the upper bits.
    const auto big = [&](int at) {
        return (uint32_t(uint8_t(header[at])) << 24) | (uint32_t(uint8_t(header[at + 1])) << 16) |
               (uint32_t(uint8_t(header[at + 2])) << 8) | uint32_t(uint8_t(header[at + 3]));
    };
    EXPECT_EQ(big(16), 440u);
    EXPECT_EQ(big(20), 330u);
}

TEST(KarnHostWithBothPlugIns, StartsRunsTheStartupCommandCancelsTheConnectDialogAndEndsWithZero) {
    // A writable array and not a pointer to a literal, since mkdtemp overwrites the X's in place
    // with the name it chose.
    char pattern[] = "/tmp/ui-plugin-test-XXXXXX";
    ASSERT_TRUE(::mkdtemp(pattern));
    const fs::path root = pattern;
    fs::create_directories(root / "home" / "Documents");
    const hostrun::HostRun run =
        hostrun::RunKarnHost(KARN_HOST_EXECUTABLE, {"--home", (root / "home").string()}, root);
    EXPECT_EQ(run.code, 0) << run.err;
    // Compared whole, so the load order, the dialog's number and the absence of any other output
    // are all checked. No driver exists in this separate process, which is why the dialog ends as
    // cancelled.
    EXPECT_EQ(run.out, "loaded inKARNLogic\nloaded inKARNUI\ndialog 2100 cancelled: no dialog driver\n");
    // The plug-in exports its entry alone and carries none of the logic plug-in's code.
    const std::string listing = (root / "symbols.txt").string();
    // Demangled names are needed for the searches below, which look for C++ class names. Finding
    // the Startup method first shows that the listing has usable symbols, so the two absences
    // after it mean something.
    ASSERT_EQ(std::system(("nm -C '" + std::string(INKARN_UI_PLUGIN) + "' >'" + listing + "'").c_str()), 0);
    const std::string symbols = hostrun::ReadFile(listing);
    EXPECT_NE(symbols.find("inKARNUIStartupShutdown::Startup"), std::string::npos);
    EXPECT_EQ(symbols.find("inKARNLogicCmd::"), std::string::npos);
    EXPECT_EQ(symbols.find("dtpPageFactory::"), std::string::npos);
    ASSERT_EQ(std::system(("nm -D --defined-only '" + std::string(INKARN_UI_PLUGIN) + "' >'" + listing + "'").c_str()), 0);
    // First and last match coincide when there is one exported function, but also when there is
    // none, as both are then npos. The next line rules out the empty case.
    EXPECT_EQ(hostrun::ReadFile(listing).find(" T ") , hostrun::ReadFile(listing).rfind(" T "));
    EXPECT_NE(hostrun::ReadFile(listing).find(" T RegisterPlugIn"), std::string::npos);
    fs::remove_all(root);
}

// Each plug-in carries its own copy of the log, and both read the one options file at start: a
// file refused is told once in the log of a start, whichever copy reads it first.
TEST(KarnHostWithBothPlugIns, ARefusedLogOptionsFileIsToldOnceAStart) {
    // Two ways of spoiling a good options file: one leaves it badly formed, the other keeps it
    // well formed but gives a rule a level that is refused.
    const struct {
        const char* name;
        std::function<std::string(std::string)> spoil;
    } cases[] = {
        {"its closing tag removed",
         [](std::string options) { return options.erase(options.find("</dtpLogOptions>")); }},
        {"a rule naming no level",
         [](std::string options) {
             // Replacing zero characters inserts the rule just before the closing tag.
             return options.replace(options.find("</dtpLogOptions>"), 0,
                                    "\t<dtpLogRule category=\"x\" level=\"Verbose\" target=\"dtpLog\" />\n");
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case has a folder of its own, so one case's spoilt file can't reach the next.
        char pattern[] = "/tmp/ui-plugin-log-XXXXXX";
        ASSERT_TRUE(::mkdtemp(pattern));
        const fs::path root = pattern;
        const fs::path folder = root / "home" / "karn-dtp" / "indesign";
        fs::create_directories(root / "home" / "Documents");
        const std::vector<std::string> args = {"--home", (root / "home").string()};
        // The first start writes the options file the second start reads spoilt.
        ASSERT_EQ(hostrun::RunKarnHost(KARN_HOST_EXECUTABLE, args, root).code, 0);
        const std::string options = hostrun::ReadFile(folder / "inKARNLogOptions.xml");
        ASSERT_NE(options.find("</dtpLogOptions>"), std::string::npos) << options;
        // The temporary stream is destroyed at the end of this statement, so the spoilt text is
        // flushed and the file closed before the second start reads it.
        std::ofstream(folder / "inKARNLogOptions.xml", std::ios::trunc) << c.spoil(options);
        const hostrun::HostRun run = hostrun::RunKarnHost(KARN_HOST_EXECUTABLE, args, root);
        EXPECT_EQ(run.code, 0) << run.err;
        const std::string logged = hostrun::ReadFile(folder / "logs" / "inKARN.0.log");
        const std::string refusal = "The log options file >" + (folder / "inKARNLogOptions.xml").string() + "<";
        const std::size_t first = logged.find(refusal);
        EXPECT_NE(first, std::string::npos) << logged;
        // Searches again from one past the first hit. If there was no hit, npos + 1 wraps to 0 and
        // the whole log is searched in vain, so only the expectation above fails.
        EXPECT_EQ(logged.find(refusal, first + 1), std::string::npos) << "told once: " << logged;
        fs::remove_all(root);
    }
}

// The plug-in's own question, asked through karn-host as a user meets it: choosing another
// template type for a document that has one. Each run reports the document's items on every
// layer and its data once the menu entries are done; Cancel must leave it as the type set
// alone left it, OK as the new type alone.
class KarnHostQuestion : public ::testing::Test {
protected:
    // SetUp and not a constructor, because the steps use fatal assertions: without the saved
    // document no later run would mean anything.
    void SetUp() override {
        char pattern[] = "/tmp/ui-plugin-question-XXXXXX";
        ASSERT_TRUE(::mkdtemp(pattern));
        root = pattern;
        fs::create_directories(root / "home" / "Documents");
        document = (root / "home" / "Documents" / "flyer.kdoc").string();
        {
            // The session and builder live only in this block, so they are gone before any
            // karn-host process opens the saved file.
            docfixture::DocumentSession env;
            docfixture::DocumentBuilder builder;
            ASSERT_TRUE(builder.Pages(2).Layer("Prices").Build().GetDataBase());
            ASSERT_TRUE(builder.TextFrame(0, PMRect(36, 36, 300, 200)).GetDataBase());
            ASSERT_TRUE(builder.Rectangle(1, PMRect(36, 36, 200, 200)).GetDataBase());
            ASSERT_TRUE(builder.TextFrame(1, PMRect(36, 300, 300, 400), 1, PMRect(), "Prices").GetDataBase());
            ASSERT_EQ(LayoutHelper::SaveDocumentAs(builder.GetDocument(), IDFile(document)), kSuccess);
        }
        report = (root / "report.jsx").string();
        // The script ends in a bare expression, whose value is the report. Item ids are listed
        // along with the count, so an item replaced by another shows up even when the number stays
        // the same.
        std::ofstream(report) << "var d = app.activeDocument, items = d.allPageItems, ids = [];\n"
                                 "for (var i = 0; i < items.length; i++) ids.push(items[i].id);\n"
                                 "'report: items ' + items.length + ' [' + ids.join(',') + ']; ' + d.karnDocData";
    }
    void TearDown() override { fs::remove_all(root); }

    // Menus and answers are passed in the order given, with the document last. Each run opens the
    // same flyer.kdoc, so comparing runs holds only as long as a run does not save its changes
    // back to that file.
    hostrun::HostRun Run(const std::vector<std::string>& menus, const std::vector<std::string>& answers) {
        std::vector<std::string> args = {"--home", (root / "home").string(), "--script", report};
        for (const std::string& menu : menus) args.insert(args.end(), {"--menu", menu});
        for (const std::string& answer : answers) args.insert(args.end(), {"--answer", answer});
        args.push_back(document);
        return hostrun::RunKarnHost(KARN_HOST_EXECUTABLE, args, root);
    }
    // What the script printed, to the end of the run's output; empty when it printed nothing.
    static std::string Reported(const hostrun::HostRun& run) {
        // Takes the last "report: ", so menu and question lines printed earlier are left out of
        // the comparison.
        const size_t at = run.out.rfind("report: ");
        return at == std::string::npos ? std::string() : run.out.substr(at);
    }

    fs::path root;
    std::string document, report;
};

// The menu path is used twice: as the argument to --menu and, word for word, in the "chose" line
// the host prints.
constexpr const char* kPageType = "KARNTemplatePanelMenu:Template Type:Page Template";
constexpr const char* kProductType = "KARNTemplatePanelMenu:Template Type:Product Template";
constexpr const char* kChangeType = "The document already has a template type. Change it?";

TEST_F(KarnHostQuestion, ChangingTheTemplateTypeCancelledChangesNothingAndOKChangesTheTypeAlone) {
    // These two runs set a single type on a document that has none. Their reports are the
    // yardsticks for the cancelled and the confirmed change.
    const hostrun::HostRun page = Run({kPageType}, {});
    ASSERT_EQ(page.code, 0) << page.err;
    EXPECT_EQ(page.out.find("question answered"), std::string::npos) << "a document without a type is not asked";
    const hostrun::HostRun product = Run({kProductType}, {});
    ASSERT_EQ(product.code, 0) << product.err;
    const std::string asPage = Reported(page), asProduct = Reported(product);
    // Both layers' items: the two text frames with their column items, and the rectangle.
    ASSERT_EQ(asPage.rfind("report: items 5 [", 0), 0u) << page.out;
    // If both types gave the same report, the loop below could not tell Cancel from OK.
    ASSERT_NE(asPage, asProduct) << "the two types must be told apart";

    const struct {
        const char* answer;
        const char* button;
        // A reference to one of the two reports above, which outlive this table.
        const std::string& expected;
    } answers[] = {{"2", "Cancel", asPage}, {"1", "OK", asProduct}};
    for (const auto& c : answers) {
        SCOPED_TRACE(c.button);
        const hostrun::HostRun run = Run({kPageType, kProductType}, {c.answer});
        EXPECT_EQ(run.code, 0) << run.err;
        EXPECT_EQ(run.err, "");
        // Matched as one piece to fix the order: the first type is set, the question is answered
        // with the expected button, and only then is the second menu entry reported as chosen.
        // That last line appears for Cancel too, so the report and not the output decides whether
        // the type changed.
        EXPECT_NE(run.out.find("chose " + std::string(kPageType) + "\nquestion answered " + c.button + ": " +
                               kChangeType + "\nchose " + kProductType + "\n"),
                  std::string::npos)
            << run.out;
        EXPECT_EQ(Reported(run), c.expected);
    }

    // Nobody answers: the run never waits, it names the question and fails.
    const hostrun::HostRun unanswered = Run({kPageType, kProductType}, {});
    EXPECT_EQ(unanswered.code, 1);
    EXPECT_EQ(unanswered.err, "karn-host: no answer given for the question: " + std::string(kChangeType) + "\n");
    EXPECT_EQ(unanswered.out.find("question answered"), std::string::npos) << unanswered.out;
}

}  // namespace
}  // namespace inkarnuientrytest
