/*
 * Turns UTF-8 text into a tree of nodes with a recursive-descent reader. Parse decodes the bytes
 * and hands them to a Reader, whose Document passes over the prolog, reads the root through
 * Element and accepts nothing but space, comments and the like after it. Element calls itself for
 * each child and uses Decode for attribute values and text. All of them share one position, fPos,
 * and one error string; a failure ends the parse, and the caller gets null with the first reason.
 */
#include "host/text/XMLParser.h"

#include "host/text/TextChars.h"

namespace XMLParser {

namespace {
class Reader {
public:
    explicit Reader(std::u32string text) : fText(std::move(text)) {}

    // Success needs both a root and an empty error: an unclosed comment after the root still makes
    // the result null, though the root itself was read.
    std::unique_ptr<Node> Document(std::string* error) {
        SkipMisc();
        if (!At(U"<") || At(U"</")) {
            Fail("no root element");
        } else {
            auto root = Element(0);
            SkipMisc();
            if (root && fPos < fText.size())
                Fail("text after the root element");
            if (root && fError.empty())
                return root;
        }
        if (error)
            *error = fError;
        return nullptr;
    }

private:
    // Relies on fPos never passing the end of the text, as substr would throw there; the reader
    // advances only over characters it has matched or checked. At the very end it is false for any
    // non-empty string.
    bool At(std::u32string_view s) const { return std::u32string_view(fText).substr(fPos).starts_with(s); }
    // Keeps the first reason, since later failures are often its consequences: an unclosed comment
    // before the root also makes Element find no name. It returns false so that callers can fail
    // in one statement.
    bool Fail(const char* reason) {
        if (fError.empty())
            fError = reason;
        return false;
    }
    static bool Space(char32_t c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
    // Every character above 0x7F passes, and the first character of a name follows the same rule
    // as the rest. The colon is included, so a prefixed name stays one string.
    static bool NameChar(char32_t c) {
        return c > 0x7F || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
               c == '-' || c == '.' || c == ':';
    }
    void SkipSpace() {
        while (fPos < fText.size() && Space(fText[fPos]))
            ++fPos;
    }
    // On failure fPos stays where it was, so callers must stop; SkipMisc would otherwise meet the
    // same construct forever.
    bool SkipUntil(std::u32string_view end) {
        const size_t at = fText.find(end, fPos);
        if (at == std::u32string::npos)
            return Fail("an unclosed construct");
        fPos = at + end.size();
        return true;
    }
    // The declaration, comments, processing instructions, a document type, and space.
    void SkipMisc() {
        for (;;) {
            SkipSpace();
            if (At(U"<?")) {
                if (!SkipUntil(U"?>"))
                    return;
            } else if (At(U"<!--")) {
                if (!SkipUntil(U"-->"))
                    return;
            } else if (At(U"<!DOCTYPE")) {
                if (!SkipUntil(U">"))
                    return;
            } else {
                return;
            }
        }
    }
    // May return an empty string without moving; callers check for that or compare the result.
    std::u32string Name() {
        const size_t start = fPos;
        while (fPos < fText.size() && NameChar(fText[fPos]))
            ++fPos;
        return fText.substr(start, fPos - start);
    }
    // Character and entity references resolved.
    bool Decode(std::u32string_view raw, std::u32string* out) {
        for (size_t i = 0; i < raw.size(); ++i) {
            if (raw[i] != '&') {
                out->push_back(raw[i]);
                continue;
            }
            const size_t semi = raw.find(';', i);
            if (semi == std::u32string::npos)
                return Fail("an unclosed reference");
            const std::u32string_view ref = raw.substr(i + 1, semi - i - 1);
            if (ref == U"lt")
                out->push_back('<');
            else if (ref == U"gt")
                out->push_back('>');
            else if (ref == U"amp")
                out->push_back('&');
            else if (ref == U"quot")
                out->push_back('"');
            else if (ref == U"apos")
                out->push_back('\'');
            else if (ref.size() > 1 && ref[0] == '#') {
                uint32_t value = 0;
                const bool hex = ref[1] == 'x' || ref[1] == 'X';
                const size_t first = hex ? 2 : 1;
                // At least one digit and at most eight, which keeps the sum within 32 bits: the
                // largest values are FFFFFFFF in hexadecimal and 99999999 in decimal.
                if (first >= ref.size() || ref.size() - first > 8)
                    return Fail("a bad character reference");
                for (size_t k = first; k < ref.size(); ++k) {
                    const char32_t c = ref[k];
                    uint32_t digit = 0;
                    if (c >= '0' && c <= '9')
                        digit = c - '0';
                    else if (hex && (c | 0x20) >= 'a' && (c | 0x20) <= 'f')
                        digit = (c | 0x20) - 'a' + 10;
                    else
                        return Fail("a bad character reference");
                    value = value * (hex ? 16 : 10) + digit;
                }
                // A well-written number that names no usable character, zero included, becomes the
                // replacement character instead of failing the parse.
                out->push_back(TextChar::IsValid(value) && value != 0 ? static_cast<char32_t>(value)
                                                                      : kTextChar_ReplacementCharacter);
            } else {
                return Fail("an unknown entity");
            }
            // Continues after the semicolon, as the loop adds one.
            i = semi;
        }
        return true;
    }
    // Joins neighbouring runs, so "a", a comment and "b" end as one node "ab", and CDATA merges
    // with the text around it. Two text nodes therefore never stand side by side, and empty text
    // makes no node.
    void AddText(Node* parent, std::u32string text) {
        if (text.empty())
            return;
        if (!parent->children.empty() && parent->children.back()->isText) {
            parent->children.back()->text += text;
            return;
        }
        auto node = std::make_unique<Node>();
        node->isText = true;
        node->text = std::move(text);
        parent->children.push_back(std::move(node));
    }
    // Expects fPos on the opening "<" and on success leaves it just after the element's end. Null
    // means the reason has been recorded.
    std::unique_ptr<Node> Element(int depth) {
        // Bounds the recursion, and with it the stack that a deeply nested file can use. The root
        // has depth 0, so 257 levels are accepted.
        if (depth > 256) {
            Fail("elements nested too deep");
            return nullptr;
        }
        ++fPos;  // "<"
        auto node = std::make_unique<Node>();
        node->name = Name();
        if (node->name.empty()) {
            Fail("an element without a name");
            return nullptr;
        }
        // Attributes, until "/>" ends an empty element or ">" opens its content. They are kept in
        // file order, and repeated names are not merged.
        for (;;) {
            SkipSpace();
            if (At(U"/>")) {
                fPos += 2;
                return node;
            }
            if (At(U">")) {
                ++fPos;
                break;
            }
            std::u32string key = Name();
            SkipSpace();
            if (key.empty() || !At(U"=")) {
                Fail("a bad attribute");
                return nullptr;
            }
            ++fPos;
            SkipSpace();
            if (fPos >= fText.size() || (fText[fPos] != '"' && fText[fPos] != '\'')) {
                Fail("an attribute without quotes");
                return nullptr;
            }
            // The value runs to the same kind of quote that opened it, so the other kind may stand
            // inside.
            const char32_t quote = fText[fPos++];
            const size_t end = fText.find(quote, fPos);
            if (end == std::u32string::npos) {
                Fail("an unclosed attribute");
                return nullptr;
            }
            std::u32string value;
            if (!Decode(std::u32string_view(fText).substr(fPos, end - fPos), &value))
                return nullptr;
            fPos = end + 1;
            node->attributes.emplace_back(std::move(key), std::move(value));
        }
        for (;;) {
            if (fPos >= fText.size()) {
                Fail("an unclosed element");
                return nullptr;
            }
            if (At(U"</")) {
                fPos += 2;
                // The name must follow "</" directly and match the start tag exactly, case
                // included.
                if (Name() != node->name) {
                    Fail("a mismatched end tag");
                    return nullptr;
                }
                SkipSpace();
                if (!At(U">")) {
                    Fail("a bad end tag");
                    return nullptr;
                }
                ++fPos;
                return node;
            }
            if (At(U"<!--")) {
                if (!SkipUntil(U"-->"))
                    return nullptr;
            } else if (At(U"<![CDATA[")) {
                fPos += 9;
                const size_t end = fText.find(U"]]>", fPos);
                if (end == std::u32string::npos) {
                    Fail("an unclosed CDATA section");
                    return nullptr;
                }
                // Taken as it stands, without Decode, so ampersands and "<" inside remain plain
                // characters.
                AddText(node.get(), fText.substr(fPos, end - fPos));
                fPos = end + 3;
            } else if (At(U"<?")) {
                if (!SkipUntil(U"?>"))
                    return nullptr;
            } else if (At(U"<")) {
                // The closing tag, comment, CDATA and processing instruction forms also begin with
                // "<", so they have to be tested before this branch.
                auto child = Element(depth + 1);
                if (!child)
                    return nullptr;
                node->children.push_back(std::move(child));
            } else {
                // With no further "<" the run goes to the end of the text, and the next round
                // reports the unclosed element.
                const size_t end = fText.find('<', fPos);
                const size_t stop = end == std::u32string::npos ? fText.size() : end;
                std::u32string text;
                if (!Decode(std::u32string_view(fText).substr(fPos, stop - fPos), &text))
                    return nullptr;
                AddText(node.get(), std::move(text));
                fPos = stop;
            }
        }
    }

    std::u32string fText;
    size_t fPos = 0;
    std::string fError;
};
}  // namespace

std::unique_ptr<Node> Parse(const std::string& utf8, std::string* error) {
    std::u32string text = TextConvert::FromUTF8(utf8);
    // A leading byte order mark is neither space nor "<", so if left in place it would make
    // Document report that there is no root element.
    if (!text.empty() && text[0] == kTextChar_ZeroWidthNonbreakingSpace)
        text.erase(0, 1);
    return Reader(std::move(text)).Document(error);
}

}  // namespace XMLParser
