/*
 * Turns a catalogue object and a selector tree into a tree of gSOAP records. The public build
 * starts the recursive one at depth 0, which writes the description and then adds values, groups,
 * assets, tables, the default template and finally the reached objects, each built with the child
 * selector that led to it. Values and tables first pass through a filter that puts the requested
 * version's records in place of the unversioned ones. Version, format, name context and held
 * assets are builder state that applies to the whole tree, so the setters have to be called before
 * build.
 */
#include "tools/karn-sim/ObjectDetailBuilder.h"

#include "tools/karn-sim/CatalogueQueries.h"
#include "tools/karn-sim/MarkupFormat.h"

#include <algorithm>
#include <set>

namespace karnsim {

using namespace karnsrv;

namespace {

// Selector trees nest as deep as a request makes them; this many levels are followed.
constexpr int kMaxDepth = 32;

// The most specific key given decides alone: a reference id makes the reference type irrelevant,
// and a reference type accepts values of that type whatever their reference id. With neither, a
// value that carries one of the two is refused, so a plain selection does not pick up values that
// belong to a reference.
bool selects(const obj__AttribSelector& selector, const AttributeValue& value)
{
    if (value.attribute != selector.attribID) {
        return false;
    }
    const std::string referenceID = textOr(selector.referenceID);
    if (!referenceID.empty()) {
        return value.referenceID.value_or("") == referenceID;
    }
    const std::string refTypeID = textOr(selector.refTypeID);
    if (!refTypeID.empty()) {
        return value.refTypeID.value_or("") == refTypeID;
    }
    return !value.referenceID && !value.refTypeID;
}

// The records (values, tables) as the requested version sees them, in catalogue order: a record
// of that version stands where the record without version of the same key stands (and once,
// when several share the key), or at its own place when there is none; records of other
// versions never come.
template <class Record, class SameKey>
std::vector<std::reference_wrapper<const Record>> deliveredForVersion(const std::vector<Record>& records,
                                                                      const std::string& versionID, SameKey sameKey)
{
    // The result refers into the given records instead of copying them, so it must not outlive
    // them. For records A, B, A of v1 and C of v1, version v1 gives A of v1, B, C of v1; without a
    // version the result is A, B.
    std::vector<std::reference_wrapper<const Record>> delivered;
    delivered.reserve(records.size());
    // An empty version id matches nothing, not even a record whose version is present but empty.
    auto ofVersion = [&](const Record& record) {
        return record.version && !versionID.empty() && *record.version == versionID;
    };
    std::set<const Record*> placed;
    for (const Record& record : records) {
        if (record.version) {
            // A versioned record with an unversioned partner is passed over here, because the
            // partner's turn puts it at the partner's place. Delivering it here too would send it
            // twice.
            const bool replaces = std::any_of(records.begin(), records.end(), [&](const Record& other) {
                return !other.version && sameKey(other, record);
            });
            if (ofVersion(record) && !replaces) {
                delivered.push_back(record);
            }
            continue;
        }
        const auto versioned = std::find_if(records.begin(), records.end(), [&](const Record& other) {
            return ofVersion(other) && sameKey(other, record);
        });
        if (versioned == records.end()) {
            // Several unversioned records may share a key and find the same versioned record. The
            // first of them places it and the others are dropped.
            delivered.push_back(record);
        } else if (placed.insert(&*versioned).second) {
            delivered.push_back(*versioned);
        }
    }
    return delivered;
}

// Two values of one attribute that a version's value replaces one for the other.
bool sameKey(const AttributeValue& a, const AttributeValue& b)
{
    // The optional fields are compared as such, so an absent reference and an empty one are
    // different keys.
    return a.attribute == b.attribute && a.referenceID == b.referenceID && a.refTypeID == b.refTypeID;
}

// The value a selected attribute without stored value comes as: the selection's own key.
AttributeValue emptyValueFor(const obj__AttribSelector& selector)
{
    AttributeValue value;
    value.attribute = selector.attribID;
    if (selector.termItem != nullptr) {
        value.termItem = *selector.termItem;
    }
    if (selector.valueMode != nullptr) {
        value.valueMode = *selector.valueMode;
    }
    // A missing and an empty request text both become an absent field, so the answer does not
    // carry an empty reference as if it were a key.
    auto optionalText = [](const std::string* text) {
        return text != nullptr && !text->empty() ? std::optional<std::string>(*text) : std::nullopt;
    };
    value.refTypeID = optionalText(selector.refTypeID);
    value.referenceID = optionalText(selector.referenceID);
    value.refTargetObjectID = optionalText(selector.refTargetObjectID);
    value.refTargetObjectTypeID = optionalText(selector.refTargetObjectTypeID);
    return value;
}

}  // namespace

// The name context is copied from the member fContextID, since the parameter has already been
// moved from. This relies on fContextID being declared before fNameContext in the class, as
// members are initialized in declaration order. The catalogue is held by reference and must
// outlive the builder.
ObjectDetailBuilder::ObjectDetailBuilder(struct soap* soap, const Catalogue& catalogue, std::string contextID,
                                         std::string workspaceID, std::string versionID)
    : fSoap(soap),
      fCatalogue(catalogue),
      fContextID(std::move(contextID)),
      fNameContext(fContextID),
      fWorkspaceID(std::move(workspaceID)),
      fVersionID(std::move(versionID))
{
}

// The object's values as the requested version sees them, in catalogue order.
std::vector<std::reference_wrapper<const AttributeValue>> ObjectDetailBuilder::deliveredValues(
    const CatalogueObject& object) const
{
    // The references lead into object.values, so the list is usable only while the object lives.
    return deliveredForVersion(object.values, fVersionID, sameKey);
}

obj__ObjectDetail* ObjectDetailBuilder::build(const CatalogueObject& object, const obj__ObjectSelector* selector)
{
    // Depth 0 marks the root, which is where the version list request is read.
    return build(object, selector, 0);
}

obj__ObjectDetail* ObjectDetailBuilder::build(const Attribute& attribute)
{
    // gSOAP allocates the record under fSoap and releases it with that context, so the caller must
    // not delete it.
    auto* record = soap_new_obj__ObjectDetail(fSoap);
    record->objectType = newText(fSoap, std::string(kAttributeObjectType));
    record->status = attribute.status;
    record->contextID = newText(fSoap, fContextID);
    record->name = newText(fSoap, attribute.name);
    record->objectID = newText(fSoap, attribute.id);
    record->workspaceID = newText(fSoap, fWorkspaceID);
    return record;
}

obj__ObjectDetail* ObjectDetailBuilder::failed(const std::string& objectID, const std::string& objectType,
                                               const std::string& status)
{
    // The id and type are echoed as passed in, without a catalogue lookup, so an object the
    // catalogue does not know can be answered too.
    auto* record = soap_new_obj__ObjectDetail(fSoap);
    record->status = status;
    record->objectID = newText(fSoap, objectID);
    record->objectType = newText(fSoap, objectType);
    record->contextID = newText(fSoap, fContextID);
    record->workspaceID = newText(fSoap, fWorkspaceID);
    return record;
}

obj__ObjectDetail* ObjectDetailBuilder::build(const CatalogueObject& object, const obj__ObjectSelector* selector,
                                              int depth)
{
    auto* record = soap_new_obj__ObjectDetail(fSoap);
    record->objectType = newText(fSoap, object.type);
    record->baseObjectType = newText(fSoap, object.baseObjectType);
    record->isMarketPublication = newBool(fSoap, object.isMarketPublication);
    record->isModule = newBool(fSoap, object.isModule);
    record->status = object.status;
    record->contextID = newText(fSoap, fContextID);
    record->documentPrefix = newText(fSoap, object.documentPrefix);
    record->name = newText(fSoap, nameOf(object));
    record->nameParaStyleName = newText(fSoap, object.nameParaStyleName);
    record->objectID = newText(fSoap, object.id);
    record->baseObjectID = newText(fSoap, object.baseObjectID);
    record->workspaceID = newText(fSoap, fWorkspaceID);
    record->userTypeID = newText(fSoap, object.userType);
    if (object.pagePlan) {
        record->pagePlan = pagePlanRecord(fSoap, *object.pagePlan);
    }
    if (!object.autoPage.empty()) {
        record->autoPage = soap_new_obj__AutoPage(fSoap);
        for (const ObjectRef& ref : object.autoPage) {
            record->autoPage->objects.push_back(objectRefRecord(fSoap, ref));
        }
    }
    // An answer for a version says so, as the client files it under the version it asked for.
    record->versionObjectID =
        fVersionID.empty() ? newText(fSoap, object.versionObjectID) : newText(fSoap, fVersionID);
    // The description, page plan and auto-page list are complete at this point, so they come even
    // without a selector.
    if (selector == nullptr) {
        return record;
    }
    // Read at the root alone, so the setting holds for the whole tree and a versionListRequest in
    // a nested selector has no effect. Writing 0 when the request is absent keeps a reused builder
    // from carrying over the previous root's setting.
    if (depth == 0) {
        fVersionList = selector->versionListRequest != nullptr ? *selector->versionListRequest : 0;
    }

    // The asset form comes from this level's selector, so a child selector can ask for another
    // form than its parent. The held assets are passed by address and belong to the builder.
    const AssetDelivery delivery{assetContentForForm(selector->assetForm), fCatalogue.server.inlineAssetLimit,
                                 &fHeld};
    addValues(*record, object, *selector, delivery);
    addGroups(*record, object, *selector, delivery);
    addAssets(*record, object, *selector, delivery);
    addTables(*record, object, *selector, delivery);
    if (selector->getDefaultTemplate && object.defaultTemplate) {
        // A template is a document the client opens: its bytes come whatever the asset form,
        // as a mount object's do.
        const AssetDelivery document{AssetContent::Inline, fCatalogue.server.inlineAssetLimit, &fHeld};
        record->defaultTemplate = assetRecord(fSoap, fCatalogue, *object.defaultTemplate, document);
    }
    // The root is depth 0, so an object at depth 32 still gets its values, assets and tables, but
    // nothing is followed from it.
    if (depth < kMaxDepth) {
        addReached(*record, object, *selector, depth);
    }
    return record;
}

// The first entry for the context wins. The returned reference leads into the object and is valid
// as long as the object is.
const std::string& ObjectDetailBuilder::nameOf(const CatalogueObject& object) const
{
    for (const ContextName& named : object.contextNames) {
        if (named.context == fNameContext) {
            return named.name;
        }
    }
    return object.name;
}

AttributeValue ObjectDetailBuilder::inFormat(const AttributeValue& value) const
{
    const Attribute* attribute = fCatalogue.findAttribute(value.attribute);
    if (fFormat.empty() || attribute == nullptr || (attribute->type != "markup" && attribute->type != "text")) {
        return value;
    }
    // The conversion works on a copy, since the value may belong to the catalogue, which other
    // requests read in other formats.
    AttributeValue converted = value;
    for (std::string& text : converted.texts) {
        // The two kinds need different treatment of "<": in markup it can open a tag to look up in
        // the table, in plain text it is a character to be escaped.
        text = attribute->type == "markup" ? markupInFormat(text, fCatalogue.conversions, fFormat)
                                           : textInFormat(text, fCatalogue.conversions, fFormat);
    }
    return converted;
}

void ObjectDetailBuilder::addValues(obj__ObjectDetail& record, const CatalogueObject& object,
                                    const obj__ObjectSelector& selector, const AssetDelivery& delivery)
{
    const auto delivered = deliveredValues(object);
    // With all attributes requested, the individual selectors are not looked at, so their
    // transformation and price number do not apply.
    if (selector.getAllAttr) {
        for (const AttributeValue& value : delivered) {
            record.attributes.push_back(attributeValueRecord(fSoap, fCatalogue, inFormat(value), delivery));
        }
        return;
    }
    for (const obj__AttribSelector* attribute : selector.attribSelectors) {
        if (attribute == nullptr) {
            continue;
        }
        bool found = false;
        // The answer follows the order of the selectors, and within one selector the catalogue
        // order. One selector can match several values, and a value that two selectors match comes
        // twice.
        for (const AttributeValue& value : delivered) {
            if (selects(*attribute, value)) {
                AttributeValue answered = inFormat(value);
                // The answer carries the key the client asked under.
                if (!answered.termItem && attribute->termItem != nullptr) {
                    // A term item or value mode stored with the value takes precedence; the
                    // selector's fills the gap.
                    answered.termItem = *attribute->termItem;
                }
                if (!answered.valueMode && attribute->valueMode != nullptr) {
                    answered.valueMode = *attribute->valueMode;
                }
                record.attributes.push_back(attributeValueRecord(fSoap, fCatalogue, answered, delivery,
                                                                 attribute->transformation, attribute->priceNumber));
                found = true;
            }
        }
        // What counts is a match for this selector: an attribute that has values only under some
        // reference still comes empty for a selector without one. An attribute unknown to the
        // catalogue gets no entry.
        if (!found && fCatalogue.findAttribute(attribute->attribID) != nullptr) {
            record.attributes.push_back(attributeValueRecord(fSoap, fCatalogue, emptyValueFor(*attribute), delivery,
                                                             attribute->transformation));
        }
    }
}

void ObjectDetailBuilder::addGroups(obj__ObjectDetail& record, const CatalogueObject& object,
                                    const obj__ObjectSelector& selector, const AssetDelivery& delivery)
{
    const auto delivered = deliveredValues(object);
    for (const obj__AttributeGroupSelector* groupSelector : selector.attributeGroups) {
        if (groupSelector == nullptr) {
            continue;
        }
        const AttributeGroup* group = findAttributeGroup(fCatalogue, groupSelector->attributeGroupID);
        if (group == nullptr) {
            continue;
        }
        // The record is added even when the object has no value for any member, so the client can
        // tell an empty group from an unknown one, which is skipped above.
        auto* values = soap_new_obj__AttributeGroupValues(fSoap);
        values->attributeID = group->id;
        // Looping over the members on the outside gives the group's order instead of the
        // catalogue's. Values tied to a particular reference id are left out.
        for (const std::string& member : group->attributes) {
            for (const AttributeValue& value : delivered) {
                if (value.attribute == member && !value.referenceID) {
                    values->attributes.push_back(attributeValueRecord(fSoap, fCatalogue, value, delivery));
                }
            }
        }
        record.attributeGroupValues.push_back(values);
    }
}

void ObjectDetailBuilder::addAssets(obj__ObjectDetail& record, const CatalogueObject& object,
                                    const obj__ObjectSelector& selector, const AssetDelivery& delivery)
{
    // An object without content gets no record for it, whichever path asks.
    auto addOwnContent = [&] {
        if (!object.content.empty()) {
            record.assets.push_back(
                assetRecord(fSoap, fCatalogue, AssetLink{kOwnContentReferenceType, object.id, {}, {}}, delivery));
        }
    };
    if (selector.getAllAsset) {
        addOwnContent();
        for (const AssetLink& link : object.assets) {
            record.assets.push_back(assetRecord(fSoap, fCatalogue, link, delivery));
        }
        return;
    }
    // Holds positions in object.assets and not asset ids, because the same asset may be linked
    // more than once, and each such link is delivered on its own.
    std::set<size_t> delivered;
    bool ownContentDelivered = false;
    for (const obj__AssetSelector* assetSelector : selector.assetRefTypes) {
        if (assetSelector == nullptr) {
            continue;
        }
        const std::string wantedAsset = textOr(assetSelector->refObjectID);
        // This type is answered from the object itself, so an asset named by the selector must be
        // the object's own id. The flag lets repeated selectors deliver the content once.
        if (assetSelector->referenceType == kOwnContentReferenceType) {
            if (!ownContentDelivered && (wantedAsset.empty() || wantedAsset == object.id)) {
                addOwnContent();
                ownContentDelivered = true;
            }
            continue;
        }
        for (size_t i = 0; i < object.assets.size(); ++i) {
            const AssetLink& link = object.assets[i];
            // The insert has to stay last: it marks the link as delivered, and a link that failed
            // an earlier test would otherwise be lost to a later selector. If one selector asks
            // for a type and the next for asset X of that type, X comes once, with the first.
            if (link.referenceType == assetSelector->referenceType &&
                (wantedAsset.empty() || link.asset == wantedAsset) && delivered.insert(i).second) {
                record.assets.push_back(assetRecord(fSoap, fCatalogue, link, delivery));
            }
        }
    }
}

void ObjectDetailBuilder::addTables(obj__ObjectDetail& record, const CatalogueObject& object,
                                    const obj__ObjectSelector& selector, const AssetDelivery& delivery)
{
    // All attributes alone do not bring the tables: a table form of 0 leaves just those named in
    // tableIDs.
    const bool all = selector.getAllAttr && selector.tableForm != 0;
    const auto sameTable = [](const Table& a, const Table& b) { return a.id == b.id; };
    // Tables come in catalogue order, whatever the order of tableIDs, and an id listed twice has
    // no further effect. A table of the requested version replaces the unversioned one with the
    // same id.
    for (const Table& table : deliveredForVersion(object.tables, fVersionID, sameTable)) {
        if (all || std::find(selector.tableIDs.begin(), selector.tableIDs.end(), table.id) != selector.tableIDs.end()) {
            record.tables.push_back(tableRecord(fSoap, fCatalogue, table, delivery));
        }
    }
}

void ObjectDetailBuilder::addReached(obj__ObjectDetail& record, const CatalogueObject& object,
                                     const obj__ObjectSelector& selector, int depth)
{
    // Every step down also moves to a child selector, so the recursion is bounded by the selector
    // tree, and references that form a circle in the catalogue cannot keep it going.
    for (const obj__ObjectSelector* child : selector.objectSelector) {
        if (child == nullptr) {
            continue;
        }
        const std::string nodeFilter = textOr(child->nodeFilterID);
        const std::string refTypeID = textOr(child->refTypeID);
        auto fileUnder = [&](obj__ObjectDetail* reached) {
            // A node filter that was sent empty is returned empty, while an absent one stays
            // absent, so the client finds the object under the filter it used. The reference type
            // is returned only when it has text.
            if (child->nodeFilterID != nullptr) {
                reached->nodeFilter = newText(fSoap, nodeFilter);
            }
            if (!refTypeID.empty()) {
                reached->refTypeID = newText(fSoap, refTypeID);
            }
            return reached;
        };
        // A reference type turns the selector away from the children altogether: the targets go to
        // refObjects, and the loop moves on to the next selector. References whose target is not
        // in the catalogue are skipped.
        if (!refTypeID.empty()) {
            for (const ObjectReference& reference : object.references) {
                if (reference.refType != refTypeID ||
                    (!nodeFilter.empty() && reference.nodeFilter.value_or("") != nodeFilter)) {
                    continue;
                }
                if (const CatalogueObject* target = fCatalogue.findObject(reference.target)) {
                    record.refObjects.push_back(fileUnder(build(*target, child, depth + 1)));
                }
            }
            continue;
        }
        // Versions come before the children and only without a node filter. The root's setting
        // counts here, so publications reached further down list their versions as well.
        if (fVersionList != 0 && nodeFilter.empty() && object.type == "Publication") {
            for (const Version& version : fCatalogue.versions) {
                if (version.publication.value_or("") != object.id) {
                    continue;
                }
                // The version's object is a temporary built for this step and is gone after it, so
                // its record has to be built within this block.
                if (const std::optional<CatalogueObject> asObject = versionAsObject(fCatalogue, version.id)) {
                    record.objectDetail.push_back(fileUnder(build(*asObject, child, depth + 1)));
                }
            }
        }
        for (const ChildLink& link : object.children) {
            // A link without a node filter compares as empty, so it is reached by an empty filter
            // but not by a named one.
            if (!nodeFilter.empty() && link.nodeFilter.value_or("") != nodeFilter) {
                continue;
            }
            if (const CatalogueObject* reached = fCatalogue.findObject(link.id)) {
                record.objectDetail.push_back(fileUnder(build(*reached, child, depth + 1)));
            }
        }
    }
}

}  // namespace karnsim
