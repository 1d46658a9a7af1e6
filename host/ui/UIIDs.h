#pragma once

#include "host/core/TypedID.h"

// Identifiers of the user-interface toolkit. Numbers the plug-ins name are the host's; the
// others are chosen here (0x1F00 to 0x1F7F of each kind).

inline constexpr PMIID IID_IADORNMENTSHAPE{0x2C24};
inline constexpr PMIID IID_IGRAPHICSPORT{0x1F00};
inline constexpr PMIID IID_IFONTMGR{0x1F01};
inline constexpr PMIID IID_IPMFONT{0x1F02};
inline constexpr PMIID IID_IFONTINSTANCE{0x1F03};

inline constexpr ImplementationID kFontMgrImpl{0x1F00};

// Widgets, by the numbers the plug-ins use.
inline constexpr PMIID IID_ICONTROLVIEW{0x601};
inline constexpr PMIID IID_IPANELCONTROLDATA{0x607};
inline constexpr PMIID IID_IWIDGETPARENT{0x60B};
inline constexpr PMIID IID_IDIALOGCONTROLLER{0x62A};

// Data interfaces of controls, by the numbers the plug-ins use. Each is also the protocol
// under which its widget's subject tells of a change of it.
inline constexpr PMIID IID_IBOOLEANCONTROLDATA{0x602};
inline constexpr PMIID IID_ITEXTCONTROLDATA{0x603};
inline constexpr PMIID IID_ITRISTATECONTROLDATA{0x62B};
inline constexpr PMIID IID_IDROPDOWNLISTCONTROLLER{0x636};
inline constexpr PMIID IID_ISTRINGLISTCONTROLDATA{0x637};
inline constexpr PMIID IID_ITEXTVALUE{0x639};
inline constexpr PMIID IID_ICOUNTERCONTROLDATA{0x60E};
// Whether a text field takes typing (IEditBoxAttributes).
inline constexpr PMIID IID_IEDITBOXATTRIBUTES{0x1F28};

// The toolkit's own interfaces.
inline constexpr PMIID IID_IDIALOG{0x1F13};
inline constexpr PMIID IID_IUISTATE{0x1F15};
inline constexpr PMIID IID_IEVENTHANDLER{0x1F16};

// The host's OK and Cancel buttons of every dialog.
inline constexpr WidgetID kOKButtonWidgetID{0x602};
inline constexpr WidgetID kCancelButtonWidgetID{0x603};
// What ValidateDialogFields answers when the fields are valid.
inline constexpr WidgetID kDefaultWidgetId{0};

// Changes the data interfaces send (the change argument of IObserver::Update).
inline constexpr ClassID kTrueStateMessage{0x1F20};
inline constexpr ClassID kFalseStateMessage{0x1F21};
inline constexpr ClassID kTextChangeStateMessage{0x1F22};
inline constexpr ClassID kPopupChangeStateMessage{0x1F23};
inline constexpr ClassID kUnknownStateMessage{0x1F24};

// The widget classes, one per kind a 'VIEW' resource names.
inline constexpr ClassID kPanelWidgetClass{0x1F30};
inline constexpr ClassID kDialogWidgetClass{0x1F31};
inline constexpr ClassID kGroupWidgetClass{0x1F32};
inline constexpr ClassID kButtonWidgetClass{0x1F33};
inline constexpr ClassID kCheckBoxWidgetClass{0x1F34};
inline constexpr ClassID kStaticTextWidgetClass{0x1F35};
inline constexpr ClassID kTextEditWidgetClass{0x1F36};
// A text field holding a number (ITextValue on its text).
inline constexpr ClassID kNumberEditWidgetClass{0x1F9D};
// A scroll bar: a position within a range (ICounterControlData).
inline constexpr ClassID kScrollBarWidgetClass{0x1F9E};
inline constexpr ClassID kPasswordEditWidgetClass{0x1F37};
inline constexpr ClassID kDropDownWidgetClass{0x1F38};
inline constexpr ClassID kTreeViewWidgetClass{0x1F3A};
// A view of a plug-in that draws itself (IOwnerDrawnView).
inline constexpr ClassID kCustomViewWidgetClass{0x1F3D};
// The base of every dialog's class; each dialog resource gets a class of its own below it
// that carries the controller and observer the resource names.
inline constexpr ClassID kDialogBaseClass{0x1F39};

inline constexpr ImplementationID kControlViewImpl{0x1F10};
inline constexpr ImplementationID kPanelControlDataImpl{0x1F11};
inline constexpr ImplementationID kWidgetParentImpl{0x1F12};
inline constexpr ImplementationID kBooleanControlDataImpl{0x1F13};
inline constexpr ImplementationID kTriStateControlDataImpl{0x1F14};
inline constexpr ImplementationID kTextControlDataImpl{0x1F15};
inline constexpr ImplementationID kStringListControlDataImpl{0x1F16};
inline constexpr ImplementationID kDropDownListControllerImpl{0x1F17};
inline constexpr ImplementationID kDialogImpl{0x1F18};
inline constexpr ImplementationID kCDialogControllerImpl{0x1F19};
inline constexpr ImplementationID kCDialogObserverImpl{0x1F1A};
inline constexpr ImplementationID kUIStateImpl{0x1F1B};
inline constexpr ImplementationID kTreeViewMgrImpl{0x1F1D};
inline constexpr ImplementationID kTreeViewControllerImpl{0x1F1E};
// A text field's text read and set as a number (ITextValue).
inline constexpr ImplementationID kTextValueImpl{0x1F9C};
// A scroll bar's range and position (ICounterControlData).
inline constexpr ImplementationID kCounterControlDataImpl{0x1F9F};
// A text field's attributes: read-only or not (IEditBoxAttributes).
inline constexpr ImplementationID kEditBoxAttributesImpl{0x1F28};
// A scroll bar's position changed.
inline constexpr ClassID kCounterChangeStateMessage{0x1F25};
