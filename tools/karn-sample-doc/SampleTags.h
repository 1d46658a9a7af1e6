#pragma once

// The tags the sample layouts carry, typed as a designer types them: an attribute of one
// catalogue object in the sample's context and workspace.

#include <string>
#include <utility>
#include <vector>

namespace karnsample {

using TagKeys = std::vector<std::pair<std::string, std::string>>;

inline constexpr const char* kTagName = "KARNREF";

// The keys of a tag of the object's attribute, in the order the plug-in writes them; a price in
// euros names the conversion table as well.
TagKeys tagKeys(const std::string& object, const std::string& type, const std::string& attribute, bool euro);

// A tag as a designer types it into a story, before any update placed its value.
std::string typedTag(const TagKeys& keys);
std::string typedTag(const std::string& object, const std::string& type, const std::string& attribute, bool euro);

// The lines a product's template frame types: its name, "Article " and its article number,
// "Price " and its price in euros.
std::string typedSummary(const std::string& object, const std::string& type);

}  // namespace karnsample
