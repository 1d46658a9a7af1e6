/*
 * Defines the server's type texts. As std::wstring objects they may be set up after another file's
 * statics, so static initialisers elsewhere must not rely on them, unlike the constexpr pseudo
 * attributes.
 */
#include "generic/dtpKARNStringSupport.h"

const std::wstring dtpKARNStringSupport::INDESIGN_DOCUMENT = L"InDesign Document";
const std::wstring dtpKARNStringSupport::QUARK_DOCUMENT = L"Quark Document";
const std::wstring dtpKARNStringSupport::DOCUMENT_STR = L"varel.InDesignDocument";
const std::wstring dtpKARNStringSupport::PRICE_TEMPLATE_STR = L"varel.PriceTemplate.InDesign";
const std::wstring dtpKARNStringSupport::PRODUCT_TEMPLATE_STR = L"varel.ProductTemplate.InDesign";
const std::wstring dtpKARNStringSupport::PAGE_TEMPLATE_STR = L"varel.PageTemplate.InDesign";
const std::wstring dtpKARNStringSupport::MASTER_DOCUMENT_STR = L"varel.Master Document.InDesign";
