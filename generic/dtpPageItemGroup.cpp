/*
 * Carries out page-item operations on a host group, mostly by making its members one at a time
 * through a dtpPageFactory iterator and calling the same operation on them. The member objects are
 * temporary, so a result lasts only if it reaches the host item or an argument such as a query
 * holder. A filter picks the members for each operation. A non-empty sourceRef in the group's
 * binding turns on the section paths, and work due once per section also waits for
 * lastPartInSection. fGroupHelper may be null and is tested before use.
 */
#include "generic/dtpPageItemGroup.h"

#include "generic/dtpDocument.h"
#include "generic/dtpKARNPageItemDataHolder.h"
#include "generic/dtpKARNPlaceDataHolder.h"
#include "generic/dtpPageFactory.h"
#include "generic/dtpPageItemFilter.h"
#include "generic/dtpPageItemIterator.h"
#include "generic/dtpQueryHolder.h"
#include "generic/dtpTemplateItem.h"
#include "generic/dtpUpdateOptions.h"
#include "generic/functionHandling/dtpDumpDocumentHandler.h"

namespace {

// The group's own members, each table once.
const dtpPageItemFilter& memberFilter() {
    static const dtpPageItemFilter filter =
        dtpPageItemFilter::withFlags(true, true, true, true, false, false, true, false, false, false);
    return filter;
}

// The members and everything nested in them.
const dtpPageItemFilter& deepMemberFilter() {
    // The fifth flag, the only difference from memberFilter, takes in the nested items.
    static const dtpPageItemFilter filter =
        dtpPageItemFilter::withFlags(true, true, true, true, true, false, true, false, false, false);
    return filter;
}

// The same as memberFilter but for the eighth flag; it serves the map form of getUpdateData.
const dtpPageItemFilter& updateDataFilter() {
    static const dtpPageItemFilter filter =
        dtpPageItemFilter::withFlags(true, true, true, true, false, false, true, true, false, false);
    return filter;
}

// Runs the operation on every member the filter lets through; each member is deleted right
// after its turn.
template <class Operation>
void forEachMember(const dtpPageItem* group, const dtpPageItemFilter& filter, Operation operation) {
    // No iterator means no members, and get() gives null for a host item of a kind the factory
    // does not make; both are passed over silently.
    const std::unique_ptr<dtpPageItemIterator> members = dtpPageFactory::createChildIterator(filter, group);
    while (members && members->hasNext()) {
        if (const std::unique_ptr<dtpPageItem> member = members->get()) operation(*member);
    }
}

bool hasDataSource(const dtpKARNPageItemDataHolder& data) {
    return !data.attribID.sourceRef.empty();
}

}  // namespace

// Both adapters must name the same host item, so rebinding one without the other would split later
// calls between two groups.
void dtpPageItemGroup::setPageItemIDData(const dtpPageItemIDData& identity) {
    dtpPageItem::setPageItemIDData(identity);
    if (fGroupHelper) fGroupHelper->setPageItemIDData(identity);
}

void dtpPageItemGroup::getUpdateQuery(dtpQueryHolder& holder, const dtpUpdateOptions& options,
                                      bool forTemplateSection) {
    // A section group also takes this member-by-member path when the options do not ask for a
    // template-section update.
    if (!hasDataSource(getKARNPageItemData()) || !options.fTemplateSection) {
        const dtpPageItemFilter filter = dtpDocument::getUpdateFilter(options, false);
        forEachMember(this, filter, [&](dtpPageItem& member) {
            member.getUpdateQuery(holder, options, forTemplateSection);
        });
        return;
    }
    // In a section of three parts the first two return here and add nothing; the third reads for
    // all of them.
    if (!lastPartInSection()) return;
    dtpKARNPageItemDataHolder section = getKARNPageItemDataWithVersionUpdates();
    const dtpKARNPlaceDataHolder placed = getPlaceDataHolder();
    // Tested before enter, so that an excluded object leaves no section open in the holder.
    if (!options.isObjectIncluded(placed.mountObject)) return;
    // Only the local copy changes: the binding on the item keeps its own object, while enter and
    // leave receive the same holder.
    section.object = section.parentObject;
    holder.enter(section, placed.plannedPageID);
    forEachMember(this, deepMemberFilter(), [&](dtpPageItem& member) { member.getUpdateQuery(holder, options, true); });
    holder.leave(section);
}

// Here hasDataSource is the caller's flag, which hides the function of that name; it goes to the
// members unchanged, even from a section group.
void dtpPageItemGroup::getLayerActionQuery(dtpQueryHolder& holder, const LayerVersionDetails& details,
                                           bool hasDataSource) {
    forEachMember(this, memberFilter(), [&](dtpPageItem& member) {
        member.getLayerActionQuery(holder, details, hasDataSource);
    });
}

bool dtpPageItemGroup::layerAction(const dtpLayerMap& layers, bool topLevel, bool tryTableContent, DataUpdateRule rule,
                                   bool repeatAreas) {
    if (!dtpPageItem::layerAction(layers, topLevel, tryTableContent, rule, repeatAreas)) return false;
    // Only a top-level section group is handled as a whole; one that is reached as a member goes
    // on to its own members below.
    if (topLevel && hasDataSource(getKARNPageItemData())) {
        return processTemplateSectionLayerAction(layers, tryTableContent, rule);
    }
    std::unique_ptr<dtpPageItemIterator> members = dtpPageFactory::createChildIterator(memberFilter(), this);
    return dtpDocument::layerActionIteratorItems(members, layers, false, tryTableContent, rule, repeatAreas);
}

bool dtpPageItemGroup::changeKARNLinks(const dtpKARNObjectRef& object, const dtpLayerMap& layers,
                                       bool tryTableContent, DataUpdateRule rule) {
    dtpPageItem::changeKARNLinks(object, layers, tryTableContent, rule);
    // Read after the base call, so that the copy written back includes what that call may have
    // stored. Without a data source the members' links are left alone.
    dtpKARNPageItemDataHolder data = getKARNPageItemDataWithVersionUpdates();
    if (!hasDataSource(data)) return true;
    data.object = object;
    setKARNPageItemData(data);
    forEachMember(this, memberFilter(), [&](dtpPageItem& member) {
        member.changeKARNLinks(object, layers, tryTableContent, rule);
    });
    return true;
}

int dtpPageItemGroup::applyToTemplate(const dtpPlaceData& placeData, bool sectionStart, TemplateCache& cache,
                                      std::uint64_t* count, dtpTemplateItem* templateItem) {
    if (!fGroupHelper) return 0;
    dtpPageItem::applyToTemplate(placeData, sectionStart, cache, count, templateItem);
    return processTemplateSection(placeData, cache, count, templateItem);
}

// Null means no replacement, whether the adapter is absent or has none to offer.
std::unique_ptr<dtpPageItem> dtpPageItemGroup::resyncPageItem(dtpPageItem* item) {
    return fGroupHelper ? fGroupHelper->resyncPageItem(item) : nullptr;
}

// The last part of a section group reports the objects all the section's parts show, under
// the section's parent object and data source. A group without a data source is no section
// and reports nothing, though it counts as the last part of the section it does not have.
dtpFrameUpdateData dtpPageItemGroup::getUpdateData(dtpQueryHolder& holder, bool final) {
    dtpFrameUpdateData result;
    if (final || !hasDataSource(getKARNPageItemData()) || !lastPartInSection()) return result;
    getUpdateQuery(holder, dtpUpdateOptions::everything(false), false);
    const dtpKARNPageItemDataHolder data = getKARNPageItemDataWithVersionUpdates();
    const dtpFrameUpdateData::ObjectData key(data.getContextID(), data.getWorkspaceID(), data.parentObject,
                                             data.getMasterVersionObjectID(), data.attribID.sourceRef);
    // Parts that show objects A, B and A again report A and B once each. Each part is deleted as
    // soon as its object is read.
    std::set<dtpKARNObjectRef> objects;
    std::vector<std::unique_ptr<dtpPageItem>> parts = findAllSectionParts(false);
    while (!parts.empty()) {
        if (parts.back()) objects.insert(parts.back()->getKARNPageItemData().object);
        parts.pop_back();
    }
    result.add(key, dtpFrameUpdateData::UpdateData(objects, true, -1, -1));
    return result;
}

void dtpPageItemGroup::getUpdateData(std::map<dtpPageItemIDData, dtpFrameUpdateData>& frames, dtpQueryHolder& holder,
                                     bool final) {
    dtpQueryHolder* membersHolder = &holder;
    // The section's own read covers its members: theirs go to a holder thrown away.
    dtpQueryHolder discarded;
    // Each part of a section diverts its members' reads, not just the last, while their records
    // still go into frames. With final set, the members write to the caller's holder.
    if (!final && hasDataSource(getKARNPageItemData())) {
        if (lastPartInSection()) dtpPageItem::getUpdateData(frames, holder, false);
        membersHolder = &discarded;
    }
    forEachMember(this, updateDataFilter(), [&](dtpPageItem& member) {
        member.getUpdateData(frames, *membersHolder, final);
    });
}

void dtpPageItemGroup::addPlacedObjects(std::set<dtpKARNObjectRef>& objects) const {
    const dtpKARNObjectRef& parent = getKARNPageItemData().parentObject;
    if (!parent.empty()) objects.insert(parent);
    forEachMember(this, dtpSpaceUsageModel::getPageItemFilter(), [&](dtpPageItem& member) {
        member.addPlacedObjects(objects);
    });
}

void dtpPageItemGroup::getSpaceUsage(dtpSpaceUsageModel::FrameInfo& info) const {
    const dtpKARNPageItemDataHolder& data = getKARNPageItemData();
    const bool section = hasDataSource(data);
    if (section) {
        dtpPageItem::getSpaceUsage(info);
    } else {
        dtpSpaceUsageModel::Rectangle& bounds = info.rectangle;
        // Bounds are filled in only while width and height are both zero, so a rectangle set
        // earlier, for instance by an enclosing group, stays. One from 10 to 10 across and 0 to 50
        // down counts as set.
        if (bounds.left == bounds.right && bounds.top == bounds.bottom) {
            getLocation(bounds.left, bounds.top, bounds.right, bounds.bottom, true, false);
        }
    }
    forEachMember(this, dtpSpaceUsageModel::getPageItemFilter(), [&](dtpPageItem& member) {
        member.getSpaceUsage(info);
    });
    // This has to follow the member loop, which adds the usages to be reassigned. Usages with a
    // source of their own keep their object and type.
    if (!section || !info.placeDataHolder.object.empty()) return;
    // What the members placed belongs to the objects the section repeats over.
    for (dtpSpaceUsageModel::UsageInfo& usage : info.usages) {
        if (!usage.attribute.sourceRef.empty()) continue;
        usage.attribute.setSourceRef(data.attribID.sourceRef.id, std::wstring());
        usage.object = data.parentObject;
        if (usage.type == dtpSpaceUsageModel::USAGE_ASSET) usage.type = dtpSpaceUsageModel::USAGE_IMAGE;
    }
}

int dtpPageItemGroup::setForTemplateSection(bool forTemplateSection) {
    int result = dtpPageItem::setForTemplateSection(forTemplateSection);
    // The base call gets the caller's value, but a section group passes true on even when asked
    // with false. Results combine by bits: 1 from the group and 2 and 1 from two members give 3.
    const bool forMembers = forTemplateSection || hasDataSource(getKARNPageItemData());
    forEachMember(this, memberFilter(), [&](dtpPageItem& member) {
        result |= member.setForTemplateSection(forMembers);
    });
    return result;
}

std::string dtpPageItemGroup::getPageItemType() const {
    return "GROUP";
}

// The handler's own filter picks the members; the iterator stays owned here and is only lent to
// doPageItems.
void dtpPageItemGroup::dumpItem(dtpDumpDocumentHandler& handler) const {
    const std::unique_ptr<dtpPageItemIterator> members = dtpPageFactory::createChildIterator(handler.getFilter(), this);
    handler.doPageItems(members.get());
}

void dtpPageItemGroup::setLockState(bool lock) {
    dtpPageItem::setLockState(lock);
    forEachMember(this, deepMemberFilter(), [&](dtpPageItem& member) { member.setLockState(lock); });
    if (fGroupHelper) fGroupHelper->setLockState(lock);
}

// A lock seen through either adapter is enough. The members are not asked here, although
// setLockState sets them too.
bool dtpPageItemGroup::isLocked() const {
    if (dtpPageItem::isLocked()) return true;
    return fGroupHelper && fGroupHelper->isLocked();
}

// The work goes to the template item's children, not to this group's members; without a template
// item nothing happens.
void dtpPageItemGroup::applyToTemplateSection(dtpTemplateItem* templateItem, const dtpPlaceData& placeData,
                                              TemplateCache& cache) {
    if (templateItem != nullptr) templateItem->applyToTemplateForChildren(placeData, cache);
}

bool dtpPageItemGroup::updateChildren(const dtpUpdateOptions& options) {
    // The same filter as in the plain path of getUpdateQuery, so equal options select the same
    // members for reading and for updating.
    const dtpPageItemFilter filter = dtpDocument::getUpdateFilter(options, false);
    const std::unique_ptr<dtpPageItemIterator> members = dtpPageFactory::createChildIterator(filter, this);
    // Having no iterator counts as success, since there is nothing to update.
    if (!members) return true;
    return dtpDocument::updateIteratorItems(*members, options);
}
