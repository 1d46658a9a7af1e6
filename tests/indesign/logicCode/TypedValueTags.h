#pragma once

// Tags as a designer types them into a story before the first update turns them into elements,
// and the dumps the update tests keep as test data.

#include <fstream>
#include <sstream>
#include <string>

namespace logictest {

// A value tag of a product's attribute in the main workspace, with extra keys when given.
inline std::string typedValueTag(const std::string& product, const std::string& attribute,
                                 const std::string& extra = "") {
    return "<KARNREF A=\"" + attribute + "\" C=\"EN\" O=\"" + product + "\" OT=\"Product\"" + extra + " W=\"Main\"/>";
}

// The four lines of a product: name, short description, price in euro and article number.
inline std::string typedProductLines(const std::string& product) {
    return "Name: " + typedValueTag(product, "A-Name") + "\rAbout: " + typedValueTag(product, "A-ShortDesc") +
           "\rPrice: " + typedValueTag(product, "A-Price", " TN=\"TR-EUR\"") +
           "\rNo: " + typedValueTag(product, "A-ArticleNo") + "\r";
}

// The whole text of a file kept as test data; empty when it cannot be read.
inline std::string testDataText(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

}  // namespace logictest
