#pragma once

// The template panel: a column of rows over an embedded attribute tree that describes the text
// tag at the text selection of a template (its attribute or table, transformation, price
// number, context, reference source, default text, delete counts, repeat separator, line
// styles and data filter, and whether a condition requires all values). Each user change
// rewrites the tag once, as one undoable step of the logic plug-in.
//
// The rows (namespace KARNCTemplate) are shared with the text tag options dialog: each binds
// a value widget and its labels to one setting of a dtpPlaceData, decides from the tag's kind
// whether it applies, loads, shows itself hidden, disabled or enabled, and stores.

#include "generic/dtpPlaceData.h"
#include "generic/dtpRepeatOptionsData.h"
#include "generic/dtpSubjectObserver.h"
#include "generic/dtpTransformation.h"
#include "generic/ui/dtpIntPath.h"
#include "host/ui/ActiveSelectionObserver.h"
#include "host/ui/ControlView.h"
#include "indesign/uiCode/inKARNAttribTreeWidget.h"
#include "indesign/uiCode/inKARNControlWidgets.h"
#include "indesign/uiCode/inKARNServerDropDownWidgets.h"

#include <string>
#include <vector>

class IControlView;
class IinKARNUISuite;
class inKARNPanelControlDataAdaptor;
class ObserverIPanelControlDataAdaptor;
class dtpAttribID;

namespace KARNCTemplate {

class WidgetRow {
public:
    enum ViewState { kHidden = 0, kDisabled = 1, kEnabled = 2 };

    WidgetRow() = default;
    WidgetRow(const WidgetRow&) = delete;
    WidgetRow& operator=(const WidgetRow&) = delete;

    // Kind 2 only (a value reference or no tag).
    virtual bool checkTagType(dtpPlaceData::TagType tagType) const { return tagType == dtpPlaceData::NO_TAG; }
    virtual void loadValue(const dtpPlaceData&) {}
    virtual ~WidgetRow() = default;
    virtual void activate(const inKARNPanelControlDataAdaptor& adaptor);
    // The value widget attaches the owner's observer; the labels are only activated.
    virtual void autoAttach(const ObserverIPanelControlDataAdaptor& adaptor);
    virtual void autoDetach(const ObserverIPanelControlDataAdaptor& adaptor);
    // True for the shown states. A widget without a control view is left as it is.
    virtual bool setViewState(ViewState state);
    // Loads and shows the row when it applies to the tag's kind, hides it otherwise; true
    // when shown. The tree is the panel's (null in a dialog), the view the control that
    // changed (null for a new selection).
    virtual bool adaptToState(const dtpPlaceData& placeData, const inKARNAttribTreeWidget* tree, IControlView* view);
    // Writes the widget's value when the view is null or the row's own value widget.
    virtual void storeValue(dtpPlaceData& placeData, IControlView* view, IinKARNUISuite* suite) const = 0;

    const std::vector<inKARNWidget*>& getWidgets() const { return fWidgets; }
    // At least one widget of the row is shown.
    bool hasVisibleWidget() const;

protected:
    void addWidget(inKARNWidget& widget) { fWidgets.push_back(&widget); }
    // The view is null or the row's value widget's.
    bool isOwnView(IControlView* view) const;

private:
    std::vector<inKARNWidget*> fWidgets;
};

class AttributeTreeRow : public WidgetRow {
public:
    explicit AttributeTreeRow(WidgetID treeID);
    ~AttributeTreeRow() override;

    void autoAttach(const ObserverIPanelControlDataAdaptor& adaptor) override;
    bool adaptToState(const dtpPlaceData& placeData, const inKARNAttribTreeWidget* tree, IControlView* view) override;
    void storeValue(dtpPlaceData& placeData, IControlView* view, IinKARNUISuite* suite) const override;

    // The description the panel edits when the selection holds no tag: a copy of the tree
    // view's place data with an item for each selected node. The tree's own stays as it is.
    dtpPlaceData getPlaceData() const;
    inKARNAttribTreeWidget& getTree() { return fTree; }
    const inKARNAttribTreeWidget& getTree() const { return fTree; }

private:
    inKARNAttribTreeWidget fTree;
};

class SeparatorRow : public WidgetRow {
public:
    explicit SeparatorRow(WidgetID id);
    void autoAttach(const ObserverIPanelControlDataAdaptor& adaptor) override;
    void autoDetach(const ObserverIPanelControlDataAdaptor& adaptor) override;
    void storeValue(dtpPlaceData&, IControlView*, IinKARNUISuite*) const override {}

private:
    inKARNWidget fWidget;
};

class ContextRow : public WidgetRow {
public:
    ContextRow();
    void loadValue(const dtpPlaceData& placeData) override;
    void storeValue(dtpPlaceData& placeData, IControlView* view, IinKARNUISuite* suite) const override;

private:
    inKARNContextDropDownWidget fContext;
    inKARNWidget fLabel;
};

class ReferenceSourceRow : public WidgetRow {
public:
    // The entries of the source-kind list.
    enum AttribDataSource { kNoSource = 0, kAssetReference = 1, kProductReference = 2, kTemplateSection = 3 };

    ReferenceSourceRow(WidgetID sourceKindID, WidgetID referenceID);
    void activate(const inKARNPanelControlDataAdaptor& adaptor) override;
    void autoAttach(const ObserverIPanelControlDataAdaptor& adaptor) override;
    void autoDetach(const ObserverIPanelControlDataAdaptor& adaptor) override;
    bool setViewState(ViewState state) override;
    bool adaptToState(const dtpPlaceData& placeData, const inKARNAttribTreeWidget* tree, IControlView* view) override;
    void storeValue(dtpPlaceData& placeData, IControlView* view, IinKARNUISuite* suite) const override;

    void buildReferenceSourceDropdown(AttribDataSource source);

private:
    // Fills the source-kind list with its four texts, once per activation.
    void fillSourceKinds();
    void clearReferences();

    inKARNDropDownListWidget fSourceKind;
    inKARNDropDownListWithIDWidget fReference;
};

// A delete count: enabled only while the default text is empty.
class PlaceDataNumberEntryRow : public WidgetRow {
public:
    using Getter = int (dtpPlaceData::*)() const;
    using Setter = void (dtpPlaceData::*)(int);

    PlaceDataNumberEntryRow(WidgetID editID, WidgetID labelID, Getter getter, Setter setter);
    bool checkTagType(dtpPlaceData::TagType) const override { return true; }
    void loadValue(const dtpPlaceData& placeData) override;
    bool adaptToState(const dtpPlaceData& placeData, const inKARNAttribTreeWidget* tree, IControlView* view) override;
    void storeValue(dtpPlaceData& placeData, IControlView* view, IinKARNUISuite* suite) const override;

private:
    inKARNNumberEditWidget fEdit;
    inKARNTextWidget fLabel;
    Getter fGetter;
    Setter fSetter;
};

// A text of the place data; repeat tags and value references, not conditions.
class TextEntryRow : public WidgetRow {
public:
    using Getter = const std::wstring& (dtpPlaceData::*)() const;
    using Setter = void (dtpPlaceData::*)(const std::wstring&);

    TextEntryRow(WidgetID textID, WidgetID labelID, Getter getter, Setter setter);
    bool checkTagType(dtpPlaceData::TagType tagType) const override { return tagType != dtpPlaceData::CONDITION_TAG; }
    void loadValue(const dtpPlaceData& placeData) override;
    void storeValue(dtpPlaceData& placeData, IControlView* view, IinKARNUISuite* suite) const override;

protected:
    inKARNTextWidget fText;
    inKARNTextWidget fLabel;
    Getter fGetter;
    Setter fSetter;
};

// The default text: every kind; enabled only while neither delete count is above 0.
class FailTextRow : public TextEntryRow {
public:
    FailTextRow(WidgetID textID, WidgetID labelID);
    bool checkTagType(dtpPlaceData::TagType) const override { return true; }
    bool adaptToState(const dtpPlaceData& placeData, const inKARNAttribTreeWidget* tree, IControlView* view) override;
};

class PriceNumberEntryRow : public WidgetRow {
public:
    PriceNumberEntryRow(WidgetID editID, WidgetID labelID);
    void loadValue(const dtpPlaceData& placeData) override;
    bool adaptToState(const dtpPlaceData& placeData, const inKARNAttribTreeWidget* tree, IControlView* view) override;
    void storeValue(dtpPlaceData& placeData, IControlView* view, IinKARNUISuite* suite) const override;

private:
    inKARNNumberEditWidget fEdit;
    inKARNTextWidget fLabel;
};

class TransformationRow : public WidgetRow {
public:
    TransformationRow();
    // A row that goes is no longer the dialog's row.
    ~TransformationRow() override;
    void loadValue(const dtpPlaceData& placeData) override;
    void storeValue(dtpPlaceData& placeData, IControlView* view, IinKARNUISuite* suite) const override;

    // No current transformation; the text is emptied with change notification.
    void setTransformation();
    // The attribute's transformation, found among the generic and then the specific ones.
    void setTransformation(const dtpAttribID& attribID);
    // Makes the transformation current and shows its name without notification.
    void setTransformation(const dtpTransformation& transformation);
    // After a change of the tree selection (fromTree) or of the typed text: one match is taken
    // at once, several are offered in the transformation select dialog.
    void validateTransformation(const inKARNAttribTreeWidget& tree, bool fromTree);
    // For the convert-to-links dialog: false unless the view is the row's text.
    bool handleUpdate(IControlView* view, dtpPlaceData& placeData);

    const dtpTransformation& getTransformation() const { return fTransformation; }
    const std::vector<dtpTransformation>& getGenericTransformations() const { return fGeneric; }
    const std::vector<dtpTransformation>& getSpecificTransformations() const { return fSpecific; }
    inKARNTextWidget& getText() { return fText; }

private:
    // Stages 4 to 6 of the validation over the typed text.
    void matchTransformations(std::wstring text, const std::vector<dtpTransformation>& specific);

    inKARNTextWidget fText;
    inKARNWidget fLabel;
    std::vector<dtpTransformation> fGeneric;
    std::vector<dtpTransformation> fSpecific;
    dtpTransformation fTransformation;
};

class CondCheckBoxRow : public WidgetRow {
public:
    using Getter = bool (dtpPlaceData::*)() const;
    using Setter = void (dtpPlaceData::*)(bool);

    CondCheckBoxRow(WidgetID checkBoxID, Getter getter, Setter setter);
    bool checkTagType(dtpPlaceData::TagType tagType) const override {
        return tagType == dtpPlaceData::CONDITION_TAG;
    }
    void loadValue(const dtpPlaceData& placeData) override;
    bool setViewState(ViewState state) override;
    void storeValue(dtpPlaceData& placeData, IControlView* view, IinKARNUISuite* suite) const override;

private:
    inKARNCheckBoxWidget fCheckBox;
    Getter fGetter;
    Setter fSetter;
};

// One line style of a repeat's options, from the document's paragraph styles. Entry 0 stands
// for no style.
class ROStyleRow : public WidgetRow {
public:
    using Getter = const std::wstring& (dtpRepeatOptionsData::*)() const;
    using Setter = void (dtpRepeatOptionsData::*)(const std::wstring&);

    ROStyleRow(WidgetID listID, WidgetID labelID, Getter getter, Setter setter);
    bool checkTagType(dtpPlaceData::TagType tagType) const override { return tagType == dtpPlaceData::REPEAT_TAG; }
    void activate(const inKARNPanelControlDataAdaptor& adaptor) override;
    void autoAttach(const ObserverIPanelControlDataAdaptor& adaptor) override;
    void loadValue(const dtpPlaceData& placeData) override;
    void storeValue(dtpPlaceData& placeData, IControlView* view, IinKARNUISuite* suite) const override;

private:
    inKARNParaStyleDropDownWidget fList;
    inKARNWidget fLabel;
    Getter fGetter;
    Setter fSetter;
};

// The data filter of a repeat: " " and the server's node filters.
class RODataFilterRow : public WidgetRow {
public:
    RODataFilterRow(WidgetID listID, WidgetID labelID);
    bool checkTagType(dtpPlaceData::TagType tagType) const override { return tagType == dtpPlaceData::REPEAT_TAG; }
    void loadValue(const dtpPlaceData& placeData) override;
    void storeValue(dtpPlaceData& placeData, IControlView* view, IinKARNUISuite* suite) const override;

private:
    inKARNDropDownListWidget fFilter;
    inKARNWidget fLabel;
};

}  // namespace KARNCTemplate

class inKARNUITemplatePanelObserver : public ActiveSelectionObserver, public Observer {
public:
    explicit inKARNUITemplatePanelObserver(HostObject& owner);
    ~inKARNUITemplatePanelObserver() override;

    void AutoAttach() override;
    void AutoDetach() override;
    void update(Subject* subject) override;

    // The template type of the front document against the last one seen: false when it is
    // no template (every row hidden).
    bool handleDocumentType();
    void setTreePath(const dtpIntPath& path, bool deselectWhenEmpty);
    void setTreeBottom(double bottom, inKARNAttribTreeWidget& tree);
    void adjustHeights(double contentBottom, inKARNAttribTreeWidget& tree);
    void doSearch();

    // The template type the panel last saw (0 at start); the process keeps it.
    static int32_t getDataChoice();
    static void resetDataChoice();

    const std::vector<KARNCTemplate::WidgetRow*>& getRows() const { return fRows; }

protected:
    void HandleSelectionUpdate(ClassID change, ISubject* subject, PMIID protocol, void* changedBy) override;

private:
    // Every row with a visible widget from y = 5 down, hidden rows taking no room; the
    // content's bottom.
    double layoutRows(const char* format, bool onlyVisible);
    void relayout() { HandleSelectionUpdate(ClassID(0), nullptr, kInvalidInterfaceID, nullptr); }
    void keepBottomStrip(double panelBottom);

    KARNCTemplate::AttributeTreeRow fTreeRow;
    KARNCTemplate::SeparatorRow fSeparatorRow;
    KARNCTemplate::ContextRow fContextRow;
    KARNCTemplate::ReferenceSourceRow fReferenceSourceRow;
    KARNCTemplate::PlaceDataNumberEntryRow fDeleteBeforeRow;
    KARNCTemplate::PlaceDataNumberEntryRow fDeleteAfterRow;
    KARNCTemplate::FailTextRow fDefaultTextRow;
    KARNCTemplate::PriceNumberEntryRow fPriceNumberRow;
    KARNCTemplate::TransformationRow fTransformationRow;
    KARNCTemplate::TextEntryRow fRepeatSeparatorRow;
    KARNCTemplate::CondCheckBoxRow fRequireAllRow;
    KARNCTemplate::ROStyleRow fFirstStyleRow;
    KARNCTemplate::ROStyleRow fOddStyleRow;
    KARNCTemplate::ROStyleRow fEvenStyleRow;
    KARNCTemplate::ROStyleRow fLastOddStyleRow;
    KARNCTemplate::ROStyleRow fLastEvenStyleRow;
    KARNCTemplate::RODataFilterRow fDataFilterRow;
    inKARNWidget fSearchButton;
    inKARNTextWidget fTemplateType;
    bool fAttached = false;
    // Changes the panel causes itself while it handles one (a text emptied with
    // notification, the insertion point moved after a rewrite) are not handled again: each
    // user change ends in at most one rewrite of the tag.
    bool fHandling = false;
    std::vector<KARNCTemplate::WidgetRow*> fRows;
};

// The panel's view: never smaller than 207 by 244, and laid out again on every resize.
class inKARNTemplatePanelControlView : public ControlView {
public:
    using ControlView::ControlView;
    PMPoint ConstrainDimensions(const PMPoint& size) const override;
    void Resize(const PMPoint& size, bool invalidate) override;
};
