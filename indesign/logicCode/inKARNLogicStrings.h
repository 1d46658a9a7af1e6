#pragma once

// The plug-in's string resources: the texts of its localisation keys and its error-string
// table, handed to the host's string tables when the plug-in is loaded.

class StringTables;

void addInKARNLogicStrings(StringTables& tables);
