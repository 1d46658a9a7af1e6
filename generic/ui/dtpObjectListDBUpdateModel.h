#pragma once

// The second tree of the database update dialog: the object lists of the document (section
// templates, repeat areas, attribute groups) whose server list differs from the placed one,
// grouped by kind in the order their first entry arrives, each with the objects the server
// adds and the placed objects it no longer lists. Filled only by dtpDBUpdateModel, which also
// merges its chosen lists into the map it hands back.

#include "generic/dtpFrameUpdateData.h"
#include "generic/dtpKARNObjectRef.h"
#include "generic/dtpPageItemIDData.h"
#include "generic/ui/dtpDBUpdateModel.h"
#include "generic/ui/dtpIntPath.h"

#include <set>
#include <string>
#include <vector>

namespace dtpObjectListDBUpdateModel {

class dtpObjectListDBUpdateItem {
public:
    enum TYPE : unsigned {
        Root = 0,
        SectionTemplates = 1,
        SectionTemplate = 2,
        Additions = 3,
        Deletions = 4,
        RepeatAreas = 5,
        RepeatArea = 6,
        AttributeGroups = 7,
        AttributeGroup = 8,
    };

    dtpObjectListDBUpdateItem();
    explicit dtpObjectListDBUpdateItem(TYPE type);
    // A list node of the entry's kind.
    explicit dtpObjectListDBUpdateItem(const dtpDBUpdateModel::dtpDBUpdateData& entry);

    // The first child of that type, else a new empty one at the end.
    dtpObjectListDBUpdateItem& getGroupingItem(TYPE groupType);
    bool isGroup() const { return type == SectionTemplates || type == RepeatAreas || type == AttributeGroups; }
    bool isList() const { return type == SectionTemplate || type == RepeatArea || type == AttributeGroup; }

    // Sets the flag of every child of a group, the own flag of a list, nothing otherwise.
    void select(bool value);
    long getNumSelectedChildren() const;
    long getTotalNumChildren() const;
    // Adds this node when selected, then its children, to the map.
    void getUpdateData(dtpDBUpdateModel::UpdateMap& updates) const;
    std::wstring getDisplayString() const;
    // The tree shows no icons.
    std::wstring getIconName() const { return {}; }

    TYPE type = Root;
    std::vector<dtpObjectListDBUpdateItem> children;
    std::set<dtpKARNObjectRef> objects;
    bool selected = false;
    dtpPageItemIDData pageItem;
    dtpFrameUpdateData::ObjectData objectKey;
    dtpFrameUpdateData::UpdateData updateData;
};

void clear();
void addObjectList(const dtpDBUpdateModel::dtpDBUpdateData& entry);
// The root for the empty path and for a path that leads nowhere.
const dtpObjectListDBUpdateItem& getUpdateItem(const dtpIntPath& path);
long getNumChildren(const dtpIntPath& path);
// 0 unselected, 1 selected, 2 mixed.
int getSelectionState(const dtpIntPath& path);
bool isPathSelectable(const dtpIntPath& path);
void selectPath(const dtpIntPath& path, bool value);
void selectAll();
void deselectAll();
long getNumSelected();
long getTotalNum();
// Adds the selected lists to the map, their records as stored.
void getUpdateData(dtpDBUpdateModel::UpdateMap& updates);

}  // namespace dtpObjectListDBUpdateModel
