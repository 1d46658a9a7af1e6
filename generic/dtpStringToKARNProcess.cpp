// The conversion of a whole tagged text: the expansion into candidates, their tag repairs,
// and the choice of the candidate closest to the context.

#include "generic/dtpStringToKARN.h"

#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpMarkupWorkText.h"

#include <algorithm>
#include <climits>
#include <utility>
#include <vector>

namespace {

const std::wstring kEscapedAmpersand = L"&amp;";

// Whether the ampersand at the position begins what the server's markup reads as a character
// reference: letters, digits or "#", then ";" ("&lt;", "&amp;", "&#60;").
bool beginsCharacterReference(const dtpMarkupWorkText& text, std::size_t at) {
    std::size_t end = at + 1;
    const auto named = [](wchar_t c) {
        return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9') || c == L'#';
    };
    while (end < text.size() && named(text[end])) ++end;
    return end > at + 1 && end < text.size() && text[end] == L';';
}

void removeAll(std::wstring& text, const std::wstring& part) {
    for (std::size_t at = text.find(part); at != std::wstring::npos; at = text.find(part, at)) text.erase(at, part.size());
}

// The edit distance of candidates to one context in which whatever precedes the best match in
// either text costs nothing: the first row and column stay 0. A row depends only on the
// candidate's characters before it, so a candidate that begins like the one scored before it
// goes on from the last row kept within their common beginning. Rows are kept every so many
// characters, so that at most about `checkpoints` rows of the context's length are held.
class PrefixScorer {
public:
    PrefixScorer(const std::wstring& context, std::size_t longest, std::size_t checkpoints)
        : fContext(context), fEvery(std::max<std::size_t>(1, (longest + checkpoints - 1) / std::max<std::size_t>(1, checkpoints))) {
        fKept.emplace_back(context.size() + 1, 0u);
    }

    unsigned score(const std::wstring& candidate) {
        const std::size_t shared =
            static_cast<std::size_t>(std::mismatch(candidate.begin(), candidate.end(), fLast.begin(), fLast.end()).first -
                                     candidate.begin());
        fKept.resize(std::min(fKept.size(), shared / fEvery + 1));
        const std::size_t n = fContext.size();
        std::vector<unsigned> previous = fKept.back();
        std::vector<unsigned> current(n + 1, 0);
        for (std::size_t i = (fKept.size() - 1) * fEvery + 1; i <= candidate.size(); ++i) {
            current[0] = 0;
            const wchar_t c = candidate[i - 1];
            for (std::size_t j = 1; j <= n; ++j) {
                const unsigned replace = previous[j - 1] + (c == fContext[j - 1] ? 0u : 1u);
                current[j] = std::min({replace, current[j - 1] + 1, previous[j] + 1});
            }
            std::swap(previous, current);
            if (i % fEvery == 0) fKept.push_back(previous);
        }
        fLast = candidate;
        return previous[n];
    }

private:
    const std::wstring& fContext;
    const std::size_t fEvery;
    // The rows after 0, fEvery, 2 fEvery, ... characters of the last candidate.
    std::vector<std::vector<unsigned>> fKept;
    std::wstring fLast;
};

// Only tags stand between the '>' at from and the position to: every '>' there is followed by '<'.
bool onlyTagsBetween(const std::wstring& text, std::size_t from, std::size_t to) {
    for (std::size_t at = text.find(L'>', from); at != std::wstring::npos && at < to; at = text.find(L'>', at + 1)) {
        if (at + 1 < text.size() && text[at + 1] != L'<') return false;
    }
    return true;
}

template <class Text>
bool stripUnmappedIn(std::uint64_t index, Text& text) {
    const std::size_t at = static_cast<std::size_t>(index);
    if (at >= text.size() || text[at] != L'<') return false;
    const std::size_t colon = text.find(L':', at);
    if (colon == std::wstring::npos) {
        dtpReportError::method(__FILE__, __LINE__, "stripUnmapped", "Found < but no :");
        return false;
    }
    const std::size_t end = dtpStringToKARN::findUnescaped(text, L'>', colon);
    if (end == std::wstring::npos) {
        dtpReportError::method(__FILE__, __LINE__, "stripUnmapped", "Found : but no >");
        return false;
    }
    const std::wstring prefix = text.substr(at, colon - at + 1);
    const std::size_t closing = text.find(prefix, end);
    if (closing != std::wstring::npos) {
        const std::size_t closingEnd = dtpStringToKARN::findUnescaped(text, L'>', closing);
        if (closingEnd == std::wstring::npos) {
            dtpReportError::method(__FILE__, __LINE__, "stripUnmapped", "Found close string but no >");
        } else {
            text.erase(closing, closingEnd - closing + 1);
        }
    }
    text.erase(at, end - at + 1);
    return true;
}

}  // namespace

// What one expansion has made so far: every finished path counts, duplicates included, so
// that a table whose rules give the same result many ways round is bounded as well.
struct dtpStringToKARN::Expansion {
    std::set<std::wstring>& candidates;
    std::size_t made = 0;
    bool stopped = false;
    bool looped = false;
    // Rewrites made on the path being expanded, and how many one path may make.
    std::size_t rewrites = 0;
    std::size_t maxRewrites = 0;
    bool rewritesExhausted = false;
};

void dtpStringToKARN::process(std::wstring& text, const std::wstring& context) const {
    stripLeadingTags(text);
    std::set<std::wstring> candidates;
    process(text, 0, candidates);

    text.clear();
    const std::set<std::wstring> contextTags = getEnclosingTags(context);
    std::size_t longest = 0;
    for (const std::wstring& candidate : candidates) longest = std::max(longest, candidate.size());
    PrefixScorer scorer(context, longest, kMaxCandidates);
    unsigned best = INT_MAX;
    for (const std::wstring& candidate : candidates) {
        std::wstring copy = candidate;
        for (const std::wstring& tag : getEnclosingTags(candidate)) {
            if (contextTags.count(tag) != 0) continue;
            removeAll(copy, L"<" + tag + L">");
            removeAll(copy, L"</" + tag + L">");
        }
        // A single candidate is the answer whatever its distance.
        if (candidates.size() == 1) {
            text = std::move(copy);
        } else if (!context.empty()) {
            const unsigned distance = scorer.score(copy);
            if (distance < best) {
                text = std::move(copy);
                best = distance;
            }
        } else if (text.empty() || copy.size() < text.size()) {
            text = std::move(copy);
        }
    }
}

void dtpStringToKARN::process(std::wstring text, std::uint64_t position, std::set<std::wstring>& candidates) const {
    Expansion expansion{candidates};
    expansion.maxRewrites = text.size() * kMaxRewritesPerCharacter + fRules.size();
    dtpMarkupWorkText work(text, static_cast<std::size_t>(std::min<std::uint64_t>(position, text.size())));
    text.clear();
    text.shrink_to_fit();
    expand(work, static_cast<std::size_t>(position), expansion);
    if (expansion.stopped) {
        dtpLogMessage::warning(__FILE__, __LINE__, "process", "Conversion stopped after %d candidates",
                               static_cast<int>(expansion.made));
    }
    if (expansion.looped) {
        dtpLogMessage::warning(__FILE__, __LINE__, "process",
                               "Conversion rules rewrite each other's text; the text they meet is kept as it is");
    }
    if (expansion.rewritesExhausted) {
        dtpLogMessage::warning(__FILE__, __LINE__, "process",
                               "Conversion stopped after %d rewrites: the conversion rules keep making text to "
                               "rewrite; the rest of the text is kept as it is",
                               static_cast<int>(expansion.maxRewrites));
    }
}

void dtpStringToKARN::expand(dtpMarkupWorkText& text, std::size_t position, Expansion& expansion,
                             std::size_t rewritesHere) const {
    // Rules that turn each other's text back into their own ("ab" to "c", "c" to "ab") would
    // rewrite one place for ever: more rewrites at one place than there are rules means some rule
    // met its own text again, so that place is left as it is.
    std::size_t a = position;
    std::size_t rewriteAt = position;
    while (a < text.size()) {
        if (expansion.made >= kMaxCandidates) {
            expansion.stopped = true;
            return;
        }
        const wchar_t c = text[a];
        if (c == L'<') {
            const auto known = std::find_if(fKnownTags.begin(), fKnownTags.end(),
                                            [&](const std::wstring& tag) { return text.holds(a, tag); });
            if (known != fKnownTags.end()) {
                a += known->size();
                continue;
            }
        }
        if (static_cast<std::int32_t>(c) > 31 || c == L'\n' || c == L'\r') {
            std::vector<const Replace*> applied;
            const auto rules = fRules.equal_range(c);
            for (auto rule = rules.first; rule != rules.second; ++rule) {
                if (appliesAt(text, a, rule->second)) applied.push_back(&rule->second);
            }
            if (!applied.empty() && expansion.rewrites >= expansion.maxRewrites) {
                expansion.rewritesExhausted = true;
                applied.clear();
            }
            if (!applied.empty()) {
                if (a != rewriteAt) {
                    rewriteAt = a;
                    rewritesHere = 0;
                }
                if (++rewritesHere > fRules.size()) {
                    expansion.looped = true;
                    ++a;
                    continue;
                }
                // Nothing before this place changes any more: edits here cost what they change.
                text.settle(a);
            }
            if (applied.size() == 1) {
                // One way on: carried on here rather than one level deeper.
                std::uint64_t at = a;
                performReplace(at, text, *applied.front());
                ++expansion.rewrites;
                continue;
            }
            if (!applied.empty()) {
                // Each way in turn from the text as it stands here; the last way's changes are
                // left for the caller to take back.
                const std::size_t here = text.mark();
                const std::size_t rewritesBefore = expansion.rewrites;
                for (std::size_t way = 0; way < applied.size(); ++way) {
                    if (way > 0) {
                        if (expansion.made >= kMaxCandidates) {
                            expansion.stopped = true;
                            return;
                        }
                        text.undoTo(here);
                    }
                    std::uint64_t at = a;
                    performReplace(at, text, *applied[way]);
                    expansion.rewrites = rewritesBefore + 1;
                    expand(text, a, expansion, rewritesHere);
                    if (expansion.stopped || expansion.rewritesExhausted) return;
                }
                return;
            }
            if (c == L'&' && beginsCharacterReference(text, a)) {
                // The page shows these characters themselves: left bare, the server would read
                // them back as the one character they name.
                text.settle(a);
                text.replace(a, 1, kEscapedAmpersand);
                a += kEscapedAmpersand.size();
                continue;
            }
            if (c == L'\\' && a + 1 < text.size()) {
                // An escape of the host's tagged text that no entry stands for: the server's
                // text holds the character itself, not its escape.
                text.settle(a);
                text.erase(a, 1);
                ++a;
                continue;
            }
            if (c == L'<') text.settle(a);
            if (!stripUnmapped(a, text)) ++a;
            continue;
        }
        text.settle(a);
        const auto tag = fControlCharTags.find(c);
        if (tag != fControlCharTags.end()) {
            text.replace(a, 1, tag->second);
        } else {
            text.erase(a, 1);
        }
    }
    if (expansion.made >= kMaxCandidates) {
        expansion.stopped = true;
        return;
    }
    std::wstring candidate = text.takeWhole();
    convertReturnsToJava(candidate);
    ensureTagNesting(candidate);
    stripRedundantTags(candidate);
    ++expansion.made;
    expansion.candidates.insert(std::move(candidate));
}

bool dtpStringToKARN::stripUnmapped(std::uint64_t index, std::wstring& text) const {
    return stripUnmappedIn(index, text);
}

bool dtpStringToKARN::stripUnmapped(std::uint64_t index, dtpMarkupWorkText& text) const {
    return stripUnmappedIn(index, text);
}

void dtpStringToKARN::convertReturnsToJava(std::wstring& text) const {
    std::wstring kept;
    kept.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == L'\r' && i + 1 < text.size() && text[i + 1] == L'\n') continue;
        kept += text[i];
    }
    text = std::move(kept);
}

std::set<std::wstring> dtpStringToKARN::pairedNames() const {
    std::set<std::wstring> names;
    for (const auto& [key, rule] : fRules) {
        if (!rule.single) names.insert(rule.name);
    }
    return names;
}

std::set<std::wstring> dtpStringToKARN::getEnclosingTags(const std::wstring& text) const {
    std::set<std::wstring> enclosing;
    if (text.empty() || text.front() != L'<') return enclosing;
    const std::set<std::wstring> paired = pairedNames();
    std::size_t a = 0;
    for (;;) {
        const std::size_t end = text.find(L'>', a);
        if (end == std::wstring::npos) break;
        const std::wstring inner = text.substr(a + 1, end - a - 1);
        if (paired.count(inner) != 0) {
            const std::wstring closingTag = L"</" + inner + L">";
            const std::size_t closing = text.find(closingTag, a);
            if (closing != std::wstring::npos &&
                onlyTagsBetween(text, closing + closingTag.size() - 1, text.size())) {
                enclosing.insert(inner);
            }
        }
        if (end + 1 >= text.size() || text[end + 1] != L'<') break;
        a = end + 1;
    }
    return enclosing;
}

void dtpStringToKARN::ensureTagNesting(std::wstring& text) const {
    const std::set<std::wstring> paired = pairedNames();
    std::vector<std::wstring> open;
    for (std::size_t lt = text.find(L'<'); lt != std::wstring::npos; lt = text.find(L'<', lt + 1)) {
        const std::size_t gt = text.find(L'>', lt);
        if (gt == std::wstring::npos || gt == lt + 1) continue;
        const std::wstring inner = text.substr(lt + 1, gt - lt - 1);
        const bool closing = inner.front() == L'/';
        if (paired.count(closing ? inner.substr(1) : inner) == 0) continue;
        if (!closing) {
            open.push_back(inner);
            continue;
        }
        if (open.empty()) continue;
        if (inner == L"/" + open.back()) {
            open.pop_back();
            continue;
        }
        const std::wstring topClosing = L"</" + open.back() + L">";
        const std::size_t other = text.find(topClosing, lt);
        if (other == std::wstring::npos) continue;
        open.pop_back();
        if (onlyTagsBetween(text, gt, other)) {
            text.erase(other, topClosing.size());
            text.insert(lt, topClosing);
        }
    }
}

void dtpStringToKARN::stripRedundantTags(std::wstring& text) const {
    const std::set<std::wstring> paired = pairedNames();
    bool removed = true;
    while (removed) {
        removed = false;
        std::size_t lt = text.find(L'<');
        while (lt != std::wstring::npos) {
            const std::size_t gt = text.find(L'>', lt);
            if (gt == std::wstring::npos) break;
            const std::wstring inner = text.substr(lt + 1, gt - lt - 1);
            const bool closing = !inner.empty() && inner.front() == L'/';
            const std::wstring name = closing ? inner.substr(1) : inner;
            if (!inner.empty() && paired.count(name) != 0) {
                const std::wstring partner = closing ? L"<" + name + L">" : L"</" + name + L">";
                if (text.find(partner, lt) == gt + 1) {
                    text.erase(gt + 1, partner.size());
                    text.erase(lt, gt - lt + 1);
                    removed = true;
                    lt = text.find(L'<', lt);
                    continue;
                }
            }
            lt = text.find(L'<', lt + 1);
        }
    }
}
