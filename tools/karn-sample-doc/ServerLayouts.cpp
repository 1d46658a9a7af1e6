/*
 * Builds every layout in one table and saves each under its file name in a target folder.
 * writeServerLayouts loads the catalogue, starts a host session with the logic plug-in, then takes
 * the layouts one by one through build, save and close. It stops at the first failure, so files
 * saved before that stay in the folder.
 */
#include "tools/karn-sample-doc/ServerLayouts.h"

#include "host/core/IDFile.h"
#include "host/doc/LayoutHelper.h"
#include "host/doc/testsupport/DocumentBuilder.h"
#include "host/doc/testsupport/TextBuilder.h"
#include "host/doc/testsupport/TextSession.h"
#include "indesign/logicCode/inKARNLogicRegistration.h"
#include "tools/karn-sample-doc/CampingLayout2023.h"
#include "tools/karn-sample-doc/ClassificationHeading.h"
#include "tools/karn-sample-doc/FootwearActual.h"
#include "tools/karn-sample-doc/FootwearGalleyDocument.h"
#include "tools/karn-sample-doc/FootwearLayout2023.h"
#include "tools/karn-sample-doc/GalleyTemplate.h"
#include "tools/karn-sample-doc/PriceTemplate.h"
#include "tools/karn-sample-doc/ProductAligned.h"
#include "tools/karn-sample-doc/ProductModules.h"
#include "tools/karn-sample-doc/ProductPage.h"
#include "tools/karn-sample-doc/ProductTemplates.h"
#include "tools/karn-sample-doc/PublicationTemplate.h"
#include "tools/karn-sim/CatalogueFolder.h"

namespace karnsample {

const std::vector<ServerLayout>& serverLayouts()
{
    // Filled once, on the first call, and shared by later callers through the reference. The
    // sequence of rows is the sequence of building; a new layout needs a row here to be written.
    static const std::vector<ServerLayout> layouts = {
        {kDefaultTemplateFile, &buildDefaultTemplate},
        {kFootwearMountFile, &buildFootwearMount},
        {kPublicationTemplateFile, &buildPublicationTemplate},
        {kProductModulesFile, &buildProductModules},
        {kProductAlignedFile, &buildProductAligned},
        {kGalleyTemplateFile, &buildGalleyTemplate},
        {kProductPageFile, &buildProductPage},
        {kFootwearLayout2023File, &buildFootwearLayout2023},
        {kCampingLayout2023File, &buildCampingLayout2023},
        {kFootwearActualFile, &buildFootwearActual},
        {kPriceTemplateFile, &buildPriceTemplate},
        {kFootwearGalleyDocumentFile, &buildFootwearGalleyDocument},
        {kClassificationHeadingFile, &buildClassificationHeading},
    };
    return layouts;
}

bool writeServerLayouts(const std::filesystem::path& catalogueFolder, const std::filesystem::path& folder,
                        std::string& error)
{
    // Loaded before the session starts, so a catalogue with errors ends the run before any file is
    // written. The load object stays alive through the loop because each build function reads its
    // catalogue by reference.
    karnsim::CatalogueLoad load = karnsim::loadCatalogue(catalogueFolder);
    if (!load.ok()) {
        error = "the catalogue does not load: " + load.errors.front();
        return false;
    }
    // Declared outside the loop, so one session with its plug-in serves all layouts and outlasts
    // the builders made inside it.
    docfixture::TextSession session;
    if (!session.GetSession().LoadPlugIn("inKARNLogic", &registerInKARNLogic)) {
        error = "the logic plug-in does not load";
        return false;
    }
    for (const ServerLayout& layout : serverLayouts()) {
        // Fresh builders for each layout keep pages, layers and settings of one from reaching the
        // next. The text builder works on the document builder, so it is declared second and
        // destroyed first.
        docfixture::DocumentBuilder document;
        docfixture::TextBuilder text(document);
        const UIDRef built = layout.build(load.catalogue, document, text, error);
        if (built.GetDataBase() == nullptr) {
            error = std::string(layout.file) + ": " + error;
            return false;
        }
        // The table's name is used as it is, with no extension added: "product-page" becomes a
        // file of just that name in the folder.
        const std::filesystem::path file = folder / layout.file;
        if (LayoutHelper::SaveDocumentAs(built, IDFile(file.string())) != kSuccess) {
            error = "the document could not be saved as " + file.string();
            return false;
        }
        // Closing waits until the save has succeeded, and happens before the next layout is begun,
        // so finished documents do not pile up in the session.
        LayoutHelper::CloseDocument(built);
    }
    return true;
}

}  // namespace karnsample
