#pragma once

template <class T>
class dtpProcessSingleton;

// The client of the authentication service: the login call with its interface-version and
// build-stamp checks, and the server's configuration values. The configuration values come
// all at once with a login to a server newer than 6.2 and are otherwise fetched one by one
// and kept until the server facade next clears its caches.
//
// Made on first use (it()), it observes the server facade until the process ends. Main
// thread only.

#include "generic/dtpSubjectObserver.h"

#include <map>
#include <string>
#include <vector>

class dtpUserDetail;

class dtpAuthenticateInterface : public Observer {
public:
    static dtpAuthenticateInterface* it();

    ~dtpAuthenticateInterface() override;

    // Empties the configuration values when the facade clears its caches, unless they came
    // with the last login.
    void update(Subject* subject) override;

    // The login call with the credentials: the reply's status, or empty when the call failed,
    // no reply came or the interface versions do not match. Also keeps the configuration
    // values of the reply, checks the build stamp and the asset path (alerts only) and hands
    // the server's default asset path to the object-retrieval client.
    std::wstring authenticate(const dtpUserDetail& credentials);

    // The named value: from the cache, else (with a complete login whose reply did not carry
    // the values) asked of the server, once more at once when refused; an answer without the
    // value is kept as the empty value, a call that brought no answer is asked again next time.
    std::wstring getConfigValue(const std::wstring& name);

    // The plug-in's own build stamp.
    static std::string getPluginBuild();
    // The interface version the plug-in implements: "8.0.0".
    static const std::string& getInterfaceVersion();

    bool settingsFromLogin = false;
    std::map<std::wstring, std::wstring> configCache;

private:
    friend class dtpProcessSingleton<dtpAuthenticateInterface>;
    dtpAuthenticateInterface();

    // One call of getConfigSetting: false when it was not answered (noted as a failed call);
    // the value (empty for a setting the server does not have) when it was.
    static bool askConfigValue(const dtpUserDetail& credentials, const std::wstring& name, std::wstring& value);
};

// The pieces between separators, left to right, empty pieces included ("" gives one empty
// piece). The separator must not be empty.
std::vector<std::string> splitString(const std::string& text, const std::string& separator);

// The stamp the server holds for the plug-in package, as received; empty when nothing was
// fetched or the server answered an HTML page.
std::string getBuildTimestamp();
