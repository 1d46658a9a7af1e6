// Alerts and questions about a page item, and the texts of the plug-in's error codes.

#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpPageItemIDData.h"
#include "host/cmd/ErrorUtils.h"
#include "host/core/HostImpl.h"
#include "host/core/InterfacePtr.h"
#include "host/db/UIDRef.h"
#include "host/session/IScriptUtils.h"
#include "host/session/ScriptUtils.h"
#include "host/session/SessionIDs.h"
#include "host/session/StringTables.h"
#include "indesign/common/IinKARNUIServices.h"
#include "tests/generic/LoggedOutput.h"
#include "tests/indesign/logicCode/LogicHostFixture.h"

#include <gtest/gtest.h>

namespace inkarnlogicitemalertstest {

using logictest::HostOptions;
using logictest::LogicHostFixture;

namespace {

// Drives item alerts and questions through a simulated host session and checks where each one ends
// up: in a recorder standing for the user-interface plug-in, or in the host's own alert list. With
// the recorder loaded and no script running, an alert goes to its dialog; otherwise the host shows
// an error alert and the caller's default comes back. Questions are put by the host either way,
// and the recorder is only told what to select. The last test covers error-code texts, which
// depend on what was logged before them.
constexpr const char* kSource = "inKARN/generic/caller.cpp";
constexpr ImplementationID kRecordingServicesImpl{0x7E60};

// The user-interface plug-in's services as far as the logic plug-in sees them: what was
// asked, and the button its dialog reports.
class RecordingServices : public HostImpl<IinKARNUIServices> {
public:
    using HostImpl<IinKARNUIServices>::HostImpl;

    int showAlert(const char* message, const char* first, const char* second, const char* third,
                  const UIDRef& item) override {
        // Only whether the reference differs from an empty one is recorded, so expectations need
        // no UIDs.
        calls.push_back(std::string("showAlert ") + message + "|" + first + "|" + second + "|" + third +
                        (item == UIDRef() ? " no item" : " item"));
        // A pressed button wins over the stored result: pressed 2 with result 7 gives 2, pressed 0
        // with result 3 gives 3.
        return pressed != 0 ? pressed : result;
    }
    void selectPageItem(const UIDRef& item) override {
        calls.push_back(item == UIDRef() ? "select no item" : "select item");
    }
    const char* getSetting(SettingType) const override { return nullptr; }
    void setAlertResult(int value) override {
        result = value;
        calls.push_back("setAlertResult " + std::to_string(value));
    }
    void diagnosticInfo(const dtpDiagnosticInfo&, dtpDiagnosticInfo::State) override {}
    void diagnosticMessage(const std::wstring&) override {}

    std::vector<std::string> calls;
    int result = 0;
    int pressed = 0;  // 0: the dialog closes without a button
};

class inKARNLogicItemAlertsTest : public LogicHostFixture {
protected:
    inKARNLogicItemAlertsTest() {
        // The translation shows who displayed the text: the host's alerts carry the translated
        // sentence, while the recorder receives the raw key.
        session->GetStringTables().AddTranslation("0xa7a00kKARNReplaceItemKey", "Replace the item?");
    }

    // Loads the user-interface plug-in's services onto the utilities object.
    RecordingServices& withServices() {
        // Both registrations must come before the query, which finds the services only through the
        // utilities class.
        ObjectModel& model = session->GetObjectModel();
        EXPECT_TRUE(model.RegisterImplementation(kRecordingServicesImpl, "kRecordingServicesImpl",
                                                 &MakeImplementation<RecordingServices>));
        EXPECT_TRUE(model.AddInterfaces(kUtilsClass, {{IID_IINKARNUISERVICES, kRecordingServicesImpl}}));
        InterfacePtr<IinKARNUIServices> services(
            static_cast<IinKARNUIServices*>(session->QueryUtils(IID_IINKARNUISERVICES)));
        // The reference outlives the local InterfacePtr, so it relies on the utilities object
        // keeping the services alive.
        return *dynamic_cast<RecordingServices*>(services.get());
    }

    int askAboutItem(int defaultResult) {
        return dtpShowAlert::method(kSource, 60, "place", "0xa7a00kKARNReplaceItemKey", "Replace", "Skip", "",
                                    nullptr, defaultResult, true);
    }
};

}  // namespace

TEST_F(inKARNLogicItemAlertsTest, WithoutTheUserInterfaceAnItemAlertIsAnErrorAlertWithTheDefault) {
    // The log is compared in full below, so it has to start empty.
    dtpLog::resetInstance();
    EXPECT_EQ(askAboutItem(7), 7);
    ASSERT_EQ(alerts().size(), 1u);
    EXPECT_EQ(alerts()[0].kind, AlertKind::Error);
    EXPECT_EQ(alerts()[0].message, "Replace the item?");
    // One alert leaves two entries, information and then error, and the source path loses its
    // leading "inKARN/".
    EXPECT_EQ(renderCachedLogMessages(), "INF generic/caller.cpp(60:place) Replace the item?\n"
                                         "ERR generic/caller.cpp(60:place) Replace the item?\n");
}

TEST_F(inKARNLogicItemAlertsTest, TheUserInterfaceShowsItsDialogWithTheKeyAndButtonsAsGiven) {
    RecordingServices& services = withServices();
    services.pressed = 2;
    EXPECT_EQ(askAboutItem(7), 2);
    // The default is handed over before the dialog opens, which lets a dialog closed without a
    // button still return it.
    EXPECT_EQ(services.calls,
              (std::vector<std::string>{"setAlertResult 7", "showAlert 0xa7a00kKARNReplaceItemKey|Replace|Skip| no item"}));
    EXPECT_TRUE(alerts().empty());

    services.pressed = 0;
    EXPECT_EQ(askAboutItem(3), 3) << "closed without a button";
}

TEST_F(inKARNLogicItemAlertsTest, WhileAScriptRunsNoDialogOpens) {
    RecordingServices& services = withServices();
    InterfacePtr<IScriptUtils> scripts(static_cast<IScriptUtils*>(session->QueryUtils(IID_ISCRIPTUTILS)));
    ASSERT_TRUE(scripts);
    // Two managers are registered and only the second executes, so one running engine among
    // several must be enough to hold the dialog back.
    ScriptManager idle;
    ScriptManager engine;
    scripts->AddScriptManager(&idle);
    scripts->AddScriptManager(&engine);
    engine.BeginExecution();

    EXPECT_EQ(askAboutItem(5), 5);
    // Not even the default is handed to the services while a script runs.
    EXPECT_TRUE(services.calls.empty());
    ASSERT_EQ(alerts().size(), 1u);
    EXPECT_EQ(alerts()[0].kind, AlertKind::Error);

    engine.EndExecution();
    services.pressed = 1;
    EXPECT_EQ(askAboutItem(5), 1);
    // The managers are locals registered by address, so they are taken out before they go out of
    // scope.
    scripts->RemoveScriptManager(&idle);
    scripts->RemoveScriptManager(&engine);
}

TEST_F(inKARNLogicItemAlertsTest, AQuestionAboutAnItemSelectsItWhereItCan) {
    // Answer 2 is the second button, Cancel, and makes the question false; the later questions
    // have no queued answer and come back true.
    session->GetUserInteraction().QueueAnswer(2);
    EXPECT_FALSE(dtpShowQuestion::method(kSource, 70, "ask", "0xa7a00kKARNReplaceItemKey", nullptr));

    RecordingServices& services = withServices();
    EXPECT_TRUE(dtpShowQuestion::method(kSource, 71, "ask", "0xa7a00kKARNReplaceItemKey", nullptr));
    const dtpPageItemIDData item(session->GetWorkspaceRef());
    EXPECT_TRUE(dtpShowQuestion::method(kSource, 72, "ask", "0xa7a00kKARNReplaceItemKey", &item));
    // A null item still reaches the services, as an empty reference. The first question left no
    // entry because the services were not loaded yet.
    EXPECT_EQ(services.calls, (std::vector<std::string>{"select no item", "select item"}));
    ASSERT_EQ(alerts().size(), 3u);
    for (const AlertRecord& alert : alerts()) {
        EXPECT_EQ(alert.kind, AlertKind::Modal);
        EXPECT_EQ(alert.message, "Replace the item?");
        EXPECT_EQ(alert.buttons, (std::vector<std::string>{"OK", "Cancel"}));
    }
}

TEST_F(inKARNLogicItemAlertsTest, AnErrorCodesTextCarriesTheLastError) {
    // The text is copied before the code is reset, so no code carries over into the next lookup.
    const auto textOf = [](ErrorCode code) {
        ErrorUtils::SetGlobalErrorCode(code);
        const std::string text = ErrorUtils::GetGlobalErrorString().GetUTF8String();
        ErrorUtils::ResetGlobalErrorCode();
        return text;
    };
    log().initialise();
    EXPECT_EQ(textOf(0xa7a01), "A required parameter is missing or of the wrong kind");
    EXPECT_EQ(textOf(0xa7a03), "Nothing was done");
    // 686597 is 0xa7a05 in decimal, the fallback for a code without a text.
    EXPECT_EQ(textOf(0xa7a05), "Error 686597") << "no text of the plug-in's own";

    dtpLogMessage::error(kSource, 80, nullptr, "Login failed (%d)", 401);
    EXPECT_EQ(textOf(0xa7a00), "The KARN operation failed (Login failed (401))");
    // Neither reading the text nor resetting the global code clears the last logged error, so a
    // second code still quotes it.
    EXPECT_EQ(textOf(0xa7a02), "The KARN operation is not available (Login failed (401))") << "the error stays";
}

}  // namespace inkarnlogicitemalertstest
