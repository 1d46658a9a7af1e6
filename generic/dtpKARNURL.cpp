/*
 * A link is cut at its separators into an item and a sorted map of keys and values, and joined
 * again from them. Percent escapes stay in the map as they came and are decoded only when a single
 * value is read, so a parsed link is written back with its escapes intact. The typed getters go
 * through that same decoding. Two chains of comparisons turn the item into an object type and
 * back, with a change of the first character's case for whatever they don't name; a new kind of
 * object needs an entry in both.
 */
#include "generic/dtpKARNURL.h"

namespace {

const std::wstring PREFIX = L"karn://";
const std::wstring INITIAL_SEP = L"?";
const std::wstring PARAM_SEP = L"&";
const std::wstring ITEMVALUE_SEP = L"=";
const std::wstring PUBLICATION_TEMPLATE_TYPE_END = L"PublicationTemplate";
const std::wstring PAGE_TEMPLATE_TYPE_END = L"PageTemplateDocument";
const std::wstring PRODUCT_TEMPLATE_TYPE_END = L"ProductTemplate";
const std::wstring PRICE_TEMPLATE_TYPE_END = L"PriceTemplate";
const std::wstring TEMPLATE_ITEM_START = L"InDesign";
const std::wstring PLANNED_PAGE_ITEM = L"PlannedPage";
const std::wstring DOCUMENT_ITEM = L"publicationdocument";
const std::wstring ACTUAL_PAGE_ITEM = L"ActualPage";
const std::wstring DOCUMENT_TYPE = L"DTPDocument";
const std::wstring ACTUAL_PAGE_TYPE = L"Actual Page";

// Only ASCII letters change case: the same link reads the same whatever the locale.
std::wstring withFirstCharacter(std::wstring text, bool upper) {
    if (text.empty()) return text;
    wchar_t& first = text[0];
    if (upper && first >= L'a' && first <= L'z') first = static_cast<wchar_t>(first - L'a' + L'A');
    if (!upper && first >= L'A' && first <= L'Z') first = static_cast<wchar_t>(first - L'A' + L'a');
    return text;
}

// Gives -1 for anything that is not a hexadecimal digit, since 0 is a valid digit value; callers
// must test for a negative result.
int hexValue(wchar_t c) {
    if (c >= L'0' && c <= L'9') return c - L'0';
    if (c >= L'a' && c <= L'f') return c - L'a' + 10;
    if (c >= L'A' && c <= L'F') return c - L'A' + 10;
    return -1;
}

bool isTemplateItem(const std::wstring& item) {
    for (const std::wstring* end : {&PUBLICATION_TEMPLATE_TYPE_END, &PAGE_TEMPLATE_TYPE_END,
                                    &PRODUCT_TEMPLATE_TYPE_END, &PRICE_TEMPLATE_TYPE_END}) {
        // Matches the type text anywhere in the item, so an item with a prefix in front of it
        // counts as well.
        if (item.find(*end) != std::wstring::npos) return true;
    }
    return false;
}

}  // namespace

const std::wstring dtpKARNURL::STRUCTURE_EDITOR = L"DTPStructureView";
const std::wstring dtpKARNURL::PUBLICATION_EDITOR = L"DTPPublicationView";
const std::wstring dtpKARNURL::CONTEXT_MARKER = L"contextid";
const std::wstring dtpKARNURL::WORKSPACE_MARKER = L"workspaceid";
const std::wstring dtpKARNURL::VERSION_MARKER = L"versionid";
const std::wstring dtpKARNURL::OBJECTID_MARKER = L"id";
const std::wstring dtpKARNURL::EDITOR_MARKER = L"editor";

dtpKARNURL::dtpKARNURL(const std::wstring& text) {
    // Returning here or at the missing "?" leaves both members empty, as no member is written
    // before both tests pass.
    if (text.size() < PREFIX.size() || text.compare(0, PREFIX.size(), PREFIX) != 0) return;
    const std::size_t question = text.find(INITIAL_SEP, PREFIX.size());
    if (question == std::wstring::npos) return;
    fItem = text.substr(PREFIX.size(), question - PREFIX.size());
    std::size_t start = question + 1;
    for (;;) {
        const std::size_t end = text.find(PARAM_SEP, start);
        std::wstring pairText = text.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start);
        // Runs before any escape is decoded, so a plus sign written as "%2B" is not taken for a
        // blank and getValue still returns it as "+".
        for (wchar_t& c : pairText) {
            if (c == L'+') c = L' ';
        }
        // Only the first "=" separates, so "a=b=c" stores "b=c" under "a". When a key comes twice,
        // the later pair replaces the earlier one, even with an empty value.
        const std::size_t equals = pairText.find(ITEMVALUE_SEP);
        if (equals == std::wstring::npos) {
            fParameters[pairText].clear();
        } else {
            fParameters[pairText.substr(0, equals)] = pairText.substr(equals + 1);
        }
        if (end == std::wstring::npos) break;
        start = end + 1;
    }
}

std::wstring dtpKARNURL::toString() const {
    std::wstring text = PREFIX;
    // Without an item the parameters are left out as well.
    if (fItem.empty()) return text;
    text += fItem;
    text += INITIAL_SEP;
    bool first = true;
    // The map is sorted by key, so the pairs may come out in another order than in the parsed
    // text: "id=5&editor=x" is written as "editor=x&id=5".
    for (const auto& [key, value] : fParameters) {
        if (!first) text += PARAM_SEP;
        first = false;
        text += key;
        if (!value.empty()) {
            text += ITEMVALUE_SEP;
            text += value;
        }
    }
    return text;
}

std::wstring dtpKARNURL::toString(const std::vector<std::wstring>& keyOrder) const {
    std::wstring text = PREFIX;
    if (!fItem.empty()) text += fItem + INITIAL_SEP;
    for (const std::wstring& key : keyOrder) {
        const auto found = fParameters.find(key);
        // Keys that are absent or empty are passed over before the separator is added, so they
        // leave no stray "&".
        if (found == fParameters.end() || found->second.empty()) continue;
        if (text.back() != INITIAL_SEP[0]) text += PARAM_SEP;
        text += key + ITEMVALUE_SEP + found->second;
    }
    return text;
}

void dtpKARNURL::addData(const std::wstring& key, const std::wstring& value) {
    // An empty value does not clear the key: a value stored earlier stays.
    if (value.empty()) return;
    std::wstring stored = value;
    for (wchar_t& c : stored) {
        if (c == L' ') c = L'+';
    }
    fParameters[key] = std::move(stored);
}

std::wstring dtpKARNURL::getValue(const std::wstring& key) const {
    const auto found = fParameters.find(key);
    if (found == fParameters.end()) return {};
    const std::wstring& value = found->second;
    std::wstring decoded;
    decoded.reserve(value.size());
    for (std::size_t at = 0; at < value.size(); ++at) {
        // The bound asks for two characters after the "%". In "%41" the index 0 plus 2 is below
        // the size 3, and the digits give 4 * 16 + 1 = 65, the letter A.
        if (value[at] == L'%' && at + 2 < value.size()) {
            const int high = hexValue(value[at + 1]);
            const int low = hexValue(value[at + 2]);
            if (high >= 0 && low >= 0) {
                decoded += static_cast<wchar_t>(high * 16 + low);
                // Skips the two digits; the loop's own step then moves past the "%". Each escape
                // gives one character, and escapes in a row are not combined.
                at += 2;
                continue;
            }
        }
        // A "%" without two hexadecimal digits stands for itself.
        decoded += value[at];
    }
    return decoded;
}

dtpContextID dtpKARNURL::getContextID() const { return dtpContextID(getValue(CONTEXT_MARKER)); }

dtpWorkspaceID dtpKARNURL::getWorkspaceID() const { return dtpWorkspaceID(getValue(WORKSPACE_MARKER)); }

// The exact items are tested first, because the rule at the end would miss their types: it would
// turn "ActualPage" into "ActualPage", not "Actual Page". A link without an "id" gives a reference
// with an empty object ID.
dtpKARNObjectRef dtpKARNURL::getObjectRef() const {
    const std::wstring id = getValue(OBJECTID_MARKER);
    if (fItem == PLANNED_PAGE_ITEM) return dtpKARNObjectRef::Factory::createPlannedPageObjectRef(id);
    if (fItem == DOCUMENT_ITEM) {
        return dtpKARNObjectRef::Factory::createAssetObjectRef(id, dtpKARNObjectRef::Factory::DTPDocument);
    }
    if (fItem == ACTUAL_PAGE_ITEM) return {id, ACTUAL_PAGE_TYPE};
    // Template items share the document type here, so the reference alone no longer tells which
    // template item the link named.
    if (isTemplateItem(fItem)) return {id, DOCUMENT_TYPE};
    return {id, withFirstCharacter(fItem, true)};
}

// Only the type ID of the reference is read. The first matching comparison decides.
std::wstring dtpKARNURL::itemForObjectType(const dtpKARNObjectRef& type) {
    using Factory = dtpKARNObjectRef::Factory;
    const std::wstring& typeID = type.objectTypeID;
    // The reference is built with an empty ID just to read the type ID the factory gives planned
    // pages, so that text is not repeated here.
    if (typeID == Factory::createPlannedPageObjectRef(L"").objectTypeID) return PLANNED_PAGE_ITEM;
    if (typeID == Factory::createPublicationTemplateType().objectTypeID) {
        return TEMPLATE_ITEM_START + PUBLICATION_TEMPLATE_TYPE_END;
    }
    if (typeID == Factory::createPageTemplateDocType().objectTypeID) return TEMPLATE_ITEM_START + PAGE_TEMPLATE_TYPE_END;
    if (typeID == Factory::createTemplateType().objectTypeID) return TEMPLATE_ITEM_START + PRODUCT_TEMPLATE_TYPE_END;
    if (typeID == Factory::createPriceTemplateType().objectTypeID) return TEMPLATE_ITEM_START + PRICE_TEMPLATE_TYPE_END;
    if (typeID == DOCUMENT_TYPE) return DOCUMENT_ITEM;
    if (typeID == ACTUAL_PAGE_TYPE) return ACTUAL_PAGE_ITEM;
    // Undoes the upper-casing in getObjectRef: "Article" becomes "article", which reads back as
    // "Article".
    return withFirstCharacter(typeID, false);
}
