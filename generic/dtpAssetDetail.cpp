/*
 * Orders assets by the first of four keys that differs, and writes their fields as one line of
 * text.
 */
#include "generic/dtpAssetDetail.h"

#include <sstream>

namespace {

// Reduces a comparison result to -1, 0 or 1, because the text comparisons promise just a sign, not
// a magnitude.
int sign(int value) {
    return (value > 0) - (value < 0);
}

}  // namespace

int dtpAssetDetail::compare(const dtpAssetDetail& other) const {
    if (const int byType = referenceType.attribIDCompare(other.referenceType); byType != 0) return sign(byType);
    if (const int byObject = object.compare(other.object); byObject != 0) return sign(byObject);
    if (const int byName = name.compare(other.name); byName != 0) return sign(byName);
    return sign(relativePath.compare(other.relativePath));
}

std::wstring dtpAssetDetail::toString() const {
    std::wostringstream text;
    // The local stream hides the member of the same name, hence this->text below.
    text << name << L", " << referenceType.id << L", " << object.objectID << L", " << object.objectTypeID << L", "
         << objectVersion << L", " << relativePath << L", " << (flag ? L"true" : L"false") << L", " << this->text
         << L", " << width << L", " << height << L", " << transformation << L", ";
    return text.str();
}
