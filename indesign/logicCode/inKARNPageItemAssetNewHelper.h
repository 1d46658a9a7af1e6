#pragma once

// The host's maker of new graphic frames: it keeps the settings it is given and creates a
// rectangular graphic frame on a spread, or a graphic anchored in text (an empty frame, or a
// copy of an existing item that takes the paragraph style of the place its source is anchored
// at). Once it made something it keeps only that item's reference; the item stays in the
// document when the adapter goes.

#include "generic/dtpPageItemAssetNewHelper.h"
#include "host/core/PMString.h"
#include "host/db/UIDRef.h"
#include "indesign/logicCode/inKARNNewFrameSettings.h"

#include <string>

class ITextModel;

class inKARNPageItemAssetNewHelper : public dtpPageItemAssetNewHelper {
public:
    inKARNPageItemAssetNewHelper() = default;

    bool setLocation(const dtpLocation& location, double right, double bottom) override;
    bool setLocation(const dtpPageItemText* item) override;
    bool setDocument(dtpDocument& document) override;
    bool create() override;
    bool createInline(const dtpPageItemText* item, long position, double width, double height) override;
    bool makeInline(const dtpPageItemText* item, long position, const dtpPageItemIDData& source) override;
    bool setLayer(const std::wstring& layerName, bool createLayer) override;
    dtpPageItemHelper* getPageItemHelper() override;
    dtpPageItemAssetHelper* getPageItemAssetHelper() override;

    // The created frame or inline graphic; the null reference before creation.
    const UIDRef& getFrame() const { return fFrame; }

    // An empty rectangular graphic frame of the size (points) anchored at the position of the
    // story; the null reference on failure.
    static UIDRef createInline(ITextModel* model, long position, double width, double height);
    // Inserts one anchor character at the position and makes the item, which has no parent,
    // the inline graphic there; the item, or the null reference on failure (the anchor
    // character then goes again).
    static UIDRef makeInline(ITextModel* model, long position, const UIDRef& item);
    // The name of the paragraph style where the item (or the nearest ancestor that is
    // anchored in text) is anchored; empty when there is none.
    static PMString getSrcParaStyle(const dtpPageItemIDData& source);
    // Applies the named paragraph style of the story's document to the paragraph at the
    // position; nothing when the document has no such style.
    static void applyStyleToDest(ITextModel& model, const PMString& style, long position);

private:
    // The story of the text item, with a reference for the caller; null when inline
    // operations may not run or the item has no story.
    ITextModel* queryInlineTarget(const dtpPageItemText* item, const char* function) const;

    inKARNNewFrameSettings fSettings{"inKARNPageItemAssetNewHelper"};
    bool fCreated = false;
    UIDRef fFrame = UIDRef::gNull;
};
