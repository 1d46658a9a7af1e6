#include "indesign/uiCode/inKARNUIPagePickup.h"

void inKARNUIPagePickup::pickup(IActiveContext*, int32_t) {}
