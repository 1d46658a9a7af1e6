/*
 * Sorts page items into text, graphic, group and other, and gathers the wanted ones by walking the
 * hierarchy depth first. The functions keep no state and return new lists, which are empty when an
 * item has no hierarchy.
 */
#include "indesign/logicCode/inKARNPageItemMembers.h"

#include "host/doc/DocQuery.h"
#include "host/doc/IHierarchy.h"
#include "indesign/logicCode/inKARNPageItemHelper.h"

namespace {

enum class Kind { Text, Graphic, Group, Other };

Kind kindOf(const UIDRef& item) {
    const inKARNPageItemHelper helper(item);
    // The first match wins: an item that is both a button and an asset item counts as a group, so
    // its members are looked at.
    if (helper.isTextItem()) return Kind::Text;
    if (helper.isMultiStateObject() || helper.isButton()) return Kind::Group;
    if (helper.isAssetItem()) return Kind::Graphic;
    if (helper.isGroupItem(0)) return Kind::Group;
    return Kind::Other;
}

std::vector<UIDRef> childrenOf(const UIDRef& item) {
    std::vector<UIDRef> children;
    InterfacePtr<IHierarchy> hierarchy = Query<IHierarchy>(item);
    if (!hierarchy) return children;
    for (const UID child : hierarchy->GetChildren()) children.emplace_back(item.GetDataBase(), child);
    return children;
}

// A group is replaced by its contents: A, a group of B and a group of C, then D give A, B, C, D.
void addTextAndGraphics(const std::vector<UIDRef>& items, std::vector<UIDRef>& found, int depth) {
    for (const UIDRef& item : items) {
        switch (kindOf(item)) {
            case Kind::Text:
            case Kind::Graphic:
                found.push_back(item);
                break;
            case Kind::Group:
                // Nesting is bounded by the document; the limit only guards a broken one.
                if (depth < 1000) addTextAndGraphics(childrenOf(item), found, depth + 1);
                break;
            case Kind::Other:
                break;
        }
    }
}

}  // namespace

std::vector<UIDRef> inKARNPageItemMembers::textAndGraphicItems(const std::vector<UIDRef>& items) {
    std::vector<UIDRef> found;
    addTextAndGraphics(items, found, 0);
    return found;
}

std::vector<UIDRef> inKARNPageItemMembers::textAndGraphicMembers(const UIDRef& group) {
    return textAndGraphicItems(childrenOf(group));
}

// Nested groups are listed but not opened: a group holding B and another group gives just those
// two.
std::vector<UIDRef> inKARNPageItemMembers::directMembers(const UIDRef& group) {
    std::vector<UIDRef> members;
    for (const UIDRef& child : childrenOf(group))
        if (kindOf(child) != Kind::Other) members.push_back(child);
    return members;
}
