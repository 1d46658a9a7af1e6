#pragma once

// What a server said when it refused a plain HTTP request (an upload, a download), as its user
// reads it: the status and the server's own words. The answer is the server's, not ours to
// trust: read as text, never followed or fetched, and shown on one bounded line.

#include <cstddef>
#include <string>

namespace dtpHttpRefusal {

// The most characters of the server's words that are shown; a longer text ends in "...".
constexpr std::size_t kLongestWords = 200;

// "HTTP <status>", then ": " and the server's words when it gave any: of a page of HTML the text
// of its body, its markup taken out (its title when the body holds none); of any other answer
// its text. Control characters and runs of blanks are one blank.
std::wstring inWords(long status, const std::string& answer);

}  // namespace dtpHttpRefusal
