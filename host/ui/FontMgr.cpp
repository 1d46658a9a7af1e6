/*
 * Supplies the default font and the instances that measure text. An instance comes from the
 * interface fonts when they have one for the font and size; otherwise a fallback measures by fixed
 * proportions of the size.
 */
#include "host/ui/FontMgr.h"

#include "host/core/StandaloneImpl.h"
#include "host/ui/IFontInstance.h"
#include "host/ui/IPMFont.h"
#include "host/ui/InterfaceFonts.h"

#include <cmath>

namespace {
// These four are fractions of the font size; at size 10 a character advances 5, with ascent 8 and
// descent 2.
constexpr PMReal kAdvance = 0.5;
constexpr PMReal kAscent = 0.8;
constexpr PMReal kDescent = 0.2;
constexpr PMReal kLineGap = 0.2;

class DefaultFont : public StandaloneImpl<IPMFont> {
public:
    DefaultFont() : StandaloneImpl<IPMFont>(IID_IPMFONT) {}
    PMString GetFontName() const override { return PMString(FontMgr::kDefaultFontName, false); }
    PMReal GetAscent(PMReal size) const override { return kAscent * size; }
    PMReal GetDescent(PMReal size) const override { return kDescent * size; }
    // Lines 1.2 x size apart, as composition sets them.
    PMReal GetLeading(PMReal size) const override { return kLineGap * size; }
};

class DefaultFontInstance : public StandaloneImpl<IFontInstance> {
public:
    explicit DefaultFontInstance(PMReal size) : StandaloneImpl<IFontInstance>(IID_IFONTINSTANCE), fSize(size) {}
    PMReal GetSize() const override { return fSize; }
    void MeasureText(const PMString& text, PMReal* width, PMReal* height) const override {
        int32_t advancing = 0;
        // Byte order marks and line breaks take no width, and skipping low surrogates counts a
        // pair once: a letter, a surrogate pair and a carriage return at size 10 measure 10, not
        // 20.
        for (char16_t c : text.GetUTF16())
            if (c != u'\uFEFF' && c != u'\r' && c != u'\n' && !(c >= 0xDC00 && c <= 0xDFFF))
                ++advancing;
        if (width)
            *width = text.IsEmpty() ? 0 : kAdvance * fSize * advancing;
        // One line's height, whatever breaks the text holds.
        if (height)
            *height = text.IsEmpty() ? 0 : (kAscent + kDescent) * fSize;
    }

private:
    PMReal fSize;
};
}  // namespace

PMString FontMgr::GetDefaultFontName() const {
    return PMString(kDefaultFontName, false);
}

IPMFont* FontMgr::QueryFont(const PMString& name) const {
    // Any other name gives null; each match makes a new object.
    return name == GetDefaultFontName() ? new DefaultFont() : nullptr;
}

IFontInstance* FontMgr::QueryFontInstance(const IPMFont* font, PMReal size) const {
    if (!font || !std::isfinite(size) || size <= 0)
        return nullptr;
    if (IFontInstance* measured = InterfaceFonts::QueryFaceInstance(font, size))
        return measured;
    // The fallback takes the size alone, so all fonts without a face instance measure alike.
    return new DefaultFontInstance(size);
}
