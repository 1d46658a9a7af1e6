#include "generic/placeHandling/dtpAutoPlaceHandler2.h"

const std::wstring dtpAutoPlaceHandler2::PARENTSECTION_OBJECTTYPE = L"parentSectionObjectType";
const std::wstring dtpAutoPlaceHandler2::PARENTSECTION_OBJECT_ID = L"parentSectionObjectID";
const std::wstring dtpAutoPlaceHandler2::TOPSECTION_OBJECTTYPE = L"topSectionObjectType";
const std::wstring dtpAutoPlaceHandler2::TOPSECTION_OBJECT_ID = L"topSectionObjectID";
