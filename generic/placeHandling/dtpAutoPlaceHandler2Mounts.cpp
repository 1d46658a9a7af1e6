// The mount requests of the run and the server's answers to them. For now a request mounts
// nothing and every section range counts as done.

#include "generic/placeHandling/dtpAutoPlaceHandler2.h"

dtpMount::Request dtpAutoPlaceHandler2::initMountRequest(const dtpKARNObjectRef& objectRef, int,
                                                         Params::Mount::Mode) const {
    dtpMount::Request request;
    request.object = objectRef;
    request.version = fVersionDetail;
    return request;
}

void dtpAutoPlaceHandler2::getMountResponse(dtpMount::Request, dtpMount::Response&) {}

void dtpAutoPlaceHandler2::setMountPosition(const Params::Mount&, bool) {}

void dtpAutoPlaceHandler2::setPlaceData(const dtpMount::Info&, const dtpKARNObjectRef&, bool,
                                        dtpMount::JustifyOption) {}

bool dtpAutoPlaceHandler2::handleSectionRangeMount(Params::Mount&, dtpMount::JustifyOption&, std::wstring&,
                                                   dtpKARNObjectRef&, std::wstring&, bool, double, double, bool,
                                                   double, bool, bool, bool) {
    return true;
}

void dtpAutoPlaceHandler2::handleObjectPosMount(const Params::Mount&) {}

int dtpAutoPlaceHandler2::handleObjectAutoPlace(const dtpKARNObjectRef&, int, int, dtpMount::JustifyOption&,
                                                std::wstring&, double, double, double, dtpKARNObjectRef&,
                                                std::wstring&, Params::Mount::Mode, bool, bool, bool, bool, bool) {
    return 1;
}
