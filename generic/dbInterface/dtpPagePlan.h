#pragma once

// A planned page of a publication as the server delivers it with an object: the templates and
// pages it refers to, its size and page count, its cell areas with the objects to mount into
// each, and its market or price variants. Inequality compares what decides how the page is
// built: the publication page, its version and the section do not take part, and a size that
// is not a number differs from everything.

#include "generic/dtpContextID.h"
#include "generic/dtpKARNObjectRef.h"

#include <string>
#include <vector>

class dtpPagePlan {
public:
    class MountObject {
    public:
        bool operator!=(const MountObject& other) const;
        bool operator==(const MountObject& other) const { return !(*this != other); }

        dtpKARNObjectRef object;
        // A "DTPDocument".
        dtpKARNObjectRef placeObject;
        std::wstring placeVersion;
        bool isTemplate = false;
        std::vector<std::wstring> filterVersionObjectIDs;
        dtpKARNObjectRef priceTemplate;
    };

    class CellArea {
    public:
        bool operator!=(const CellArea& other) const;
        bool operator==(const CellArea& other) const { return !(*this != other); }

        double left = 0;
        double top = 0;
        double right = 0;
        double bottom = 0;
        std::wstring cellID;
        // 0 to 3, as the page-plan mounting reads them.
        int mode = 0;
        bool pickup = false;
        std::vector<MountObject> mounts;
        std::wstring offer;
        std::wstring text;
        bool noteStatus = false;
    };

    class Variant {
    public:
        bool operator!=(const Variant& other) const;
        bool operator==(const Variant& other) const { return !(*this != other); }

        std::wstring versionObjectID;
        std::wstring name;
        dtpContextID context;
        bool isDefault = false;
        std::vector<Variant> priceVariants;
        std::vector<std::wstring> mountLayers;
        std::wstring info;
    };

    bool operator!=(const dtpPagePlan& other) const;
    bool operator==(const dtpPagePlan& other) const { return !(*this != other); }

    std::wstring status;
    // A "DTPDocument".
    dtpKARNObjectRef publicationTemplate;
    // An "Actual Page".
    dtpKARNObjectRef actualPage;
    // A "DTPDocument".
    dtpKARNObjectRef pageTemplate;
    // An "Actual Page".
    dtpKARNObjectRef pickupPage;
    double width = 0;
    double height = 0;
    int documentPageCount = 2;
    int leftPageSpreadIndex = 1;
    int rightPageSpreadIndex = 1;
    // An "Actual Page".
    dtpKARNObjectRef publicationPage;
    std::wstring publicationPageVersion;
    bool useMarkets = false;
    dtpKARNObjectRef section;
    std::vector<std::wstring> versionObjectIDs;
    std::vector<CellArea> cellAreas;
    std::vector<Variant> variants;
};
