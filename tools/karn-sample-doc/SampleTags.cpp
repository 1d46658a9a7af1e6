/*
 * Composes the tag text that sample layouts type into their stories. tagKeys lists the keys for
 * one attribute, typedTag writes them out in that order, and typedSummary joins three such tags
 * into a product's lines.
 */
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
    // The optional key has to be added between OT and W to keep the keys in alphabetical order: A,
    // C, O, OT, TN, W.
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

std::string typedTag(const std::string& object, const std::string& type, const std::string& attribute, bool euro)
{
    return typedTag(tagKeys(object, type, attribute, euro));
}

std::string typedSummary(const std::string& object, const std::string& type)
{
    // The carriage returns separate three paragraphs, with none after the last. Only the price
    // asks for the euro key.
    return typedTag(object, type, "A-Name", false) + "\r" + "Article " + typedTag(object, type, "A-ArticleNo", false) +
           "\r" + "Price " + typedTag(object, type, "A-Price", true);
}

}  // namespace karnsample
