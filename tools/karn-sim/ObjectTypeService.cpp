// ObjectTypeWS: icons of user types (and the standard icons of the object types) and the detail
// of one user type: its child types and the attributes valid for it, its parents' included.

#include "tools/karn-sim/Base64.h"
#include "tools/karn-sim/CatalogueQueries.h"
#include "tools/karn-sim/GeneratedService.h"
#include "tools/karn-sim/SoapRecords.h"
#include "tools/karn-sim/SoapServices.h"

#include "karnsrvObjectTypeWSService.h"

#include <algorithm>
#include <set>

namespace karnsim {

namespace {

using namespace karnsrv;

// Each call allocates its answer on the soap context, which owns the records, so nothing is
// deleted here. The answer is filled within one catalogue read. Unknown ids do not become SOAP
// faults: the call still returns SOAP_OK and the status text tells the client what went wrong.
class ObjectTypeService : public ObjectTypeWSService {
public:
    ObjectTypeService(struct soap* context, const SoapCall& call)
        : ObjectTypeWSService(context), fRequest(call)
    {
    }

    // Gives one record per id sent, in the order sent and with repeats kept, then the standard
    // icons in catalogue order when they are asked for. An unknown id gets a failed record in its
    // place, so the ids after it are still answered.
    int getObjectUserTypeIcon(objt__UserDetail*, objt__StringList* objectUserTypeList, bool getStandardIcons,
                              objt__getObjectUserTypeIconResponse& response) override
    {
        response._result = soap_new_objt__ObjectUserTypeIconArray(soap);
        fRequest.state.catalogue.read([&](const Catalogue& catalogue) {
            if (objectUserTypeList != nullptr) {
                for (const std::string& id : objectUserTypeList->value) {
                    const UserType* type = catalogue.findUserType(id);
                    response._result->value.push_back(
                        type != nullptr ? iconRecord(id, type->iconName, type->icon)
                                        : failedIcon(id, "Unknown user type " + id));
                }
            }
            if (getStandardIcons) {
                for (const ObjectType& type : catalogue.objectTypes) {
                    response._result->value.push_back(iconRecord(type.id, type.iconName, type.icon));
                }
            }
            return 0;
        });
        return SOAP_OK;
    }

    // The empty user type id stands for the top: its children are the user types without parent.
    int getUserTypeDetail(objt__UserDetail*, const std::string& contextID, const std::string& workspaceID,
                          const std::string& userTypeID, objt__getUserTypeDetailResponse& response) override
    {
        response._result = soap_new_objt__UserTypeDetail(soap);
        objt__UserTypeDetail& detail = *response._result;
        fRequest.state.catalogue.read([&](const Catalogue& catalogue) {
            if (std::string problem = scopeProblem(catalogue, contextID, workspaceID); !problem.empty()) {
                detail.status = problem;
                return 0;
            }
            const UserType* type = catalogue.findUserType(userTypeID);
            // An empty id that finds no type is not an error. The type stays null, so the info is
            // not filled in and the parent walk below does not run: the answer then holds children
            // but no attributes.
            if (type == nullptr && !userTypeID.empty()) {
                detail.status = "Unknown user type " + userTypeID;
                return 0;
            }
            detail.status = "OK";
            if (type != nullptr) {
                detail.info = infoRecord(*type);
            }
            for (const UserType& child : catalogue.userTypes) {
                if (child.parent == userTypeID) {
                    detail.children.push_back(infoRecord(child));
                }
            }
            // Ids already walked, so that a loop of parents ends: if A has parent B and B has
            // parent A, the walk takes A, then B, and stops when inserting A again fails.
            std::set<std::string> seenTypes;
            // Starts at the type itself and climbs, so its own attributes come before inherited
            // ones. The walk also ends at a parent id that finds no type.
            for (const UserType* level = type; level != nullptr && seenTypes.insert(level->id).second;
                 level = catalogue.findUserType(level->parent)) {
                for (const std::string& attribute : level->validAttributes) {
                    // Keeps the first occurrence only: own attributes a, b and a parent's b, c
                    // give a, b, c.
                    if (std::find(detail.validAttr.begin(), detail.validAttr.end(), attribute) ==
                        detail.validAttr.end()) {
                        detail.validAttr.push_back(attribute);
                    }
                }
            }
            return 0;
        });
        return SOAP_OK;
    }

private:
    // An empty icon name or empty icon bytes leave that field unset instead of sending an empty
    // text, and the status is OK even then. User types and object types share this record, so the
    // id may be either kind.
    objt__ObjectUserTypeIcon* iconRecord(const std::string& id, const std::string& iconName, const Bytes& icon)
    {
        auto* record = soap_new_objt__ObjectUserTypeIcon(soap);
        record->objectUserTypeID = newText(soap, id);
        if (!iconName.empty()) {
            record->iconName = newText(soap, iconName);
        }
        if (!icon.empty()) {
            record->icon = newText(soap, encodeBase64(icon));
        }
        record->status = "OK";
        return record;
    }

    objt__ObjectUserTypeIcon* failedIcon(const std::string& id, const std::string& status)
    {
        auto* record = soap_new_objt__ObjectUserTypeIcon(soap);
        record->objectUserTypeID = newText(soap, id);
        record->status = status;
        return record;
    }

    objt__UserTypeInfo* infoRecord(const UserType& type)
    {
        auto* info = soap_new_objt__UserTypeInfo(soap);
        info->userTypeID = newText(soap, type.id);
        info->name = type.name;
        return info;
    }

    // Built from the call; the methods reach the shared server state, and through it the
    // catalogue, by this field.
    ServiceRequest fRequest;
};

}  // namespace

SoapReply serveObjectTypeService(const SoapCall& call) { return serveGenerated<ObjectTypeService>(call); }

}  // namespace karnsim
