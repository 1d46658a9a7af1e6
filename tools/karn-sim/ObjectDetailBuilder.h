#pragma once

// Builds the object details that object retrieval answers: an object's description, and what
// a selector tree asks of it and of the objects reached through its children and references.
// Only the service sources include this header: it brings the generated server-side declarations.
//
// A selector delivers:
// - attribute values: all of them (getAllAttr) or those of the selected attributes, reached
//   through the selected reference; a selected attribute the object has no value for comes as
//   a value without texts, so that the client learns it is empty. A value of a version comes
//   only when the request names that version, in place of the value without version, and
//   the detail then carries that version;
// - attribute groups: the values of every attribute of the group that the object has a value
//   for, in the group's order. The attributes a group selector names are those the tags inside
//   the placed group read; they never narrow the members (a freshly placed group names only
//   pseudo attributes, and needs every member back to make its parts);
// - assets: all (getAllAsset) or those of the selected reference types, narrowed to one asset
//   object when the selector names one. The reference type "varel.asset.content" stands for
//   the object's own content (an asset's image, a template's or document's bytes), which
//   getAllAsset includes too;
// - tables: those named in tableIDs, or all of them with getAllAttr and a table form;
// - the default template (getDefaultTemplate), its content inline whatever the asset form, as
//   a mount object's;
// - per child selector the objects reached through it, filed under its node filter: the
//   object's children (of that node filter, or all for an empty one) or the targets of the
//   reference type it names. When the request's root selector asks for the version list (any
//   versionListRequest other than 0), a publication's plain children begin with its versions,
//   in catalogue order.
// Asset content travels as the selector's asset form says (SoapRecords.h), except for assets
// whose object and version the client says it holds. Page plans and
// auto-page lists always come with the object.
//
// An attribute is also an object, of the type "Attribute" (kAttributeObjectType): asked for
// as one, it comes with its id and name, so that a tag showing an attribute's name resolves.

#include "tools/karn-sim/CatalogueModel.h"
#include "tools/karn-sim/SoapRecords.h"

#include "karnsrvH.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace karnsim {

// The reference type of an object's own content.
inline constexpr const char* kOwnContentReferenceType = "varel.asset.content";
// The object type under which attributes are delivered as objects.
inline constexpr const char* kAttributeObjectType = "Attribute";
// The object type of the groups at the top of the publication structure; with an empty id it
// names the top itself.
inline constexpr const char* kPublicationGroupType = "PublicationGroup";

class ObjectDetailBuilder {
public:
    // `versionID`: the version the request names (empty: none); it holds for every object reached.
    ObjectDetailBuilder(struct soap* soap, const Catalogue& catalogue, std::string contextID, std::string workspaceID,
                        std::string versionID = {});

    // The object as the selector asks for it; without a selector, its description alone.
    karnsrv::obj__ObjectDetail* build(const CatalogueObject& object, const karnsrv::obj__ObjectSelector* selector);

    // The assets the client holds: those of its objects and versions come without content.
    void setHeldAssets(HeldAssets held) { fHeld = std::move(held); }
    // The retrieval format the request names: markup values come converted into it.
    void setFormat(std::string format) { fFormat = std::move(format); }
    // Names come in this context where an object has one of its own; an empty context keeps
    // the request's.
    void setNameContext(std::string context)
    {
        if (!context.empty()) {
            fNameContext = std::move(context);
        }
    }
    // The object's name in the name context, else its plain name.
    const std::string& nameOf(const CatalogueObject& object) const;

    // An attribute asked for as an object of type "Attribute": its id and name, nothing more.
    karnsrv::obj__ObjectDetail* build(const Attribute& attribute);

    // The answer for an object that cannot be delivered: its reference and why.
    karnsrv::obj__ObjectDetail* failed(const std::string& objectID, const std::string& objectType,
                                       const std::string& status);

private:
    karnsrv::obj__ObjectDetail* build(const CatalogueObject& object, const karnsrv::obj__ObjectSelector* selector,
                                      int depth);
    std::vector<std::reference_wrapper<const AttributeValue>> deliveredValues(const CatalogueObject& object) const;
    // The value with its markup in the request's format.
    AttributeValue inFormat(const AttributeValue& value) const;
    void addValues(karnsrv::obj__ObjectDetail& record, const CatalogueObject& object,
                   const karnsrv::obj__ObjectSelector& selector, const AssetDelivery& delivery);
    void addGroups(karnsrv::obj__ObjectDetail& record, const CatalogueObject& object,
                   const karnsrv::obj__ObjectSelector& selector, const AssetDelivery& delivery);
    void addAssets(karnsrv::obj__ObjectDetail& record, const CatalogueObject& object,
                   const karnsrv::obj__ObjectSelector& selector, const AssetDelivery& delivery);
    void addTables(karnsrv::obj__ObjectDetail& record, const CatalogueObject& object,
                   const karnsrv::obj__ObjectSelector& selector, const AssetDelivery& delivery);
    void addReached(karnsrv::obj__ObjectDetail& record, const CatalogueObject& object,
                    const karnsrv::obj__ObjectSelector& selector, int depth);

    struct soap* fSoap;
    const Catalogue& fCatalogue;
    std::string fContextID;
    // The context names are given in: the display context, else the request's context.
    std::string fNameContext;
    std::string fWorkspaceID;
    std::string fVersionID;
    // The root selector's versionListRequest.
    int fVersionList = 0;
    HeldAssets fHeld;
    std::string fFormat;
};

}  // namespace karnsim
