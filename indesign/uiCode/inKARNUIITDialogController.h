#pragma once

// The invalid transformations dialog: before a template is saved, the transformations its
// tags apply that the server no longer lists, one row each, to be removed from every tag
// when ticked. The rows and ticks are process-wide, set by the save before it opens the
// dialog.

#include "generic/AttributeTransformation.h"
#include "host/ui/CDialogController.h"

#include <set>
#include <vector>

class inKARNUIITDialogController : public CDialogController {
public:
    explicit inKARNUIITDialogController(HostObject& owner) : CDialogController(owner) {}
    ~inKARNUIITDialogController() override = default;

    void InitializeDialogFields(IActiveContext* context) override;
    void ApplyDialogFields(IActiveContext* context, WidgetID widget) override;

    static void setInvalidAttributeTransformations(const std::set<AttributeTransformation>& transformations);
    // An empty transformation for an index outside the rows.
    static const AttributeTransformation& getAttributeTransformation(int index);
    static void addAttributeTransformationToDelete(int index);
    static void removeAttributeTransformationToDelete(int index);
    static bool isAttributeTransformationToDelete(int index);
    static void setAllAttributeTransformationsToDelete();
    static void clearAllAttributeTransformationsToDelete();

    static std::vector<AttributeTransformation> fInvalidAttributeTransformations;
    static std::set<AttributeTransformation> fAttributeTransformationsToDelete;
};
