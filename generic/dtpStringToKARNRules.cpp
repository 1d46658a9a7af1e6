// The converter's life and its rule tables: building them from the server's conversion
// table, and applying one rule at one place.

#include "generic/dtpStringToKARN.h"

#include "generic/dbInterface/dtpConvInterface.h"
#include "generic/dbInterface/dtpDBInterface.h"
#include "generic/dtpKARNStringUtils.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpMarkupWorkText.h"
#include "generic/dtpUserDetail.h"

#include <vector>
#include "generic/dtpProcessSingleton.h"

namespace {

const std::wstring kCharacterCodeStart = L"<0x";
constexpr int kMaxCharacterCodeDigits = 4;

int hexDigit(wchar_t c) {
    if (c >= L'0' && c <= L'9') return c - L'0';
    if (c >= L'A' && c <= L'F') return c - L'A' + 10;
    if (c >= L'a' && c <= L'f') return c - L'a' + 10;
    return -1;
}

bool holdsAt(const std::wstring& text, std::size_t position, const std::wstring& part) {
    return position <= text.size() && text.size() - position >= part.size() &&
           text.compare(position, part.size(), part) == 0;
}

bool holdsAt(const dtpMarkupWorkText& text, std::size_t position, const std::wstring& part) {
    return text.holds(position, part);
}

std::string utf8(const std::wstring& text) {
    return dtpKARNStringUtils::toUTF8(text);
}

std::string utf8(const dtpMarkupWorkText& text) {
    return dtpKARNStringUtils::toUTF8(text.whole());
}

// The start text or alternative start text of the rule that stands at the position; null when
// none does.
template <class Text>
const std::wstring* ruleOpenerIn(const Text& text, std::size_t at, const dtpStringToKARN::Replace& rule) {
    if (holdsAt(text, at, rule.startText)) return &rule.startText;
    for (const std::wstring& alternative : rule.altStartTexts) {
        if (!alternative.empty() && holdsAt(text, at, alternative)) return &alternative;
    }
    return nullptr;
}

template <class Text>
bool ruleAppliesIn(const Text& text, std::size_t at, const dtpStringToKARN::Replace& rule) {
    const std::wstring* opener = ruleOpenerIn(text, at, rule);
    return opener != nullptr && !(rule.single && *opener == rule.name);
}

template <class Text>
bool replaceRuleIn(std::uint64_t& position, Text& text, const dtpStringToKARN::Replace& rule) {
    const std::size_t at = static_cast<std::size_t>(position);
    const std::wstring* opener = ruleOpenerIn(text, at, rule);
    if (opener == nullptr) return false;

    if (rule.single) {
        if (*opener == rule.name) return false;
        const std::wstring replacement = rule.wrapInTags ? L"<" + rule.name + L"/>" : rule.name;
        text.replace(at, opener->size(), replacement);
        position = at + replacement.size();
        return true;
    }

    const std::size_t afterOpener = at + opener->size();
    std::size_t closer = rule.stopText.empty() ? std::wstring::npos : text.find(rule.stopText, afterOpener);
    std::size_t closerLength = rule.stopText.size();
    if (closer == std::wstring::npos) {
        for (const std::wstring& alternative : rule.altStopTexts) {
            if (alternative.empty()) continue;
            closer = text.find(alternative, afterOpener);
            if (closer != std::wstring::npos) {
                closerLength = alternative.size();
                break;
            }
        }
    }
    const std::wstring closing = rule.wrapInTags ? L"</" + rule.name + L">" : rule.name;
    if (closer != std::wstring::npos) {
        text.replace(closer, closerLength, closing);
    } else {
        dtpLogMessage::debug(__FILE__, __LINE__, "performReplace", "No close found %s\n", utf8(text).c_str());
        text += closing;
    }
    const std::wstring opening = rule.wrapInTags ? L"<" + rule.name + L">" : rule.name;
    const std::size_t openerLength = opener->size();
    text.replace(at, openerLength, opening);
    position = at + opening.size();
    return true;
}

// A start text that is no markup of the host's tagged text: no tag or character code ("<"),
// no escaped character ("\\"). Such text is what a person typed, never what an entry stands
// for (", " separates the values of a multi-valued attribute on the page).
bool isOrdinaryText(const std::wstring& startText) {
    return startText.front() != L'<' && startText.front() != L'\\';
}

// A rule whose replacement text begins with its own start text would match again where it
// just wrote, for ever. A single rule whose name is its start text never applies at all.
bool rewritesItself(const dtpStringToKARN::Replace& rule) {
    if (rule.wrapInTags) return false;
    if (rule.single && rule.name == rule.startText) return false;
    return rule.name.compare(0, rule.startText.size(), rule.startText) == 0;
}

}  // namespace

dtpStringToKARN::Replace::Replace(const std::wstring& start, const std::wstring& stop, const std::wstring& ruleName,
                                  bool wrap)
    : startText(start), stopText(stop), name(ruleName), wrapInTags(wrap) {}

dtpStringToKARN& dtpStringToKARN::it() {
    dtpStringToKARN& converter = dtpProcessSingleton<dtpStringToKARN>::get();
    if (converter.fTablesStale) converter.init();
    return converter;
}

dtpStringToKARN::dtpStringToKARN() {
    addSubject(dtpDBInterface::it());
    fTablesStale = dtpDBInterface::it()->getUserDetail().isComplete();
}

dtpStringToKARN::~dtpStringToKARN() = default;

void dtpStringToKARN::update(Subject* subject) {
    if (subject != dtpDBInterface::it()) return;
    fRules.clear();
    fKnownTags.clear();
    fControlCharTags.clear();
    fTablesStale = true;
}

void dtpStringToKARN::init() {
    fRules.clear();
    fKnownTags.clear();
    fControlCharTags.clear();
    // Rules made from a table the server did not answer are no rules: without them a page's
    // markup would be written as plain text. They are made again once the table is read.
    fTablesStale = !dtpConvInterface::it()->loadCache();
    const std::vector<dtpConvDetail> entries = dtpConvInterface::it()->getConvList();
    for (const dtpConvDetail& entry : entries) {
        if (entry.convStart.empty()) continue;
        fKnownTags.insert(L"<" + entry.name + L"/>");
        fKnownTags.insert(L"<" + entry.name + L">");
        fKnownTags.insert(L"</" + entry.name + L">");

        wchar_t character = 0;
        if (decodeControlCharTag(entry.convStart, character)) fControlCharTags[character] = entry.convStart;

        // Written without tags, such an entry would put its name in place of the person's own
        // characters: the server would store another text than the page shows.
        if (!entry.wrapInTags && isOrdinaryText(entry.convStart)) continue;

        Replace rule(entry.convStart, entry.convStop, entry.name, entry.wrapInTags);
        rule.single = entry.convStop.empty();
        if (rewritesItself(rule)) {
            dtpLogMessage::warning(__FILE__, __LINE__, __func__,
                                   "Conversion %s left out: its text %s begins with its start text %s",
                                   utf8(entry.name).c_str(), utf8(entry.name).c_str(),
                                   utf8(entry.convStart).c_str());
            continue;
        }
        fRules.emplace(entry.convStart.front(), rule);
    }
}

bool dtpStringToKARN::decodeControlCharTag(const std::wstring& text, wchar_t& character) const {
    if (text.compare(0, kCharacterCodeStart.size(), kCharacterCodeStart) != 0) return false;
    character = 0;
    unsigned value = 0;
    int digits = 0;
    for (std::size_t i = kCharacterCodeStart.size(); i < text.size(); ++i) {
        const int digit = hexDigit(text[i]);
        if (digit < 0) return text[i] == L'>';
        if (digits == kMaxCharacterCodeDigits) return false;
        value = value * 16 + static_cast<unsigned>(digit);
        character = static_cast<wchar_t>(value);
        ++digits;
    }
    return false;
}

bool dtpStringToKARN::appliesAt(const std::wstring& text, std::size_t at, const Replace& rule) {
    return ruleAppliesIn(text, at, rule);
}

bool dtpStringToKARN::appliesAt(const dtpMarkupWorkText& text, std::size_t at, const Replace& rule) {
    return ruleAppliesIn(text, at, rule);
}

bool dtpStringToKARN::performReplace(std::uint64_t& position, std::wstring& text, const Replace& rule) const {
    return replaceRuleIn(position, text, rule);
}

bool dtpStringToKARN::performReplace(std::uint64_t& position, dtpMarkupWorkText& text, const Replace& rule) const {
    return replaceRuleIn(position, text, rule);
}
