#pragma once

// The saved data of widgets. A widget whose class carries persistent implementations (a
// plug-in's options on a panel's widget) gets back, when it is made, the data last kept for
// its widget ID; what the panels' widgets hold is kept when the toolkit saves, and written
// to one file of the session's home folder, so that it outlives the session.

#include "host/core/TypedID.h"

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

class IControlView;

class WidgetDataStore {
public:
    // Over the file, read when first needed; an empty name keeps the data for the session
    // alone.
    explicit WidgetDataStore(std::string file) : fFile(std::move(file)) {}

    // Gives the widget's persistent implementations the data kept for its ID, each as it
    // was kept; a widget without ID or without kept data keeps what it was made with.
    void Restore(IControlView* widget);
    // Keeps the data of the widget and of every widget below it that has an ID.
    void Keep(IControlView* view);
    // Writes what is kept to the file when it changed since read or written; false when it
    // cannot be written.
    bool Write();

    // The bytes kept for the widget ID and implementation; null when none are.
    const std::vector<uint8_t>* Find(WidgetID id, ImplementationID impl);

private:
    void Load();

    std::string fFile;
    bool fLoaded = false;
    bool fChanged = false;
    std::map<std::pair<uint32_t, uint32_t>, std::vector<uint8_t>> fData;
};
