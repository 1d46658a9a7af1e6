#include "indesign/logicCode/inKARNDocumentHelper.h"
// Answers with neutral results until this part of the adapter is filled in.

#include "generic/dtpPageItemIterator.h"

std::vector<unsigned char> inKARNDocumentHelper::getPagePreview(int, bool, int) const { return {}; }
void inKARNDocumentHelper::setVisibleLayers(const std::set<std::wstring>&) {}
bool inKARNDocumentHelper::getPageInfo(dtpSpaceUsageModel::PageInfo&, int) const { return false; }
double inKARNDocumentHelper::convertMillimetresToPoints(double) const { return 0; }
void inKARNDocumentHelper::convertDTPToMillimetres(double&) const {}
bool inKARNDocumentHelper::canCreateOnLayer(const std::wstring&, bool) const { return false; }
std::set<std::wstring> inKARNDocumentHelper::getLayers(bool) const { return {}; }
bool inKARNDocumentHelper::createLayer(const std::wstring&) { return false; }
bool inKARNDocumentHelper::appendDocument(PMPageSize, const UIDRef&) { return false; }
bool inKARNDocumentHelper::flattenDocument() { return false; }
