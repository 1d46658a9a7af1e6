#pragma once

// A committed sample layout opened in a host session with the logic plug-in loaded, and the
// canonical dump of its pages and masters with each frame's text and its frame type.

#include "generic/dtpKARNPageItemDataHolder.h"
#include "host/core/IDFile.h"
#include "host/doc/LayoutHelper.h"
#include "indesign/logicCode/IinKARNPageItemData.h"
#include "tests/indesign/logicCode/LogicDocumentFixture.h"

#include <filesystem>
#include <string>

namespace sampletest {

class SampleLayoutFixture : public logictest::LogicDocumentFixture {
protected:
    // The committed file below the catalogue's "layouts" folder.
    static std::filesystem::path layoutFile(const char* name)
    {
        return std::filesystem::path(KARN_SAMPLE_LAYOUTS) / name;
    }

    UIDRef open(const char* name) { return LayoutHelper::OpenDocument(IDFile(layoutFile(name).string())); }

    // The frame type of the item's server binding, "" for none.
    static std::string frameTypeOf(const UIDRef& item)
    {
        InterfacePtr<IinKARNPageItemData> data(item, IID_IINKARNPAGEITEMDATA);
        const int type = data ? static_cast<int>(data->getData().frameType) : 0;
        return type == 0 ? std::string() : "FT" + std::to_string(type);
    }

    static std::string dumpWithMasters(const UIDRef& document)
    {
        docfixture::DumpOptions options = docfixture::WithFrameText();
        options.masters = true;
        options.boundData = &frameTypeOf;
        return docfixture::DumpDocument(document.GetDataBase(), options);
    }
};

}  // namespace sampletest
