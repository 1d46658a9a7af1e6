#include "generic/dbInterface/dtpAuthenticateInterface.h"

#include "generic/dbInterface/dtpCacheFill.h"
#include "generic/dbInterface/dtpDBInterface.h"
#include "generic/dbInterface/dtpFailedRequests.h"
#include "generic/dbInterface/dtpInterfaceUtils.h"
#include "generic/dbInterface/dtpObjectDetailAdaptor.h"
#include "generic/dbInterface/dtpObjectRetrievalInterface.h"
#include "generic/dbInterface/dtpPluginBuild.h"
#include "generic/dtpKARNAppDataHolder.h"
#include "generic/dtpKARNStringSupport.h"
#include "generic/dtpKARNStringUtils.h"
#include "generic/dtpKARNUtils.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpUserDetail.h"

#include "generic/dbInterface/WebServiceImpl/AuthenticationWSSoapBinding.h"
#include "generic/dbInterface/WebServiceImpl/SoapUserDetail.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>
#include "generic/dtpProcessSingleton.h"

namespace {

const std::string sVersion = "8.0.0";
const std::string sPluginBuild = KARN_PLUGIN_BUILD;

const char* const kVersionMismatch = "0xa7a00kKARNInterfaceVersionMissmatch";
const char* const kBuildMismatch = "0xa7a00kKARNBuildMissmatch";
const char* const kAssetPathNotSet = "0xa7b00kinKARNCDBAssetPathNotSet";

// The longest leading part of the text that reads as a decimal number ("6.2.5" gives 6.2);
// 0 when the text does not begin with a digit.
double leadingNumber(const std::string& text) {
    std::size_t end = 0;
    while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
    if (end == 0) return 0.0;
    if (end + 1 < text.size() && text[end] == '.' && text[end + 1] >= '0' && text[end + 1] <= '9') {
        ++end;
        while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
    }
    return std::strtod(text.substr(0, end).c_str(), nullptr);
}

enum class VersionOutcome { Equal, PatchDiffers, MinorDiffers, Mismatch };

VersionOutcome compareVersions(const std::string& serverVersion) {
    const std::vector<std::string> server = splitString(serverVersion, ".");
    const std::vector<std::string> own = splitString(sVersion, ".");
    if (server.size() < 3 || own.size() < 3) return VersionOutcome::Mismatch;
    if (server[0] != own[0]) return VersionOutcome::Mismatch;
    if (server[1] != own[1]) return VersionOutcome::MinorDiffers;
    if (server[2] != own[2]) return VersionOutcome::PatchDiffers;
    return VersionOutcome::Equal;
}

}  // namespace

std::vector<std::string> splitString(const std::string& text, const std::string& separator) {
    std::vector<std::string> pieces;
    if (separator.empty()) {
        pieces.push_back(text);
        return pieces;
    }
    std::size_t start = 0;
    for (;;) {
        const std::size_t found = text.find(separator, start);
        if (found == std::string::npos) break;
        pieces.push_back(text.substr(start, found - start));
        start = found + separator.size();
    }
    pieces.push_back(text.substr(start));
    return pieces;
}

// The server's build stamp; false when its download failed (the log says how), so that a refused
// download is never taken for a stamp of another build.
bool getBuildTimestamp(std::string& stamp) {
    const bool server = dtpKARNUtils::runningAsServer();
    const std::string path = std::string("dtp/plugins/timestamp/indesign/") + "karn-n-layout." + "osx." +
                             (server ? "server." : "client.") + "cc11" + (server ? ".zip" : ".dmg");
    dtpLogMessage::debug(__FILE__, __LINE__, "getBuildTimestamp", "Calling rest API with URL: >%s<\n", path.c_str());
    std::vector<unsigned char> bytes;
    // The transfer's failure is noted as the one being told, from the call's start on.
    dtpFailedRequests::it().callBegins();
    dtpObjectDetailAdaptor::executeRestAPIGet(path, 0, &bytes);
    if (!dtpFailedRequests::it().failingRequest().empty()) return false;
    stamp.assign(bytes.begin(), bytes.end());
    // A stamp is a line of text: a page of markup (an error page, an answer to another call) or
    // bytes with control characters in them are no stamp, and never reach the user's alert.
    std::string_view line(stamp);
    if (line.ends_with("\n")) line.remove_suffix(line.ends_with("\r\n") ? 2 : 1);
    const bool text = std::none_of(line.begin(), line.end(),
                                   [](char c) { return c == '<' || static_cast<unsigned char>(c) < 0x20 || c == 0x7F; });
    if (!text) stamp.clear();
    return true;
}

dtpAuthenticateInterface* dtpAuthenticateInterface::it() {
    return &dtpProcessSingleton<dtpAuthenticateInterface>::get();
}

dtpAuthenticateInterface::dtpAuthenticateInterface() {
    addSubject(dtpDBInterface::it());
}

dtpAuthenticateInterface::~dtpAuthenticateInterface() = default;

std::string dtpAuthenticateInterface::getPluginBuild() {
    return sPluginBuild;
}

const std::string& dtpAuthenticateInterface::getInterfaceVersion() {
    return sVersion;
}

void dtpAuthenticateInterface::update(Subject* subject) {
    if (subject == dtpDBInterface::it() && !settingsFromLogin) configCache.clear();
}

std::wstring dtpAuthenticateInterface::authenticate(const dtpUserDetail& credentials) {
    std::wstring result;
    AuthenticationWSSoapBinding binding;
    if (binding.soap != nullptr) {
        dtpInterfaceUtils::configureSoap(&binding.endpoint, credentials, binding.soap, "authenticate", std::wstring());
    }
    SoapUserDetail<auth__UserDetail> user(credentials);
    auth__authenticateResponse response;
    if (binding.soap == nullptr || binding.auth__authenticate(&user.record, response) != SOAP_OK) {
        dtpInterfaceUtils::reportFailedCall(__FILE__, __LINE__, "authenticate", binding.soap);
        return result;
    }
    const auth__AuthReply* reply = response._result;
    if (reply == nullptr) return result;

    std::wstring assetPath;
    result = dtpKARNStringUtils::fromUTF8(reply->status);
    if (result == L"OK") {
        const std::wstring versionText = dtpKARNStringUtils::fromUTF8(reply->version + " != " + sVersion);
        switch (compareVersions(reply->version)) {
            case VersionOutcome::Mismatch:
                // The user reads both versions in words; the notes below are the log's alone.
                dtpShowAlert::method(
                    __FILE__, __LINE__, "authenticate", kVersionMismatch,
                    dtpKARNStringSupport::getLocalisedString("0xa7a00kKARNServerInterfaceVersionKey") + L" " +
                        dtpKARNStringUtils::fromUTF8(reply->version) + L"; " +
                        dtpKARNStringSupport::getLocalisedString("0xa7a00kKARNPluginsInterfaceVersionKey") + L" " +
                        dtpKARNStringUtils::fromUTF8(sVersion),
                    dtpLog::Error);
                result.clear();
                break;
            case VersionOutcome::MinorDiffers:
                dtpLogMessage::warning(__FILE__, __LINE__, "authenticate", "%s: %ls\n", kVersionMismatch,
                                       versionText.c_str());
                break;
            case VersionOutcome::PatchDiffers:
                dtpLogMessage::info(__FILE__, __LINE__, "authenticate", "%s: %ls\n", kVersionMismatch,
                                    versionText.c_str());
                break;
            case VersionOutcome::Equal:
                break;
        }

        settingsFromLogin = splitString(reply->version, ".").size() >= 2 && leadingNumber(reply->version) > 6.2;
        if (settingsFromLogin) {
            configCache.clear();
            for (const auth__ConfigValue* value : reply->configValues) {
                if (value == nullptr) continue;
                // emplace keeps the first value of a name listed twice
                configCache.emplace(dtpKARNStringUtils::fromUTF8(value->name),
                                    dtpKARNStringUtils::fromUTF8(value->value));
            }
        }

        // Only a stamp read tells of another build. A stamp that could not be read (its download
        // refused, or an answer that is no stamp) compares nothing: a warning says so, never that
        // the builds differ.
        std::string serverStamp;
        const std::wstring pluginsBuild = dtpKARNStringSupport::getLocalisedString("0xa7a00kKARNPluginsBuildKey") +
                                          L" " + dtpKARNStringUtils::fromUTF8(sPluginBuild);
        // Asked again once, as every read is: a download dropped once and then answered compares
        // the builds and tells nothing of the first ask.
        bool stampRead = false;
        dtpFailedRequests::readAskingAgainOnce([&] { stampRead = getBuildTimestamp(serverStamp); });
        if (!stampRead || serverStamp.empty()) {
            dtpShowAlert::method(__FILE__, __LINE__, "authenticate", "0xa7a00kKARNBuildNotComparedKey", pluginsBuild,
                                 dtpLog::Warning);
        } else if (serverStamp != sPluginBuild) {
            dtpShowAlert::method(__FILE__, __LINE__, "authenticate", kBuildMismatch,
                                 dtpKARNStringSupport::getLocalisedString("0xa7a00kKARNServerBuildKey") + L" " +
                                     dtpKARNStringUtils::fromUTF8(serverStamp) + L"; " + pluginsBuild,
                                 dtpLog::Error);
        }

        assetPath = dtpKARNStringUtils::fromUTF8(reply->defaultAssetPath);
        const dtpKARNAppDataHolder& appData = dtpKARNUtils::getKARNAppDataHolder(false);
        if (appData.assetLocation.empty() && (!appData.useDefaultAssetPath || assetPath.empty())) {
            dtpShowAlert::method(__FILE__, __LINE__, "authenticate", kAssetPathNotSet, dtpLog::Error);
        }
    }
    dtpObjectRetrievalInterface::it()->fAssetLocation = assetPath;
    return result;
}

std::wstring dtpAuthenticateInterface::getConfigValue(const std::wstring& name) {
    const auto cached = configCache.find(name);
    if (cached != configCache.end()) return cached->second;

    const dtpUserDetail& credentials = dtpDBInterface::it()->getUserDetail();
    if (!credentials.isComplete() || settingsFromLogin) return std::wstring();

    // Only an answer is kept: a refused read kept as an empty value would stand for the server's
    // own "no such setting" from then on, and its caller's default would be taken silently. A
    // refusal is asked again at once; refused twice it is counted, so that the reader sees its
    // read failed (an empty value reads like the server's "no such setting").
    std::wstring value;
    if (dtpCacheFill::askAgainIfRefused([&] { return askConfigValue(credentials, name, value); }))
        configCache[name] = value;
    return value;
}

bool dtpAuthenticateInterface::askConfigValue(const dtpUserDetail& credentials, const std::wstring& name,
                                              std::wstring& value) {
    value.clear();
    AuthenticationWSSoapBinding binding;
    if (binding.soap != nullptr) {
        dtpInterfaceUtils::configureSoap(&binding.endpoint, credentials, binding.soap, "getConfigValue",
                                         std::wstring());
    }
    SoapUserDetail<auth__UserDetail> user(credentials);
    auth__getConfigSettingResponse response;
    const int code = binding.soap == nullptr
                         ? 20
                         : binding.auth__getConfigSetting(&user.record, dtpKARNStringUtils::toUTF8(name), response);
    if (code != SOAP_OK) {
        // Told by the server's operation: the user reads what was asked of the server.
        dtpInterfaceUtils::reportFailedCall(__FILE__, __LINE__, "getConfigSetting", binding.soap);
        dtpDBInterface::it()->noteFailedCall();
        return false;
    }
    if (response._result == nullptr) return true;
    if (response._result->status != "OK") {
        // The server's own word that it has no such setting: an answer, kept as the empty value.
        dtpReportError::method(__FILE__, __LINE__, "getConfigValue", "WebService returned error %s",
                               response._result->status.c_str());
        return true;
    }
    value = dtpKARNStringUtils::fromUTF8(response._result->value);
    return true;
}
