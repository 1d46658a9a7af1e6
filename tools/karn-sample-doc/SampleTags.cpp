#include "tools/karn-sample-doc/SampleTags.h"

namespace karnsample {

namespace {

const char* const kContext = "EN";
const char* const kWorkspace = "Main";
const char* const kEuro = "TR-EUR";

}  // namespace

TagKeys tagKeys(const std::string& object, const std::string& type, const std::string& attribute, bool euro)
{
    TagKeys keys{{"A", attribute}, {"C", kContext}, {"O", object}, {"OT", type}};
    if (euro) keys.emplace_back("TN", kEuro);
    keys.emplace_back("W", kWorkspace);
    return keys;
}

std::string typedTag(const TagKeys& keys)
{
    std::string text = std::string("<") + kTagName;
    for (const auto& [key, value] : keys) text += " " + key + "=\"" + value + "\"";
    return text + "/>";
}

}  // namespace karnsample
