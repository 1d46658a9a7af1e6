#include "generic/dbInterface/dtpObjectDetailAdaptor.h"

#include "generic/dbInterface/dtpObjectRetrievalInterface.h"
#include "generic/dbInterface/dtpReplyLimits.h"
#include "generic/dtpKARNStringUtils.h"
#include "karnWSStub.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <sstream>
#include <stdexcept>
#include <string>
#include <type_traits>

// Converted records grow their vectors by moving: a copy would copy every nested object.
static_assert(std::is_nothrow_move_constructible_v<dtpObjectDetail>);
static_assert(std::is_nothrow_move_constructible_v<dtpAttributeValue>);
static_assert(std::is_nothrow_move_constructible_v<dtpAssetDetail>);

namespace {

std::wstring decoded(const std::string* text) {
    return text != nullptr ? dtpKARNStringUtils::fromUTF8(*text) : std::wstring();
}

std::wstring decoded(const std::string& text) {
    return dtpKARNStringUtils::fromUTF8(text);
}

// An identifier or a path holding a control character (U+0001 excepted where the field is
// cleaned of it) names no object or file: taken as it is, it would name another one, or be cut
// where a file name ends. The reply fails instead, naming the field.
void refuseControlCharacters(const char* field, const std::string& text, bool cleaned) {
    for (const char byte : text) {
        const auto code = static_cast<unsigned char>(byte);
        if ((code >= 0x20 && code != 0x7F) || (cleaned && code == 0x01)) continue;
        if (byte == dtpKARNStringUtils::kIllFormedByte) {
            // What the reply's reading put in place of a byte that is not UTF-8.
            throw std::invalid_argument(std::string("The server's reply holds a byte that is not UTF-8 in \"") + field +
                                        "\"; the reply is refused.");
        }
        char codeText[16];
        std::snprintf(codeText, sizeof codeText, "U+%04X", static_cast<unsigned int>(code));
        throw std::invalid_argument(std::string("The server's reply holds the control character ") + codeText +
                                    " in \"" + field + "\"; the reply is refused.");
    }
}

std::wstring decodedIdentifier(const char* field, const std::string* text) {
    if (text == nullptr) return std::wstring();
    refuseControlCharacters(field, *text, false);
    return decoded(*text);
}

std::wstring cleanedIdentifier(const char* field, const std::string& text) {
    refuseControlCharacters(field, text, true);
    return dtpObjectDetailAdaptor::convert(text);
}

// A plain value: no term values, or exactly one that is null.
bool isPlainValue(const obj__AttributeValue& record) {
    return record.termValues.empty() || (record.termValues.size() == 1 && record.termValues.front() == nullptr);
}

void appendTermValues(const obj__AttributeValue& record, std::vector<dtpAttributeValue>& values,
                      const dtpContextID& context, const dtpWorkspaceID& workspace) {
    for (const obj__TermValue* term : record.termValues) {
        if (term == nullptr) continue;
        dtpAttributeValue value;
        value.attribID = dtpAttribID(decoded(record.attribID), term->number, dtpTransformation::ID(decoded(record.transformation)));
        value.attribID.termProperty = record.termItem != nullptr ? *record.termItem : 0;
        if (term->asset != nullptr) {
            value.assetReferences.push_back(dtpObjectDetailAdaptor::convert(term->asset, context, workspace));
        } else {
            value.values.push_back(dtpKARNStringUtils::fromUTF8Shown(term->value));
        }
        values.push_back(std::move(value));
    }
}

// Leading digits as an unsigned number; 0 when there are none. The number is only a size hint,
// so one too large for its type reads as no hint rather than wrapping round.
unsigned long leadingNumber(const std::string& text) {
    constexpr unsigned long kLargest = std::numeric_limits<unsigned long>::max();
    unsigned long number = 0;
    for (char c : text) {
        if (c < '0' || c > '9') break;
        const auto digit = static_cast<unsigned long>(c - '0');
        if (number > (kLargest - digit) / 10) return 0;
        number = number * 10 + digit;
    }
    return number;
}

// The nesting of object details being converted on this thread. A reply nested deeper than
// the conversion follows fails the call (the client frame reports it) instead of running the
// recursion off the end of the stack.
thread_local int objectDepth = 0;

class ObjectDepthGuard {
public:
    ObjectDepthGuard() {
        if (objectDepth >= dtpReplyLimits::kMaxObjectDepth) {
            throw std::length_error("The server's reply nests objects deeper than " +
                                    std::to_string(dtpReplyLimits::kMaxObjectDepth) + " levels");
        }
        ++objectDepth;
    }
    ~ObjectDepthGuard() { --objectDepth; }
    ObjectDepthGuard(const ObjectDepthGuard&) = delete;
    ObjectDepthGuard& operator=(const ObjectDepthGuard&) = delete;
};

}  // namespace

std::wstring dtpObjectDetailAdaptor::convert(const std::string& text) {
    if (text.find('\x01') == std::string::npos) return dtpKARNStringUtils::fromUTF8(text);
    std::string copy(text);
    copy.erase(std::remove(copy.begin(), copy.end(), '\x01'), copy.end());
    return dtpKARNStringUtils::fromUTF8(copy);
}

std::wstring dtpObjectDetailAdaptor::convertShown(const std::string& text) {
    if (text.find('\x01') == std::string::npos) return dtpKARNStringUtils::fromUTF8Shown(text);
    std::string copy(text);
    copy.erase(std::remove(copy.begin(), copy.end(), '\x01'), copy.end());
    return dtpKARNStringUtils::fromUTF8Shown(copy);
}

std::vector<std::wstring> dtpObjectDetailAdaptor::convertTextList(const std::vector<std::string>& texts, bool shown) {
    std::vector<std::wstring> result;
    result.reserve(texts.size());
    for (const std::string& text : texts) {
        if (!text.empty()) result.push_back(shown ? convertShown(text) : convert(text));
    }
    return result;
}

dtpObjectDetail dtpObjectDetailAdaptor::convert(const obj__ObjectDetail* record) {
    dtpObjectDetail detail;
    if (record != nullptr) convertInto(*record, detail);
    return detail;
}

void dtpObjectDetailAdaptor::convertInto(const obj__ObjectDetail& source, dtpObjectDetail& detail) {
    const obj__ObjectDetail* const record = &source;
    const ObjectDepthGuard depth;
    detail.status = decoded(record->status);
    detail.workspace = dtpWorkspaceID(decoded(record->workspaceID));
    detail.context = dtpContextID(decoded(record->contextID));
    // Each text is made where it stays: a reference made first would copy both.
    detail.object.objectID = decodedIdentifier("objectID", record->objectID);
    detail.object.objectTypeID = decodedIdentifier("objectType", record->objectType);
    detail.documentPrefix = decoded(record->documentPrefix);
    // Only shown: an ill-formed name still names its row.
    detail.name = record->name != nullptr ? dtpKARNStringUtils::fromUTF8Shown(*record->name) : std::wstring();
    detail.nameParaStyleName = decoded(record->nameParaStyleName);
    // The detail is a default one: what the reply leaves out is left as it is.
    if (record->defaultTemplate != nullptr)
        detail.defaultTemplate = convert(record->defaultTemplate, detail.context, detail.workspace);
    detail.userTypeID = decoded(record->userTypeID);
    detail.versionObjectID = decoded(record->versionObjectID);
    detail.baseObject.objectID = decoded(record->baseObjectID);
    detail.baseObject.objectTypeID = decoded(record->baseObjectType);
    detail.isMarketPublication = record->isMarketPublication != nullptr && *record->isMarketPublication;
    detail.isModule = record->isModule != nullptr && *record->isModule;
    handleRefObjectsConvertion(detail, record->objectDetail);
    handleRefObjectsConvertion(detail, record->refObjects);
    detail.attributeValues.reserve(record->attributes.size());
    convertAttributeValues(record->attributes, detail.attributeValues, detail.context, detail.workspace);
    detail.attributeGroupValues.reserve(record->attributeGroupValues.size());
    for (const obj__AttributeGroupValues* group : record->attributeGroupValues) {
        if (group == nullptr) continue;
        dtpAttributeGroupValue value;
        value.groupID = dtpAttribID(decoded(group->attributeID));
        convertAttributeValues(group->attributes, value.values, detail.context, detail.workspace);
        detail.attributeGroupValues.push_back(std::move(value));
    }
    vectorConvert(record->assets, detail.assets, detail.context, detail.workspace);
    detail.tables.reserve(record->tables.size());
    for (const obj__ComplexTable* table : record->tables) {
        if (table != nullptr) detail.tables.push_back(convert(table, detail.context, detail.workspace));
    }
    if (record->pagePlan != nullptr) detail.pagePlan = convert(record->pagePlan);
    if (record->autoPage != nullptr) {
        detail.autoPageObjects.reserve(record->autoPage->objects.size());
        for (const obj__ObjectRef* object : record->autoPage->objects) detail.autoPageObjects.push_back(convert(object));
    }
}

void dtpObjectDetailAdaptor::convertAttributeValues(const std::vector<obj__AttributeValue*>& records,
                                                    std::vector<dtpAttributeValue>& values,
                                                    const dtpContextID& context, const dtpWorkspaceID& workspace) {
    for (const obj__AttributeValue* record : records) {
        if (record == nullptr) continue;
        if (isPlainValue(*record)) {
            values.push_back(convert(record, context, workspace));
        } else {
            appendTermValues(*record, values, context, workspace);
        }
    }
}

dtpAttributeValue dtpObjectDetailAdaptor::convert(const obj__AttributeValue* record, const dtpContextID& context,
                                                   const dtpWorkspaceID& workspace) {
    dtpAttributeValue value;
    if (record == nullptr) return value;
    value.attribID = dtpAttribID(convert(record->attribID), 0, dtpTransformation::ID(decoded(record->transformation)));
    value.attribID.setSourceRef(decoded(record->refTypeID), L"");
    value.attribID.valueMode = record->valueMode != nullptr ? *record->valueMode : 0;
    value.paraStyleName = decoded(record->paraStyleName);
    // Values are shown and placed: an ill-formed one is not an empty one.
    value.values = convertTextList(record->attribValue, true);
    vectorConvert(record->assetReferences, value.assetReferences, context, workspace);
    value.attribID.setAttributeRef(decoded(record->referenceID));
    value.attribID.attributeRef.targetObject =
        dtpKARNObjectRef(decoded(record->refTargetObjectID), decoded(record->refTargetObjectTypeID));
    return value;
}

void dtpObjectDetailAdaptor::vectorConvert(const std::vector<obj__AssetDetail*>& records,
                                           std::vector<dtpAssetDetail>& assets, const dtpContextID& context,
                                           const dtpWorkspaceID& workspace) {
    assets.reserve(assets.size() + records.size());
    for (const obj__AssetDetail* asset : records) {
        if (asset != nullptr) assets.push_back(convert(asset, context, workspace));
    }
}

dtpAssetDetail dtpObjectDetailAdaptor::convert(const obj__AssetDetail* record, const dtpContextID& context,
                                               const dtpWorkspaceID& workspace, bool noDownload) {
    dtpAssetDetail asset;
    if (record == nullptr) return asset;
    asset.name = convert(record->name);
    asset.referenceType = dtpAttribID(convert(record->referenceType));
    for (const xsd__base64Binary& piece : record->content) {
        if (piece.__ptr != nullptr && piece.__size > 0) asset.content.insert(asset.content.end(), piece.__ptr, piece.__ptr + piece.__size);
    }
    asset.object = dtpKARNObjectRef(cleanedIdentifier("refObjectID", record->refObjectID),
                                    cleanedIdentifier("refObjectTypeID", record->refObjectTypeID));
    // Once one download of a reply failed the reply is lost: one failure, one alert.
    if (record->needsDownload != nullptr && *record->needsDownload && !noDownload &&
        !dtpObjectRetrievalInterface::it()->isReplyLost()) {
        unsigned long sizeHint = 0;
        if (record->sizeString != nullptr && !record->sizeString->empty()) {
            sizeHint = leadingNumber(*record->sizeString);
        } else if (record->size != nullptr && *record->size > 0) {
            sizeHint = static_cast<unsigned long>(*record->size);
        }
        const std::vector<unsigned char> bytes = downloadAssetDetail(context, workspace, asset.object, sizeHint);
        asset.content.assign(bytes.begin(), bytes.end());
    }
    asset.objectVersion = convert(record->refObjectVersion);
    asset.relativePath = decodedIdentifier("relativePath", record->relativePath);
    asset.width = record->width;
    asset.height = record->height;
    asset.transformation = decoded(record->transformation);
    asset.editDate = parseEditDate(record->editDate);
    return asset;
}

namespace {

// The fields of an edit date read one after the other as a classic-locale input stream reads
// them into ints (every asset of a reply has one, and a stream is costly to make): blanks
// before a number are skipped, a sign and decimal digits read; a number without digits gives
// 0, one beyond an int's range the bound on its side, and either ends the reading; at the end
// of the text a read fails and leaves its field as it was.
class EditDateFields {
public:
    explicit EditDateFields(const std::string& text) : fAt(text.data()), fEnd(text.data() + text.size()) {}

    bool number(int& field) {
        if (!fGood) return false;
        while (fAt != fEnd && isBlank(*fAt)) ++fAt;
        if (fAt == fEnd) return fGood = false;
        const bool negative = *fAt == '-';
        if (*fAt == '+' || *fAt == '-') ++fAt;
        constexpr unsigned long long kBeyond = 1ULL << 40;
        unsigned long long value = 0;
        bool digits = false;
        for (; fAt != fEnd && *fAt >= '0' && *fAt <= '9'; ++fAt) {
            digits = true;
            if (value < kBeyond) value = value * 10 + static_cast<unsigned long long>(*fAt - '0');
        }
        if (!digits) {
            field = 0;
            return fGood = false;
        }
        const unsigned long long bound = negative ? 1ULL + std::numeric_limits<int>::max()
                                                  : static_cast<unsigned long long>(std::numeric_limits<int>::max());
        if (value > bound) {
            field = negative ? std::numeric_limits<int>::min() : std::numeric_limits<int>::max();
            return fGood = false;
        }
        field = static_cast<int>(negative ? -static_cast<long long>(value) : static_cast<long long>(value));
        return true;
    }

    // Any one character.
    bool separator() {
        if (!fGood || fAt == fEnd) return fGood = false;
        ++fAt;
        return true;
    }

private:
    static bool isBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

    const char* fAt;
    const char* const fEnd;
    bool fGood = true;
};

}  // namespace

std::tm dtpObjectDetailAdaptor::parseEditDate(const std::string& text) {
    std::tm date{};
    EditDateFields in(text);
    // Each step runs only while the reading is good; the year correction always runs.
    in.number(date.tm_mday) && in.separator() && in.number(date.tm_mon) && in.separator() && in.number(date.tm_year);
    if (date.tm_year <= 49) date.tm_year += 2000;
    in.number(date.tm_hour) && in.separator() && in.number(date.tm_min) && in.separator() && in.number(date.tm_sec);
    return date;
}

dtpKARNObjectRef dtpObjectDetailAdaptor::convert(const obj__ObjectRef* record) {
    if (record == nullptr) return dtpKARNObjectRef();
    return dtpKARNObjectRef(cleanedIdentifier("objectID", record->objectID),
                            cleanedIdentifier("objectTypeID", record->objectTypeID));
}

void dtpObjectDetailAdaptor::handleRefObjectsConvertion(dtpObjectDetail& detail,
                                                       const std::vector<obj__ObjectDetail*>& records) {
    // A node's children come as one long run of one kind: its list is found once for the run,
    // sized once, and each detail is made where it stays.
    const std::string* runRefType = nullptr;
    const std::string* runNodeFilter = nullptr;
    std::vector<dtpObjectDetail>* group = nullptr;
    const auto sameText = [](const std::string* a, const std::string* b) {
        return a == nullptr ? b == nullptr : b != nullptr && *a == *b;
    };
    for (std::size_t position = 0; position < records.size(); ++position) {
        const obj__ObjectDetail* record = records[position];
        if (record == nullptr) continue;
        if (group == nullptr || !sameText(runRefType, record->refTypeID) ||
            !sameText(runNodeFilter, record->nodeFilter)) {
            const std::wstring refType = decoded(record->refTypeID);
            const std::wstring nodeFilter = decoded(record->nodeFilter);
            const dtpAttribID::SourceRefID key =
                refType.empty() ? dtpAttribID::Factory::createChildrenSource(nodeFilter).sourceRef
                                : dtpAttribID::SourceRefID(refType, nodeFilter);
            group = &detail.relatedObjects[key];
            if (group->empty()) group->reserve(records.size() - position);
            runRefType = record->refTypeID;
            runNodeFilter = record->nodeFilter;
        }
        convertInto(*record, group->emplace_back());
    }
}

dtpAttribID dtpObjectDetailAdaptor::createAttribID(const dtpAttribID& attribID, const std::wstring& attributeRefID,
                                                   const dtpKARNObjectRef& target) {
    dtpAttribID result(attribID);
    result.attributeRef = dtpAttribID::AttributeRefID(attributeRefID);
    result.attributeRef.targetObject = target;
    return result;
}
