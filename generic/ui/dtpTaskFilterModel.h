#pragma once

// Which task names the task panel shows. Every name the task tree meets is known here, shown
// unless the user hid it; the hidden names outlive the program as the application data's
// "TKF" text. The filter dialog works on an edit list that it commits or abandons.

#include <cstddef>
#include <map>
#include <string>
#include <utility>
#include <vector>

template <class T>
class dtpProcessSingleton;

class dtpTaskFilterModel {
public:
    // Built on first use from the application data's hidden names.
    static dtpTaskFilterModel& it();

    // Every non-empty part between "|" separators becomes a hidden name; the known names
    // are forgotten first. A backslash keeps the "|" or backslash after it in the name.
    void fromString(const std::wstring& text);
    // The hidden names in name order, joined by "|", a "|" or backslash in a name written
    // after a backslash: any name comes back from fromString as it was.
    std::wstring toString() const;

    // A name not known yet is added as shown.
    bool isEnabled(const std::wstring& name);

    void beginEdit();
    void commitChanges();
    void abandonChanges();
    std::size_t getNumberItems() const { return fEditList.size(); }
    // Out-of-range indices answer empty or false and change nothing.
    std::wstring getNthItem(std::size_t index) const;
    void selectNthItem(std::size_t index, bool shown);
    bool isNthItemSelected(std::size_t index) const;

private:
    friend class dtpProcessSingleton<dtpTaskFilterModel>;
    dtpTaskFilterModel();

    std::vector<std::pair<std::wstring, bool>> fEditList;
    std::map<std::wstring, bool> fNames;
};
