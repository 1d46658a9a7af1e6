/*
 * Splits a Basic header into user and password and compares passwords with the catalogue's.
 * Parsing removes only the header's own base64 layer, so the path decides which check fits the
 * password it yields. The base64 check decodes and then calls the plain one, which keeps one rule
 * for both.
 */
#include "tools/karn-sim/Credentials.h"

#include "tools/karn-sim/Base64.h"
#include "tools/karn-sim/HttpExchange.h"

namespace karnsim {

std::optional<BasicCredentials> parseBasicAuthorization(std::string_view headerValue)
{
    const size_t space = headerValue.find(' ');
    if (space == std::string_view::npos || !equalsIgnoreCase(headerValue.substr(0, space), "Basic")) {
        return std::nullopt;
    }
    std::string_view token = headerValue.substr(space + 1);
    while (!token.empty() && token.front() == ' ') {
        token.remove_prefix(1);
    }
    std::optional<std::string> decoded = decodeBase64(token);
    if (!decoded) {
        return std::nullopt;
    }
    // Splits at the first colon, so a password may contain more of them: "ann:a:b" gives user
    // "ann" and password "a:b".
    const size_t colon = decoded->find(':');
    if (colon == std::string::npos) {
        return std::nullopt;
    }
    return BasicCredentials{decoded->substr(0, colon), decoded->substr(colon + 1)};
}

bool acceptsPlainPassword(const Catalogue& catalogue, std::string_view user, std::string_view password)
{
    const User* known = catalogue.findUser(user);
    // An empty user name is refused even if the catalogue has such a user.
    return known != nullptr && !user.empty() && known->password == password;
}

bool acceptsBase64Password(const Catalogue& catalogue, std::string_view user, std::string_view base64Password)
{
    std::optional<std::string> password = decodeBase64(base64Password);
    return password && acceptsPlainPassword(catalogue, user, *password);
}

bool pathTakesPlainPassword(std::string_view path) { return path.substr(0, 8) == "/restapi"; }

}  // namespace karnsim
