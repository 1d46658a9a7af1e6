#include "indesign/logicCode/inKARNDocumentHelper.h"
// Answers with neutral results until this part of the adapter is filled in.

#include "generic/dtpPageItemIterator.h"

bool inKARNDocumentHelper::getPageDimensions(double&, double&, double&, double&, int) const { return false; }
bool inKARNDocumentHelper::getPasteboardDimensions(double&, double&, double&, double&, int) const { return false; }
int inKARNDocumentHelper::getNumPages() const { return 0; }
int inKARNDocumentHelper::getNumSpreads() const { return 0; }
int inKARNDocumentHelper::getPageIndex(int) const { return 0; }
std::wstring inKARNDocumentHelper::getPageNumberPrefix(int) const { return {}; }
int inKARNDocumentHelper::getPageNumber(int) const { return 0; }
std::wstring inKARNDocumentHelper::getPageNumberStr(int) const { return {}; }
double inKARNDocumentHelper::resizeToAllowPageBelowMargin(const dtpLocation&) { return 0; }
void inKARNDocumentHelper::setPageHeight(const dtpLocation&, double) {}
bool inKARNDocumentHelper::getPageNCoordinates(int, dtpLocation&) { return false; }
int inKARNDocumentHelper::getPageNumberAtLocation(const dtpLocation&) { return 0; }
void inKARNDocumentHelper::applyMasterPage(const std::wstring&, int) {}
std::wstring inKARNDocumentHelper::getMasterPageName(int) const { return {}; }
std::unique_ptr<dtpPageItemIterator> inKARNDocumentHelper::createPageItemIteratorForNthPage(const dtpPageItemFilter&, int) const { return nullptr; }
int inKARNDocumentHelper::getPageIndex(int, bool, bool) const { return 0; }
bool inKARNDocumentHelper::deletePages(int, int, dtpLocation*, int) { return false; }
void inKARNDocumentHelper::setSectionStart(int) {}
void inKARNDocumentHelper::makeSinglePage(int, bool, const std::map<std::wstring, std::set<std::wstring>>&, bool) {}
bool inKARNDocumentHelper::insertPages(unsigned long, long) { return false; }
