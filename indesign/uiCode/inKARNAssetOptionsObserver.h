#pragma once

// The observer of the asset options widget: its first child is the size option drop-down,
// the others the value fields, the field after the drop-down's entry k belonging to that
// entry; one value field shows at a time. It shows the stored options when the widget's
// panel is made and stores what the user chooses and types.

#include "host/core/HostImpl.h"
#include "host/ui/CDialogObserver.h"

class inKARNAssetOptionsObserver : public HostImpl<IAttachingObserver> {
public:
    explicit inKARNAssetOptionsObserver(HostObject& owner) : HostImpl<IAttachingObserver>(owner) {}

    void AutoAttach() override;
    void AutoDetach() override;
    void Update(ClassID change, ISubject* subject, PMIID protocol, void* changedBy) override;

    // Shows the child at the position and hides the others from position 1 on.
    void showWidget(int position);
    // Sets the child's number without telling anybody; a position outside the children does
    // nothing.
    void setWidgetValue(int position, double value);

    // The drop-down's entries stand for these size options, in order; -1 for an option no
    // entry stands for.
    static int entryOfOption(int option);
    static int optionOfEntry(int entry);

private:
    // The protocol the child at the position is attached for.
    static PMIID interestOf(int position);
};
