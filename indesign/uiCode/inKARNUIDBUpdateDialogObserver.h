#pragma once

// The database update dialog's observer: the perspective, the check boxes that show object
// lists, hide matching tables and select everything, and the two trees, whose selected row is
// shown in the layout (its text range or its frame, with only its layer visible).

#include "host/db/UIDRef.h"
#include "host/ui/CDialogObserver.h"

#include <cstdint>

class dtpPageItemIDData;

class inKARNUIDBUpdateDialogObserver : public CDialogObserver {
public:
    explicit inKARNUIDBUpdateDialogObserver(HostObject& owner) : CDialogObserver(owner) {}
    ~inKARNUIDBUpdateDialogObserver() override = default;

    void AutoAttach() override;
    void AutoDetach() override;
    void Update(ClassID change, ISubject* subject, PMIID protocol, void* changedBy) override;

    // Both trees empty and rebuilt, the host's selection cleared, the structure view shown
    // again when it was shown.
    void refreshTree();
    // Shows the one selected row of the main tree in the layout.
    void handleSelectionChanged();

    // The layout operations browsing uses.
    static void activateTextEditor();
    static void activateLayoutManipulationTool();
    // The story shown by the item's first text frame; null when it has none.
    static UIDRef getTextModelForAttr(const UIDRef& item);
    // A table's frame (the spline holding it), else the item itself; null for no item.
    static UIDRef getFrameRef(const UIDRef& item);
    // The document layer the frame lies on; null for a null frame.
    static UIDRef getLayerUID(const UIDRef& frame);
    // Shows the layer and hides every other one, each change a host command.
    static void setVisibleLayer(const UIDRef& layer);

private:
    void showObjectListSelection();
    void showObjectLists(bool shown);
    void rebuildTrees(bool objectLists);
    // Makes [start, end) of the story the text selection, only its frame's layer visible.
    static void showRange(const UIDRef& story, const UIDRef& layer, std::int64_t start, std::int64_t end);
    static void showFrame(const UIDRef& item);
    static void clearSelection();
};
