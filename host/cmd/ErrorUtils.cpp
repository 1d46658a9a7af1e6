/*
 * Keeps one error code for the whole program, with an optional text and a replaceable lookup.
 * Setting a code leaves the lookup in place. Texts are resolved on reading, so a lookup installed
 * after the failure still counts.
 */
#include "host/cmd/ErrorUtils.h"

#include <optional>
#include <string>

namespace {
struct GlobalError {
    ErrorCode code = kSuccess;
    std::optional<PMString> text;
    ErrorUtils::TextLookup lookup;
};

// Built on the first call, so static initialisers elsewhere can use it.
GlobalError& State() {
    static GlobalError state;
    return state;
}
}  // namespace

ErrorCode ErrorUtils::GetGlobalErrorCode() {
    return State().code;
}

void ErrorUtils::SetGlobalErrorCode(ErrorCode code, const PMString* text) {
    State().code = code;
    // Without a text the earlier one is dropped, even for the same code.
    State().text = text ? std::optional<PMString>(*text) : std::nullopt;
}

PMString ErrorUtils::GetGlobalErrorString() {
    const GlobalError& state = State();
    if (state.code == kSuccess)
        return PMString(std::u16string(), false);
    if (state.text)
        return *state.text;
    if (state.lookup) {
        PMString text = state.lookup(state.code);
        if (!text.IsEmpty())
            return text;
    }
    if (state.code == kFailure)
        return PMString(std::string_view("The command failed"), false);
    if (state.code == kCancel)
        return PMString(std::string_view("The command was cancelled"), false);
    // Code 7 with no text found gives "Error 7".
    return PMString("Error " + std::to_string(state.code), false);
}

ErrorUtils::TextLookup ErrorUtils::SetTextLookup(TextLookup lookup) {
    // Handed back so that the caller can reinstall it.
    TextLookup previous = std::move(State().lookup);
    State().lookup = std::move(lookup);
    return previous;
}
