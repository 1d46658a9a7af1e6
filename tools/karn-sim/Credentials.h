#pragma once

// How the server checks credentials, as the client sends them:
// - SOAP requests carry the password as base64 text of its UTF-8 bytes in the credential record;
// - HTTP requests carry Basic authorization whose password is that same base64 text, except
//   for paths under "/restapi", whose Basic password is the plain password.

#include "tools/karn-sim/CatalogueModel.h"

#include <optional>
#include <string>
#include <string_view>

namespace karnsim {

struct BasicCredentials {
    std::string user;
    std::string password;
};

// The user and password of an "Authorization: Basic ..." header value; none when malformed.
std::optional<BasicCredentials> parseBasicAuthorization(std::string_view headerValue);

// True when the user exists and `base64Password` decodes to exactly the user's password.
bool acceptsBase64Password(const Catalogue& catalogue, std::string_view user, std::string_view base64Password);

// True when the user exists and `password` is exactly the user's password.
bool acceptsPlainPassword(const Catalogue& catalogue, std::string_view user, std::string_view password);

// Whether Basic authorization on this path carries the plain password.
bool pathTakesPlainPassword(std::string_view path);

}  // namespace karnsim
