// The mount of one object from its mount response. For now nothing is mounted.

#include "generic/placeHandling/dtpAutoPlaceHandler2.h"

dtpAutoPlaceHandler2::MountPerformState dtpAutoPlaceHandler2::performMountResponse(
    dtpMount::Response&, const dtpKARNObjectRef&, unsigned long, bool, std::wstring&, dtpKARNObjectRef&,
    std::wstring&, bool, double, double, double, bool) {
    return kNothingMounted;
}

bool dtpAutoPlaceHandler2::handleItemMount(dtpMount::Response&, dtpMount::Request&, bool, bool, std::wstring&,
                                           dtpKARNObjectRef&, std::wstring&, bool, double, double, bool, double,
                                           bool) {
    return false;
}

void dtpAutoPlaceHandler2::rollbackDocument(int, const dtpMount::Request&) {}

dtpAutoPlaceHandler2::MountPerformState dtpAutoPlaceHandler2::tracePerformMount(MountPerformState state,
                                                                                const dtpMount::Response&) const {
    return state;
}
