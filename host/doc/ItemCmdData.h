#pragma once

#include "host/core/IDFile.h"
#include "host/core/InterfacePtr.h"
#include "host/core/PMString.h"
#include "host/db/UIDList.h"
#include "host/db/UIDRef.h"
#include "host/doc/CoordinateSpace.h"
#include "host/doc/DocumentIDs.h"
#include "host/doc/ICommandData.h"
#include "host/doc/IMultiColumnTextFrame.h"
#include "host/doc/IStoryOptions.h"
#include "host/doc/ISwatch.h"
#include "host/doc/PMMatrix.h"

#include <cstdint>
#include <vector>

// A new spline or text frame under a parent (a spread layer, a group, a frame; a reference
// with the invalid UID makes an item without parent in that database). The bounds are in
// the parent's coordinates.
struct NewPageItemCmdData {
    enum Kind : int32_t { kRectangle = 0, kOval = 1, kPolygon = 2, kTextFrame = 3, kLine = 4 };
    UIDRef parent;
    Kind kind = kRectangle;
    PMRect bounds;
    std::vector<PMPoint> relativeVertices;  // kPolygon: each from (0, 0) to (1, 1) of the bounds
    TextFrameOptions textOptions;           // kTextFrame
    StoryOptions storyOptions;              // kTextFrame: for the story made for it
};
class INewPageItemCmdData : public ICommandData<NewPageItemCmdData, IID_INEWPAGEITEMCMDDATA.Get()> {};

// Copies the items under the target parent. Each copy keeps its position relative to its
// spread's origin and is then moved by the offset (pasteboard points).
struct CopyCmdData {
    UIDList items;
    UIDRef target;
    PMPoint offset;
    InterfacePtr<IPMUnknown> handler;
};
class ICopyCmdData : public ICommandData<CopyCmdData, IID_ICOPYCMDDATA.Get()> {};

// A transformation of each item, expressed in the space and about the reference point
// given in that space: a translation moves by its offsets, a scaling keeps the reference
// point where it is.
struct TransformCmdData {
    PMMatrix matrix;
    CoordinateSpace space = kPasteboardSpace;
    PMPoint reference;
};
class ITransformCmdData : public ICommandData<TransformCmdData, IID_ITRANSFORMCMDDATA.Get()> {};

// New bounds, one per item (or one for all), in the space given.
struct BoundsData {
    CoordinateSpace space = kPasteboardSpace;
    std::vector<PMRect> bounds;
};
class IBoundsData : public ICommandData<BoundsData, IID_IBOUNDSDATA.Get()> {};

// Puts a graphic into a frame: its bounds come to the rectangle between the two points,
// measured from the frame's inner top-left.
struct PlacePIData {
    UIDRef frame;
    PMPoint topLeft;
    PMPoint bottomRight;
};
class IPlacePIData : public ICommandData<PlacePIData, IID_IPLACEPIDATA.Get()> {};

// Imports a PNG or JPEG file as a graphic without parent in the document's database.
struct ImportCmdData {
    UIDRef document;
    IDFile file;
};
class IImportCmdData : public ICommandData<ImportCmdData, IID_IIMPORTCMDDATA.Get()> {};

class ITextFrameOptionsData : public ICommandData<TextFrameOptions, IID_ITEXTFRAMEOPTIONSDATA.Get()> {};

// A state made of copies of the items.
struct StateCmdData {
    int32_t key = -1;
    UIDList items;
    PMString name;
};
class IStateCmdData : public ICommandData<StateCmdData, IID_ISTATECMDDATA.Get()> {};

struct SwatchCmdData {
    UIDRef document;
    PMString name;
    SwatchColor color;
};
class ISwatchCmdData : public ICommandData<SwatchCmdData, IID_ISWATCHCMDDATA.Get()> {};
