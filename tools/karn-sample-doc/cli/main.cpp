// karn-sample-doc: lays out the sample price list over a catalogue's footwear and saves it as a
// document of the stand-in host; with --templates, the layouts the sample catalogue serves
// (ServerLayouts.h) into a folder.
//
//   karn-sample-doc CATALOGUE-FOLDER DOCUMENT-FILE
//   karn-sample-doc --templates CATALOGUE-FOLDER FOLDER
//
// The samples kept in samples/catalogue/layouts are made with
//   karn-sample-doc samples/catalogue samples/catalogue/layouts/price-list
//   karn-sample-doc --templates samples/catalogue samples/catalogue/layouts

#include "tools/karn-sample-doc/PriceList.h"
#include "tools/karn-sample-doc/ServerLayouts.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    std::string error;
    if (argc == 4 && std::string(argv[1]) == "--templates") {
        if (!karnsample::writeServerLayouts(argv[2], argv[3], error)) {
            std::fprintf(stderr, "karn-sample-doc: %s\n", error.c_str());
            return 1;
        }
        std::printf("%s\n", argv[3]);
        return 0;
    }
    if (argc != 3) {
        std::fprintf(stderr, "usage: karn-sample-doc CATALOGUE-FOLDER DOCUMENT-FILE\n"
                             "       karn-sample-doc --templates CATALOGUE-FOLDER FOLDER\n");
        return 2;
    }
    if (!karnsample::writePriceList(argv[1], argv[2], error)) {
        std::fprintf(stderr, "karn-sample-doc: %s\n", error.c_str());
        return 1;
    }
    std::printf("%s\n", argv[2]);
    return 0;
}
