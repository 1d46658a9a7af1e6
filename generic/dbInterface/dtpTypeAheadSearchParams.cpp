/*
 * Decides whether a type-ahead request is complete enough to send. The required text length starts
 * from a built-in default that depends on whether the search is below an object, and a dynamic
 * setting asked of dtpLog on each call can replace it. Length, result limit and requested kinds
 * are then tested together.
 */
#include "generic/dbInterface/dtpTypeAheadSearchParams.h"

#include "generic/dtpLog.h"

#include <climits>
#include <cstddef>

namespace {

// The leading decimal number of a setting after optional blanks and a sign, as C's atoi reads
// it but without its overflow: too large a number counts as the largest.
int settingNumber(const std::string& text) {
    std::size_t at = 0;
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t' || text[at] == '\n' || text[at] == '\r' ||
                                text[at] == '\f' || text[at] == '\v')) {
        ++at;
    }
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
    long long value = 0;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
        value = value * 10 + (text[at] - '0');
        // Clamping after each digit keeps the next multiplication far inside long long, however
        // many digits follow: "99999999999" ends as INT_MAX, "12abc" as 12 and "abc" as 0.
        if (value > INT_MAX) value = INT_MAX;
    }
    return static_cast<int>(negative ? -value : value);
}

}  // namespace

bool dtpTypeAheadSearchParams::isValid() const {
    const bool below = !searchBelow.empty();
    int minimum = below ? 3 : 1;
    bool settled = false;
    if (below) {
        const std::string setting = dtpLog::it().getDynamicConfigSetting("typeaheadSearchBelowLimit");
        if (!setting.empty()) {
            const int value = settingNumber(setting);
            if (value > 0) minimum = value;
            // A setting that is present settles the matter even when its number is unusable: "0"
            // keeps the minimum of 3 and the general limit is not asked.
            settled = true;
        }
    }
    if (!settled) {
        const std::string setting = dtpLog::it().getDynamicConfigSetting("typeaheadSearchLimit");
        if (!setting.empty()) {
            const int value = settingNumber(setting);
            if (value > 0) minimum = value;
        }
    }
    const bool anyKind = product || asset || classification || entity || publishing || attributeGroup || attribute ||
                         reference || tableType || commercial;
    return searchText.size() >= static_cast<std::size_t>(minimum) && resultLimit >= 1 && anyKind;
}
