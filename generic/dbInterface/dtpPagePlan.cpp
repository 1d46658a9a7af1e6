/*
 * Spells out inequality field by field for a page plan and its parts; the header defines equality
 * as its negation. Comparing a plan's lists therefore runs back through these operators for the
 * elements, whose order counts. A field that is not named here is ignored, so a new one has to be
 * added to take part.
 */
#include "generic/dbInterface/dtpPagePlan.h"

// Doubles are compared with != so that a NaN on either side differs.

bool dtpPagePlan::MountObject::operator!=(const MountObject& other) const {
    return object != other.object || placeObject != other.placeObject || placeVersion != other.placeVersion ||
           isTemplate != other.isTemplate || priceTemplate != other.priceTemplate ||
           filterVersionObjectIDs != other.filterVersionObjectIDs;
}

bool dtpPagePlan::CellArea::operator!=(const CellArea& other) const {
    // A cell whose left is NaN differs even from itself, and so does a plan that holds it.
    return left != other.left || top != other.top || right != other.right || bottom != other.bottom ||
           cellID != other.cellID || mode != other.mode || mounts != other.mounts || offer != other.offer ||
           text != other.text || noteStatus != other.noteStatus || pickup != other.pickup;
}

bool dtpPagePlan::Variant::operator!=(const Variant& other) const {
    // priceVariants holds further variants, so this operator calls itself down the nesting. The
    // context takes part through compare, where 0 counts as equal.
    return versionObjectID != other.versionObjectID || name != other.name || context.compare(other.context) != 0 ||
           isDefault != other.isDefault || priceVariants != other.priceVariants ||
           mountLayers != other.mountLayers || info != other.info;
}

bool dtpPagePlan::operator!=(const dtpPagePlan& other) const {
    return status != other.status || publicationTemplate != other.publicationTemplate ||
           actualPage != other.actualPage || pageTemplate != other.pageTemplate || pickupPage != other.pickupPage ||
           width != other.width || height != other.height || documentPageCount != other.documentPageCount ||
           useMarkets != other.useMarkets || leftPageSpreadIndex != other.leftPageSpreadIndex ||
           rightPageSpreadIndex != other.rightPageSpreadIndex || versionObjectIDs != other.versionObjectIDs ||
           cellAreas != other.cellAreas || variants != other.variants;
}
