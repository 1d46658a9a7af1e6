#include "tools/karn-sample-doc/ProductTemplates.h"

#include "generic/dtpKARNDocDataHolder.h"
#include "host/cmd/CmdUtils.h"
#include "host/cmd/ErrorUtils.h"
#include "host/core/IDFile.h"
#include "host/core/InterfacePtr.h"
#include "host/doc/LayoutHelper.h"
#include "host/doc/testsupport/DocumentBuilder.h"
#include "host/doc/testsupport/TextBuilder.h"
#include "host/doc/testsupport/TextSession.h"
#include "indesign/logicCode/IinKARNLogicDocPersistData.h"
#include "indesign/logicCode/inKARNLogicIDs.h"
#include "indesign/logicCode/inKARNLogicRegistration.h"
#include "tools/karn-sample-doc/SampleTags.h"
#include "tools/karn-sim/CatalogueFolder.h"

#include <utility>
#include <vector>

namespace karnsample {

namespace {

constexpr double kPageWidth = 320;
constexpr double kPageHeight = 240;
constexpr double kMargin = 24;

struct Template {
    const char* file;
    const char* product;
    dtpKARNDocDataHolder::DataChoice level;
};

const Template kTemplates[] = {
    {kDefaultTemplateFile, "P-1002", dtpKARNDocDataHolder::PAGE_DATA},
    {kFootwearMountFile, "P-1001", dtpKARNDocDataHolder::PRODUCT_TEMPLATE},
};

bool setDataLevel(const UIDRef& document, dtpKARNDocDataHolder::DataChoice level)
{
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kinKARNSetDocDataCmdBoss));
    if (!command) return false;
    InterfacePtr<IinKARNLogicDocPersistData> data(command, IID_IINKARNLOGICDOCPERSISTDATA);
    if (!data) return false;
    dtpKARNDocDataHolder holder;
    holder.dataLevel = level;
    data->setData(holder);
    command->SetItemList(UIDList(document));
    const ErrorCode code = CmdUtils::ProcessCommand(command);
    ErrorUtils::ResetGlobalErrorCode();
    return code == kSuccess;
}

bool writeTemplate(const karnsim::Catalogue& catalogue, const Template& layout, const std::filesystem::path& file,
                   std::string& error)
{
    const karnsim::CatalogueObject* product = catalogue.findObject(layout.product);
    if (product == nullptr) {
        error = std::string("the catalogue has no ") + layout.product;
        return false;
    }
    docfixture::DocumentBuilder document;
    docfixture::TextBuilder text(document);
    const UIDRef built = document.PageSize(kPageWidth, kPageHeight).Pages(1).Margins(kMargin, kMargin, kMargin, kMargin).Build();
    if (built.GetDataBase() == nullptr) {
        error = "document: " + document.GetLastError();
        return false;
    }
    const std::string story = typedTag(tagKeys(product->id, product->type, "A-Name", false)) + "\r" + "Article " +
                              typedTag(tagKeys(product->id, product->type, "A-ArticleNo", false)) + "\r" + "Price " +
                              typedTag(tagKeys(product->id, product->type, "A-Price", true));
    const PMRect frame(kMargin, kMargin, kPageWidth - kMargin, kPageHeight - kMargin);
    if (text.TextFrame(0, frame, story).GetDataBase() == nullptr) {
        error = std::string("frame of ") + layout.product + ": " + text.GetLastError();
        return false;
    }
    if (!setDataLevel(built, layout.level)) {
        error = std::string("the document data of ") + layout.file + " could not be set";
        return false;
    }
    if (LayoutHelper::SaveDocumentAs(built, IDFile(file.string())) != kSuccess) {
        error = "the document could not be saved as " + file.string();
        return false;
    }
    LayoutHelper::CloseDocument(built);
    return true;
}

}  // namespace

bool writeProductTemplates(const std::filesystem::path& catalogueFolder, const std::filesystem::path& folder,
                           std::string& error)
{
    karnsim::CatalogueLoad load = karnsim::loadCatalogue(catalogueFolder);
    if (!load.ok()) {
        error = "the catalogue does not load: " + load.errors.front();
        return false;
    }
    docfixture::TextSession session;
    if (!session.GetSession().LoadPlugIn("inKARNLogic", &registerInKARNLogic)) {
        error = "the logic plug-in does not load";
        return false;
    }
    for (const Template& layout : kTemplates) {
        if (!writeTemplate(load.catalogue, layout, folder / layout.file, error)) return false;
    }
    return true;
}

}  // namespace karnsample
