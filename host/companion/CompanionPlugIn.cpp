/*
 * Attaches a companion interface to table models and another to page items, whose methods only
 * write down that they were called. Each notice method turns its arguments into text with the Text
 * overloads and hands them to Record, which stores them in the current session with the interface,
 * the notice's name and a reference to the object. The companions keep no state of their own, so
 * the session's record is the whole effect of a call.
 */
#include "host/companion/CompanionPlugIn.h"

#include "host/core/HostImpl.h"
#include "host/core/ObjectModel.h"
#include "host/db/HostObjectUtils.h"
#include "host/doc/DocumentIDs.h"
#include "host/session/Session.h"
#include "host/text/TextIDs.h"
#include "indesign/logicCode/IinKARNPageItemCompanion.h"
#include "indesign/logicCode/IinKARNTableCompanion.h"

#include <iomanip>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr ImplementationID kTableCompanionImpl{0xa7900};
constexpr ImplementationID kPageItemCompanionImpl{0xa7901};

// Arguments as text: strings as UTF-8, numbers to ten significant digits, booleans as
// "true" and "false".
std::string Text(const PMString& value) {
    return value.GetUTF8String();
}
std::string Text(int32_t value) {
    return std::to_string(value);
}
std::string Text(double value) {
    // Default formatting drops trailing zeros and turns to exponents for large values: 72.0 gives
    // "72" and 1e10 gives "1e+10".
    std::ostringstream out;
    out << std::setprecision(10) << value;
    return out.str();
}
// A plain character pointer would pick this overload, since its conversion to bool ranks before
// one to PMString; pass strings as PMString.
std::string Text(bool value) {
    return value ? "true" : "false";
}

// Without a current session the notice is dropped silently.
void Record(const IPMUnknown* on, PMIID protocol, std::string notice, std::vector<std::string> arguments = {}) {
    if (Session* session = Session::Current())
        session->RecordNotice({protocol, std::move(notice), ::GetUIDRef(on), std::move(arguments)});
}

class TableCompanionImpl : public HostImpl<IinKARNTableCompanion> {
public:
    using HostImpl<IinKARNTableCompanion>::HostImpl;

    void tableInserted() override { Record(this, kIID, "tableInserted"); }
    void cellDataChanging(const GridAddress& cell, const PMString& text, int32_t rowSpan, int32_t columnSpan,
                          const PMString& textStyle, const PMString& background, const PMString& ruleAbove,
                          const PMString& ruleBelow, const PMString& ruleLeft, const PMString& ruleRight,
                          int32_t verticalJustification, bool hasAssets, const PMString& processingFlags,
                          int32_t rotation, int32_t storyDirection) override {
        // The order follows the parameter list, but the cell takes two entries, row then column,
        // so the 15 parameters give 16 strings and the text stands at index 2.
        Record(this, kIID, "cellDataChanging",
               {Text(cell.row), Text(cell.col), Text(text), Text(rowSpan), Text(columnSpan), Text(textStyle),
                Text(background), Text(ruleAbove), Text(ruleBelow), Text(ruleLeft), Text(ruleRight),
                Text(verticalJustification), Text(hasAssets), Text(processingFlags), Text(rotation),
                Text(storyDirection)});
    }
    void tableDone() override { Record(this, kIID, "tableDone"); }
};

class PageItemCompanionImpl : public HostImpl<IinKARNPageItemCompanion> {
public:
    using HostImpl<IinKARNPageItemCompanion>::HostImpl;

    void splitting(double position) override { Record(this, kIID, "splitting", {Text(position)}); }
    void adjusting(bool splitAllowed, bool fitHeightToContent) override {
        Record(this, kIID, "adjusting", {Text(splitAllowed), Text(fitHeightToContent)});
    }
    void destroying() override { Record(this, kIID, "destroying"); }
};

}  // namespace

bool RegisterCompanionPlugIn(ObjectModel& model) {
    // The page-item companion is added only after the table companion was accepted, and the result
    // is true only when both were.
    return model.AddImplementedInterfaces(kTableModelBoss, {{IID_IINKARNTABLECOMPANION, kTableCompanionImpl,
                                                             "kTableCompanionImpl",
                                                             &MakeImplementation<TableCompanionImpl>}}) &&
           model.AddImplementedInterfaces(kPageItemClass, {{IID_IINKARNPAGEITEMCOMPANION, kPageItemCompanionImpl,
                                                            "kPageItemCompanionImpl",
                                                            &MakeImplementation<PageItemCompanionImpl>}});
}
