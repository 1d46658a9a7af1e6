/*
 * Implements an attribute identifier that carries more than its id: price number, transformation,
 * source and attribute references, term property and value mode. The fields are read from and
 * written to XML attributes under short keys, and compared one after another to give a total
 * order. The nested reference ids have comparisons of their own. Comparisons that take the base
 * class dtpDB_ID first find out the run-time class and fall back to an order between classes.
 */
#include "generic/dtpAttribID.h"

#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpNumberText.h"
#include "generic/dtpTextOrder.h"
#include "generic/dtpXMLElement.h"

#include <typeinfo>

namespace {

const std::wstring ATTR_KEY = L"A";
const std::wstring PRICENUMBER_KEY = L"PN";
const std::wstring SOURCEREF_KEY = L"SR";
const std::wstring SOURCE_NODE_FILTER_KEY = L"NF";
const std::wstring ATTRIBUTEREF_KEY = L"AR";
const std::wstring TERMPROPERTY_KEY = L"TP";
const std::wstring VALUEMODE_KEY = L"VM";
const std::wstring TARGET_OBJECTID = L"TO";
const std::wstring TARGET_OBJECTTYPEID = L"TOT";

// Identifiers of different classes are never equal; the order of their run-time types keeps
// the result the same for a pair throughout a run.
int compareClasses(const std::type_info& own, const std::type_info& other) {
    // Callers come here after a failed cast, with two different types. For equal types before() is
    // false and the result would be 1, not 0.
    return own.before(other) ? -1 : 1;
}

int compareNumbers(int a, int b) {
    // Comparing instead of subtracting keeps extreme values right: INT_MIN minus 1 would overflow.
    return a < b ? -1 : (a > b ? 1 : 0);
}

}  // namespace

const std::wstring dtpAttribID::TRANSFORMATION_KEY = L"TN";

// --- SourceRefID ---

int dtpAttribID::SourceRefID::compare(const dtpDB_ID& other) const {
    // The cast also accepts classes derived from SourceRefID, which are then compared by id and
    // node filter alone. Any other class is traced before the class order decides.
    if (const auto* source = dynamic_cast<const SourceRefID*>(&other)) return refIDCompare(*source);
    dtpTraceFlow::method(__FILE__, __LINE__, "compare", "dtpAttribID", "passed typeid %s which is not %s",
                         typeid(other).name(), typeid(SourceRefID).name());
    return compareClasses(typeid(SourceRefID), typeid(other));
}

int dtpAttribID::SourceRefID::refIDCompare(const SourceRefID& other) const {
    const int byID = dtpTextOrder::compare(id, other.id);
    return byID != 0 ? byID : dtpTextOrder::compare(nodeFilter, other.nodeFilter);
}

// --- AttributeRefID ---

int dtpAttribID::AttributeRefID::compare(const dtpDB_ID& other) const {
    const auto* reference = dynamic_cast<const AttributeRefID*>(&other);
    if (reference == nullptr) return compareClasses(typeid(AttributeRefID), typeid(other));
    const int byID = dtpTextOrder::compare(id, reference->id);
    // The target object matters just when the ids are equal: the same attribute with two targets
    // gives two distinct references.
    return byID != 0 ? byID : targetObject.compare(reference->targetObject);
}

void dtpAttribID::AttributeRefID::clear() {
    id.clear();
    targetObject = dtpKARNObjectRef();
}

// --- dtpAttribID ---

dtpAttribID::dtpAttribID(const std::wstring& attribID, int number, const dtpTransformation::ID& transformationID)
    : dtpDB_ID(attribID), priceNumber(number), transformation(transformationID) {}

// Reads under the same keys that setXMLAttr writes, so a key or field changed in one must change
// in the other, or stored identifiers lose that part when read back.
dtpAttribID::dtpAttribID(const dtpXMLElement& element) {
    element.getAttrValue(ATTR_KEY, id);
    element.getAttrValue(PRICENUMBER_KEY, priceNumber);
    element.getAttrValue(TRANSFORMATION_KEY, transformation.id);
    element.getAttrValue(SOURCEREF_KEY, sourceRef.id);
    // Also renames the legacy sections-only filter.
    element.getNodeFilterAttrValue(SOURCE_NODE_FILTER_KEY, sourceRef.nodeFilter);
    element.getAttrValue(ATTRIBUTEREF_KEY, attributeRef.id);
    element.getAttrValue(TERMPROPERTY_KEY, termProperty);
    element.getAttrValue(VALUEMODE_KEY, valueMode);
    element.getKARNObjectRef(TARGET_OBJECTID, TARGET_OBJECTTYPEID, attributeRef.targetObject);
}

void dtpAttribID::setXMLAttr(dtpXMLElement& element) const {
    element.setAttrValue(ATTR_KEY, id);
    element.setAttrValue(PRICENUMBER_KEY, priceNumber);
    element.setAttrValue(TRANSFORMATION_KEY, transformation.id);
    element.setAttrValue(SOURCEREF_KEY, sourceRef.id);
    element.setAttrValue(SOURCE_NODE_FILTER_KEY, sourceRef.nodeFilter);
    element.setAttrValue(TERMPROPERTY_KEY, termProperty);
    element.setAttrValue(VALUEMODE_KEY, valueMode);
    element.setAttrValue(ATTRIBUTEREF_KEY, attributeRef.id);
    element.setAttrValue(TARGET_OBJECTID, TARGET_OBJECTTYPEID, attributeRef.targetObject);
}

void dtpAttribID::setSourceRef(const std::wstring& sourceRefID, const std::wstring& nodeFilter) {
    // Id and filter are replaced together, so a filter set earlier does not survive a new source.
    sourceRef = SourceRefID(sourceRefID, nodeFilter);
}

void dtpAttribID::setAttributeRef(const std::wstring& attributeRefID) {
    // Assigns a whole new reference, so the target object held before is not carried over.
    attributeRef = AttributeRefID(attributeRefID);
}

void dtpAttribID::clear() {
    // priceNumber and valueMode are not touched here, so they still count in later comparisons.
    id.clear();
    transformation.clear();
    sourceRef.clear();
    attributeRef.clear();
    termProperty = 0;
}

void dtpAttribID::clearValue() {
    // Drops the id alone; price number, transformation and references remain for the next id.
    id.clear();
}

void dtpAttribID::clearChildrenSource() {
    // A source other than the children source is left in place, together with its node filter.
    if (sourceRef.id == CHILDREN_SOURCE_ID) sourceRef.clear();
}

std::wstring dtpAttribID::toString() const {
    // With id X and nothing else set, the text is "(1)X, (2)0, (3), (4), (5), (6)0, (7)0". The
    // source's node filter and the target object are left out, so unequal identifiers can share
    // one text and it cannot serve as a unique key.
    std::wstring text = L"(1)";
    text += id;
    text += L", (2)";
    text += dtpNumberText::write(static_cast<long>(priceNumber));
    text += L", (3)";
    text += sourceRef.id;
    text += L", (4)";
    text += attributeRef.id;
    text += L", (5)";
    text += transformation.id;
    text += L", (6)";
    text += dtpNumberText::write(static_cast<long>(termProperty));
    text += L", (7)";
    text += dtpNumberText::write(static_cast<long>(valueMode));
    return text;
}

bool dtpAttribID::isSimpleAttribID() const {
    // The node filter is tested by itself, so a filter without a source id also makes the
    // identifier more than simple.
    return priceNumber == 0 && transformation.empty() && sourceRef.empty() && sourceRef.nodeFilter.empty() &&
           !hasAttributeRef() && termProperty == 0 && valueMode == 0;
}

bool dtpAttribID::hasAttributeRef() const {
    // Either half of the target object is enough: an object type without an object id already
    // counts as a reference.
    return !attributeRef.empty() || !attributeRef.targetObject.objectID.empty() ||
           !attributeRef.targetObject.objectTypeID.empty();
}

int dtpAttribID::compare(const dtpDB_ID& other) const {
    if (const auto* attribID = dynamic_cast<const dtpAttribID*>(&other)) return attribIDCompare(*attribID);
    return compareClasses(typeid(dtpAttribID), typeid(other));
}

int dtpAttribID::attribIDCompare(const dtpAttribID& other) const {
    // The first difference decides, and later fields are not looked at. With equal ids, price
    // numbers 1 and 2 give -1 whatever the transformations are. A new field that distinguishes
    // identifiers must be added to this chain, or sorted containers would treat differing
    // identifiers as the same.
    if (const int c = dtpTextOrder::compare(id, other.id)) return c;
    if (const int c = compareNumbers(priceNumber, other.priceNumber)) return c;
    if (const int c = transformation.compare(other.transformation)) return c;
    if (const int c = dtpTextOrder::compare(sourceRef.id, other.sourceRef.id)) return c;
    if (const int c = dtpTextOrder::compare(sourceRef.nodeFilter, other.sourceRef.nodeFilter)) return c;
    if (const int c = dtpTextOrder::compare(attributeRef.id, other.attributeRef.id)) return c;
    if (const int c = attributeRef.targetObject.compare(other.attributeRef.targetObject)) return c;
    if (const int c = compareNumbers(termProperty, other.termProperty)) return c;
    return compareNumbers(valueMode, other.valueMode);
}

dtpAttribID::SourceRefID dtpAttribID::getIDAsSourceRefID() const {
    // Uses this identifier's own id as the source, with no filter; the sourceRef it may hold plays
    // no part.
    return SourceRefID(id, L"");
}
