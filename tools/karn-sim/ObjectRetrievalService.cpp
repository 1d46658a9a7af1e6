// ObjectRetrievalWS: object details by request and selector, paths to objects, search and
// type-ahead, mount settings, table mounting, plan states and node filters.

#include "tools/karn-sim/CatalogueQueries.h"
#include "tools/karn-sim/GeneratedService.h"
#include "tools/karn-sim/ObjectDetailBuilder.h"
#include "tools/karn-sim/SoapRecords.h"
#include "tools/karn-sim/SoapServices.h"
#include "tools/karn-sim/TableMountSteps.h"

#include "karnsrvObjectRetrievalWSService.h"

#include <algorithm>
#include <set>

namespace karnsim {

namespace {

using namespace karnsrv;

const char* const kNoRequest = "The request carries no parameters";

// Even page numbers are left pages, odd ones right pages.
bool onPageSide(const MountSettings& settings, int pageNumber)
{
    if (!settings.pageSide) {
        return true;
    }
    const bool left = pageNumber % 2 == 0;
    return left == (*settings.pageSide == "left");
}

// How closely fitting settings name the request: its object before its section, then its
// object type before every type, then its page side before both sides; 0 when they do not fit.
int mountSettingsFit(const MountSettings& settings, const obj__MountRequest& request)
{
    if (!onPageSide(settings, request.pageNumber)) {
        return 0;
    }
    const int side = settings.pageSide ? 1 : 0;
    if (settings.objectID) {
        const bool fits = *settings.objectID == request.objectID &&
                          (settings.sectionID.empty() || settings.sectionID == request.sectionID);
        return fits ? 5 + side : 0;
    }
    if (request.sectionID.empty() || settings.sectionID != request.sectionID) {
        return 0;
    }
    if (settings.objectTypeID) {
        return *settings.objectTypeID == request.objectTypeID ? 3 + side : 0;
    }
    return 1 + side;
}

// The closest fitting settings, the first of equals; none when nothing fits.
const MountSettings* chooseMountSettings(const Catalogue& catalogue, const obj__MountRequest& request)
{
    const MountSettings* chosen = nullptr;
    int chosenFit = 0;
    for (const MountSettings& settings : catalogue.mountSettings) {
        const int fit = mountSettingsFit(settings, request);
        if (fit > chosenFit) {
            chosen = &settings;
            chosenFit = fit;
        }
    }
    return chosen;
}

class ObjectRetrievalService : public ObjectRetrievalWSService {
public:
    ObjectRetrievalService(struct soap* context, const SoapCall& call)
        : ObjectRetrievalWSService(context), fRequest(call)
    {
    }

    // One detail per request, in request order; a request that cannot be answered gets a
    // detail whose status says why.
    // An asset whose object and version the asset list names comes without its content: the
    // client holds that version already.
    int getObjectList(obj__UserDetail*, obj__ObjectDetailRetrieverArray* retrievers, obj__AssetDetailArray* assets,
                      obj__getObjectListResponse& response) override
    {
        response._result = soap_new_obj__ObjectDetailArray(soap);
        if (retrievers == nullptr) {
            return SOAP_OK;
        }
        const HeldAssets held = heldAssets(assets);
        fRequest.state.catalogue.read([&](const Catalogue& catalogue) {
            for (const obj__ObjectDetailRetriever* retriever : retrievers->value) {
                if (retriever != nullptr) {
                    response._result->value.push_back(detailFor(catalogue, *retriever, held));
                }
            }
            return 0;
        });
        // A server owes no order: told to, this one answers the last request first.
        if (fRequest.state.reverseObjectLists) {
            std::reverse(response._result->value.begin(), response._result->value.end());
        }
        return SOAP_OK;
    }

    // Every path from the top of the structure down to the object, the object last.
    int getPathsToObject(obj__UserDetail*, obj__ObjectDetailRetriever* retriever,
                         obj__getPathsToObjectResponse& response) override
    {
        if (retriever == nullptr) {
            return soap_senderfault(kNoRequest, nullptr);
        }
        response._result = soap_new_obj__ObjectPathArray(soap);
        fRequest.state.catalogue.read([&](const Catalogue& catalogue) {
            if (!scopeProblem(catalogue, retriever->contextID, retriever->workspaceID).empty()) {
                return 0;
            }
            ObjectDetailBuilder builder(soap, catalogue, retriever->contextID, retriever->workspaceID);
            const std::string id = textOr(retriever->objectID);
            auto paths = pathsToObject(catalogue, id);
            // A version hangs below its publication without being its child.
            std::optional<CatalogueObject> version = paths.empty() ? versionAsObject(catalogue, id) : std::nullopt;
            if (version) {
                paths = pathsToObject(catalogue, catalogue.findVersion(id)->publication.value_or(""));
                for (auto& path : paths) {
                    path.push_back(&*version);
                }
            }
            for (const auto& path : paths) {
                auto* record = soap_new_obj__ObjectPath(soap);
                record->status = newText(soap, std::string("OK"));
                for (const CatalogueObject* step : path) {
                    record->objects.push_back(builder.build(*step, nullptr));
                }
                response._result->value.push_back(record);
            }
            return 0;
        });
        return SOAP_OK;
    }

    int search(obj__UserDetail*, obj__SearchParameters* parameters, obj__searchResponse& response) override
    {
        if (parameters == nullptr) {
            return soap_senderfault(kNoRequest, nullptr);
        }
        SearchQuery query;
        query.text = textOr(parameters->searchString);
        query.caseSensitive = parameters->caseSensitive;
        query.freeText = parameters->searchFreeText;
        query.under = parameters->searchUnder != nullptr ? parameters->searchUnder->objectID : std::string();
        query.typeCodes = parameters->searchTypes;
        query.first = parameters->firstResult;
        query.count = parameters->resultCount;
        const std::string contextID = textOr(parameters->contextID);
        const std::string workspaceID = textOr(parameters->workspaceID);
        response._result = soap_new_obj__SearchResult(soap);
        fRequest.state.catalogue.read([&](const Catalogue& catalogue) {
            if (std::string problem = scopeProblem(catalogue, contextID, workspaceID); !problem.empty()) {
                response._result->status = newText(soap, problem);
                return 0;
            }
            ObjectDetailBuilder builder(soap, catalogue, contextID, workspaceID);
            for (const CatalogueObject* object : searchObjects(catalogue, query)) {
                response._result->objects.push_back(builder.build(*object, nullptr));
            }
            response._result->status = newText(soap, std::string("OK"));
            return 0;
        });
        return SOAP_OK;
    }

    // The settings that fit the request most closely (its object, else its section; its
    // object type; its page side). A mount object whose object and version the asset list
    // names comes without its content.
    int getMountSettings(obj__UserDetail*, obj__MountRequest* mountRequest, obj__AssetDetailArray* assets,
                         obj__getMountSettingsResponse& response) override
    {
        if (mountRequest == nullptr) {
            return soap_senderfault(kNoRequest, nullptr);
        }
        fRequest.state.catalogue.read([&](const Catalogue& catalogue) {
            const MountSettings* chosen = chooseMountSettings(catalogue, *mountRequest);
            if (chosen != nullptr) {
                response._result = mountResponseRecord(soap, catalogue, *chosen, heldAssets(assets));
            } else {
                response._result = soap_new_obj__MountResponse(soap);
                response._result->status = newText(soap, "No mount settings for section " + mountRequest->sectionID);
            }
            return 0;
        });
        return SOAP_OK;
    }

    // The table pagination's answer for the object's table (the one the selector names, else
    // the answer's, else the first); without a stored answer the mount is done (action 5) and
    // keeps the state sent. A stored answer with steps paginates: the first step for the state
    // sent gives the action, the next state and the body rows of the part. An object or table that does not exist gets action -1, which the
    // client takes as an error with the state text as its message.
    int tableMount(obj__UserDetail*, obj__ObjectDetailRetriever* objectDetail, obj__TableMounted* tableMounted,
                   obj__tableMountResponse& response) override
    {
        if (objectDetail == nullptr || tableMounted == nullptr) {
            return soap_senderfault(kNoRequest, nullptr);
        }
        response._result = soap_new_obj__TableMountedResponse(soap);
        obj__TableMountedResponse& answer = *response._result;
        fRequest.state.catalogue.read([&](const Catalogue& catalogue) {
            const std::string objectID = textOr(objectDetail->objectID);
            const CatalogueObject* object = catalogue.findObject(objectID);
            if (object == nullptr) {
                answer.action = -1;
                answer.state = "Unknown object " + objectID;
                return 0;
            }
            std::string tableID;
            if (objectDetail->selector != nullptr && !objectDetail->selector->tableIDs.empty()) {
                tableID = objectDetail->selector->tableIDs.front();
            }
            const TableMountAnswer* stored = nullptr;
            for (const TableMountAnswer& mount : catalogue.tableMounts) {
                if (mount.objectID == objectID && (tableID.empty() || mount.tableID.value_or(tableID) == tableID)) {
                    stored = &mount;
                    break;
                }
            }
            if (tableID.empty() && stored != nullptr && stored->tableID) {
                tableID = *stored->tableID;
            }
            const Table* table = nullptr;
            for (const Table& candidate : object->tables) {
                if (tableID.empty() || candidate.id == tableID) {
                    table = &candidate;
                    break;
                }
            }
            if (table == nullptr) {
                answer.action = -1;
                answer.state = "Object " + objectID + " has no table " + tableID;
                return 0;
            }
            answer.action = stored != nullptr ? stored->action : 5;
            answer.state = stored != nullptr ? stored->state : tableMounted->state;
            const TableMountStep* step = stored != nullptr ? chooseStep(*stored, tableMounted->state) : nullptr;
            std::optional<Table> part;
            if (step != nullptr) {
                answer.action = step->action;
                answer.state = step->state;
                if (const std::optional<BodyRowRange> range = step->rows ? readBodyRows(*step->rows) : std::nullopt) {
                    part = withBodyRows(*table, *range);
                }
            }
            const int form = objectDetail->selector != nullptr ? objectDetail->selector->assetForm : 3;
            answer.table = tableRecord(soap, catalogue, part ? *part : *table,
                                       AssetDelivery{assetContentForForm(form), catalogue.server.inlineAssetLimit});
            return 0;
        });
        return SOAP_OK;
    }

    // The plan states of the publication, or of the plans asked for (by plan id) in their order.
    int checkPlansForPublication(obj__UserDetail*, const std::string& publicationID, obj__PagePlanStateList* planList,
                                 obj__checkPlansForPublicationResponse& response) override
    {
        response._result = soap_new_obj__GetPlanStateResponse(soap);
        fRequest.state.catalogue.read([&](const Catalogue& catalogue) {
            const CatalogueObject* publication = catalogue.findObject(publicationID);
            if (publication == nullptr) {
                response._result->status = "Unknown publication " + publicationID;
                return 0;
            }
            std::vector<const PlanState*> states;
            for (const PlanState& state : catalogue.planStates) {
                if (state.publicationID.value_or("") == publicationID) {
                    states.push_back(&state);
                }
            }
            answerStates(states, planList, *response._result);
            return 0;
        });
        return SOAP_OK;
    }

    // The plan states of the section (those tied to another document left out), or of the
    // plans asked for (by plan id, else by page number) in their order.
    int getPlanState(obj__UserDetail*, const std::string& documentID, const std::string& sectionID,
                     obj__PagePlanStateList* planList, obj__getPlanStateResponse& response) override
    {
        response._result = soap_new_obj__GetPlanStateResponse(soap);
        fRequest.state.catalogue.read([&](const Catalogue& catalogue) {
            if (catalogue.findObject(sectionID) == nullptr) {
                response._result->status = "Unknown section " + sectionID;
                return 0;
            }
            std::vector<const PlanState*> states;
            for (const PlanState& state : catalogue.planStates) {
                if (state.sectionID.value_or("") == sectionID && state.documentID.value_or(documentID) == documentID) {
                    states.push_back(&state);
                }
            }
            answerStates(states, planList, *response._result);
            return 0;
        });
        return SOAP_OK;
    }

    int getNodeFilters(obj__UserDetail*, obj__getNodeFiltersResponse& response) override
    {
        response._result = soap_new_obj__GetNodeFiltersResponse(soap);
        fRequest.state.catalogue.read([&](const Catalogue& catalogue) {
            for (const NodeFilter& filter : catalogue.nodeFilters) {
                response._result->filterIDs.push_back(filter.id);
            }
            return 0;
        });
        response._result->status = "OK";
        return SOAP_OK;
    }

    int typeAheadSearch(obj__UserDetail*, obj__TypeAheadParams* parameters,
                        obj__typeAheadSearchResponse& response) override
    {
        if (parameters == nullptr) {
            return soap_senderfault(kNoRequest, nullptr);
        }
        TypeAheadQuery query;
        query.text = parameters->searchString;
        query.under = textOr(parameters->searchUnderObjectID);
        query.limit = parameters->resultLimit;
        const std::pair<bool, const char*> categories[] = {
            {parameters->product, "product"},
            {parameters->asset, "asset"},
            {parameters->classification, "classification"},
            {parameters->entity, "entity"},
            {parameters->publishing, "publishing"},
            {parameters->commercial, "commercial"},
        };
        for (const auto& [wanted, category] : categories) {
            if (wanted) {
                query.categories.push_back(category);
            }
        }
        query.attributeGroups = parameters->attrGroup;
        query.attributes = parameters->attribute;
        query.referenceTypes = parameters->reference;
        query.tableTypes = parameters->tableType;
        response._result = soap_new_obj__TypeAheadResponse(soap);
        fRequest.state.catalogue.read([&](const Catalogue& catalogue) {
            if (std::string problem = scopeProblem(catalogue, parameters->contextID, parameters->workspaceID);
                !problem.empty()) {
                response._result->status = problem;
                return 0;
            }
            for (const TypeAheadHit& hit : typeAhead(catalogue, query)) {
                auto* match = soap_new_obj__TypeAheadMatch(soap);
                for (const ObjectRef& step : hit.path) {
                    match->path.push_back(objectRefRecord(soap, step));
                }
                match->name = hit.name;
                match->userType = hit.userType;
                response._result->matches.push_back(match);
            }
            response._result->status = "OK";
            return 0;
        });
        return SOAP_OK;
    }

private:
    // The top of the product structure, which a request naming no object reads: the first
    // classification that no object lists as a child.
    static const CatalogueObject* structureTop(const Catalogue& catalogue)
    {
        std::set<std::string, std::less<>> children;
        for (const CatalogueObject& object : catalogue.objects()) {
            for (const ChildLink& link : object.children) {
                children.insert(link.id);
            }
        }
        for (const CatalogueObject& object : catalogue.objects()) {
            if (object.type == "Classification" && !children.contains(object.id)) {
                return &object;
            }
        }
        return nullptr;
    }

    // The top level always lists its children, as the structure's first level: the selector
    // as asked, with a plain child selector when it has none.
    obj__ObjectSelector* withPlainChildren(const obj__ObjectSelector* asked)
    {
        auto* selector = soap_new_obj__ObjectSelector(soap);
        if (asked != nullptr) {
            *selector = *asked;
            selector->soap = soap;
        }
        for (const obj__ObjectSelector* child : selector->objectSelector) {
            if (child != nullptr && child->refTypeID == nullptr &&
                (child->nodeFilterID == nullptr || child->nodeFilterID->empty())) {
                return selector;
            }
        }
        selector->objectSelector.push_back(soap_new_obj__ObjectSelector(soap));
        return selector;
    }

    // The top of the publication structure answers for its groups, which stand for it: each
    // group comes with its children as the request asked for the top's.
    obj__ObjectSelector* withGroupChildren(const obj__ObjectSelector* asked)
    {
        obj__ObjectSelector* selector = withPlainChildren(asked);
        for (obj__ObjectSelector*& child : selector->objectSelector) {
            if (child == nullptr || child->refTypeID != nullptr ||
                (child->nodeFilterID != nullptr && !child->nodeFilterID->empty())) {
                continue;
            }
            auto* groups = soap_new_obj__ObjectSelector(soap);
            *groups = *child;
            groups->soap = soap;
            auto* below = soap_new_obj__ObjectSelector(soap);
            *below = *child;
            below->soap = soap;
            groups->objectSelector.push_back(below);
            child = groups;
            break;
        }
        return selector;
    }

    obj__ObjectDetail* detailFor(const Catalogue& catalogue, const obj__ObjectDetailRetriever& retriever,
                                 const HeldAssets& held)
    {
        ObjectDetailBuilder builder(soap, catalogue, retriever.contextID, retriever.workspaceID,
                                    textOr(retriever.versionObjectID));
        builder.setHeldAssets(held);
        builder.setFormat(retriever.format);
        builder.setNameContext(retriever.displayContextID);
        const std::string objectID = textOr(retriever.objectID);
        const std::string objectType = textOr(retriever.objectTypeID);
        if (std::string problem = scopeProblem(catalogue, retriever.contextID, retriever.workspaceID);
            !problem.empty()) {
            return builder.failed(objectID, objectType, problem);
        }
        if (retriever.versionObjectID != nullptr && !retriever.versionObjectID->empty() &&
            catalogue.findVersion(*retriever.versionObjectID) == nullptr) {
            return builder.failed(objectID, objectType, "Unknown version " + *retriever.versionObjectID);
        }
        const CatalogueObject* object = catalogue.findObject(objectID);
        if (object == nullptr && objectType == kAttributeObjectType) {
            if (const Attribute* attribute = catalogue.findAttribute(objectID)) {
                return builder.build(*attribute);
            }
        }
        if (object == nullptr && objectType == "Version") {
            // A version is no catalogue object, but a client asks for it by its reference to
            // learn its name.
            if (const std::optional<CatalogueObject> version = versionAsObject(catalogue, objectID)) {
                return builder.build(*version, retriever.selector);
            }
        }
        if (object == nullptr && objectID.empty() && objectType == kPublicationGroupType) {
            // The top of the publication structure: the groups no other object holds.
            CatalogueObject top;
            top.type = kPublicationGroupType;
            std::set<std::string, std::less<>> held;
            for (const CatalogueObject& candidate : catalogue.objects()) {
                for (const ChildLink& link : candidate.children) {
                    held.insert(link.id);
                }
            }
            for (const CatalogueObject& candidate : catalogue.objects()) {
                if (candidate.type == kPublicationGroupType && !held.contains(candidate.id)) {
                    top.children.push_back(ChildLink{candidate.id, std::nullopt});
                }
            }
            return builder.build(top, withGroupChildren(retriever.selector));
        }
        if (object == nullptr && objectID.empty() && objectType.empty()) {
            if (const CatalogueObject* top = structureTop(catalogue)) {
                return builder.build(*top, withPlainChildren(retriever.selector));
            }
        }
        if (object == nullptr) {
            return builder.failed(objectID, objectType,
                                  objectID.empty() ? "The request names no object" : "Unknown object " + objectID);
        }
        return builder.build(*object, retriever.selector);
    }

    void answerStates(const std::vector<const PlanState*>& states, const obj__PagePlanStateList* planList,
                      obj__GetPlanStateResponse& answer)
    {
        answer.status = "OK";
        if (planList == nullptr || planList->elements.empty()) {
            for (const PlanState* state : states) {
                answer.elements.push_back(planStateRecord(soap, *state));
            }
            return;
        }
        for (const obj__PagePlanState* asked : planList->elements) {
            if (asked == nullptr) {
                continue;
            }
            const std::string planID = textOr(asked->planID);
            auto found = std::find_if(states.begin(), states.end(), [&](const PlanState* state) {
                return planID.empty() ? state->pageNumber == asked->pageNumber : state->planID.value_or("") == planID;
            });
            if (found != states.end()) {
                answer.elements.push_back(planStateRecord(soap, **found));
            }
        }
    }

    ServiceRequest fRequest;
};

}  // namespace

SoapReply serveObjectRetrievalService(const SoapCall& call) { return serveGenerated<ObjectRetrievalService>(call); }

}  // namespace karnsim
