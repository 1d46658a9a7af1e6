// AttributeGroupWS: attribute groups (the whole tree below the empty group id), attribute
// details, transformations and the paths from the top of the tree to an attribute or a group.

#include "tools/karn-sim/CatalogueQueries.h"
#include "tools/karn-sim/GeneratedService.h"
#include "tools/karn-sim/SoapRecords.h"
#include "tools/karn-sim/SoapServices.h"

#include "karnsrvAttributeGroupWSService.h"

#include <algorithm>
#include <functional>

namespace karnsim {

namespace {

using namespace karnsrv;

// The group above the catalogue's top groups: the empty id asks for it, and every path from the
// top of the tree starts with it, as the server's own root group does.
const char* const kRootGroupID = "varel.rootAttributeGroup";
// getAttributeGroup and pathTo each build a temporary root group from this id and name, so the top
// of a full tree and the top of a path look the same to the client.
const char* const kRootGroupName = "Attribute groups";

// The chain of groups from the top of the tree down to the first group for which `found` holds.
bool findChain(const std::vector<AttributeGroup>& groups, const std::function<bool(const AttributeGroup&)>& found,
               std::vector<const AttributeGroup*>& chain)
{
    // Depth first, with a group tested before its subgroups, so the first match in catalogue order
    // wins when several groups would do. With top groups A (holding A1) and B, a search for B
    // pushes A and A1, pops both, and ends with the chain {B}.
    for (const AttributeGroup& group : groups) {
        // The chain points into the caller's groups and copies nothing, so it may be used no
        // longer than those groups stay in place; pathTo keeps it inside its catalogue read for
        // that reason.
        chain.push_back(&group);
        // The recursion appends to the same chain. On success nothing is popped on the way out,
        // which leaves the groups in order from the top down to the match.
        if (found(group) || findChain(group.groups, found, chain)) {
            return true;
        }
        // Neither this group nor anything below it matched; without this step a dead branch would
        // stay in the path.
        chain.pop_back();
    }
    // A failed search, also one over an empty list, leaves the chain as it was on entry.
    return false;
}

// Each operation does its catalogue work inside a single read call and puts the outcome in
// response._result. Bad scopes and unknown ids are not SOAP faults: the method still returns
// SOAP_OK, and where the reply has a status that is set here, the text goes there. The records
// come from the soap_new functions and belong to the gSOAP context, which releases them, so
// nothing is deleted here. Operations that send names in a context must set fContext before they
// build records.
class AttributeGroupService : public AttributeGroupWSService {
public:
    AttributeGroupService(struct soap* context, const SoapCall& call)
        : AttributeGroupWSService(context), fRequest(call)
    {
    }

    // Without recursion the group lists its attributes and its subgroups, the subgroups by
    // id, name and status only.
    int getAttributeGroup(attrib__UserDetail*, const std::string& groupID, const std::string& contextID,
                          const std::string& workspaceID, bool recurse,
                          attrib__getAttributeGroupResponse& response) override
    {
        // groupRecord and attributeRecord read the context from this field instead of taking it as
        // a parameter, so it has to be set before either runs.
        fContext = contextID;
        fRequest.state.catalogue.read([&](const Catalogue& catalogue) {
            // An empty text means that context and workspace can be used; otherwise the text
            // itself becomes the status of the reply.
            if (std::string problem = scopeProblem(catalogue, contextID, workspaceID); !problem.empty()) {
                response._result = failedGroup(groupID, problem);
                return 0;
            }
            // A client may ask with the empty id or with the id it got from an earlier reply; both
            // lead to the same record.
            if (groupID.empty() || groupID == kRootGroupID) {
                AttributeGroup top;
                top.id = kRootGroupID;
                top.name = kRootGroupName;
                // The catalogue's groups are copied into the temporary root so that groupRecord
                // can treat it like any other group. The records take their strings from it and
                // keep no pointer to it, so it may go when the callback returns.
                top.groups = catalogue.groups;
                // A depth of 1 gives this group's contents with its subgroups at depth 0, as bare
                // records; -1 is passed down unchanged and never reaches 0, so the whole tree
                // follows.
                response._result = groupRecord(catalogue, top, recurse ? -1 : 1);
                return 0;
            }
            const AttributeGroup* group = findAttributeGroup(catalogue, groupID);
            response._result = group != nullptr ? groupRecord(catalogue, *group, recurse ? -1 : 1)
                                                : failedGroup(groupID, "Unknown attribute group " + groupID);
            return 0;
        });
        // SOAP_OK also covers the failures above: the client has to read the status of the record,
        // not look for a fault.
        return SOAP_OK;
    }

    // The reply holds one record per requested id, in the order of the request and with repeats
    // kept, so the client can match the two lists by position. Ids that fail get a record too,
    // with the reason as status and no name.
    int getAttributeDetails(attrib__UserDetail*, const std::string& contextID, const std::string& workspaceID,
                            attrib__StringArray* attribIDArray, attrib__getAttributeDetailsResponse& response) override
    {
        fContext = contextID;
        response._result = soap_new_attrib__AttributeList(soap);
        // A request without the array gets an empty list, and its scope is not looked at.
        if (attribIDArray == nullptr) {
            return SOAP_OK;
        }
        fRequest.state.catalogue.read([&](const Catalogue& catalogue) {
            // The problem is kept rather than ending the callback here, because each id still
            // needs a record of its own to carry it.
            const std::string problem = scopeProblem(catalogue, contextID, workspaceID);
            for (const std::string& id : attribIDArray->value) {
                const Attribute* attribute = catalogue.findAttribute(id);
                if (attribute != nullptr && problem.empty()) {
                    response._result->attributeDetails.push_back(attributeRecord(*attribute));
                } else {
                    auto* detail = soap_new_attrib__AttributeDetail(soap);
                    detail->id = id;
                    // A scope problem takes precedence over an unknown id, so with a bad context
                    // all the ids report the same reason.
                    detail->status = problem.empty() ? "Unknown attribute " + id : problem;
                    response._result->attributeDetails.push_back(detail);
                }
            }
            return 0;
        });
        return SOAP_OK;
    }

    // A transformation without any type it applies to applies to every type.
    int getTransformations(attrib__UserDetail*, const std::string& contextID, const std::string& workspaceID,
                           const std::string& typeID, bool typeIsAttrib,
                           attrib__getTransformationsResponse& response) override
    {
        response._result = soap_new_attrib__TransformList(soap);
        fRequest.state.catalogue.read([&](const Catalogue& catalogue) {
            if (std::string problem = scopeProblem(catalogue, contextID, workspaceID); !problem.empty()) {
                response._result->status = problem;
                return 0;
            }
            for (const Transformation& transformation : catalogue.transformations) {
                // Both the id and the kind must agree: an entry for the object type "X" does not
                // match a request for an attribute "X". The names below are sent as the catalogue
                // has them, not by context, so fContext is not needed here.
                const bool applies = transformation.appliesTo.empty() ||
                                     std::any_of(transformation.appliesTo.begin(), transformation.appliesTo.end(),
                                                 [&](const AppliesTo& to) {
                                                     return to.typeID == typeID && to.isAttribute == typeIsAttrib;
                                                 });
                if (applies) {
                    auto* record = soap_new_attrib__Transformation(soap);
                    record->id = transformation.id;
                    record->name = transformation.name;
                    response._result->Transforms.push_back(record);
                }
            }
            // Finding no match is still a success: the status is "OK" and the list is empty.
            response._result->status = "OK";
            return 0;
        });
        return SOAP_OK;
    }

    // The attributes come in the order in which the reference type lists them. No status is set
    // here, so a scope problem, an unknown type and a type without attributes all give the same
    // empty list.
    int getRefAttributes(attrib__UserDetail*, const std::string& contextID, const std::string& workspaceID,
                         const std::string& refTypeID, attrib__getRefAttributesResponse& response) override
    {
        fContext = contextID;
        response._result = soap_new_attrib__AttributeList(soap);
        fRequest.state.catalogue.read([&](const Catalogue& catalogue) {
            if (!scopeProblem(catalogue, contextID, workspaceID).empty()) {
                return 0;
            }
            for (const ReferenceType& type : catalogue.referenceTypes) {
                // The loop does not stop at the first match; if several entries share the id,
                // their attributes are joined in one list.
                if (type.id != refTypeID) {
                    continue;
                }
                for (const std::string& id : type.attributes) {
                    // Ids that name no attribute in the catalogue are passed over, so the reply
                    // can be shorter than the type's own list.
                    if (const Attribute* attribute = catalogue.findAttribute(id)) {
                        response._result->attributeDetails.push_back(attributeRecord(*attribute));
                    }
                }
            }
            return 0;
        });
        return SOAP_OK;
    }

    int getAllTransformations(attrib__UserDetail*, const std::string& contextID, const std::string& workspaceID,
                              attrib__getAllTransformationsResponse& response) override
    {
        response._result = soap_new_attrib__AllTransformList(soap);
        fRequest.state.catalogue.read([&](const Catalogue& catalogue) {
            if (std::string problem = scopeProblem(catalogue, contextID, workspaceID); !problem.empty()) {
                response._result->status = problem;
                return 0;
            }
            for (const Transformation& transformation : catalogue.transformations) {
                auto* info = soap_new_attrib__TransformationInfo(soap);
                info->transID = transformation.id;
                info->transName = transformation.name;
                // An empty appliesTo list goes out empty. By the rule in getTransformations it
                // means every type, not none.
                for (const AppliesTo& to : transformation.appliesTo) {
                    auto* applies = soap_new_attrib__TransformationAppliesTo(soap);
                    applies->typeIsAttr = newBool(soap, to.isAttribute);
                    applies->typeID = to.typeID;
                    info->appliesTo.push_back(applies);
                }
                response._result->transforms.push_back(info);
            }
            response._result->status = "OK";
            return 0;
        });
        return SOAP_OK;
    }

    // The path is a chain of groups, each holding only the next one; the last holds the attribute.
    int getPathToAttribute(attrib__UserDetail*, const std::string& contextID, const std::string& workspaceID,
                           const std::string& searchID, attrib__getPathToAttributeResponse& response) override
    {
        // With false, the search looks for a group that lists searchID among its own attributes.
        response._result = pathTo(contextID, workspaceID, searchID, false);
        return SOAP_OK;
    }

    int getPathToAttributeGroup(attrib__UserDetail*, const std::string& contextID, const std::string& workspaceID,
                                const std::string& searchID, attrib__getPathToAttributeGroupResponse& response) override
    {
        // With true, searchID is compared with the ids of the groups, and the last group of the
        // path is the one asked for.
        response._result = pathTo(contextID, workspaceID, searchID, true);
        return SOAP_OK;
    }

private:
    attrib__AttributeDetail* attributeRecord(const Attribute& attribute)
    {
        auto* detail = soap_new_attrib__AttributeDetail(soap);
        detail->id = attribute.id;
        detail->name = nameInContext(attribute.name, attribute.localNames, fContext);
        detail->status = attribute.status;
        return detail;
    }

    // The record of a request that failed: no name and no contents, just the status with the
    // reason. pathTo passes an empty id, as it has no group to name.
    attrib__AttributeGroupDetail* failedGroup(const std::string& id, const std::string& status)
    {
        auto* record = soap_new_attrib__AttributeGroupDetail(soap);
        record->id = id;
        record->status = status;
        return record;
    }

    // depth: how many levels of contents to give (negative: all of them).
    attrib__AttributeGroupDetail* groupRecord(const Catalogue& catalogue, const AttributeGroup& group, int depth)
    {
        auto* record = soap_new_attrib__AttributeGroupDetail(soap);
        record->id = group.id;
        record->name = nameInContext(group.name, group.localNames, fContext);
        record->status = group.status;
        // pathTo depends on this early return: it asks for bare records and hangs the next group
        // or the attribute on them itself.
        if (depth == 0) {
            return record;
        }
        for (const std::string& member : group.attributes) {
            // A member id without an attribute in the catalogue is left out, without a trace in
            // the reply.
            if (const Attribute* attribute = catalogue.findAttribute(member)) {
                record->attributeDetails.push_back(attributeRecord(*attribute));
            }
        }
        for (const AttributeGroup& inner : group.groups) {
            // Counting down ends the descent: from depth 2 the subgroups get 1 and theirs get 0. A
            // negative depth stays as it is, and the recursion then ends where a group has no
            // subgroups.
            record->attributeGroups.push_back(groupRecord(catalogue, inner, depth < 0 ? depth : depth - 1));
        }
        return record;
    }

    // Finds the groups that lead to the target with findChain, then rebuilds them as nested
    // records below the root. The record returned is the root on success, or a record with a
    // failure status.
    attrib__AttributeGroupDetail* pathTo(const std::string& contextID, const std::string& workspaceID,
                                         const std::string& searchID, bool isGroup)
    {
        fContext = contextID;
        // read hands on what the callback returns. The callback's return type is deduced, so each
        // return in it must give the same pointer type.
        return fRequest.state.catalogue.read([&](const Catalogue& catalogue) {
            if (std::string problem = scopeProblem(catalogue, contextID, workspaceID); !problem.empty()) {
                return failedGroup("", problem);
            }
            std::vector<const AttributeGroup*> chain;
            // An attribute may be listed in several groups; the path leads to the first of them
            // that findChain meets.
            const bool found = findChain(
                catalogue.groups,
                [&](const AttributeGroup& group) {
                    return isGroup ? group.id == searchID
                                   : std::find(group.attributes.begin(), group.attributes.end(), searchID) !=
                                         group.attributes.end();
                },
                chain);
            if (!found) {
                return failedGroup("", isGroup ? "Unknown attribute group " + searchID
                                               : "Attribute " + searchID + " is in no attribute group");
            }
            AttributeGroup root;
            root.id = kRootGroupID;
            root.name = kRootGroupName;
            // The chain begins with one of the catalogue's top groups, so the root is put above it
            // here.
            attrib__AttributeGroupDetail* top = groupRecord(catalogue, root, 0);
            attrib__AttributeGroupDetail* last = top;
            // Each record is hung below the one before it. For the chain {A, B} the result is the
            // root holding A and A holding B, and last ends at B, where the attribute goes.
            for (const AttributeGroup* group : chain) {
                attrib__AttributeGroupDetail* record = groupRecord(catalogue, *group, 0);
                last->attributeGroups.push_back(record);
                last = record;
            }
            // A group can list an id for which the catalogue has no attribute; the path is then
            // returned without an attribute record at its end.
            if (const Attribute* attribute = catalogue.findAttribute(searchID); !isGroup && attribute != nullptr) {
                last->attributeDetails.push_back(attributeRecord(*attribute));
            }
            return top;
        });
    }

    ServiceRequest fRequest;
    // The context of the call being answered: names are given as it shows them.
    std::string fContext;
};

}  // namespace

SoapReply serveAttributeGroupService(const SoapCall& call) { return serveGenerated<AttributeGroupService>(call); }

}  // namespace karnsim
