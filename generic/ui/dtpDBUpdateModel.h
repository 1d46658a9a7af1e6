#pragma once

// What the database update dialog shows and hands back: the logic plug-in's comparison of the
// front document with the server, flattened into entries the user chooses, shown as a tree by
// frame or by object. The chosen entries go back as a map for the document update, or are
// written to the server as one object write record per server object. The object lists
// (section templates, repeat areas, attribute groups) live in dtpObjectListDBUpdateModel; the
// map handed back and the write cover both. One model per process, filled each time the
// dialog opens.

#include "generic/dbInterface/dtpObjectWriteDetail.h"
#include "generic/dtpFrameUpdateData.h"
#include "generic/dtpPageItemIDData.h"
#include "generic/dtpWorkspaceID.h"
#include "generic/ui/dtpIntPath.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace dtpDBUpdateModel {

using UpdateMap = std::map<dtpPageItemIDData, dtpFrameUpdateData>;

// The index of the dialog's perspective drop-down; it stays between openings.
enum Perspective : int { ByFrame = 0, ByObject = 1 };

// One placed item the user may choose.
class dtpDBUpdateData {
public:
    dtpDBUpdateData();
    dtpDBUpdateData(const dtpPageItemIDData& pageItem, const dtpFrameUpdateData::ObjectData& objectKey,
                    dtpFrameUpdateData::UpdateData updateData);

    bool selected = false;
    dtpPageItemIDData pageItem;
    dtpFrameUpdateData::ObjectData objectKey;
    dtpFrameUpdateData::UpdateData updateData;
};

// The placed (2) or server (1) value under an attribute row.
struct dtpDBUpdateInfoData {
    unsigned infoKind = 0;
    std::wstring text;
};

// 1 assets, 2 attributes, 3 tables, 4 conditions.
struct dtpDBUpdateGroupData {
    unsigned group = 0;
};

// The keys of the nodes on a path: an entry matches when it has every one that is set.
struct dtpDBUpdateFilter {
    const dtpPageItemIDData* pageItem = nullptr;
    const dtpFrameUpdateData::ObjectData* objectKey = nullptr;
    std::optional<unsigned> group;
    const dtpFrameUpdateData::UpdateData* updateData = nullptr;

    bool matches(const dtpDBUpdateData& entry) const;
};

// The group a record of this kind is shown in; 0 for kinds without one.
unsigned groupOfKind(std::int32_t kind);

class dtpDBUpdateItem {
public:
    enum NodeKind : unsigned { Root = 0, Frame = 1, Object = 2, Update = 3, Info = 4, Group = 5 };

    dtpDBUpdateItem();
    explicit dtpDBUpdateItem(unsigned kind);

    // The child of that kind with an equal key, else a new one at the end. A node is indexed
    // by the key given, not a copy: it must outlive the node, as the model's entries outlive
    // the tree built of them.
    dtpDBUpdateItem& assignChild(const dtpPageItemIDData& pageItem);
    dtpDBUpdateItem& assignChild(const dtpFrameUpdateData::ObjectData& objectKey);
    dtpDBUpdateItem& assignChild(const dtpFrameUpdateData::UpdateData& updateData);
    dtpDBUpdateItem& assignChild(dtpDBUpdateInfoData info);
    dtpDBUpdateItem& assignChild(const dtpDBUpdateGroupData& group);

    // Whether the row shows with the model's hide flag as it is now.
    bool isVisible() const { return fVisible; }
    // Visible children only.
    long getNumChildren() const { return static_cast<long>(fVisibleChildren.size()); }
    // The visible child at the view index; null past the end.
    const dtpDBUpdateItem* getVisibleChild(long viewIndex) const;

    // The attribute names of the frame's entries, "; " between them.
    std::wstring getChildPropertyNameList() const;
    std::wstring getDisplayString() const;
    // Empty: no icon.
    std::wstring getIconName() const;

    unsigned nodeKind = Root;
    std::vector<dtpDBUpdateItem> children;
    dtpPageItemIDData pageItem;
    dtpFrameUpdateData::ObjectData objectKey;
    dtpFrameUpdateData::UpdateData updateData;
    unsigned infoKind = 0;
    std::wstring infoText;
    unsigned group = 0;
    bool inFramePerspective = false;

private:
    friend struct TreeAccess;

    template <class Key, class Index>
    dtpDBUpdateItem& assignIndexed(Index& index, const Key& key, unsigned kind);

    // Child positions by key, so that merging costs a look-up, not a scan of the siblings.
    template <class Key>
    struct KeyLess {
        bool operator()(const Key* a, const Key* b) const { return *a < *b; }
    };
    struct RecordLess {
        bool operator()(const dtpFrameUpdateData::UpdateData* a, const dtpFrameUpdateData::UpdateData* b) const {
            return a->compare(*b) < 0;
        }
    };
    std::map<const dtpPageItemIDData*, std::size_t, KeyLess<dtpPageItemIDData>> fPageItemChildren;
    std::map<const dtpFrameUpdateData::ObjectData*, std::size_t, KeyLess<dtpFrameUpdateData::ObjectData>>
        fObjectChildren;
    std::map<const dtpFrameUpdateData::UpdateData*, std::size_t, RecordLess> fRecordChildren;
    std::map<unsigned, std::size_t> fGroupChildren;

    // The entries this node stands for (positions in the entry list, in list order): the
    // same entries its path's filter matches.
    std::vector<std::size_t> fEntries;
    bool fVisible = true;
    std::vector<std::size_t> fVisibleChildren;
};

// Replaces the entries of both models and rebuilds the tree; nothing is selected. A caller
// done with its map hands it over, and its records are moved into the entries. An edit of a
// value its frame's version holds of its own is no entry: a write cannot name a version.
void setUpdateData(UpdateMap updates);
// The selected entries of both models; without `keepTableMatch` the records' table-structure
// flags are cleared.
UpdateMap getUpdateData(bool keepTableMatch);

Perspective getPerspective();
void setPerspective(Perspective perspective);
// True when the value changed.
bool setHideMatchNoChangeTables(bool hide);
bool getHideMatchNoChangeTables();

long getNumChildren(const dtpIntPath& path);
// The root for the empty path, and for a path that leads nowhere.
const dtpDBUpdateItem& getUpdateItem(const dtpIntPath& path);
// 0 none selected, 1 all selected, 2 mixed or nothing to select.
int getSelectionState(const dtpIntPath& path);
bool isPathSelectable(const dtpIntPath& path);
void selectPath(const dtpIntPath& path, bool value);
// These four cover this model only.
void selectAll();
void deselectAll();
long getNumSelected();
long getTotalNum();

// The entries as they are now, in list order.
const std::vector<dtpDBUpdateData>& getEntries();

// Writes the placed values of the selected attribute entries back to the server, one record
// per object, into the workspace given or, when it is empty, each object's own; replaces the
// result lines. The edits of versions' own values are named as not written.
void writeUpdatesToDB(dtpWorkspaceID workspace, bool canWriteInherited);
// Result lines by result, in the order they were added within a result.
using WriteResults = std::multimap<dtpObjectWriteDetail::Attrib::WriteResult, std::wstring>;
const WriteResults& getWriteResults();
// Whether the last write had values to write and wrote every one of them.
inline bool allWritten() {
    const WriteResults& results = getWriteResults();
    return !results.empty() && std::all_of(results.begin(), results.end(), [](const auto& result) {
        return result.first == dtpObjectWriteDetail::Attrib::Written;
    });
}
// The line of one written attribute: the object and the value placed for it in the map.
std::wstring makeResultString(const dtpObjectWriteDetail& record, const dtpAttribID& attribute,
                              const UpdateMap& updates, const dtpWorkspaceID& workspace);
// The values an attribute is written with: the placed text split at the separator.
std::vector<std::wstring> splitValues(const std::wstring& value, const std::wstring& separator);

// Back to the state at start: no entries, perspective by frame, hiding off, no results.
void resetInstance();

}  // namespace dtpDBUpdateModel
