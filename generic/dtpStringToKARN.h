#pragma once

template <class T>
class dtpProcessSingleton;
class dtpMarkupWorkText;

// The process-wide converter from the host's tagged text to the server's markup, driven by
// the server's conversion table: one rule per table entry, keyed by the first character of
// its start text. Where several rules apply at one place every combination is tried, each
// result has its tags repaired, and the result closest to a context text (the value the
// server holds) is kept.
//
// The converter watches the server facade: its notice (at every login, reload and cache
// clearing) empties the tables, and the first use after it builds them from the table the
// conversion client holds then. Building on use rather than during the notice keeps the
// converter from reading the previous login's table when it hears the notice before the
// conversion client does. Main thread only; nothing is locked.

#include "generic/dtpSubjectObserver.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <string>

class dtpStringToKARN : public Observer {
public:
    // One rule: a start text (and for a paired rule a stop text) replaced by tags built from
    // the name, or by the name itself when the rule does not wrap in tags.
    struct Replace {
        Replace(const std::wstring& start, const std::wstring& stop, const std::wstring& ruleName, bool wrap);

        bool single = false;
        std::wstring startText;
        std::wstring stopText;
        std::wstring name;
        bool wrapInTags = false;
        // Further texts accepted in place of the start and the stop text.
        std::set<std::wstring> altStartTexts;
        std::set<std::wstring> altStopTexts;
    };

    // Ambiguous tables make the candidates multiply with every place several rules apply
    // at; the expansion stops making more once this many have been made.
    static constexpr std::size_t kMaxCandidates = 64;
    // Rules can keep making text for themselves or each other to rewrite, so that the text
    // grows without end ("a" written as "ba"). On one path through the expansion at most this
    // many rewrites per character of the text, plus one per rule, are made; the rest of that
    // path is kept as it stands and no further way is begun.
    static constexpr std::size_t kMaxRewritesPerCharacter = 16;

    // The one converter, made on first use; its tables are brought up to date here.
    static dtpStringToKARN& it();

    ~dtpStringToKARN() override;

    // From the server facade: the tables are emptied and built again on the next use.
    // Any other subject is ignored.
    void update(Subject* subject) override;

    // Converts a whole tagged text in place; the context is the text the result should come
    // closest to (empty: the shortest non-empty result wins).
    void process(std::wstring& text, const std::wstring& context) const;
    // Expands the text from the position into every combination of the rules that apply,
    // adding each repaired result to the candidates.
    void process(std::wstring text, std::uint64_t position, std::set<std::wstring>& candidates) const;

    // When the text begins with "<pstyle:", removes everything up to and including the first
    // ">" from index 8 that no backslash escapes. Without such a ">" the text stays as it
    // is and the missing style end is reported.
    void stripLeadingTags(std::wstring& text) const;
    // Replaces each character below 32 other than line feed and carriage return by the
    // character-code tag the conversion table maps it to, or removes it when none does.
    void removeControlChars(std::wstring& text) const;
    // The character-code tag the conversion table maps the character to; empty when none does.
    std::wstring controlCharTag(wchar_t character) const;
    // Reads a character-code tag ("<0x", at most four hexadecimal digits, ">") at the start
    // of the text.
    bool decodeControlCharTag(const std::wstring& text, wchar_t& character) const;
    // Applies one rule at the position: true when it applied, the position then just after
    // the opening replacement.
    bool performReplace(std::uint64_t& position, std::wstring& text, const Replace& rule) const;
    // Whether performReplace would apply the rule at the position, the text left as it is.
    static bool appliesAt(const std::wstring& text, std::size_t position, const Replace& rule);

    // The first occurrence of the character at or after start that no backslash escapes.
    static std::size_t findUnescaped(const std::wstring& text, wchar_t character, std::size_t start);
    static std::size_t findUnescaped(const dtpMarkupWorkText& text, wchar_t character, std::size_t start);
    // Removes an unmapped tagged-text tag ("<cstyle:...>") opening at the index and its
    // closing "<cstyle:>"; true when something was removed there.
    bool stripUnmapped(std::uint64_t index, std::wstring& text) const;
    // Every CR LF becomes LF.
    void convertReturnsToJava(std::wstring& text) const;
    // Moves a closing tag that closes an element opened inside another after that other's
    // closing tag back before it, when only tags stand between them.
    void ensureTagNesting(std::wstring& text) const;
    // Removes empty elements and a closing tag followed at once by a reopening of the same name.
    void stripRedundantTags(std::wstring& text) const;
    // The names of the paired rules whose elements wrap the whole text.
    std::set<std::wstring> getEnclosingTags(const std::wstring& text) const;

private:
    struct Expansion;

    friend class dtpProcessSingleton<dtpStringToKARN>;
    dtpStringToKARN();

    void init();
    // The ways of an ambiguous place are tried one after another on the one text, which is
    // taken back to the place between them.
    void expand(dtpMarkupWorkText& text, std::size_t position, Expansion& expansion, std::size_t rewritesHere = 0) const;
    std::set<std::wstring> pairedNames() const;
    // As their namesakes above, on the text of an expansion.
    static bool appliesAt(const dtpMarkupWorkText& text, std::size_t position, const Replace& rule);
    bool performReplace(std::uint64_t& position, dtpMarkupWorkText& text, const Replace& rule) const;
    bool stripUnmapped(std::uint64_t index, dtpMarkupWorkText& text) const;

    std::multimap<wchar_t, Replace> fRules;
    std::set<std::wstring> fKnownTags;
    std::map<wchar_t, std::wstring> fControlCharTags;
    // Set by the facade's notice, and while the conversion table is unread; the next it() builds
    // the tables.
    bool fTablesStale = false;
};
