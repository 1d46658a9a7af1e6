#pragma once

// The credentials and connection settings of the current login. Passwords are held as the
// base64 text of their UTF-8 bytes and passed on unchanged; only the transfers that need the
// plain password decode them. The server address is parsed once, here, where it is taken: every
// call is sent to, and every alert, log line and message shows, its parsed form.

#include "generic/dbInterface/dtpServerAddress.h"
#include "generic/dtpKARNStringUtils.h"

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
          server(dtpKARNStringUtils::toUTF8(serverURL)),
          proxyHost(proxyHost),
          proxyPort(proxyPort),
          proxyUser(proxyUser),
          proxyPassword(proxyPassword) {}

    // User name, password and server address are all set: enough to call the server.
    bool isComplete() const { return !userName.empty() && !password.empty() && !serverURL.empty(); }

    std::wstring userName;
    std::string password;
    // Host and port, optionally preceded by the scheme, as the user gave it.
    std::wstring serverURL;
    // The same address as read (dtpServerAddress): a name and password it carries kept apart.
    dtpServerAddress server;
    // Empty: no proxy.
    std::wstring proxyHost;
    int proxyPort = 0;
    std::wstring proxyUser;
    std::string proxyPassword;
};
