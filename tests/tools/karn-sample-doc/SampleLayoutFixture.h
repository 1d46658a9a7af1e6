#pragma once

// A committed sample layout opened in a host session with the logic plug-in loaded, and the
// canonical dump of its pages and masters with each frame's text and what the plug-in keeps on
// it: its frame type, or its whole binding and place record.

#include "generic/dtpDocument.h"
#include "generic/dtpDocumentHelper.h"
#include "generic/dtpKARNDocDataHolder.h"
#include "generic/dtpKARNPageItemDataHolder.h"
#include "generic/dtpKARNPlaceDataHolder.h"
#include "generic/dtpKARNStringUtils.h"
#include "host/core/IDFile.h"
#include "host/doc/LayoutHelper.h"
#include "indesign/logicCode/inKARNPageItemHelper.h"
#include "indesign/logicCode/IinKARNPageItemData.h"
#include "indesign/logicCode/inKARNDocumentHelper.h"
#include "tests/indesign/logicCode/LogicDocumentFixture.h"

#include <filesystem>
#include <sstream>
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

    // The document record as the plug-in reads it.
    static dtpKARNDocDataHolder recordOf(const UIDRef& document)
    {
        dtpDocument plugin(new inKARNDocumentHelper(document));
        return plugin.getDocumentHelper()->getKARNDocData();
    }

    // The frame type of the item's server binding, "" for none.
    static std::string frameTypeOf(const UIDRef& item)
    {
        InterfacePtr<IinKARNPageItemData> data(item, IID_IINKARNPAGEITEMDATA);
        const int type = data ? static_cast<int>(data->getData().frameType) : 0;
        return type == 0 ? std::string() : "FT" + std::to_string(type);
    }

    // The fields of the item's binding and place record that are set, "" for none: the frame
    // type, object, versions, template section and note of the binding, then after "place" the
    // object, position, deltas, mount source, section, nth in section and mount object.
    static std::string bindingOf(const UIDRef& item)
    {
        InterfacePtr<IinKARNPageItemData> data(item, IID_IINKARNPAGEITEMDATA);
        std::string text = frameTypeOf(item);
        auto add = [&text](const std::string& key, const std::wstring& value) {
            if (!value.empty()) text += (text.empty() ? "" : " ") + key + "=" + dtpKARNStringUtils::toUTF8(value);
        };
        auto number = [](double value) {
            std::ostringstream out;
            out << value;
            return dtpKARNStringUtils::fromUTF8(out.str());
        };
        if (data) {
            const dtpKARNPageItemDataHolder binding = data->getData();
            add("O", binding.object.objectID);
            std::wstring versions;
            for (const std::wstring& version : binding.versionSet) versions += (versions.empty() ? L"" : L",") + version;
            add("V", versions);
            if (binding.sectionID != 0) add("TS", number(static_cast<double>(binding.sectionID)));
            add("NID", binding.noteID);
        }
        // The placement as the plug-in reads it: the place element above the frame.
        const dtpKARNPlaceDataHolder record = inKARNPageItemHelper::getPlaceDataHolder(item);
        if (record != dtpKARNPlaceDataHolder()) {
            text += text.empty() ? "place" : " place";
            add("O", record.object.objectID);
            add("X", number(record.x));
            add("Y", number(record.y));
            add("Xd", number(record.deltaX));
            add("Yd", number(record.deltaY));
            add("T", record.templateName);
            add("S", record.sectionID);
            if (!record.sectionID.empty()) add("NS", number(static_cast<double>(record.sectionIndex)));
            add("AMO", record.mountObject.objectID);
        }
        return text;
    }

    static std::string dumpWithMasters(const UIDRef& document,
                                       std::string (*boundData)(const UIDRef&) = &frameTypeOf)
    {
        docfixture::DumpOptions options = docfixture::WithFrameText();
        options.masters = true;
        options.boundData = boundData;
        return docfixture::DumpDocument(document.GetDataBase(), options);
    }
};

}  // namespace sampletest
