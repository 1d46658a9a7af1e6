#pragma once

// A three-page document with the layer "Notes", the document adapter over it, named frames,
// placements recorded through the adapter, and the place structure as short text.

#include "generic/dtpKARNPlaceDataHolder.h"
#include "generic/dtpPageItem.h"
#include "generic/dtpPlaceData.h"
#include "host/doc/DocQuery.h"
#include "host/doc/QueryUtils.h"
#include "host/text/IIDXMLElement.h"
#include "host/text/IXMLUtils.h"
#include "indesign/logicCode/inKARNDocumentHelper.h"
#include "indesign/logicCode/inKARNLogicUtils.h"
#include "tests/indesign/logicCode/LogicDataFixture.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace logictest {

class PlaceTagsFixture : public LogicDataFixture {
protected:
    PlaceTagsFixture() {
        builder.PageSize(600, 800).Pages(3).Layer("Notes");
        document = builder.Build();
        helper = std::make_unique<inKARNDocumentHelper>(document);
    }

    // A request for the object, into the plan's cell when a plan is given, in the section.
    static dtpPlaceData request(const dtpKARNObjectRef& object, const std::wstring& plan = L"",
                                const dtpCell& cell = dtpCell(), const std::wstring& section = L"") {
        dtpPlaceData data;
        data.appendItem(object);
        data.plannedPage = dtpKARNObjectRef(plan, L"Planned Page");
        data.cellLeft = cell.left;
        data.cellTop = cell.top;
        data.cellRight = cell.right;
        data.cellBottom = cell.bottom;
        data.cellID = cell.cellID;
        data.setSectionInfo(dtpKARNObjectRef(section, L"PublicationSection"), 0);
        return data;
    }
    static dtpKARNObjectRef product(const std::wstring& id) { return dtpKARNObjectRef(id, L"Product"); }

    UIDRef named(const std::string& name, const UIDRef& item) {
        names[item.GetUID()] = name;
        return item;
    }
    UIDRef rectangle(const std::string& name, int32_t page, double top, const std::string& layer = "") {
        return named(name, builder.Rectangle(page, PMRect(20, top, 120, top + 40), layer));
    }
    std::string nameOf(UID uid) const {
        const auto found = names.find(uid);
        return found != names.end() ? found->second : "#" + std::to_string(uid.Get());
    }

    // Records the frames as placed by the request, with the layer map.
    void mark(const dtpPlaceData& data, const std::vector<UIDRef>& frames,
              const std::map<std::wstring, dtpDocumentNS::LayerData>& layers = {}) {
        std::vector<std::unique_ptr<dtpPageItem>> owned;
        std::vector<dtpPageItem*> items;
        for (const UIDRef& frame : frames) {
            owned.push_back(inKARNLogicUtils::createPageItem(frame));
            items.push_back(owned.back().get());
        }
        helper->markPlacedItems(data, items, layers);
    }

    // The frames of page items handed over to the caller, by name in name order; the items
    // are deleted.
    std::set<std::string> namesOf(std::set<dtpPageItem*>& items) const {
        std::set<std::string> out;
        for (dtpPageItem* item : items) {
            out.insert(nameOf(item->getPageItemHelper()->getFrameUIDRef().GetUID()));
            delete item;
        }
        items.clear();
        return out;
    }

    // The root's children: tag, the object id of a place element in angle brackets, the
    // named item an element tags in braces ("{}" when its content is gone), children in
    // parentheses.
    std::string structure() const {
        InterfacePtr<IXMLUtils> utils = QueryUtils<IXMLUtils>();
        InterfacePtr<IIDXMLElement> root(utils->QueryRootElement(db()));
        std::string out;
        for (int32_t index = 0; root && index < root->GetChildCount(); ++index) {
            if (!out.empty()) out += ' ';
            out += tree(root->GetNthChild(index));
        }
        return out;
    }
    std::string tree(const XMLReference& reference) const {
        InterfacePtr<IIDXMLElement> element(reference, IID_IIDXMLELEMENT);
        if (!element) return "?";
        std::string out = PMString(element->GetTagString().GetUTF16()).GetUTF8String();
        const WideString object(u"O");
        if (element->HasAttribute(object))
            out += "<" + PMString(element->GetAttributeValue(object).GetUTF16()).GetUTF8String() + ">";
        const XMLContent content = element->GetContent();
        if (content.kind == XMLContent::kItem) out += "{" + nameOf(content.item) + "}";
        if (content.kind == XMLContent::kNone && element->GetChildCount() == 0 && !element->HasAttribute(object))
            out += "{}";
        if (element->GetChildCount() > 0) {
            out += "(";
            for (int32_t index = 0; index < element->GetChildCount(); ++index)
                out += (index > 0 ? " " : "") + tree(element->GetNthChild(index));
            out += ")";
        }
        return out;
    }

    UIDRef document;
    std::unique_ptr<inKARNDocumentHelper> helper;
    std::map<UID, std::string> names;
};

}  // namespace logictest
