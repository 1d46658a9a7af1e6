#pragma once

// The wrappers of the plug-in's kinds of control: buttons, check boxes, texts, drop-down
// lists (plain and with an identifier per entry), number fields and scroll bars.

#include "host/core/InterfacePtr.h"
#include "host/core/PMString.h"
#include "host/ui/IControlData.h"
#include "indesign/uiCode/inKARNWidget.h"

#include <string>
#include <utility>
#include <vector>

class IDropDownListController;
class IStringListControlData;
class ITextValue;
class ICounterControlData;

class inKARNButtonWidget : public inKARNWidget {
public:
    using inKARNWidget::inKARNWidget;
    void activate(const inKARNPanelControlDataAdaptor& adaptor) override;
    void deactivate() override;
    IBooleanControlData* getData() const { return fData.get(); }

protected:
    PMIID defaultInterest() const override { return IID_IBOOLEANCONTROLDATA; }

private:
    InterfacePtr<IBooleanControlData> fData;
};

class inKARNCheckBoxWidget : public inKARNWidget {
public:
    using inKARNWidget::inKARNWidget;
    void activate(const inKARNPanelControlDataAdaptor& adaptor) override;
    void deactivate() override;

    void setState(bool selected, bool notify);
    bool getState() const;
    void setTriState(ITriStateControlData::TriState state, bool notify);
    ITriStateControlData::TriState getTriState() const;
    // The check box's label.
    void setString(const PMString& label, bool notify);

protected:
    PMIID defaultInterest() const override { return IID_ITRISTATECONTROLDATA; }

private:
    InterfacePtr<ITriStateControlData> fData;
};

class inKARNTextWidget : public inKARNWidget {
public:
    using inKARNWidget::inKARNWidget;
    void activate(const inKARNPanelControlDataAdaptor& adaptor) override;
    void deactivate() override;

    void setString(const std::wstring& text, bool notify);
    void setString(const PMString& text, bool notify);
    // The text as the control holds it, untranslated.
    std::wstring getString() const;

protected:
    PMIID defaultInterest() const override { return IID_ITEXTCONTROLDATA; }
    ITextControlData* getTextData() const { return fData.get(); }

private:
    InterfacePtr<ITextControlData> fData;
};

// The text of one row of a tree or list: a server's name shown on one line, each control
// character as a visible mark (dtpShownText::row). Texts given as keys are the plug-in's own.
class inKARNRowTextWidget : public inKARNTextWidget {
public:
    using inKARNTextWidget::inKARNTextWidget;
    void setString(const std::wstring& text, bool notify);
    void setString(const PMString& text, bool notify);
};

class inKARNDropDownListWidget : public inKARNTextWidget {
public:
    using inKARNTextWidget::inKARNTextWidget;

    void addString(const std::wstring& text);
    void clear();
    void enableItem(int index, bool enable, bool notify);
    int getLength() const;
    int getSelection() const;
    // A disabled entry is never selected; an index at or past the end selects nothing.
    void select(int index, bool notify);
    void select(const std::wstring& text, bool notify);
    void selectNothing(bool notify) { select(-1, notify); }

protected:
    PMIID defaultInterest() const override { return IID_ISTRINGLISTCONTROLDATA; }
};

class inKARNDropDownListWithIDWidget : public inKARNWidget {
public:
    using inKARNWidget::inKARNWidget;

    void addString(const std::wstring& text, const std::wstring& id);
    void clear();
    void enableItem(int index, bool enable, bool notify);
    void select(int index, bool notify);
    void selectNothing(bool notify) { select(-1, notify); }
    int getSelection() const;
    // Empty when nothing is selected.
    std::wstring getSelectionID() const;
    void selectByID(const std::wstring& id, bool notify);

protected:
    PMIID defaultInterest() const override { return IID_ISTRINGLISTCONTROLDATA; }

private:
    std::vector<std::pair<std::wstring, std::wstring>> fEntries;
};

class inKARNNumberEditWidget : public inKARNWidget {
public:
    using inKARNWidget::inKARNWidget;
    void activate(const inKARNPanelControlDataAdaptor& adaptor) override;
    void deactivate() override;

    void setValue(double value, bool notify);
    double getValue() const;
    void clearValue();
    // The field's text as typed, which may hold no number.
    std::wstring getText() const;

protected:
    PMIID defaultInterest() const override { return IID_ITEXTCONTROLDATA; }

private:
    InterfacePtr<ITextValue> fData;
};

class inKARNScrollBarWidget : public inKARNWidget {
public:
    using inKARNWidget::inKARNWidget;
    void activate(const inKARNPanelControlDataAdaptor& adaptor) override;
    void deactivate() override;

    // Only on an active wrapper whose control was found.
    void setMinimum(int minimum);
    void setMaximum(int maximum);
    int getValue() const;
    void setValue(int value);

private:
    InterfacePtr<ICounterControlData> fData;
};
