/*
 * Holds the parsing and lookup helpers for a request and the builders for its answer.
 * parseUrlEncoded turns URL-encoded text into decoded name and value pairs in their original
 * order, and the request's lookups scan such lists and return the first match. The answer builders
 * each fill a fresh HttpAnswer and leave what they don't set at its defaults.
 */
#include "tools/karn-sim/HttpExchange.h"

namespace karnsim {

namespace {

// Gives -1 for a character that is no hex digit, which decodeComponent uses to tell an escape from
// a plain percent sign.
int hexValue(char c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

std::string decodeComponent(std::string_view text)
{
    std::string decoded;
    decoded.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '+') {
            // Form encoding writes a space as '+'; a real plus arrives as "%2B".
            decoded.push_back(' ');
        } else if (c == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 &&
                   hexValue(text[i + 2]) >= 0) {
            // "%2F" gives 2 * 16 + 15 = 47, a slash. A percent sign without two hex digits after
            // it is kept as it stands, so malformed input never fails.
            decoded.push_back(static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2])));
            i += 2;
        } else {
            decoded.push_back(c);
        }
    }
    return decoded;
}

}  // namespace

bool equalsIgnoreCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i];
        char y = b[i];
        // Folds ASCII letters alone, whatever the locale; other bytes must match exactly.
        if (x >= 'A' && x <= 'Z') {
            x = static_cast<char>(x - 'A' + 'a');
        }
        if (y >= 'A' && y <= 'Z') {
            y = static_cast<char>(y - 'A' + 'a');
        }
        if (x != y) {
            return false;
        }
    }
    return true;
}

std::string HttpRequest::header(std::string_view name) const
{
    for (const auto& [key, value] : headers) {
        if (equalsIgnoreCase(key, name)) {
            return value;
        }
    }
    // A missing header and an empty one look the same to the caller.
    return {};
}

// Null tells a missing field from an empty one. The pointer leads into form, so it holds only
// while the request lives and form is unchanged.
const FormField* HttpRequest::field(std::string_view name) const
{
    for (const FormField& f : form) {
        if (f.name == name) {
            return &f;
        }
    }
    return nullptr;
}

std::string HttpRequest::queryValue(std::string_view name) const
{
    for (const auto& [key, value] : query) {
        if (key == name) {
            return value;
        }
    }
    return {};
}

HttpAnswer HttpAnswer::text(int status, std::string body)
{
    HttpAnswer answer;
    answer.status = status;
    answer.body = std::move(body);
    return answer;
}

HttpAnswer HttpAnswer::bytes(std::string body, std::string contentType)
{
    HttpAnswer answer;
    answer.body = std::move(body);
    answer.contentType = std::move(contentType);
    return answer;
}

HttpAnswer HttpAnswer::htmlError(int status, const std::string& message)
{
    HttpAnswer answer;
    answer.status = status;
    answer.contentType = "text/html; charset=utf-8";
    std::string escaped;
    // The message may carry markup characters; escaping them one at a time in a single pass keeps
    // an added "&lt;" from being escaped again.
    for (char c : message) {
        switch (c) {
        case '<': escaped += "&lt;"; break;
        case '>': escaped += "&gt;"; break;
        case '&': escaped += "&amp;"; break;
        default: escaped.push_back(c);
        }
    }
    answer.body = "<html><head><title>Error " + std::to_string(status) + "</title></head><body><h1>" +
                  std::to_string(status) + "</h1><p>" + escaped + "</p></body></html>";
    return answer;
}

HeaderList parseUrlEncoded(std::string_view text)
{
    HeaderList pairs;
    while (!text.empty()) {
        const size_t amp = text.find('&');
        // Splitting comes before decoding, so an escaped separator stays in its value:
        // "a=1&b=x%26y&c" gives a with "1", b with "x&y" and c with an empty value.
        const std::string_view item = text.substr(0, amp);
        if (!item.empty()) {
            // The first '=' divides the pair; later ones belong to the value.
            const size_t eq = item.find('=');
            if (eq == std::string_view::npos) {
                pairs.emplace_back(decodeComponent(item), std::string());
            } else {
                pairs.emplace_back(decodeComponent(item.substr(0, eq)), decodeComponent(item.substr(eq + 1)));
            }
        }
        if (amp == std::string_view::npos) {
            break;
        }
        text.remove_prefix(amp + 1);
    }
    return pairs;
}

}  // namespace karnsim
