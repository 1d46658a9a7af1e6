#pragma once

// An attribute with the transformation a placed tag applies to it (keys A and TN of the
// tag's attribute identity): what the document reports as invalid and removes from its tags.

#include <string>
#include <tuple>

struct AttributeTransformation {
    AttributeTransformation() = default;
    AttributeTransformation(const std::wstring& attribute, const std::wstring& transformation)
        : attributeID(attribute), transformationID(transformation) {}

    // By attribute, then by transformation, each by character code.
    bool operator<(const AttributeTransformation& other) const {
        return std::tie(attributeID, transformationID) < std::tie(other.attributeID, other.transformationID);
    }
    bool operator==(const AttributeTransformation& other) const = default;

    std::wstring attributeID;
    std::wstring transformationID;
};
