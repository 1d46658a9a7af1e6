#include "indesign/logicCode/inKARNImportText.h"

#include "generic/dtpKARNStringUtils.h"
#include "indesign/logicCode/TaggedTextRuns.h"

#include <cwctype>

namespace {

// The program's reference tags ("<KARN..." and "</KARN...") stay readable in the story.
bool isReferenceTag(const std::wstring& text, std::size_t lt) {
    if (text.compare(lt + 1, 4, L"KARN") == 0 && text.size() - lt - 1 >= 4) return true;
    return lt + 1 < text.size() && text[lt + 1] == L'/' && text.size() - lt - 2 >= 4 &&
           text.compare(lt + 2, 4, L"KARN") == 0;
}

int hexValue(wchar_t c) {
    if (c >= L'0' && c <= L'9') return c - L'0';
    if (c >= L'A' && c <= L'F') return c - L'A' + 10;
    if (c >= L'a' && c <= L'f') return c - L'a' + 10;
    return -1;
}

}  // namespace

std::size_t inKARNImportText::tagEscape(std::size_t position, Positions& escapes) {
    if (fTagged) {
        fText.insert(position, 1, L'\\');
        return position + 2;
    }
    escapes.push_back(position);
    return position + 1;
}

void inKARNImportText::becomeTagged(Positions& escapes, std::size_t& position) {
    if (fTagged) return;
    fTagged = true;
    for (auto it = escapes.rbegin(); it != escapes.rend(); ++it) {
        fText.insert(*it, 1, L'\\');
        if (*it <= position) ++position;
    }
    escapes.clear();
}

std::size_t inKARNImportText::handleLt(std::size_t position, Positions& escapes) {
    if (isReferenceTag(fText, position)) {
        const std::size_t after = tagEscape(position, escapes);
        const std::size_t gt = fText.find(L'>', after);
        if (gt != std::wstring::npos) return tagEscape(gt, escapes);
        // Without its '>' the reference tag is read on as a tag that the text ends inside.
        position = after - 1;
    } else {
        // A character code: "<0x" and at most four hexadecimal digits, then '>'.
        if (fText.size() - position >= 6 && fText[position + 1] == L'0' && fText[position + 2] == L'x' &&
            std::iswalnum(static_cast<wint_t>(fText[position + 3])) != 0) {
            std::size_t end = position + 3;
            unsigned long value = 0;
            while (end < fText.size() && hexValue(fText[end]) >= 0) {
                value = value * 16 + static_cast<unsigned long>(hexValue(fText[end]));
                ++end;
            }
            if (end < fText.size() && fText[end] == L'>' && end - position <= 7) {
                const auto character = static_cast<wchar_t>(value);
                fText.replace(position, end - position + 1, 1, character);
                if (character == L'<' || character == L'>') return tagEscape(position, escapes);
                return position + 1;
            }
        }
        if (position + 1 == fText.size() || std::iswspace(static_cast<wint_t>(fText[position + 1])) != 0)
            return tagEscape(position, escapes);
    }

    // A tag: up to the '>' that closes the first '<', backslashes making the next character
    // plain; a ':' marks the host's tags.
    std::size_t end = position;
    int depth = 0;
    bool colon = false;
    bool ended = false;
    while (end < fText.size()) {
        const wchar_t c = fText[end];
        if (c == L'\\') {
            end += 2;
            continue;
        }
        if (c == L'<') {
            ++depth;
        } else if (c == L'>') {
            if (--depth == 0) {
                ended = true;
                break;
            }
        } else if (c == L':') {
            colon = true;
        }
        ++end;
    }
    const std::size_t before = position;
    becomeTagged(escapes, position);
    end += position - before;
    if (!ended) return position + 1;
    if (colon || fText.compare(position, end - position + 1, L"</VARELHyperlink>") == 0) return end + 1;
    return tagEscape(position, escapes);
}

void inKARNImportText::processString() {
    Positions escapes;
    Positions removals;
    std::size_t i = 0;
    while (i < fText.size()) {
        const wchar_t c = fText[i];
        if (c == L'\r' && i + 1 < fText.size() && fText[i + 1] == L'\n') {
            if (!fTagged) removals.push_back(i + 1);
            i += 2;
        } else if (c == L'<') {
            i = handleLt(i, escapes);
        } else if (c == L'>') {
            i = tagEscape(i, escapes);
        } else if (c == L'\\') {
            if (i + 1 == fText.size()) {
                ++i;
            } else if (const wchar_t next = fText[i + 1]; next == L'\\' || next == L'<' || next == L'>') {
                if (!fTagged) removals.push_back(i);
                i += 2;
            } else {
                i = tagEscape(i, escapes);
            }
        } else {
            ++i;
        }
    }
    if (!fTagged)
        for (auto it = removals.rbegin(); it != removals.rend(); ++it) fText.erase(*it, 1);
    // A server's text places no control character that would act in the story instead of
    // showing (a bell, an escape, a direction override), whether it came raw or as a code.
    fText = dtpKARNStringUtils::withoutActingControls(fText);
    if (!fTagged) return;
    // Tagged text ends a paragraph at a line feed too: a forced line break stays its code.
    fText = TaggedTextRuns::withForcedLineBreaksAs(fText, L"<0x000A>");
    fText = TaggedTextRuns::combinedFaces(fText);
}
