#pragma once

// Constants of the retrieval module.

#include <string>

// The retrieval format the server is asked to deliver in.
inline constexpr const char* INDESIGN = "InDesign";
// The object type id of asset objects.
inline const std::wstring ASSET_OBJECTTYPE = L"Asset";
