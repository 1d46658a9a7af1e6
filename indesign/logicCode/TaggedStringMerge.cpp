/*
 * Rewrites tagged text from the server once, when the merge is constructed, and later joins the
 * result with the host's export of a placeholder character. The constructor fetches the document
 * and workspace first, because hyperlinks take keys from the one and styles are looked up in the
 * other. The rewrite leaves its text, the applied styles and the hyperlink definitions in State.
 * getMergeInto then strips the export's own style definitions and bookmarks and fits in what State
 * holds. A small separate class deletes a story when it goes out of scope.
 */
#include "indesign/logicCode/TaggedStringMerge.h"

#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpXMLElement.h"
#include "host/cmd/CmdUtils.h"
#include "host/db/UIDList.h"
#include "host/doc/IDocument.h"
#include "host/session/IWorkspace.h"
#include "host/session/SessionIDs.h"
#include "host/text/IHyperlinkTable.h"
#include "host/text/TextIDs.h"
#include "indesign/logicCode/inKARNLogicUtils.h"
#include "indesign/logicCode/inKARNPageItemBaseTextHelper.h"

#include <map>
#include <cwctype>
#include <set>
#include <vector>

namespace {

constexpr const char* kCategory = "KARNPageItemTextHelper";

const std::wstring kParaStyle = inKARNPageItemBaseTextHelper::kParaStyleTag;
const std::wstring kLongParaStyle = inKARNPageItemBaseTextHelper::kLongParaStyleTag;
const std::wstring kParaStyleReset = L"<pstyle:>";
const std::wstring kDefineParaStyle = L"<dps:";
const std::wstring kBookmark = L"<BmDfn:";
const std::wstring kCharStyle = L"<cstyle:";
const std::wstring kCharStyleReset = L"<cstyle:>";
const std::wstring kCharStyleRef = L"<CharStyleRef:";
const std::wstring kHyperlinkOpen = L"<VARELHyperlink";
const std::wstring kHyperlinkClose = L"</VARELHyperlink>";
const std::wstring kMarker = L">x";
constexpr wchar_t kGroupSeparator = 0xE00B;
constexpr std::size_t kMaxHyperlinkURL = 292;

// One tag of the tagged text: its name from "<" through the first unescaped ":", its value
// through the ">" that closes the tag; end is the position after it.
struct Tag {
    // The name keeps its "<" and ":" and the value its ">", so "<cstyle:Bold>" splits into
    // "<cstyle:" and "Bold>". A reset thus has the value ">", which is why callers test for a size
    // above 1.
    std::wstring name;
    std::wstring value;
    std::size_t end = 0;

    bool isReset() const { return value == L">"; }
    bool isParaStyle() const { return name == kParaStyle || name == kLongParaStyle; }
    // The name must hold at least its "<", because substr(1) throws on an empty string; reading a
    // tag at a "<" ensures that.
    std::wstring key() const {
        std::wstring k = name.substr(1);
        if (!k.empty() && k.back() == L':') k.pop_back();
        return k;
    }
};

// The length of a character code ("<0x", one to six hexadecimal digits, ">") at the position;
// 0 when none begins there.
std::size_t characterCodeLength(const std::wstring& text, std::size_t at) {
    if (text.compare(at, 3, L"<0x") != 0) return 0;
    std::size_t end = at + 3;
    while (end < text.size() && end - at - 3 < 6 && std::iswxdigit(static_cast<wint_t>(text[end])) != 0) ++end;
    if (end == at + 3 || end >= text.size() || text[end] != L'>') return 0;
    return end + 1 - at;
}

// From the position with the depth already open, the unescaped ">" that brings the depth of
// unescaped "<" and ">" to 0; npos when the text ends first.
std::size_t closingBracket(const std::wstring& text, std::size_t from, int depth) {
    bool escaped = false;
    for (std::size_t i = from; i < text.size(); ++i) {
        const wchar_t c = text[i];
        if (escaped) {
            escaped = false;
        } else if (c == L'\\') {
            escaped = true;
        } else if (c == L'<') {
            ++depth;
        } else if (c == L'>' && --depth == 0) {
            // The condition itself lowers the depth at an unescaped ">". In "A<0x0041>B>" with
            // depth 1, the inner code raises it to 2 and back to 1, so the last ">" is the one
            // returned.
            return i;
        }
    }
    return std::wstring::npos;
}

// Without an unescaped ":" the name takes the rest of the text and the value is empty; without a
// closing bracket the value runs to the end. In both cases end is the text's size, so a caller's
// loop stops there.
Tag readTag(const std::wstring& text, std::size_t start) {
    Tag tag;
    std::size_t nameEnd = text.size();
    bool escaped = false;
    for (std::size_t i = start; i < text.size(); ++i) {
        if (escaped) {
            escaped = false;
        } else if (text[i] == L'\\') {
            escaped = true;
        } else if (text[i] == L':') {
            nameEnd = i + 1;
            break;
        }
    }
    // The depth starts at 1 because the tag's own "<" lies before nameEnd.
    const std::size_t closing = closingBracket(text, nameEnd, 1);
    const std::size_t valueEnd = closing == std::wstring::npos ? text.size() : closing + 1;
    tag.name = text.substr(start, nameEnd - start);
    tag.value = text.substr(nameEnd, valueEnd - nameEnd);
    tag.end = valueEnd;
    return tag;
}

int hexDigit(wchar_t c) {
    if (c >= L'0' && c <= L'9') return c - L'0';
    if (c >= L'a' && c <= L'f') return c - L'a' + 10;
    if (c >= L'A' && c <= L'F') return c - L'A' + 10;
    return -1;
}

// The character of a "<0xXXXX>" code at the position, or -1 when there is none.
long characterCode(const std::wstring& text, std::size_t at) {
    // Takes exactly four digits, eight characters in all, so that untagValue can step over a code
    // by a fixed amount.
    if (at + 8 > text.size() || text.compare(at, 3, L"<0x") != 0 || text[at + 7] != L'>') return -1;
    long code = 0;
    for (std::size_t i = at + 3; i < at + 7; ++i) {
        const int digit = hexDigit(text[i]);
        if (digit < 0) return -1;
        code = code * 16 + digit;
    }
    return code;
}

// "A<0xE00B>B" becomes "A\:B", or keeps U+E00B between the letters when keepGroupSeparator is set;
// "A\<B" becomes "A<B". The function argument only names the caller in the log.
std::wstring untagValue(const std::wstring& value, bool keepGroupSeparator, const char* function) {
    std::wstring out;
    for (std::size_t i = 0; i < value.size(); ++i) {
        const wchar_t c = value[i];
        if (c == L'<') {
            const long code = characterCode(value, i);
            if (code < 0) {
                out += c;
            } else {
                if (code == kGroupSeparator && !keepGroupSeparator)
                    out += L"\\:";
                else
                    out += static_cast<wchar_t>(code);
                i += 7;
            }
        } else if (c == L'\\') {
            if (i + 1 < value.size()) {
                out += value[++i];
            } else {
                dtpLogMessage::error(__FILE__, __LINE__, function, "Backslash without a following char\n");
            }
        } else {
            out += c;
        }
    }
    return out;
}

// The end of the start tag that begins at the position: its first ">" outside quotes.
std::size_t startTagEnd(const std::wstring& text, std::size_t start, std::size_t limit) {
    // An attribute value may itself hold tags, as in style="<CharStyleRef:Link>", so a ">" counts
    // only while no quote is open. A quote is closed by the same character that opened it.
    wchar_t quote = 0;
    for (std::size_t i = start; i < limit; ++i) {
        const wchar_t c = text[i];
        if (quote != 0) {
            if (c == quote) quote = 0;
        } else if (c == L'"' || c == L'\'') {
            quote = c;
        } else if (c == L'>') {
            return i;
        }
    }
    return std::wstring::npos;
}

// The spans "<" through the next ">" of a text, and the text between them.
struct TagSpan {
    bool isTag;
    std::wstring text;
};

// "a<b>c" gives the text "a", the tag "<b>" and the text "c". A "<" without a ">" after it stays
// text, so the spans put together give back the input.
std::vector<TagSpan> splitTags(const std::wstring& text) {
    std::vector<TagSpan> spans;
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t lt = text.find(L'<', i);
        if (lt == std::wstring::npos) {
            spans.push_back({false, text.substr(i)});
            break;
        }
        if (lt > i) spans.push_back({false, text.substr(i, lt - i)});
        const std::size_t gt = text.find(L'>', lt);
        if (gt == std::wstring::npos) {
            spans.push_back({false, text.substr(lt)});
            break;
        }
        spans.push_back({true, text.substr(lt, gt + 1 - lt)});
        i = gt + 1;
    }
    return spans;
}

std::wstring escapeTarget(const std::wstring& target) {
    std::wstring out;
    for (const wchar_t c : target) {
        if (std::wstring(L"%&/:=?_").find(c) != std::wstring::npos) out += L'\\';
        out += c;
    }
    return out;
}

// The end of the tag that begins at the position: the ">" that brings the depth of
// unescaped "<" and ">" back to 0; npos when the text ends first.
std::size_t tagEnd(const std::wstring& text, std::size_t start) {
    return closingBracket(text, start, 0);
}

}  // namespace

struct TaggedStringMerge::State {
    std::wstring lineEnd;
    std::wstring addition;
    // Names as readTag gives them, such as "<cstyle:", of tags written to the addition and not yet
    // reset; a name plus ">" makes the reset.
    std::set<std::wstring> openTags;
    // A set, so that a style used in several paragraphs is defined once.
    std::set<std::wstring> appliedParaStyles;
    UID firstParaStyle = kInvalidUID;
    UID lastParaStyle = kInvalidUID;
    UIDRef workspaceRef;
    InterfacePtr<IDocument> document;
    InterfacePtr<IWorkspace> workspace;
    std::wstring hyperlinkDefinitions;
    int32_t hyperlinkCount = 0;
};

// Without a document or workspace the addition stays empty and both styles stay invalid. The
// workspace must be set before the rewrite, which looks up styles in it.
TaggedStringMerge::TaggedStringMerge(const std::wstring& serverText, IPMUnknown* story)
    : fState(std::make_unique<State>()) {
    fState->document = inKARNLogicUtils::queryDocument(story);
    if (!fState->document) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "fDocument");
        return;
    }
    fState->workspaceRef = fState->document->GetDocWorkspace();
    fState->workspace = InterfacePtr<IWorkspace>(fState->workspaceRef, IID_IWORKSPACE);
    if (!fState->workspace) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "iWorkspace");
        return;
    }
    processAdditionTxt(serverText);
}

// Defined here, where State is complete, because unique_ptr needs the full type to delete it.
TaggedStringMerge::~TaggedStringMerge() = default;

const std::wstring& TaggedStringMerge::getAdditionText() const {
    return fState->addition;
}

UID TaggedStringMerge::getFirstParaStyle() const {
    return fState->firstParaStyle;
}

UID TaggedStringMerge::getLastParaStyle() const {
    return fState->lastParaStyle;
}

// Keeps a depth and a stack of values for each kind of tag.
// "<cstyle:A>x<cstyle:B>y<cstyle:>z<cstyle:>" becomes
// "<cstyle:A>x<cstyle:><cstyle:B>y<cstyle:><cstyle:A>z<cstyle:>": the outer setting ends before
// the inner one starts and is set again after it.
void TaggedStringMerge::checkTextForStyleTagFaults(std::wstring& text) {
    std::wstring out;
    std::map<std::wstring, int> depths;
    std::map<std::wstring, std::vector<std::wstring>> values;
    bool escaped = false;
    bool changed = false;
    bool stopped = false;
    std::size_t i = 0;
    while (i < text.size()) {
        const wchar_t c = text[i];
        if (c == L'\\') {
            out += c;
            escaped = !escaped;
            ++i;
            continue;
        }
        if (c != L'<' || escaped) {
            out += c;
            escaped = false;
            ++i;
            continue;
        }
        const Tag tag = readTag(text, i);
        const std::wstring key = tag.key();
        const auto open = depths.find(key);
        if (open == depths.end()) {
            // A reset with nothing open means the tags do not pair up, so the scan ends and the
            // text stays as it came.
            if (tag.isReset()) {
                stopped = true;
                break;
            }
            depths[key] = 1;
            values[key] = {tag.value};
            out += tag.name + tag.value;
        } else if (tag.isReset()) {
            out += tag.name + tag.value;
            if (open->second == 1) {
                depths.erase(open);
                values.erase(key);
            } else {
                --open->second;
                std::vector<std::wstring>& stack = values[key];
                // The depth equals the size of the stack. It was at least 2 here, so after the pop
                // the surrounding value is on top, ready to be set again.
                stack.pop_back();
                out += L"<" + key + L":" + stack.back();
            }
        } else {
            out += L"<" + key + L":>";
            ++open->second;
            values[key].push_back(tag.value);
            out += tag.name + tag.value;
            changed = true;
        }
        i = tag.end;
    }
    // The copy replaces the text only when something was flattened and each opened kind was reset
    // by the end.
    if (changed && !stopped && depths.empty()) {
        text = out;
        dtpTraceFlow::method(__FILE__, __LINE__, __func__, kCategory, "import text adapted to %ls\n", text.c_str());
    } else {
        dtpTraceFlow::method(__FILE__, __LINE__, __func__, kCategory, "pImportText unchanged %ls\n", text.c_str());
    }
}

// Holds back the reset of a paragraph style until after the return: "<pstyle:A>one<pstyle:>", a
// return and "two" come out as "<pstyle:A>one", the return and "<pstyle:>two".
void TaggedStringMerge::processAdditionTxt(const std::wstring& serverText) {
    std::wstring text = serverText;
    // Flattening comes first because openTags records only that a kind is open, not how deep it is
    // nested.
    checkTextForStyleTagFaults(text);
    std::wstring& out = fState->addition;
    bool escaped = false;
    bool resetPending = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const wchar_t c = text[i];
        if (c == L'\r') {
            out += c;
            // A paragraph style leaves openTags with its paragraph, so a style tag in the next one
            // counts as a new opening. The held reset is needed only when the next paragraph does
            // not name a style itself.
            const bool wasOpen = clearAppliedParaStyles();
            if (wasOpen && resetPending && !startsWithParaStyle(text, i, true)) out += kParaStyleReset;
            fState->lastParaStyle = kInvalidUID;
            resetPending = false;
            continue;
        }
        if (c == L'<') {
            if (escaped) {
                out += L"\\<";
                escaped = false;
                continue;
            }
            // A character the text gives by its code (a forced line break) is no tag.
            if (const std::size_t code = characterCodeLength(text, i)) {
                out.append(text, i, code);
                i += code - 1;
                continue;
            }
            // Hyperlinks are tried before readTag because they are XML elements, which end with a
            // closing element and not with the bracket of a "name:value" tag.
            std::size_t position = i;
            if (handleHyperlink(i, text, position)) {
                i = position;
                continue;
            }
            const Tag tag = readTag(text, i);
            if (tag.isParaStyle() && tag.value.size() > 1)
                handleAdditionParaStyle(i, tag.value.substr(0, tag.value.size() - 1), tag.end < text.size());
            if (fState->openTags.count(tag.name) == 0) {
                // A reset of a kind that is not open has only ">" as its value and writes nothing.
                if (tag.value.size() > 1) {
                    out += tag.name + getApplyStyleName(tag.value);
                    fState->openTags.insert(tag.name);
                }
            } else if (tag.isReset()) {
                if (tag.isParaStyle()) {
                    // The paragraph keeps its style; the reset follows its return.
                    resetPending = true;
                } else {
                    out += tag.name + L">";
                    fState->openTags.erase(tag.name);
                }
            } else {
                // A new setting of an open kind first ends the old one: "<cstyle:A>a<cstyle:B>b"
                // becomes "<cstyle:A>a<cstyle:><cstyle:B>b". This serves text that the check left
                // unchanged because its tags were never reset.
                out += tag.name + L">" + tag.name + tag.value;
            }
            i = tag.end - 1;
            continue;
        }
        // The backslash is held back until the next character is known, then written in front of
        // it.
        if (c == L'\\') {
            if (escaped) out += L"\\\\";
            escaped = !escaped;
            continue;
        }
        if (escaped) {
            out += L'\\';
            escaped = false;
        }
        out += c;
    }
    // Paragraph styles are dropped without a reset. The other open settings are reset, so that
    // they do not run on into the part of the export that getMergeInto puts after the addition.
    clearAppliedParaStyles();
    for (const std::wstring& name : fState->openTags) out += name + L">";
    fState->openTags.clear();
}

bool TaggedStringMerge::clearAppliedParaStyles() {
    const std::size_t removed = fState->openTags.erase(kParaStyle) + fState->openTags.erase(kLongParaStyle);
    return removed > 0;
}

// The first tag met decides: another kind gives false, even with a paragraph style right behind
// it. Plain text before the tag is passed over.
bool TaggedStringMerge::startsWithParaStyle(const std::wstring& text, std::size_t position, bool skipFirstCR) {
    bool mayPassReturn = skipFirstCR;
    for (std::size_t i = position; i < text.size(); ++i) {
        if (text[i] == L'\r') {
            if (!mayPassReturn) return false;
            mayPassReturn = false;
        } else if (text[i] == L'<') {
            const Tag tag = readTag(text, i);
            return tag.isParaStyle();
        }
    }
    return false;
}

// One name is needed in two forms: as tags write it for the definitions, and plain for the lookup.
// The index counts in the flattened text, so only a tag that opens this text sets the first style.
void TaggedStringMerge::handleAdditionParaStyle(std::size_t index, const std::wstring& value, bool notAtEnd) {
    fState->appliedParaStyles.insert(getApplyStyleName(value));
    const UID style = inKARNPageItemBaseTextHelper::getStyleUID(styleNameFromTaggedForm(value), fState->workspace.get());
    if (index == 0)
        fState->firstParaStyle = style;
    else if (notAtEnd)
        fState->lastParaStyle = style;
}

std::wstring TaggedStringMerge::getApplyStyleName(const std::wstring& taggedValue) {
    return untagValue(taggedValue, false, __func__);
}

std::wstring TaggedStringMerge::styleNameFromTaggedForm(const std::wstring& taggedValue) {
    return untagValue(taggedValue, true, __func__);
}

// The key stays whole when the name is cut, so long targets with the same beginning still get
// different names. With 300 characters and the key 12, 303 exceeds 292; the name is cut to 289,
// and 289 + 1 + 2 gives 292.
std::wstring TaggedStringMerge::getHyperLinkURL(const std::wstring& name, int32_t key) {
    const std::wstring keyText = std::to_wstring(key);
    std::wstring cut = name;
    if (name.size() + 1 + keyText.size() > kMaxHyperlinkURL) {
        dtpLogMessage::info(__FILE__, __LINE__, __func__, "URL Exceeds 292 characters truncating %ls\n",
                            name.c_str());
        cut = name.substr(0, kMaxHyperlinkURL - 1 - keyText.size());
    }
    return cut + L"-" + keyText;
}

// Writes the hyperlink into the addition and its destination into the definitions, tied together
// by name and key. True tells the caller to go on from position; false lets it treat the tag as an
// ordinary one.
bool TaggedStringMerge::handleHyperlink(std::size_t index, const std::wstring& text, std::size_t& position) {
    if (text.compare(index, kHyperlinkOpen.size(), kHyperlinkOpen) != 0) return false;
    const std::size_t close = text.find(kHyperlinkClose, index);
    if (close == std::wstring::npos) {
        dtpLogMessage::error(__FILE__, __LINE__, __func__, "Hyperlink tag badly formed [%ls] - ignored\n",
                             text.c_str());
        return true;
    }
    const std::size_t closeEnd = close + kHyperlinkClose.size();
    dtpXMLElement element;
    element.parseHierarchy(text.substr(index, closeEnd - index));
    const std::wstring target = element.getAttrValue(L"target");
    const std::wstring style = element.getAttrValue(L"style");
    const std::size_t startEnd = startTagEnd(text, index, close);
    const std::size_t contentStart = startEnd == std::wstring::npos ? close : startEnd + 1;
    const std::wstring content = text.substr(contentStart, close - contentStart);
    const std::wstring escapedTarget = escapeTarget(target);

    InterfacePtr<IHyperlinkTable> table(fState->document.get(), IID_IHYPERLINKTABLE);
    if (!table) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "hyperlinkTable");
        return false;
    }
    // The count keeps the hyperlinks of one text apart: while the table reports a base key of 10,
    // the first gets 11 and the second 12.
    const int32_t key = table->GetBaseKey() + fState->hyperlinkCount + 1;
    ++fState->hyperlinkCount;
    const std::wstring keyText = std::to_wstring(key);

    // The name and length are taken from the text without its tags: "a<cstyle:B>bc<cstyle:>" gives
    // "abc" and 3.
    std::wstring visible;
    for (const TagSpan& span : splitTags(content))
        if (!span.isTag) visible += span.text;

    std::wstring charStyleName;
    std::wstring rest;
    for (const TagSpan& span : splitTags(style)) {
        const bool namesCharStyle = span.isTag && span.text.compare(0, kCharStyleRef.size(), kCharStyleRef) == 0 &&
                                    span.text.size() > kCharStyleRef.size() + 1;
        if (namesCharStyle) {
            charStyleName = span.text.substr(kCharStyleRef.size(), span.text.size() - kCharStyleRef.size() - 1);
            // The style name moves to a "<cstyle:" tag around the hyperlink, and the reference
            // stays behind empty.
            rest += kCharStyleRef + L">";
        } else {
            rest += span.text;
        }
    }

    const std::wstring url = getHyperLinkURL(escapedTarget, key);
    std::wstring& out = fState->addition;
    if (!charStyleName.empty()) out += kCharStyle + charStyleName + L">";
    out += L"<Hyperlink:=<HyperlinkName:" + visible + L"-" + keyText + L">";
    out += L"<HyperlinkDest:" + url + L">";
    out += L"<HyperlinkDestKey:" + keyText + L">";
    out += L"<HyperlinkLength:" + std::to_wstring(visible.size()) + L">";
    out += rest + L">";
    if (charStyleName.empty()) {
        out += content;
    } else {
        // The hyperlink's character style comes back after every setting of the content ends.
        for (const TagSpan& span : splitTags(content)) {
            const bool charStyleTag = span.isTag && span.text.compare(0, kCharStyle.size(), kCharStyle) == 0;
            if (charStyleTag && span.text == kCharStyleReset) {
                out += span.text + kCharStyle + charStyleName + L">";
            } else if (charStyleTag) {
                // The hyperlink's own style is open here and must end first. With the style Link,
                // "a<cstyle:B>b<cstyle:>c" is written as
                // "a<cstyle:><cstyle:B>b<cstyle:><cstyle:Link>c", followed by a last reset.
                out += kCharStyleReset + span.text;
            } else {
                out += span.text;
            }
        }
        out += kCharStyleReset;
    }

    fState->hyperlinkDefinitions += L"<HyperlinkDestDefn:=<HyperlinkDestName:" + url + L">" + L"<HyperlinkDestKey:" +
                                    keyText + L">" + L"<HyperlinkDestUrl:" + escapedTarget + L">" + L"<Hidden:1>>";
    // Points at the element's last character, because the caller's loop steps on by one.
    position = closeEnd - 1;
    return true;
}

// Position stays where it is after an erase, so the next search finds a definition that has moved
// up to it. A definition on the last line, with no line end after it, is cut through the end of
// the header.
void TaggedStringMerge::processHeaderParaStyles(std::wstring& header, const std::wstring& lineEnd) {
    std::size_t position = 0;
    while ((position = header.find(kDefineParaStyle, position)) != std::wstring::npos) {
        std::size_t end = std::wstring::npos;
        if (lineEnd.empty()) {
            // Without line ends a definition ends with its own tag.
            const std::size_t last = tagEnd(header, position);
            end = last == std::wstring::npos ? header.size() : last + 1;
        } else {
            const std::size_t next = header.find(lineEnd, position);
            end = next == std::wstring::npos ? header.size() : next + lineEnd.size();
        }
        header.erase(position, end - position);
    }
}

void TaggedStringMerge::removeBookmarks(std::wstring& header) {
    std::size_t position = 0;
    while ((position = header.find(kBookmark, position)) != std::wstring::npos) {
        const std::size_t last = tagEnd(header, position);
        // A definition the header never closes stays: cutting to the end would take the text.
        if (last == std::wstring::npos) break;
        const std::wstring bookmark = header.substr(position, last + 1 - position);
        dtpTraceFlow::method(__FILE__, __LINE__, __func__, kCategory, "deleting bookmark %ls\n", bookmark.c_str());
        header.erase(position, last + 1 - position);
    }
}

// The placeholder "x" stays behind the addition. With the addition "one", the export line
// "<pstyle:Body>x" becomes "<pstyle:Body>onex". With "<pstyle:A>one", where the style A is found,
// it becomes "<dps:A>", a line end and "<pstyle:A>onex".
std::wstring TaggedStringMerge::getMergeInto(const std::wstring& exported) {
    std::wstring header = exported;
    dtpTraceFlow::method(__FILE__, __LINE__, __func__, kCategory, "getMergeInto pHeader is %ls\n", header.c_str());

    // The first run of characters below 30 is taken as the line end, for example a carriage return
    // and line feed. It stays empty when the export has no such character.
    std::size_t lineStart = 0;
    while (lineStart < header.size() && header[lineStart] >= 30) ++lineStart;
    std::size_t lineStop = lineStart;
    while (lineStop < header.size() && header[lineStop] < 30) ++lineStop;
    fState->lineEnd = header.substr(lineStart, lineStop - lineStart);

    // Both removals come before the searches below, because they shorten the header and would
    // shift offsets already found.
    processHeaderParaStyles(header, fState->lineEnd);
    removeBookmarks(header);

    const std::size_t marker = header.rfind(kMarker);
    std::size_t styleStart = header.find(kParaStyle);
    // Where the export continues after its own paragraph style; npos when it cannot be told.
    std::size_t styleEnd = std::wstring::npos;
    if (styleStart != std::wstring::npos) {
        const std::size_t close = inKARNPageItemBaseTextHelper::findNonEscapedChar(header, L'>', styleStart);
        if (close != std::wstring::npos) styleEnd = close + 1;
    } else {
        // An export without a paragraph style: its text line begins after the last line end.
        const std::size_t lastLineEnd = fState->lineEnd.empty() ? std::wstring::npos : header.rfind(fState->lineEnd);
        if (lastLineEnd != std::wstring::npos)
            styleStart = lastLineEnd + fState->lineEnd.size();
        else
            styleStart = marker != std::wstring::npos ? marker + 1 : header.size();
        styleEnd = styleStart;
    }

    std::wstring result = header.substr(0, styleStart);
    for (const std::wstring& name : fState->appliedParaStyles) result += kDefineParaStyle + name + L">" + fState->lineEnd;

    // Without a valid style at its start, the addition goes behind the export's own style tag, and
    // its first paragraph takes that style.
    if (!fState->firstParaStyle.IsValid()) {
        if (marker != std::wstring::npos) {
            // The test keeps the unsigned length from wrapping when the marker lies before
            // styleStart.
            const std::wstring before = marker + 1 > styleStart ? header.substr(styleStart, marker + 1 - styleStart) : L"";
            const std::wstring after = header.substr(marker + 1);
            dtpTraceFlow::method(__FILE__, __LINE__, __func__, kCategory, "getMergeInto header.substr1 %ls\n",
                                 before.c_str());
            dtpTraceFlow::method(__FILE__, __LINE__, __func__, kCategory, "getMergeInto additionText %ls\n",
                                 fState->addition.c_str());
            dtpTraceFlow::method(__FILE__, __LINE__, __func__, kCategory, "getMergeInto header.substr2 %ls\n",
                                 after.c_str());
            const std::wstring inserting = before + fState->addition + after;
            dtpTraceFlow::method(__FILE__, __LINE__, __func__, kCategory, "getMergeInto inserting %ls\n",
                                 inserting.c_str());
            result += inserting;
        } else {
            dtpTraceFlow::method(__FILE__, __LINE__, __func__, kCategory, "getMergeInto header is %ls\n",
                                 header.c_str());
            // No place for the addition is known here, so after the report only the rest of the
            // export is joined on.
            dtpReportError::method(__FILE__, __LINE__, __func__, "Couldn't find the marker");
            if (styleEnd != std::wstring::npos) {
                const std::wstring after = header.substr(styleEnd);
                result += after;
                dtpTraceFlow::method(__FILE__, __LINE__, __func__, kCategory, "getMergeInto pstyleEnd is %ls\n",
                                     after.c_str());
            }
        }
    } else {
        // The addition brings its own paragraph style, so the export's tag between styleStart and
        // styleEnd is left out.
        result += fState->addition;
        if (styleEnd != std::wstring::npos) {
            const std::wstring after = header.substr(styleEnd);
            result += after;
            dtpTraceFlow::method(__FILE__, __LINE__, __func__, kCategory, "getMergeInto pstyleEnd is %ls\n",
                                 after.c_str());
        }
    }

    if (!fState->hyperlinkDefinitions.empty()) {
        dtpTraceFlow::method(__FILE__, __LINE__, __func__, kCategory, "Adding hyperlink definitions %ls\n",
                             fState->hyperlinkDefinitions.c_str());
        result += fState->hyperlinkDefinitions;
    }
    dtpTraceFlow::method(__FILE__, __LINE__, __func__, kCategory, "getMergeInto result %ls\n", result.c_str());
    return result;
}

// Deleting in the destructor covers each way out of the scope. The result is only ever set to
// false, so an earlier failure stands; the bool must outlive this object, and a null pointer means
// no result is reported.
deletePageItemOnDestruct::~deletePageItemOnDestruct() {
    InterfacePtr<ICommand> deleteCommand(CmdUtils::CreateCommand(kDeleteStoryCmdBoss));
    if (!deleteCommand) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "deleteCommand");
        if (fResult != nullptr) *fResult = false;
        return;
    }
    deleteCommand->SetItemList(UIDList(fItem));
    if (!inKARNLogicUtils::processCommand(deleteCommand) && fResult != nullptr) *fResult = false;
}
