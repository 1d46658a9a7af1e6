#pragma once

// The variants of one page plan as a two-level tree (default variants, and below each the
// other variants of its context) with a check mark and a flagged mark (already mounted) per
// node, and the rules that say which nodes may be checked in each of the six dialog modes.
// Process-wide: the variant dialogs, the publication view's actions and its variant drop-down
// share the one tree, each loading it before use.

#include "generic/dbInterface/dtpPagePlan.h"
#include "generic/ui/dtpIntPath.h"

#include <string>
#include <vector>

class dtpVariantHierarchyModel {
public:
    enum Mode : int {
        kMountVariants = 0,
        kRemoveCopiedVariantContent = 1,
        kRemoveCommonSiblingVariantContent = 2,
        kCopyVariantContent = 3,
        kChooseDropVariant = 4,
        kCopySiblingVariantContent = 5,
    };

    class dtpVariantNodeElement {
    public:
        dtpVariantNodeElement() = default;
        dtpVariantNodeElement(const dtpPagePlan::Variant& nodeVariant, bool isFlagged)
            : variant(nodeVariant), flagged(isFlagged) {}

        int getNumChildren() const { return static_cast<int>(children.size()); }
        // The name, and in parentheses the default text and the context's name where they apply.
        std::wstring getDisplayString() const;
        // A default variant becomes a child; any other goes below the first child of its
        // context, or nowhere when there is none.
        void addVariant(const dtpPagePlan::Variant& newVariant, bool isFlagged);
        // Depth first, each node before its children.
        void getSelectedVariants(std::vector<dtpPagePlan::Variant>& selected) const;

        dtpPagePlan::Variant variant;
        bool flagged = false;
        bool checked = false;
        std::vector<dtpVariantNodeElement> children;
    };

    dtpVariantHierarchyModel() = delete;

    static void setOptions(bool filterMountedVariants, Mode mode);
    static Mode getMode() { return sMode; }
    static bool getFilterMountedVariants() { return sFilterMountedVariants; }
    // toMount, when given, lists the variants still to be mounted: the others are flagged.
    static void setVariantData(const std::vector<dtpPagePlan::Variant>& variants,
                               const std::vector<dtpPagePlan::Variant>* toMount);
    static int getNumChildren(const dtpIntPath& path);
    // The root for the empty path; a bad index is reported and answers null.
    static dtpVariantNodeElement* getNodeItem(const dtpIntPath& path);
    static dtpVariantNodeElement* getNodeItem(const std::wstring& versionObjectID);
    static int getSelectionState(const dtpIntPath& path);
    static bool isPathSelectable(const dtpIntPath& path);
    static void selectPath(const dtpIntPath& path, bool checked);
    static std::vector<dtpPagePlan::Variant> getSelectedVariants();
    static void clearSelectedVariants();
    static void setSelectedSourceVariant(const dtpPagePlan::Variant& variant);
    static const dtpPagePlan::Variant& getSelectedSourceVariant() { return sSourceVariantSelected; }
    // The variants (by version object ID) a dialog shows checked when it opens, as the user
    // would check them: a remount offers again what was mounted. setOptions forgets them.
    static void setPresetVariants(const std::vector<std::wstring>& versionObjectIDs);
    // Checks the preset variants of the tree loaded last that the mode lets the user check.
    static void applyPresetVariants();

    // Back to the state of a freshly loaded plug-in.
    static void reset();

private:
    static dtpVariantNodeElement sTreeRoot;
    static Mode sMode;
    static bool sFilterMountedVariants;
    static dtpPagePlan::Variant sSourceVariantSelected;
    static bool sRootItemSelected;
    static std::vector<std::wstring> sPresetVariants;
};
