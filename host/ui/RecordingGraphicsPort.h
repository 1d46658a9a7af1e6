#pragma once

#include "host/core/StandaloneImpl.h"
#include "host/ui/IGraphicsPort.h"

#include <string>
#include <vector>

// A graphics port that draws nothing and records each call as one line of text, numbers
// with up to ten significant digits: "gsave", "setgray 0.7", "setrgbcolor 1 0 0.5",
// "moveto 10 20", "fill", "selectfont Courier 12", "show 16 38.4 A1", "rectclip 2 2 50 20".
// It keeps the state stack as a real port would, so that tests can see what is in force and
// whether every save was restored. Made with one reference for its creator.
class RecordingGraphicsPort : public StandaloneImpl<IGraphicsPort> {
public:
    struct State {
        PMReal gray = 0;
        PMReal red = 0, green = 0, blue = 0;
        bool rgb = false;
        PMReal opacity = 1;
        std::string font;
        PMReal fontSize = 0;
    };

    RecordingGraphicsPort() : StandaloneImpl<IGraphicsPort>(IID_IGRAPHICSPORT) {}

    void gsave() override;
    void grestore() override;
    void setgray(PMReal gray) override;
    void setopacity(PMReal opacity) override;
    void setrgbcolor(PMReal red, PMReal green, PMReal blue) override;
    void newpath() override;
    void moveto(PMReal x, PMReal y) override;
    void lineto(PMReal x, PMReal y) override;
    void closepath() override;
    void fill() override;
    void selectfont(const IPMFont* font, PMReal size) override;
    void show(PMReal x, PMReal y, const PMString& text) override;
    void translate(PMReal x, PMReal y) override;
    void rectclip(PMReal x, PMReal y, PMReal width, PMReal height) override;
    void setlinewidth(PMReal width) override;
    void stroke() override;
    void drawRGBImage(const uint8_t* pixels, int32_t width, int32_t height, int32_t rowBytes, PMReal x, PMReal y) override;
    bool drawPNG(const std::string& bytes, PMReal x, PMReal y) override;

    const std::vector<std::string>& GetRecords() const { return fRecords; }
    void ClearRecords() { fRecords.clear(); }
    const State& GetState() const { return fState; }
    // How many saved states wait for their restore.
    int32_t GetSaveDepth() const { return static_cast<int32_t>(fSaved.size()); }
    // The points of the current path, in order.
    const std::vector<PMPoint>& GetPath() const { return fPath; }

private:
    void Record(const std::string& operation, std::initializer_list<PMReal> values, const std::string& text = {});

    std::vector<std::string> fRecords;
    State fState;
    std::vector<State> fSaved;
    std::vector<PMPoint> fPath;
};
