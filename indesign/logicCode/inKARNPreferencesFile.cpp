/*
 * Delegates to the shared checked XML reader, fixing the expected element and the file description
 * its messages use.
 */
#include "indesign/logicCode/inKARNPreferencesFile.h"

#include "generic/dtpCheckedXML.h"

bool inKARNPreferencesFile::read(const std::wstring& path, dtpXMLElement& element, std::string& reason) {
    return dtpCheckedXML::readFile(path, "KARNAPPDATA", "a preferences file", element, reason);
}
