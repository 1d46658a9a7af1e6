// karn-sample-doc: lays out the sample price list over a catalogue's footwear and saves it as a
// document of the stand-in host.
//
//   karn-sample-doc CATALOGUE-FOLDER DOCUMENT-FILE
//
// The sample kept in samples/catalogue/layouts/price-list is made with
//   karn-sample-doc samples/catalogue samples/catalogue/layouts/price-list

#include "tools/karn-sample-doc/PriceList.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: karn-sample-doc CATALOGUE-FOLDER DOCUMENT-FILE\n");
        return 2;
    }
    std::string error;
    if (!karnsample::writePriceList(argv[1], argv[2], error)) {
        std::fprintf(stderr, "karn-sample-doc: %s\n", error.c_str());
        return 1;
    }
    std::printf("%s\n", argv[2]);
    return 0;
}
