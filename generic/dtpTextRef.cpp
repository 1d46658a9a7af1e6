/*
 * Builds text reference tags, collects the database queries they need, and resolves their values.
 * The element's keys are the shared state: frame settings and template sections rewrite them, and
 * later getters read the result, so the order of performAction, getObjectRef and
 * adaptToTemplateSection matters. Value lookups go through getValidatedAttribID and then split by
 * kind: key letters, variant info, export data, or a plain attribute read from the retrieval
 * interface. The same keys drive the update path, where getUpdateData pairs the text on the page,
 * or the placed value, with a query for the server's current value.
 */
#include "generic/dtpTextRef.h"

#include "generic/dbInterface/dtpAttributeGroupInterface.h"
#include "generic/dbInterface/dtpConvInterface.h"
#include "generic/dbInterface/dtpDBInterface.h"
#include "generic/dbInterface/dtpObjectDetailRequest.h"
#include "generic/dbInterface/dtpObjectRetrievalInterface.h"
#include "generic/dtpFrameUpdateDataManipulator.h"
#include "generic/dtpKARNPageItemDataHolder.h"
#include "generic/dtpKARNPlaceDataHolder.h"
#include "generic/dtpKARNStringSupport.h"
#include "generic/dtpKARNStringUtils.h"
#include "generic/dtpKARNTextIterator.h"
#include "generic/dtpKeyletterPass.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpPageItemText.h"
#include "generic/dtpPageItemTextHelper.h"
#include "generic/dtpPlaceData.h"
#include "generic/dtpQueryHolder.h"

#include <openssl/evp.h>

#include <array>
#include <memory>

const std::wstring dtpTextRef::ELEMENTNAME = L"KARNREF";
const std::wstring dtpTextRef::ATTRREF_KEY = L"AR";
const std::wstring dtpTextRef::OBJ_KEY = L"O";
const std::wstring dtpTextRef::OBJTYPE_KEY = L"OT";
const std::wstring dtpTextRef::REPEAT_SEP_KEY = L"RS";
const std::wstring dtpTextRef::PLACEDVALUE_KEY = L"PV";
const std::wstring dtpTextRef::TARGET_OBJECT_ID = L"TO";
const std::wstring dtpTextRef::TARGET_OBJECTTYPE_ID = L"TOT";

namespace {

// The object type that marks a tag bound to an attribute object: the frame supplies its object.
const std::wstring ATTRIBUTE_OBJECT_TYPE = L"Attribute";
// Names the conversion whose start text separates the parts of a value when the tag brings no
// separator of its own.
const std::wstring MULTI_SEPARATOR_CONVERSION = L"multisep";
const std::wstring MAIN_WORKSPACE = L"Main";

// Pairs an old identifier with the term property that selects the same part of the "Price"
// attribute.
struct LegacyPriceID {
    const wchar_t* id;
    int termProperty;
};

// Identifiers of price parts from before prices were one attribute with term properties.
constexpr std::array<LegacyPriceID, 4> kLegacyPriceIDs{{
    {L"varel.pseudoPriceCurrency", 4},
    {L"varel.pseudoPriceValue", 1},
    {L"varel.pseudoPriceMinQuantity", 2},
    {L"varel.pseudoPriceMaxQuantity", 3},
}};

const std::wstring PRICE_ID = L"Price";

bool isExportData(const dtpAttribID& attribID) {
    return attribID.id == dtpKARNStringSupport::EXPORT_PSEUDO_ATTR;
}

bool isKeyletter(const dtpAttribID& attribID) {
    return attribID.id == dtpKARNStringSupport::KEYLETTER_PSEUDO_ATTR;
}

bool isVariantInfo(const dtpAttribID& attribID) {
    return attribID.id == dtpKARNStringSupport::VARIANTINFO_PSEUDO_ATTR;
}

// Looks at the texts and not at their number: a value holding two empty strings has no text, while
// one holding an empty string and "x" has.
bool hasText(const dtpAttributeValue& value) {
    for (const std::wstring& text : value.values) {
        if (!text.empty()) return true;
    }
    return false;
}

}  // namespace

dtpTextRef::dtpTextRef(dtpRef* parent) : dtpVersionedRef(parent) {
    setElement(ELEMENTNAME, false);
}

// Rewrites an old price identifier in the element's own keys, so that later getAttribID calls see
// only the new form. For example, "varel.pseudoPriceMinQuantity" becomes "Price" with term
// property 2. An element with another identifier keeps its keys as they were read.
dtpTextRef::dtpTextRef(const dtpXMLElement& element, dtpRef* parent) : dtpVersionedRef(element, parent) {
    dtpAttribID attribID = getAttribID();
    for (const LegacyPriceID& legacy : kLegacyPriceIDs) {
        if (attribID.id != legacy.id) continue;
        attribID.id = PRICE_ID;
        attribID.termProperty = legacy.termProperty;
        setAttribID(attribID);
        break;
    }
}

dtpTextRef::dtpTextRef(const dtpPlaceData& place, dtpRef* parent) : dtpVersionedRef(place, parent) {
    setElement(ELEMENTNAME, false);
    const dtpAttribID& reference = place.getReferenceID();
    // The reference key is written only for a place item that has a reference, so a tag without
    // one does not get an empty "AR" from here.
    if (!reference.id.empty()) setAttrValue(ATTRREF_KEY, reference.id);
    setAttrValue(OBJ_KEY, OBJTYPE_KEY, place.getObjectRef());
    setAttribID(place.getAttribID());
    setAttrValue(REPEAT_SEP_KEY, place.getRepeatSeparator());
}

// Takes the name of a key, not the text to convert, and hands that key's value to the base
// conversion. The fallback is read without checking that the conversion table could be loaded;
// valueText makes that check itself because it has to tell a missing table from an empty
// separator.
std::wstring dtpTextRef::getConvertedRepeatText(const std::wstring& key) const {
    const std::wstring converted = dtpRef::getConvertedRepeatText(getAttrValue(key));
    if (!converted.empty()) return converted;
    return dtpConvInterface::it()->getConvDetail(MULTI_SEPARATOR_CONVERSION).convStart;
}

std::optional<std::wstring> dtpTextRef::valueText(const dtpAttributeValue& value) const {
    // Asset references take precedence in the count: a value with three assets and one text has
    // three parts, and one with no assets and two texts has two.
    const std::size_t parts = value.assetReferences.empty() ? value.values.size() : value.assetReferences.size();
    if (parts < 2) return value.getValueString(std::wstring());
    const std::wstring own = dtpRef::getConvertedRepeatText(getAttrValue(REPEAT_SEP_KEY));
    if (!own.empty()) return value.getValueString(own);
    // Reached only with two or more parts and no separator of the tag's own, so other values do
    // not depend on the conversion table. The empty optional makes process return before it
    // changes the tag's text.
    if (!dtpConvInterface::it()->loadCache()) return std::nullopt;
    return value.getValueString(dtpConvInterface::it()->getConvDetail(MULTI_SEPARATOR_CONVERSION).convStart);
}

dtpPlaceData dtpTextRef::getAsDtpPlaceData() {
    dtpPlaceData place = dtpVersionedRef::getAsDtpPlaceData();
    place.appendItem(getObjectRef(), getAttribID(), dtpPlaceData::ATTRIBUTE_TEXT);
    // The separator travels as the raw key value, unconverted, which is the form the place
    // constructor writes back into "RS".
    place.setRepeatSeparator(getAttrValue(REPEAT_SEP_KEY));
    return place;
}

dtpAttribID dtpTextRef::getAttribID() const {
    return dtpAttribID(static_cast<const dtpXMLElement&>(*this));
}

bool dtpTextRef::setObjectInfo(const dtpKARNObjectRef& object) {
    // The result tells the caller whether the keys changed; an equal reference leaves the element
    // untouched.
    if (object == getObjectRef()) return false;
    setAttrValue(OBJ_KEY, object.objectID);
    setAttrValue(OBJTYPE_KEY, object.objectTypeID);
    return true;
}

dtpKARNObjectRef dtpTextRef::getObjectRef() const {
    return getKARNObjectRef(OBJ_KEY, OBJTYPE_KEY);
}

void dtpTextRef::addDBQueryTo(dtpQueryHolder& holder, TextIterator&, dtpPageItemText* frame, bool nested) {
    // A tag nested in a repeat comes without its object: its read goes below the repeat's
    // list, which the server answers for every object of the list.
    const dtpKARNObjectRef own = getObjectRef();
    // A tag reading an attribute object keeps it when the frame binds its tags to an object,
    // as the placement's apply walk keeps it.
    performAction(frame, this, getAttrValue(OBJTYPE_KEY) == ATTRIBUTE_OBJECT_TYPE);
    // After the frame's settings, so that the read goes to an object the frame applied, but
    // before a template section re-addresses the tag: the read stays with the tag's own object.
    const dtpKARNObjectRef object = nested ? own : getObjectRef();
    // Can overwrite "O", "OT" and "AR" on the tag. The object was copied above for that reason,
    // while the attribute identifier is read below and so reflects the new keys.
    const bool inSection = adaptToTemplateSection(frame);
    dtpAttribID attribID = getValidatedAttribID();
    // Inside a section the query asks for the attribute without its reference part; only this
    // local copy is changed, and the tag keeps the key.
    if (inSection) attribID.attributeRef = dtpAttribID::AttributeRefID();

    const std::wstring plan = getPlan(frame);
    // In a frame made for a template section the query carries an empty object reference instead
    // of the tag's object. Tags on an attribute object are exempt and keep theirs.
    if (object.objectTypeID != ATTRIBUTE_OBJECT_TYPE && frame != nullptr && frame->isForTemplateSection()) {
        holder.addAttrib(attribID, getContextID(), getWorkspaceID(), dtpKARNObjectRef(), getVersionObjectID(), plan);
    } else {
        holder.addAttrib(attribID, getContextID(), getWorkspaceID(), object, getVersionObjectID(), plan);
    }
}

void dtpTextRef::addPlacedObjects(std::set<dtpKARNObjectRef>& placed, TextIterator&, dtpPageItemText*) {
    // Tags without an object add nothing, and the set keeps one entry for an object that several
    // tags share.
    const dtpKARNObjectRef object = getObjectRef();
    if (!object.empty()) placed.insert(object);
}

void dtpTextRef::getUpdateData(dtpFrameUpdateDataManipulator& manipulator, dtpQueryHolder& holder,
                               TextIterator& iterator, dtpPageItemText* frame, long location, bool writeBack) {
    dtpPageItemTextHelper* helper = frame != nullptr ? frame->getPageItemTextHelper() : nullptr;
    // A value the server derives is read too, so that its edit is named as not written.
    const bool derived = writeBack && !canWriteback() && isDerivedValue();
    // Write-back needs a value that can be stored or is derived, a text helper, and an iterator in
    // the required state. Failing any of these skips the whole tag, including the base class call
    // at the end.
    if (writeBack && ((!canWriteback() && !derived) || helper == nullptr || !iterator || iterator->getState() != 1))
        return;

    const dtpAttribID attribID = getValidatedAttribID();

    std::wstring placed;
    if (writeBack) {
        long start = static_cast<long>(contentStart);
        long end = static_cast<long>(contentEnd);
        // The content offsets count from the tag's location in ordinary text, but are used
        // unshifted in a table cell. With location 100 and content 1 to 6, ordinary text is read
        // from 101 to 106 and a cell from 1 to 6.
        if (!helper->isTableTextCell()) {
            start += location;
            end += location;
        }
        placed = helper->getText(static_cast<int>(start), static_cast<int>(end), true);
    } else {
        placed = getPlacedValue();
    }

    std::wstring keyletterText;
    // Key letters are found on the client, so their text is handed to the manipulator along with
    // the placed text.
    if (isKeyletter(attribID)) keyletterText = getAttributeValue(frame).getValueString(L", ");

    const std::int64_t end = iterator ? iterator->getEndLocation() : location;
    const std::wstring version = getVersionObjectID();
    // A value read only to be named as not written is read with its own version, and leaves the
    // frame's version, which decides where the frame's other edits are written, as it was.
    std::wstring& frameVersion = manipulator.fData.fFrameVersion;
    const std::wstring frameVersionBefore = frameVersion;
    if (derived && !version.empty()) frameVersion = version;
    // A write-back compares the page with what the server's value puts on a page; while the
    // server holds the value the tag placed, that is what the tag placed.
    manipulator.add(getContextID(), getWorkspaceID(), getObjectRef(), attribID, location, end, placed,
                    getConvertedRepeatText(REPEAT_SEP_KEY), getFailText(), keyletterText,
                    writeBack ? getPlacedValue() : std::wstring(), derived);
    // Uses the same validated identifier, object and version as the manipulator entry above, so
    // both describe the same value.
    holder.addAttrib(attribID, getContextID(), getWorkspaceID(), getObjectRef(), version, getPlan(frame));
    if (derived) frameVersion = frameVersionBefore;

    // The first tag with a version sets the frame's version through the reference into the
    // manipulator's data. A later tag with a different one is reported, and the first version
    // stays.
    if (!version.empty() && !derived) {
        if (frameVersion.empty()) {
            frameVersion = version;
        } else if (frameVersion != version) {
            dtpReportError::method(__FILE__, __LINE__, "getUpdateData", "frame has > 1 version.");
        }
    }

    dtpRef::getUpdateData(manipulator, holder, iterator, frame, location, writeBack);
}

bool dtpTextRef::canWriteback() const {
    // Reads the identifier as stored, not the validated one, so a tag with a transformation is
    // refused even if that transformation is invalid in its context.
    const dtpAttribID attribID = getAttribID();
    // Values the client makes itself have no server attribute to go to.
    return attribID.transformation.empty() && attribID.priceNumber == 0 && !isKeyletter(attribID) &&
           !isVariantInfo(attribID) && !isExportData(attribID) && getTextDeleted().empty() &&
           attribID.attribIDCompare(dtpAttribID::Factory::createObjectID()) != 0;
}

// Shares its exclusions with canWriteback and inverts only the test on transformation and price
// number, so the two are never true for the same tag. An exclusion added to one must be added to
// the other to keep that pairing.
bool dtpTextRef::isDerivedValue() const {
    const dtpAttribID attribID = getAttribID();
    // A price in a currency (a transformation) or one entry of a price list: a value of the
    // server's own making, which a page can show and edit but no write can store.
    return (!attribID.transformation.empty() || attribID.priceNumber != 0) && !isKeyletter(attribID) &&
           !isVariantInfo(attribID) && !isExportData(attribID) && getTextDeleted().empty() &&
           attribID.attribIDCompare(dtpAttribID::Factory::createObjectID()) != 0;
}

// Splits at each separator and keeps empty parts between separators, but drops an empty part at
// the end. With ";" as separator, "a;;b" gives "a", "" and "b", while "a;b;" gives just "a" and
// "b".
std::vector<std::wstring> dtpTextRef::getValueArrayFromString(const std::wstring& text) {
    std::vector<std::wstring> values;
    if (text.empty()) return values;
    const std::wstring separator = getConvertedRepeatText(REPEAT_SEP_KEY);
    // Searching for an empty separator would match at the same position again and again without
    // advancing, so the loop below must not be entered with one.
    if (separator.empty()) {
        values.push_back(text);
        return values;
    }
    std::size_t from = 0;
    for (std::size_t at = text.find(separator); at != std::wstring::npos; at = text.find(separator, from)) {
        values.push_back(text.substr(from, at - from));
        from = at + separator.size();
    }
    if (from < text.size()) values.push_back(text.substr(from));
    return values;
}

bool dtpTextRef::willResolve(dtpPageItemText* frame) {
    // The frame's settings are applied only when the tag has no object yet, and this can change
    // the tag's keys. It has to come before the value is read, which needs the object.
    if (getObjectRef().empty()) performAction(frame, this, getAttrValue(OBJTYPE_KEY) == ATTRIBUTE_OBJECT_TYPE);
    // A fail text gives the tag something to show whatever the server holds, so no value is read
    // in that case.
    if (!getFailText().empty()) return true;
    return isResolvedValue(getAttributeValue(frame));
}

bool dtpTextRef::isValid() const {
    return !getValidatedAttribID().empty();
}

std::wstring dtpTextRef::getPlacedValue() const {
    return getAttrValue(PLACEDVALUE_KEY);
}

// Drops an invalid transformation from the returned copy only; the tag's keys still hold it. Thus
// the warning is logged again on later calls, and callers needing the usable identifier must come
// through here.
dtpAttribID dtpTextRef::getValidatedAttribID() const {
    dtpAttribID attribID = getAttribID();
    if (attribID.transformation.empty()) return attribID;
    if (!dtpAttributeGroupInterface::it()->isTransformValid(getContextID(), getWorkspaceID(), attribID)) {
        dtpLogMessage::warning(__FILE__, __LINE__, "getValidatedAttribID", "Invalid transformation - removed %ls",
                               attribID.toString().c_str());
        attribID.transformation = dtpTransformation::ID();
    }
    return attribID;
}

void dtpTextRef::setAttribID(const dtpAttribID& attribID) {
    attribID.setXMLAttr(*this);
}

bool dtpTextRef::isResolvedValue(const dtpAttributeValue& value) {
    return hasText(value) || !value.assetReferences.empty();
}

dtpAttributeValue dtpTextRef::getAttributeValue(dtpPageItemText* frame) const {
    // A frame that suppresses resolving gets an empty value before any lookup, so callers that
    // must tell this from a truly empty value have to check the flag themselves, as process does.
    if (frame != nullptr && frame->isSuppressAttributeResolve()) return dtpAttributeValue();
    const dtpAttribID attribID = getValidatedAttribID();
    const dtpKARNObjectRef object = getObjectRef();
    const dtpContextID context = getContextID();

    if (isKeyletter(attribID)) {
        // The key letter path does not pass through the static overload and its check for an empty
        // object, so it makes its own.
        if (object.empty() || context.empty()) return dtpAttributeValue();
        return getKeyletterValue(frame, attribID);
    }
    return getAttributeValue(context, getWorkspaceID(), object, attribID, getVersionObjectID(), getPlan(frame),
                             frame);
}

dtpAttributeValue dtpTextRef::getAttributeValue(const dtpContextID& context, const dtpWorkspaceID& workspace,
                                                const dtpKARNObjectRef& object, const dtpAttribID& attribID,
                                                const std::wstring& version, const std::wstring& plan, dtpPageItem*) {
    // Comes before the check for an empty object because variant info is found by plan and
    // version, and a tag without an object can still have it.
    if (isVariantInfo(attribID)) return getVariantInfoValue(context, version, plan, attribID);
    if (object.empty() || attribID.empty()) return dtpAttributeValue();
    dtpObjectRetrievalInterface* retrieval = dtpObjectRetrievalInterface::it();
    if (isExportData(attribID)) {
        dtpAttributeValue value(attribID);
        value.values.push_back(retrieval->getExportResult(object, context, workspace));
        return value;
    }
    return retrieval->getAttributeValue(context, workspace, object, attribID, version, plan);
}

std::wstring dtpTextRef::getValue(const dtpContextID& context, const dtpWorkspaceID& workspace,
                                  const dtpKARNObjectRef& object, const dtpAttribID& attribID,
                                  const std::wstring& version, const std::wstring& separator,
                                  const std::wstring& failText, const std::wstring& plan) {
    std::wstring text =
        getAttributeValue(context, workspace, object, attribID, version, plan, nullptr).getValueString(separator);
    // The fail text is put in before the digest is made, so for export data the digest covers the
    // text that is actually returned.
    if (text.empty()) text = failText;
    return isExportData(attribID) ? getMD5Sum(text) : text;
}

void dtpTextRef::setContent(const std::wstring& text) {
    // process compares a new value with this key in the same form. If only one side used the
    // digest form, export data would look changed on each run.
    setAttrValue(PLACEDVALUE_KEY, isExportData(getAttribID()) ? getMD5Sum(text) : text);
}

bool dtpTextRef::adaptToTemplateSection(const dtpPageItemText* frame) {
    if (frame == nullptr) return false;
    dtpPageItemTextHelper* helper = frame->getPageItemTextHelper();
    if (helper == nullptr) return false;
    dtpKARNPageItemDataHolder section;
    if (!helper->getTemplateSectionPageItemDataHolder(section)) return false;

    // A frame outside any section is its own, with no source: there is no reference to
    // re-address to, and the tag keeps its own object.
    const dtpAttribID::SourceRefID& source = section.attribID.sourceRef;
    // Only a section with a source other than the children source re-addresses the tag. Otherwise
    // the keys stay as they are, yet the result is still true, because it reports membership and
    // not a change.
    if (!source.id.empty() && source.id != dtpAttribID::Factory::createChildrenSource(std::wstring()).sourceRef.id) {
        setAttrValue(ATTRREF_KEY, source.id);
        setAttrValue(TARGET_OBJECT_ID, section.object.objectID);
        setAttrValue(TARGET_OBJECTTYPE_ID, section.object.objectTypeID);
        // The tag now reads from the section's parent object, with the section's own object kept
        // as the target. From here on getObjectRef returns the parent.
        setAttrValue(OBJ_KEY, section.parentObject.objectID);
        setAttrValue(OBJTYPE_KEY, section.parentObject.objectTypeID);
    }
    return true;
}

std::wstring dtpTextRef::getPlan(const dtpPageItemText* frame) {
    return frame != nullptr ? frame->getPlaceDataHolder().plannedPageID : std::wstring();
}

dtpAttributeValue dtpTextRef::getKeyletterValue(dtpPageItemText* frame, const dtpAttribID& attribID) const {
    return dtpKeyletterPass::find(frame, attribID, getObjectRef(), getContextID(), getVersionObjectID());
}

dtpAttributeValue dtpTextRef::getVariantInfoValue(const dtpContextID& context, const std::wstring& version,
                                                  const std::wstring& plan, const dtpAttribID& attribID) {
    // Without a planned page there is no plan to hold variants: no call.
    if (plan.empty()) return dtpAttributeValue();
    // The page is read from the main workspace whatever workspace the tag has, and the tag's
    // context is used for both context arguments.
    const dtpObjectDetailRequest request(dtpWorkspaceID(MAIN_WORKSPACE), context,
                                         dtpKARNObjectRef::Factory::createPlannedPageObjectRef(plan), context,
                                         std::wstring(), std::wstring());
    const dtpObjectDetail page = dtpObjectRetrievalInterface::it()->getObjectDetail(request, true);
    if (!dtpDBInterface::it()->isOK(page)) return dtpAttributeValue();

    // A variant is tested before its price variants, and these before the next variant; the first
    // entry with the tag's version supplies the info.
    for (const dtpPagePlan::Variant& variant : page.pagePlan.variants) {
        if (variant.versionObjectID == version) return dtpAttributeValue(attribID, variant.info, std::wstring());
        for (const dtpPagePlan::Variant& price : variant.priceVariants) {
            if (price.versionObjectID == version) return dtpAttributeValue(attribID, price.info, std::wstring());
        }
    }
    return dtpAttributeValue();
}

std::wstring getMD5Sum(const std::wstring& value) {
    const std::string bytes = dtpKARNStringUtils::toUTF8(value);
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    // The length check guarantees the 32 digits in front of the value; on failure the caller gets
    // the bare value and no error.
    if (EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_md5(), nullptr) != 1 || length != 16) {
        return value;
    }
    static const wchar_t kHex[] = L"0123456789abcdef";
    std::wstring sum;
    sum.reserve(32 + value.size());
    for (unsigned int i = 0; i < length; ++i) {
        // The high half of the byte comes first, so 0x3f adds "3" and then "f", and a small byte
        // such as 0x05 keeps its leading zero.
        sum += kHex[digest[i] >> 4];
        sum += kHex[digest[i] & 0x0f];
    }
    return sum + value;
}
