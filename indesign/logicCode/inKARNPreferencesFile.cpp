#include "indesign/logicCode/inKARNPreferencesFile.h"

#include "files/HeldFolders.h"
#include "generic/dtpKARNStringUtils.h"

#include <boost/property_tree/ptree.hpp>
#include <boost/property_tree/xml_parser.hpp>

#include <algorithm>
#include <sstream>

namespace {

constexpr const char* kPreferencesElement = "KARNAPPDATA";

// Where the text's first element begins, after a declaration, comments or a document type;
// the size of the text when it has none.
std::size_t firstElement(const std::string& bytes) {
    std::size_t at = 0;
    while ((at = bytes.find('<', at)) != std::string::npos) {
        const char next = at + 1 < bytes.size() ? bytes[at + 1] : '\0';
        if (next != '?' && next != '!') return at;
        ++at;
    }
    return bytes.size();
}

// The line, counting from 1, of the byte at the offset.
std::size_t lineAt(const std::string& bytes, std::size_t offset) {
    return 1 + static_cast<std::size_t>(std::count(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(offset), '\n'));
}

// Empty when the bytes are well-formed XML with one element, KARNAPPDATA; else what is wrong,
// beginning with the line.
std::string problem(const std::string& bytes) {
    namespace pt = boost::property_tree;
    pt::ptree tree;
    std::istringstream in(bytes);
    try {
        pt::read_xml(in, tree, pt::xml_parser::no_comments);
    } catch (const pt::xml_parser_error& error) {
        return "line " + std::to_string(error.line()) + ": " + error.message();
    }
    std::string elements;
    std::size_t count = 0;
    for (const auto& [name, child] : tree) {
        elements += (elements.empty() ? "" : ", ") + name;
        ++count;
    }
    const std::string line = "line " + std::to_string(lineAt(bytes, firstElement(bytes))) + ": ";
    if (count == 0) return line + "no element";
    if (count > 1) return line + "more than one element (" + elements + ")";
    if (elements != kPreferencesElement) return line + "the element is " + elements + ", not " + kPreferencesElement;
    return std::string();
}

}  // namespace

bool inKARNPreferencesFile::read(const std::wstring& path, std::wstring& text, std::string& reason) {
    const std::string file = dtpKARNStringUtils::toUTF8(path);
    // Only a plain file of one name, never waited on.
    std::string bytes;
    if (!HeldFolders::readFile(file, bytes)) {
        reason = ">" + file + "< cannot be opened";
        return false;
    }
    if (const std::string wrong = problem(bytes); !wrong.empty()) {
        reason = ">" + file + "< " + wrong;
        return false;
    }
    // The holder reads a text that is its element from the first character: a declaration or a
    // comment before it would have every preference read as its default.
    bytes.erase(0, firstElement(bytes));
    std::replace(bytes.begin(), bytes.end(), '\n', ' ');
    constexpr const char* kPreferencesBlanks = " \t\r\n";
    const std::size_t first = bytes.find_first_not_of(kPreferencesBlanks);
    const std::size_t last = bytes.find_last_not_of(kPreferencesBlanks);
    text = first == std::string::npos ? std::wstring()
                                      : dtpKARNStringUtils::fromUTF8(bytes.substr(first, last - first + 1));
    return true;
}
