#include "indesign/logicCode/TaggedStringMerge.h"

struct TaggedStringMerge::State {
    std::wstring addition;
};

TaggedStringMerge::TaggedStringMerge(const std::wstring& serverText, IPMUnknown*) : fState(std::make_unique<State>()) {
    fState->addition = serverText;
}

TaggedStringMerge::~TaggedStringMerge() = default;

std::wstring TaggedStringMerge::getMergeInto(const std::wstring&) {
    return {};
}

UID TaggedStringMerge::getFirstParaStyle() const {
    return kInvalidUID;
}

UID TaggedStringMerge::getLastParaStyle() const {
    return kInvalidUID;
}

void TaggedStringMerge::checkTextForStyleTagFaults(std::wstring&) {}

deletePageItemOnDestruct::~deletePageItemOnDestruct() = default;
