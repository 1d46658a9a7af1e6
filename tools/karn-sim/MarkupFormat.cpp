#include "tools/karn-sim/MarkupFormat.h"

#include <optional>
#include <string_view>

namespace karnsim {
namespace {

const Conversion* conversionNamed(std::string_view name, const std::vector<Conversion>& conversions,
                                  const std::string& format)
{
    for (const Conversion& conversion : conversions) {
        if (conversion.format == format && conversion.name == name) {
            return &conversion;
        }
    }
    return nullptr;
}

// The text an escaped character stands for in the format.
std::string escapedCharacter(std::string_view entity, const std::vector<Conversion>& conversions,
                             const std::string& format)
{
    if (entity == "&amp;") {
        return "&";
    }
    const std::string_view name = entity == "&lt;" ? "lt" : "gt";
    const Conversion* conversion = conversionNamed(name, conversions, format);
    if (conversion != nullptr && conversion->convStart) {
        return *conversion->convStart;
    }
    return entity == "&lt;" ? "<" : ">";
}

}  // namespace

std::string markupInFormat(const std::string& markup, const std::vector<Conversion>& conversions,
                           const std::string& format)
{
    if (format.empty()) {
        return markup;
    }
    std::string result;
    result.reserve(markup.size());
    std::size_t at = 0;
    while (at < markup.size()) {
        if (markup[at] == '&') {
            const std::string_view rest(markup.data() + at, markup.size() - at);
            bool replaced = false;
            for (const std::string_view entity : {"&lt;", "&gt;", "&amp;"}) {
                if (rest.substr(0, entity.size()) == entity) {
                    result += escapedCharacter(entity, conversions, format);
                    at += entity.size();
                    replaced = true;
                    break;
                }
            }
            if (!replaced) {
                result += markup[at++];
            }
            continue;
        }
        const std::size_t close = markup[at] == '<' ? markup.find('>', at) : std::string::npos;
        if (close == std::string::npos) {
            result += markup[at++];
            continue;
        }
        std::string_view tag(markup.data() + at + 1, close - at - 1);
        const bool stop = !tag.empty() && tag.front() == '/';
        const bool single = !tag.empty() && tag.back() == '/';
        if (stop) {
            tag.remove_prefix(1);
        }
        if (single) {
            tag.remove_suffix(1);
        }
        const Conversion* conversion = conversionNamed(tag, conversions, format);
        const std::optional<std::string>& text =
            conversion == nullptr ? std::nullopt : (stop ? conversion->convStop : conversion->convStart);
        if (text) {
            result += *text;
        } else {
            result.append(markup, at, close + 1 - at);
        }
        at = close + 1;
    }
    return result;
}

}  // namespace karnsim
