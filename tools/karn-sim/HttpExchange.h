#pragma once

// The server's own view of one HTTP request and its answer, independent of the HTTP library,
// so that endpoints, captures and SOAP handlers work on plain values.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace karnsim {

using HeaderList = std::vector<std::pair<std::string, std::string>>;

struct FormField {
    std::string name;
    std::string value;  // the text, or the bytes of a file part
    std::string filename;
    std::string contentType;
};

struct HttpRequest {
    std::string method;
    std::string path;    // without the query
    std::string target;  // as sent, query included
    HeaderList headers;
    std::string body;
    HeaderList query;              // decoded query parameters, in order
    std::vector<FormField> form;   // multipart parts or url-encoded body fields
    std::string user;              // the user whose credentials were accepted; empty otherwise

    // The first header of that name (case-insensitive); empty when absent.
    std::string header(std::string_view name) const;
    // The first form field of that name, or null.
    const FormField* field(std::string_view name) const;
    // The first query parameter of that name; empty when absent.
    std::string queryValue(std::string_view name) const;
};

struct HttpAnswer {
    int status = 200;
    std::string contentType = "text/plain; charset=utf-8";
    std::string body;
    HeaderList headers;

    static HttpAnswer text(int status, std::string body);
    static HttpAnswer bytes(std::string body, std::string contentType = "application/octet-stream");
    // A small HTML error page, as a servlet container answers.
    static HttpAnswer htmlError(int status, const std::string& message);
};

// application/x-www-form-urlencoded text into name/value pairs ("+" is a space, %XX a byte).
HeaderList parseUrlEncoded(std::string_view text);

bool equalsIgnoreCase(std::string_view a, std::string_view b);

}  // namespace karnsim
