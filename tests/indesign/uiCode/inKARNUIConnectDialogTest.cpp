// The connect dialog played as a user plays it, with both plug-ins and karn-sim: which field
// it refuses and focuses, what reaches the server, what the application data keeps, the
// re-login after a cancelled failure and the passwords a new user name clears.

#include "generic/dtpKARNAppDataHolder.h"
#include "generic/dtpKARNUtils.h"
#include "host/core/InterfacePtr.h"
#include "host/ui/IControlView.h"
#include "host/ui/IDialog.h"
#include "host/ui/RasterGraphicsPort.h"
#include "host/ui/IControlData.h"
#include "host/ui/UserDriver.h"
#include "host/ui/ViewPicture.h"
#include "indesign/uiCode/dtpUIDBInterface.h"
#include "indesign/uiCode/inKARNUIConnectDBDialogController.h"
#include "indesign/uiCode/inKARNUIIDs.h"
#include "indesign/uiCode/inKARNUIUtils.h"
#include "tests/generic/StandardStreamsCaught.h"
#include "tests/indesign/uiCode/ServerFaultKinds.h"
#include "tests/indesign/uiCode/UIPlugInFixture.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>

namespace inkarnuiconnectdialogtest {
namespace {

using uitest::SampleServer;
using uitest::UIPlugInFixture;

constexpr WidgetID kUser{0xa7b16};
constexpr WidgetID kPassword{0xa7b17};
constexpr WidgetID kServer{0xa7b18};
constexpr WidgetID kProxy{0xa7be0};
constexpr WidgetID kProxyHost{0xa7b2c};
constexpr WidgetID kProxyPort{0xa7b2e};
constexpr WidgetID kProxyUser{0xa7b30};
constexpr WidgetID kProxyPassword{0xa7b32};

std::string base64(const std::string& plain) {
    return dtpBase64Utils::encode(reinterpret_cast<const unsigned char*>(plain.data()), plain.size());
}

class ConnectDialog : public UIPlugInFixture {
protected:
    // The dialog opened as the connect action opens it, played by the steps.
    void play(std::function<void(IDialog&)> steps) {
        ui().SetDialogDriver(kinKARNUIConnectDialogResourceID, [steps](IDialog& dialog) { steps(dialog); });
        inKARNUIUtils::showDialog(kinKARNUIConnectDialogResourceID, true);
    }
    // Types the fields in the order a user does (the user name first: it clears passwords).
    static void fill(IDialog& dialog, const std::string& user, const std::string& password, const std::string& server) {
        UserDriver::SetText(dialog, kUser, PMString(user, false));
        UserDriver::SetText(dialog, kPassword, PMString(password, false));
        UserDriver::SetText(dialog, kServer, PMString(server, false));
    }
    std::string url() const { return sample.server->url(); }
    size_t logins() const { return sample.server->requests().forOperation("authenticate").size(); }
    std::string text(const std::string& key) {
        std::u16string translated;
        if (!session().GetStringTables().Lookup(key, translated)) return key;
        return PMString(translated, false).GetUTF8String();
    }
    static std::string field(IDialog& dialog, WidgetID id) {
        InterfacePtr<IControlView> widget(dialog.FindWidget(id));
        InterfacePtr<ITextControlData> data(widget, IID_ITEXTCONTROLDATA);
        return data ? data->GetString().GetUTF8String() : "<none>";
    }
    // A good login, as the first thing of a test.
    void logInAsEditor() {
        play([this](IDialog& dialog) {
            fill(dialog, "editor", "karn-demo", url());
            UserDriver::Click(dialog, kOKButtonWidgetID);
        });
        ASSERT_TRUE(dtpUIDBInterface::isConnected());
    }

    SampleServer sample;
};

struct Invalid {
    const char* name;
    const char* user;
    const char* password;
    bool server;
    const char* key;
    WidgetID focus;
};

const Invalid kInvalid[] = {
    {"AllEmpty", "", "", false, "0xa7b00kinKARNCDBInvalidUser", kUser},
    {"UserEmpty", "", "karn-demo", true, "0xa7b00kinKARNCDBInvalidUser", kUser},
    {"PasswordEmpty", "editor", "", true, "0xa7b00kinKARNCDBInvalidPassword", kPassword},
    {"ServerEmpty", "editor", "karn-demo", false, "0xa7b00kinKARNCDBInvalidServer", kServer},
};

class ConnectValidation : public ConnectDialog, public ::testing::WithParamInterface<Invalid> {};

}  // namespace

TEST_P(ConnectValidation, AnEmptyFieldIsNamedAndFocusedAndNothingIsSent) {
    ASSERT_TRUE(sample.server);
    const Invalid& c = GetParam();
    WidgetID focus;
    bool open = false;
    play([&](IDialog& dialog) {
        fill(dialog, c.user, c.password, c.server ? url() : "");
        UserDriver::Click(dialog, kOKButtonWidgetID);
        focus = dialog.GetFocus();
        open = dialog.IsOpen();
    });
    EXPECT_TRUE(open);
    EXPECT_EQ(focus, c.focus);
    ASSERT_EQ(alerts().size(), 1u);
    EXPECT_EQ(alerts()[0].message, text(c.key));
    EXPECT_EQ(sample.server->requests().size(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Fields, ConnectValidation, ::testing::ValuesIn(kInvalid),
                         [](const auto& info) { return std::string(info.param.name); });

// A server field of blanks, or an address without a host, is no address to send to: the login
// is refused before anything is sent (the SOAP runtime would take an endpoint without a host as
// standard input and output), the dialog stays open and tells why, once.
TEST_F(ConnectDialog, AServerFieldWithoutAUsableAddressSendsNothingAnywhereAndSaysWhy) {
    ASSERT_TRUE(sample.server);
    const struct {
        const char* server;
        const char* words;
    } cases[] = {{"  ", "0xa7a00kKARNNoServerAddressKey"},
                 {"http://", "0xa7a00kKARNServerAddressUnusableKey"},
                 {"https:///IntegrationAPI", "0xa7a00kKARNServerAddressUnusableKey"},
                 {"http://127.0.0.1:8800 ", "0xa7a00kKARNServerAddressBlankAtEndKey"}};
    const std::filesystem::path caught =
        std::filesystem::temp_directory_path() / ("connect-dialog-stdout-" + std::to_string(::getpid()));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.server);
        session().ClearRecords();
        bool open = false;
        teststreams::StandardStreamsCaught streams(caught);
        play([&](IDialog& dialog) {
            fill(dialog, "editor", "My-S3cret-Pw", c.server);
            UserDriver::Click(dialog, kOKButtonWidgetID);
            open = dialog.IsOpen();
        });
        EXPECT_EQ(streams.written(), "");
        EXPECT_TRUE(streams.inputUntouched());
        EXPECT_TRUE(open);
        ASSERT_EQ(alerts().size(), 1u);
        EXPECT_EQ(alerts()[0].message, text("0xa7b00kinKARNCDBConnectionFailed") + "\n" + text(c.words));
        EXPECT_EQ(sample.server->requests().size(), 0u);
        EXPECT_FALSE(dtpUIDBInterface::isConnected());
    }
    std::filesystem::remove(caught);
}

// An address that carries a name and password, a slash after it: the login goes to the same
// server, and the dialog's alert names the server as read, never the name or the password.
TEST_F(ConnectDialog, AnAddresssNameAndPasswordAreNeverShown) {
    ASSERT_TRUE(sample.server);
    const std::string address = "http://nimda:Pw-k9Zq%2F%3F%23%40%25x@127.0.0.1:" +
                                std::to_string(sample.server->port()) + "/";
    play([&](IDialog& dialog) {
        fill(dialog, "editor", "not-the-password", address);
        UserDriver::Click(dialog, kOKButtonWidgetID);
        if (dialog.IsOpen()) UserDriver::Click(dialog, kCancelButtonWidgetID);
    });
    EXPECT_EQ(logins(), 1u);
    ASSERT_EQ(alerts().size(), 1u);
    EXPECT_EQ(alerts().back().message,
              text("0xa7b00kinKARNCDBConnectionFailed") + "\n" + text("0xa7a00kKARNServerRefusedKey") +
                  " Authentication failed (authenticate at " + url() + ")");
}

TEST_F(ConnectDialog, BlanksAreAUserNameAndAPasswordAndGoToTheServer) {
    ASSERT_TRUE(sample.server);
    play([this](IDialog& dialog) {
        fill(dialog, "  ", " ", url());
        UserDriver::Click(dialog, kOKButtonWidgetID);
    });
    EXPECT_EQ(logins(), 1u);
    // Told once: the refusal, with the server's reason below it.
    ASSERT_EQ(alerts().size(), 1u);
    EXPECT_EQ(alerts().back().message,
              text("0xa7b00kinKARNCDBConnectionFailed") + "\n" + text("0xa7a00kKARNServerRefusedKey") +
                  " Authentication failed (authenticate at " + url() + ")");
}

TEST_F(ConnectDialog, AGoodLoginWithoutProxySendsNoneAndKeepsUserAndServerButNoPassword) {
    ASSERT_TRUE(sample.server);
    bool open = true;
    play([&](IDialog& dialog) {
        fill(dialog, "editor", "karn-demo", url());
        // Text in the hidden proxy fields is not sent.
        UserDriver::SetCheckBox(dialog, kProxy, true);
        UserDriver::SetText(dialog, kProxyHost, PMString("proxy.example", false));
        UserDriver::SetText(dialog, kProxyPort, PMString("8080", false));
        UserDriver::SetCheckBox(dialog, kProxy, false);
        UserDriver::Click(dialog, kOKButtonWidgetID);
        open = dialog.IsOpen();
    });
    EXPECT_FALSE(open);
    EXPECT_TRUE(alerts().empty()) << alerts()[0].message;
    EXPECT_TRUE(dtpUIDBInterface::isConnected());
    const auto requests = sample.server->requests().forOperation("authenticate");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].header("Proxy-Authorization"), "");
    EXPECT_EQ(requests[0].target.rfind("/", 0), 0u) << requests[0].target;
    using C = inKARNUIConnectDBDialogController;
    EXPECT_EQ(C::fOldUser, L"editor");
    EXPECT_EQ(C::fOldPass, base64("karn-demo"));
    EXPECT_EQ(C::fOldServer, dtpKARNStringUtils::fromUTF8(url()));
    EXPECT_EQ(C::fOldProxyServer, L"");
    EXPECT_EQ(C::fOldProxyPort, 0);
    const dtpKARNAppDataHolder& data = dtpKARNUtils::getKARNAppDataHolder();
    EXPECT_EQ(data.userName, L"editor");
    EXPECT_EQ(data.server, dtpKARNStringUtils::fromUTF8(url()));
    EXPECT_EQ(data.toString().find(dtpKARNStringUtils::fromUTF8(base64("karn-demo"))), std::wstring::npos);
}

TEST_F(ConnectDialog, APasswordBeyondASCIIIsSentAsUTF8InBase64) {
    ASSERT_TRUE(sample.server);
    play([this](IDialog& dialog) {
        fill(dialog, "designer", "Grüße-€-δ", url());
        UserDriver::Click(dialog, kOKButtonWidgetID);
    });
    EXPECT_TRUE(alerts().empty()) << alerts()[0].message;
    EXPECT_TRUE(dtpUIDBInterface::isConnected());
    EXPECT_EQ(inKARNUIConnectDBDialogController::fOldPass, base64("Grüße-€-δ"));
    EXPECT_EQ(dtpKARNUtils::getKARNAppDataHolder().userName, L"designer");
}

TEST_F(ConnectDialog, AProxyIsSentWithItsPortTruncatedAndItsCredentials) {
    ASSERT_TRUE(sample.server);
    // karn-sim stands in for the proxy: the request it gets is the one a proxy would.
    const std::string port = std::to_string(sample.server->port());
    play([&](IDialog& dialog) {
        fill(dialog, "editor", "karn-demo", url());
        UserDriver::SetCheckBox(dialog, kProxy, true);
        UserDriver::SetText(dialog, kProxyHost, PMString("127.0.0.1", false));
        UserDriver::SetText(dialog, kProxyPort, PMString(port + ".9", false));
        UserDriver::SetText(dialog, kProxyUser, PMString("gate", false));
        UserDriver::SetText(dialog, kProxyPassword, PMString("pässword", false));
        UserDriver::Click(dialog, kOKButtonWidgetID);
        if (dialog.IsOpen()) UserDriver::Click(dialog, kCancelButtonWidgetID);
    });
    const auto requests = sample.server->requests().all();
    ASSERT_GE(requests.size(), 1u);
    EXPECT_EQ(requests[0].target.rfind("http://127.0.0.1:" + port + "/", 0), 0u) << requests[0].target;
    EXPECT_EQ(requests[0].header("Proxy-Authorization"), "Basic " + base64("gate:pässword"));
}

// A proxy port that is no port of 1 to 65535 is refused before any login is tried: the alert
// names the field and the dialog stays open on it.
TEST_F(ConnectDialog, AProxyPortOutsideItsRangeIsRefusedAndNothingIsSent) {
    ASSERT_TRUE(sample.server);
    for (const char* typed : {"abc", "0", "-5", "70000", "nan", "1e999", "80x"}) {
        const std::size_t alertsBefore = alerts().size();
        WidgetID focus;
        bool open = false;
        play([&](IDialog& dialog) {
            fill(dialog, "editor", "karn-demo", url());
            UserDriver::SetCheckBox(dialog, kProxy, true);
            UserDriver::SetText(dialog, kProxyHost, PMString("127.0.0.1", false));
            UserDriver::SetText(dialog, kProxyPort, PMString(typed, false));
            UserDriver::Click(dialog, kOKButtonWidgetID);
            focus = dialog.GetFocus();
            open = dialog.IsOpen();
            if (open) UserDriver::Click(dialog, kCancelButtonWidgetID);
        });
        EXPECT_TRUE(open) << typed;
        EXPECT_EQ(focus, kProxyPort) << typed;
        ASSERT_EQ(alerts().size(), alertsBefore + 1) << typed;
        EXPECT_NE(alerts().back().message.find("Port: 1 - 65535"), std::string::npos) << alerts().back().message;
        EXPECT_EQ(sample.server->requests().size(), 0u) << typed;
    }
}

TEST_F(ConnectDialog, ARefusedLoginKeepsTheDialogOpenOnTheUserAndChangesNothing) {
    ASSERT_TRUE(sample.server);
    logInAsEditor();
    const std::wstring before = dtpKARNUtils::getKARNAppDataHolder().toString();
    WidgetID focus;
    bool open = false;
    play([&](IDialog& dialog) {
        fill(dialog, "designer", "wrong", url());
        UserDriver::Click(dialog, kOKButtonWidgetID);
        focus = dialog.GetFocus();
        open = dialog.IsOpen();
        UserDriver::Click(dialog, kCancelButtonWidgetID);
    });
    EXPECT_TRUE(open);
    EXPECT_EQ(focus, kUser);
    ASSERT_EQ(alerts().size(), 1u);
    EXPECT_EQ(alerts().back().message,
              text("0xa7b00kinKARNCDBConnectionFailed") + "\n" + text("0xa7a00kKARNServerRefusedKey") +
                  " Authentication failed (authenticate at " + url() + ")");
    EXPECT_EQ(dtpKARNUtils::getKARNAppDataHolder().toString(), before);
    EXPECT_EQ(inKARNUIConnectDBDialogController::fOldUser, L"editor");
}

TEST_F(ConnectDialog, AnotherBuildIsRefusedWithBothAlertsAndNoLogin) {
    ASSERT_TRUE(sample.server);
    dtpUIDBInterface::setUIBuild("0.0.0-other");
    play([this](IDialog& dialog) {
        fill(dialog, "editor", "karn-demo", url());
        UserDriver::Click(dialog, kOKButtonWidgetID);
    });
    dtpUIDBInterface::setUIBuild(logicCmd()->getLogicBuild());
    ASSERT_EQ(alerts().size(), 2u);
    EXPECT_EQ(alerts()[0].message.rfind(text("0xa7b00kinKARNUIPluginBuildMissmatchKey"), 0), 0u);
    EXPECT_EQ(alerts()[1].message, text("0xa7b00kinKARNCDBConnectionFailed"));
    EXPECT_EQ(sample.server->requests().size(), 0u);
}

// A call of the login after the credentials were accepted refused once, with the server's error
// status and with a dropped connection: when the reader that met it asked again and went on with
// the answer, the login ends as one without the fault and nothing is told; otherwise the login is
// undone (the dialog stays open) or kept with what it could not read, and the failure is told
// once in the system's words naming the call and the server, never in the transport's.
struct LoginCallRefusedOnce {
    int call;
    const uitest::ServerFaultKind* kind;
};

void PrintTo(const LoginCallRefusedOnce& row, std::ostream* out) { *out << row.kind->name << " at call " << row.call; }

class ConnectUnderAFaultOnce : public ConnectDialog, public ::testing::WithParamInterface<LoginCallRefusedOnce> {
protected:
    // The login played; whether the dialog stayed open.
    bool logIn() {
        bool open = false;
        play([&](IDialog& dialog) {
            fill(dialog, "editor", "karn-demo", url());
            UserDriver::Click(dialog, kOKButtonWidgetID);
            open = dialog.IsOpen();
            if (open) UserDriver::Click(dialog, kCancelButtonWidgetID);
        });
        return open;
    }
    std::string operations() const {
        std::string list;
        for (const karnsim::CapturedRequest& request : sample.server->requests().all())
            list += std::to_string(request.sequence) + " " + (request.operation.empty() ? request.path : request.operation) +
                    (request.fault.empty() ? "" : " (refused)") + "\n";
        return list;
    }
};

TEST_P(ConnectUnderAFaultOnce, IsNoFailureWhenItsReaderAskedAgainOrIsToldOnceInWords) {
    ASSERT_TRUE(sample.server);
    const LoginCallRefusedOnce& row = GetParam();
    sample.server->faults().add(karnsim::FaultTarget::nthRequest(row.call), row.kind->fault, 1);
    const bool open = logIn();
    sample.server->faults().clear();
    std::string told;
    for (const AlertRecord& alert : alerts()) told += alert.message + "\n";
    SCOPED_TRACE("told:\n" + told + "asked:\n" + operations());
    const std::vector<karnsim::CapturedRequest> asked = sample.server->requests().all();
    ASSERT_GE(asked.size(), static_cast<std::size_t>(row.call));
    const karnsim::CapturedRequest& refused = asked[static_cast<std::size_t>(row.call) - 1];
    ASSERT_FALSE(refused.fault.empty()) << "the call was refused";
    const std::string operation = refused.operation.empty() ? refused.path : refused.operation;
    const auto askedAgain = std::count_if(asked.begin() + row.call, asked.end(), [&](const karnsim::CapturedRequest& r) {
        return (r.operation.empty() ? r.path : r.operation) == operation;
    });
    if (alerts().empty()) {
        EXPECT_FALSE(open);
        EXPECT_TRUE(dtpUIDBInterface::isConnected()) << "a login told nothing went through";
        EXPECT_GE(askedAgain, 1) << "nothing told of a refused call only when its reader asked again";
        return;
    }
    // Undone, or kept with what it could not read told.
    EXPECT_EQ(open, !dtpUIDBInterface::isConnected()) << "a failed login keeps the dialog open";
    ASSERT_EQ(alerts().size(), 1u) << "told once";
    const std::string& message = alerts().back().message;
    EXPECT_NE(message.find(" at " + url() + ")"), std::string::npos) << "the call and the server named";
    for (const char* transport : {"SOAP FAULT", "SOAP-ENV", "End of file", "no answer from the server", "HTTP 500"})
        EXPECT_EQ(message.find(transport), std::string::npos) << message;
}

std::vector<LoginCallRefusedOnce> loginCallsRefusedOnce() {
    std::vector<LoginCallRefusedOnce> rows;
    for (const int call : {3, 4})
        for (const uitest::ServerFaultKind& kind : uitest::refusalKinds()) rows.push_back({call, &kind});
    return rows;
}

INSTANTIATE_TEST_SUITE_P(CallsAfterTheCredentials, ConnectUnderAFaultOnce, ::testing::ValuesIn(loginCallsRefusedOnce()),
                         [](const auto& info) {
                             return std::string(info.param.kind->name) + "AtCall" + std::to_string(info.param.call);
                         });

// ConnectCancelling: one more login with the remembered credentials only after a failure that
// followed an earlier success.
struct Cancel {
    const char* name;
    bool earlierSuccess;
    bool failedAttempt;
    size_t loginsOnCancel;
};

const Cancel kCancels[] = {
    {"AfterAFailureFollowingASuccess", true, true, 1},
    {"AfterAFailureWithoutAnEarlierSuccess", false, true, 0},
    {"WithoutAnAttempt", true, false, 0},
};

class ConnectCancelling : public ConnectDialog, public ::testing::WithParamInterface<Cancel> {};

TEST_P(ConnectCancelling, LogsInAgainOnlyAfterAFailureFollowingASuccess) {
    ASSERT_TRUE(sample.server);
    const Cancel& c = GetParam();
    if (c.earlierSuccess) logInAsEditor();
    size_t before = 0;
    play([&](IDialog& dialog) {
        if (c.failedAttempt) {
            fill(dialog, "editor", "wrong", url());
            UserDriver::Click(dialog, kOKButtonWidgetID);
        }
        before = logins();
        UserDriver::Click(dialog, kCancelButtonWidgetID);
    });
    const auto requests = sample.server->requests().forOperation("authenticate");
    ASSERT_EQ(requests.size(), before + c.loginsOnCancel);
    if (c.loginsOnCancel == 1) {
        EXPECT_EQ(requests.back().user, "editor");
        EXPECT_TRUE(dtpUIDBInterface::isConnected());
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ConnectCancelling, ::testing::ValuesIn(kCancels),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ConnectDialog, AnotherUserNameClearsThePasswordsAndTheRememberedOneKeepsThem) {
    ASSERT_TRUE(sample.server);
    logInAsEditor();
    std::vector<std::string> seen;
    play([&](IDialog& dialog) {
        // Reopened: the stored user and server, no password.
        seen.push_back(field(dialog, kUser) + "|" + field(dialog, kServer) + "|" + field(dialog, kPassword));
        UserDriver::SetCheckBox(dialog, kProxy, true);
        UserDriver::SetText(dialog, kPassword, PMString("typed", false));
        UserDriver::SetText(dialog, kProxyPassword, PMString("proxy", false));
        UserDriver::SetText(dialog, kUser, PMString("editor", false));
        seen.push_back(field(dialog, kPassword) + "|" + field(dialog, kProxyPassword));
        UserDriver::SetText(dialog, kUser, PMString("designer", false));
        seen.push_back(field(dialog, kPassword) + "|" + field(dialog, kProxyPassword));
        UserDriver::SetText(dialog, kProxyPassword, PMString("proxy", false));
        UserDriver::SetText(dialog, kProxyUser, PMString("gate", false));
        seen.push_back(field(dialog, kPassword) + "|" + field(dialog, kProxyPassword));
        UserDriver::Click(dialog, kCancelButtonWidgetID);
    });
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0], "editor|" + url() + "|");
    EXPECT_EQ(seen[1], "typed|proxy");
    EXPECT_EQ(seen[2], "|");
    EXPECT_EQ(seen[3], "|");
}

TEST_F(ConnectDialog, TheProxyAreaMovesTheBottomEdgeAndIsDrawnOnlyWhenShown) {
    InterfacePtr<IDialog> dialog(ui().CreateNewDialog(kinKARNUIConnectDialogResourceID));
    ASSERT_TRUE(dialog);
    std::vector<std::pair<PMRect, std::string>> states;
    play([&](IDialog& open) {
        states.emplace_back(open.GetDialogView()->GetFrame(), ViewPicture::Snapshot(open.GetDialogView()));
        UserDriver::SetCheckBox(open, kProxy, true);
        states.emplace_back(open.GetDialogView()->GetFrame(), ViewPicture::Snapshot(open.GetDialogView()));
        if (const char* keep = std::getenv("KARN_KEEP_PICTURES")) {
            ViewPicture::WritePNG(open.GetDialogView(), std::string(keep) + "/connect-proxy.png");
            UserDriver::SetCheckBox(open, kProxy, false);
            ViewPicture::WritePNG(open.GetDialogView(), std::string(keep) + "/connect.png");
        }
        const std::string file = env.GetFolder() + "/connect.png";
        EXPECT_TRUE(ViewPicture::WritePNG(open.GetDialogView(), file));
        UserDriver::Click(open, kCancelButtonWidgetID);
    });
    ASSERT_EQ(states.size(), 2u);
    // Hidden: the proxy area's top, the OK button's height and a gap; shown: its bottom, a
    // gap, the button and a gap.
    EXPECT_EQ(states[0].first.Height(), 138 + 26 + 5);
    EXPECT_EQ(states[1].first.Height(), 293 + 5 + 26 + 5);
    EXPECT_EQ(states[0].second.find("0xa7b2c"), std::string::npos);
    EXPECT_NE(states[1].second.find("textedit 0xa7b2c"), std::string::npos);
    EXPECT_NE(states[1].second.find("numberedit 0xa7b2e"), std::string::npos);
    EXPECT_EQ(states[0].second.rfind("button 0x602 \"OK\"\n"), states[0].second.size() - 18);
}

}  // namespace inkarnuiconnectdialogtest
