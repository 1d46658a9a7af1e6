#pragma once

// The one symbol a plug-in library exports: its registration, which fills the host's
// registries (Session::LoadPlugIn calls it once, right after the library is loaded) and
// answers false when it fails. A plug-in defines it as
//
//     extern "C" PLUGIN_ENTRY_EXPORT bool RegisterPlugIn(ObjectModel* model) { ... }
//
// and is otherwise built with hidden visibility: it carries no host code and reaches the
// host's through the symbols the host executable exports.

class ObjectModel;

#define PLUGIN_ENTRY_EXPORT __attribute__((visibility("default")))

inline constexpr const char* kPlugInEntryName = "RegisterPlugIn";

extern "C" {
typedef bool (*PlugInEntry)(ObjectModel* model);
}
