#pragma once

// The credentials and connection settings of the current login. Passwords are held as the
// base64 text of their UTF-8 bytes and passed on unchanged; only the transfers that need the
// plain password decode them.

#include <string>

class dtpUserDetail {
public:
    dtpUserDetail() = default;
    dtpUserDetail(const std::wstring& userName, const std::string& password, const std::wstring& serverURL,
                  const std::wstring& proxyHost, int proxyPort, const std::wstring& proxyUser,
                  const std::string& proxyPassword)
        : userName(userName),
          password(password),
          serverURL(serverURL),
          proxyHost(proxyHost),
          proxyPort(proxyPort),
          proxyUser(proxyUser),
          proxyPassword(proxyPassword) {}

    // User name, password and server address are all set: enough to call the server.
    bool isComplete() const { return !userName.empty() && !password.empty() && !serverURL.empty(); }

    std::wstring userName;
    std::string password;
    // Host and port, optionally preceded by the scheme.
    std::wstring serverURL;
    // Empty: no proxy.
    std::wstring proxyHost;
    int proxyPort = 0;
    std::wstring proxyUser;
    std::string proxyPassword;
};
