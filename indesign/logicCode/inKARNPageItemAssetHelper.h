#pragma once

// The host adapter of a graphic frame and the graphics placed in it. It keeps only the
// frame's reference and looks the host objects up afresh in every operation.

#include "generic/dtpPageItemAssetHelper.h"
#include "host/db/UIDRef.h"

class inKARNPageItemAssetHelper : public dtpPageItemAssetHelper {
public:
    explicit inKARNPageItemAssetHelper(const UIDRef& frame) : fFrame(frame) {}

    const UIDRef& getFrameUIDRef() const { return fFrame; }

private:
    UIDRef fFrame;
};
