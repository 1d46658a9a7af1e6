#include "indesign/logicCode/inKARNDocumentHelper.h"
// Answers with neutral results until this part of the adapter is filled in.

#include "generic/dtpPageItemIterator.h"

bool inKARNDocumentHelper::getBasicPagePlaceData(dtpPagePlaceData&, int) const { return false; }
bool inKARNDocumentHelper::getColumnData(dtpPagePlaceData&, int, bool, const std::vector<dtpPageItem*>&) const { return false; }
bool inKARNDocumentHelper::getColumnData(dtpPagePlaceData&, const dtpLocation&, bool) const { return false; }
bool inKARNDocumentHelper::getNextColumnData(dtpPagePlaceData&, bool, const std::vector<dtpPageItem*>&, bool&) const { return false; }
bool inKARNDocumentHelper::setColumns(long, const dtpPagePlaceData&) { return false; }
bool inKARNDocumentHelper::moveItems(long, double, double, const std::set<dtpPageItem*>&) { return false; }
bool inKARNDocumentHelper::copyToDestination(long, double, double, const std::set<dtpPageItem*>&, dtpDocumentHelper*, const std::map<std::wstring, std::set<std::wstring>>&, std::vector<dtpPageItem*>&) const { return false; }
