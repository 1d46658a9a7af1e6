/*
 * Asks AttributeGroupWS for attribute names, groups, paths and transformations, and caches the
 * names and the transformation lists. Each request goes through callService, which sets up a
 * binding for the current login, runs the lambda it is given and counts a failure. The caches are
 * file-level and shared by all the methods; update empties the server's answers when the facade
 * notifies of a change. Failed calls give empty results, so the name methods compare the facade's
 * failure count before and after a call to tell a failure from an answer without names.
 */
#include "generic/dbInterface/dtpAttributeGroupInterface.h"

#include "generic/dbInterface/WstringSoapAdaptors.h"
#include "generic/dbInterface/dtpAttributeGroupAdaptor.h"
#include "generic/dbInterface/dtpCacheFill.h"
#include "generic/dbInterface/dtpDBInterface.h"
#include "generic/dbInterface/dtpInterfaceUtils.h"
#include "generic/dbInterface/dtpReferenceTypeInterface.h"
#include "generic/dtpKARNStringSupport.h"
#include "generic/dtpKARNStringUtils.h"
#include "generic/dtpKARNUtils.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpUserDetail.h"

#include "generic/dbInterface/WebServiceImpl/AttributeGroupWSSoapBinding.h"
#include "generic/dbInterface/WebServiceImpl/SoapUserDetail.h"

#include <map>
#include <utility>
#include "generic/dtpProcessSingleton.h"

namespace {

// A name is kept per context and workspace, so the same attribute can have different names in two
// workspaces.
struct NameCacheKey {
    dtpContextID context;
    dtpWorkspaceID workspace;
    dtpAttribID attribID;
};

bool operator<(const NameCacheKey& a, const NameCacheKey& b) {
    // Each comparison is three-way, and the next field counts only when the earlier ones are
    // equal. This gives the strict order that the map and the set need.
    if (const int byContext = a.context.compare(b.context); byContext != 0) return byContext < 0;
    if (const int byWorkspace = a.workspace.compare(b.workspace); byWorkspace != 0) return byWorkspace < 0;
    return a.attribID.attribIDCompare(b.attribID) < 0;
}

// The transformations valid for a type: (type id text, type is an attribute). The pair
// ("", false) holds those valid for every type.
using TransformKey = std::pair<std::wstring, bool>;

// getAttributeName and knownAttributeName hand out references into this map. Inserting other
// entries leaves them valid; erasing the entry or clearing the map ends them.
std::map<NameCacheKey, std::wstring> sNameCache;
// The entries of the name cache that stand for names a failed call could not bring: kept so that
// a failing server is not asked again at every question, until the user opens rows again.
std::set<NameCacheKey> sUnreadNames;
// Keyed by the id text alone, because these names come from the localisation and do not depend on
// context or workspace.
std::map<std::wstring, std::wstring> sPseudoNameCache;
std::map<TransformKey, std::set<std::wstring>> sTransformCache;
dtpCacheFill sTransformFill;

// The pseudo attributes named from the localisation, in the order they are filled.
struct PseudoName {
    const wchar_t* attribute;
    const char* key;
};
constexpr PseudoName kPseudoNames[] = {
    {dtpKARNStringSupport::OBJ_ID_PSEUDO_ATTR, "0xa7a00kinKARNObjIDPseudoAttrKey"},
    {dtpKARNStringSupport::OBJ_NAME_PSEUDO_ATTR, "0xa7a00kinKARNObjNamePseudoAttrKey"},
    {dtpKARNStringSupport::KEYLETTER_PSEUDO_ATTR, "0xa7a00kKARNKeyletterPseudoAttrKey"},
    {dtpKARNStringSupport::EXPORT_PSEUDO_ATTR, "0xa7a00kKARNExportDataPseudoAttrKey"},
};

// The credentials of the current login when they are complete, else null: then nothing is sent.
const dtpUserDetail* currentCredentials() {
    // The pointer refers to the facade's own record, so it is fetched anew for each call and not
    // kept.
    const dtpUserDetail& user = dtpDBInterface::it()->getUserDetail();
    return user.isComplete() ? &user : nullptr;
}

// One AttributeGroupWS call timed under `name`: a fresh binding configured for the login, the
// credentials record, then `call` (binding, record), which builds its arguments, makes the
// call, converts the reply while the context still holds it and answers the call's result.
// A failure is reported once with the fault text, naming the server's `operation`; false then,
// and without credentials.
template <class Call>
bool callService(const char* name, const char* operation, Call&& call) {
    const dtpUserDetail* user = currentCredentials();
    // Not counted as a failed call. Names asked for without a login are therefore cached as plain
    // id texts and not listed as unread; update drops them with the rest of the name cache.
    if (user == nullptr) return false;
    // The binding lives to the end of this function, so the reply and the fault text in its
    // context can be read until then and no longer.
    AttributeGroupWSSoapBinding binding;
    if (binding.soap == nullptr) return false;
    dtpInterfaceUtils::configureSoap(&binding.endpoint, *user, binding.soap, name, std::wstring());
    SoapUserDetail<attrib__UserDetail> record(*user);
    // Only the result code decides. A reply without a result record still counts as success when
    // the code is SOAP_OK, and the caller's value stays empty.
    if (call(binding, &record.record) != SOAP_OK) {
        // The fault text is read from the context, so this must happen while the binding still
        // exists.
        dtpInterfaceUtils::reportFailedCall(__FILE__, __LINE__, operation, binding.soap);
        dtpDBInterface::it()->noteFailedCall();
        return false;
    }
    return true;
}

std::string utf8(const std::wstring& text) {
    // Besides converting, this notes a text with a NUL. The lambdas therefore convert their
    // arguments before they make the binding's call, which checks for the note.
    return requestText(text);
}

void fillPseudoNames() {
    for (const PseudoName& pseudo : kPseudoNames) {
        // Assignment replaces an existing name, so a repeated fill brings the names up to date
        // with the current localisation.
        sPseudoNameCache[pseudo.attribute] = dtpKARNStringSupport::getLocalisedString(pseudo.key);
    }
}

// Fills the transformation cache from one getAllTransformations call; false when it failed.
bool loadTransformations(const dtpContextID& context, const dtpWorkspaceID& workspace) {
    return callService("isTransformValid", "getAllTransformations",
                                  [&](AttributeGroupWSSoapBinding& binding, attrib__UserDetail* user) {
        const std::string contextID = utf8(context.id);
        const std::string workspaceID = utf8(workspace.id);
        attrib__getAllTransformationsResponse response;
        const int result = binding.attrib__getAllTransformations(user, contextID, workspaceID, response);
        // An absent list with SOAP_OK is a successful load of nothing: the cache stays empty and
        // every transformation asked about is then found invalid.
        if (result != SOAP_OK || response._result == nullptr) return result;
        for (const attrib__TransformationInfo* info : response._result->transforms) {
            if (info == nullptr) continue;
            const std::wstring transformation = dtpKARNStringUtils::fromUTF8(info->transID);
            // A transformation that names no types applies to all of them. It goes under the
            // general pair, which isTransformValid looks up first.
            if (info->appliesTo.empty()) {
                sTransformCache[TransformKey(std::wstring(), false)].insert(transformation);
                continue;
            }
            for (const attrib__TransformationAppliesTo* type : info->appliesTo) {
                if (type == nullptr) continue;
                // A missing flag counts as true. A type "T1" without the flag is filed under
                // ("T1", true), and under ("T1", false) only when the flag is present and false.
                const bool isAttribute = type->typeIsAttr == nullptr || *type->typeIsAttr;
                sTransformCache[TransformKey(dtpKARNStringUtils::fromUTF8(type->typeID), isAttribute)].insert(
                    transformation);
            }
        }
        return result;
    });
}

// Whether the set kept for the pair holds the transformation; a pair first asked for is
// remembered with an empty set.
bool transformationListed(const TransformKey& key, const std::wstring& transformation) {
    // A newly added pair has an empty set, so the answer is false without a search. The empty set
    // does not change later answers; it only saves adding the pair again.
    const auto [entry, added] = sTransformCache.try_emplace(key);
    return !added && entry->second.count(transformation) != 0;
}

}  // namespace

dtpAttributeGroupInterface* dtpAttributeGroupInterface::it() {
    return &dtpProcessSingleton<dtpAttributeGroupInterface>::get();
}

dtpAttributeGroupInterface::dtpAttributeGroupInterface() {
    dtpDBInterface* facade = dtpDBInterface::it();
    addSubject(facade);
    // When the login is already complete, the set-up is done at once instead of waiting for the
    // facade's next notification.
    if (facade->getUserDetail().isComplete()) update(facade);
}

dtpAttributeGroupInterface::~dtpAttributeGroupInterface() {
    // The caches are not members, so they would otherwise outlive the object with their contents.
    resetCaches();
}

void dtpAttributeGroupInterface::update(Subject* subject) {
    // Only the facade's notifications count; one from another subject, or a null one, leaves the
    // caches as they are.
    if (subject == nullptr || subject != dtpDBInterface::it()) return;
    sNameCache.clear();
    sUnreadNames.clear();
    // When running as a server the localised names are not filled in here. Pseudo names that are
    // already cached are kept, because this method does not clear them.
    if (!dtpKARNUtils::runningAsServer()) fillPseudoNames();
    sTransformCache.clear();
    sTransformFill.clear();
}

// Goes further than update by dropping the pseudo names too. They come back only with a later
// update, and until then knownAttributeName does not find them.
void dtpAttributeGroupInterface::resetCaches() {
    sNameCache.clear();
    sUnreadNames.clear();
    sPseudoNameCache.clear();
    sTransformCache.clear();
    sTransformFill.clear();
}

void dtpAttributeGroupInterface::cacheAttributeNames(const dtpContextID& context, const dtpWorkspaceID& workspace,
                                                     const std::set<dtpAttribID>& attribIDs) {
    // Holds the ids still without a name. It shrinks with each source asked, and what is left at
    // the end gets its id text, so every id passed in has a cached name afterwards.
    std::set<dtpAttribID> missing;
    for (const dtpAttribID& attribID : attribIDs) {
        if (sNameCache.count(NameCacheKey{context, workspace, attribID}) != 0) continue;
        if (sPseudoNameCache.count(attribID.id) != 0) continue;
        missing.insert(attribID);
    }
    if (missing.empty()) return;

    // A detail without a name is the server's answer for an attribute it does not know: such
    // an identifier stays missing and is named below. A refusal is asked again at once.
    const unsigned long failedBefore = dtpDBInterface::it()->failedCalls();
    std::vector<dtpAttributeDetail> details;
    dtpCacheFill::askAgainIfRefused([&] {
        // The list is assigned, not appended to, so a repeated call leaves only the last reply.
        details = getAttributeList(context, workspace, missing);
        return true;
    });
    for (const dtpAttributeDetail& detail : details) {
        if (detail.name.empty()) continue;
        sNameCache[NameCacheKey{context, workspace, detail.attribID}] = detail.name;
        missing.erase(detail.attribID);
    }
    if (missing.empty()) return;
    // After a failure the reference types are not asked for: the missing ids may well be ordinary
    // attributes whose names did not arrive.
    if (dtpDBInterface::it()->failedCalls() != failedBefore) {
        // Named by their id text for now, and asked for again when rows are opened again.
        for (const dtpAttribID& attribID : missing) {
            NameCacheKey key{context, workspace, attribID};
            // The key is used here before it is moved into the set on the next line; the other
            // order would store the name under an emptied key.
            sNameCache[key] = attribID.id;
            sUnreadNames.insert(std::move(key));
        }
        return;
    }

    // What is no attribute may be a reference type. With A, B and C missing, A can be named by the
    // attribute reply, B by this list, and C keeps its own id text. The whole list is cached,
    // including types nobody asked about.
    for (const dtpAttributeDetail& reference : dtpReferenceTypeInterface::it()->getAssetReferenceTypeList(context)) {
        sNameCache[NameCacheKey{context, workspace, reference.attribID}] = reference.name;
        missing.erase(reference.attribID);
    }
    // These ids are not listed as unread, so askUnreadNamesAgain leaves them alone and they keep
    // their id text until the cache is emptied or a later reference list names them.
    for (const dtpAttribID& attribID : missing) sNameCache[NameCacheKey{context, workspace, attribID}] = attribID.id;
}

const std::wstring* dtpAttributeGroupInterface::knownAttributeName(const dtpContextID& context,
                                                                   const dtpWorkspaceID& workspace,
                                                                   const dtpAttribID& attribID) const {
    // Never asks the server. A name cached for this context and workspace goes before a pseudo
    // name, and null means that neither is there.
    if (const auto cached = sNameCache.find(NameCacheKey{context, workspace, attribID}); cached != sNameCache.end())
        return &cached->second;
    if (const auto pseudo = sPseudoNameCache.find(attribID.id); pseudo != sPseudoNameCache.end())
        return &pseudo->second;
    return nullptr;
}

const std::wstring& dtpAttributeGroupInterface::getAttributeName(const dtpContextID& context,
                                                                 const dtpWorkspaceID& workspace,
                                                                 const dtpAttribID& attribID) {
    // The returned reference points into a cache. Copy the name if it must survive update,
    // resetCaches or askUnreadNamesAgain.
    if (const std::wstring* known = knownAttributeName(context, workspace, attribID)) return *known;
    NameCacheKey key{context, workspace, attribID};
    const unsigned long failedBefore = dtpDBInterface::it()->failedCalls();
    std::vector<dtpAttributeDetail> details;
    dtpCacheFill::askAgainIfRefused([&] {
        details = getAttributeList(context, workspace, {attribID});
        return true;
    });
    // No detail (unknown attribute, failed call) or a detail without a name: the id text.
    const bool named = !details.empty() && !details.front().name.empty();
    // The set takes a copy, because the key is moved into the name cache on the next line. In
    // contrast to cacheAttributeNames, the reference types are not tried here.
    if (dtpDBInterface::it()->failedCalls() != failedBefore) sUnreadNames.insert(key);
    return sNameCache[std::move(key)] = named ? details.front().name : attribID.id;
}

void dtpAttributeGroupInterface::askUnreadNamesAgain() {
    for (const NameCacheKey& key : sUnreadNames) sNameCache.erase(key);
    sUnreadNames.clear();
}

std::vector<dtpAttributeDetail> dtpAttributeGroupInterface::getAttributeList(const dtpContextID& context,
                                                                             const dtpWorkspaceID& workspace,
                                                                             const std::set<dtpAttribID>& attribIDs) {
    std::vector<dtpAttributeDetail> details;
    callService("getAttributeList", "getAttributeDetails",
                           [&](AttributeGroupWSSoapBinding& binding, attrib__UserDetail* user) {
        const std::string contextID = utf8(context.id);
        const std::string workspaceID = utf8(workspace.id);
        // The holder and the array stay in scope until the call returns, as the request is written
        // from them. The holder refers to the id texts inside the caller's set, which must not
        // change meanwhile.
        dtpAttribIDSoapArrayHolder ids(attribIDs);
        attrib__StringArray array;
        array.value = ids.getVector();
        attrib__getAttributeDetailsResponse response;
        const int result = binding.attrib__getAttributeDetails(user, contextID, workspaceID, &array, response);
        if (result == SOAP_OK) details = dtpAttributeGroupAdaptor::convert(response._result);
        return result;
    });
    return details;
}

dtpAttributeGroupDetail dtpAttributeGroupInterface::getAttributeGroupDetail(const dtpAttribID& groupID,
                                                                           const dtpContextID& context,
                                                                           const dtpWorkspaceID& workspace,
                                                                           bool recurse) {
    // Returned unchanged when the call fails, so an empty status tells the caller that no group
    // was read.
    dtpAttributeGroupDetail group;
    callService("getAttributeGroupDetail", "getAttributeGroup",
                           [&](AttributeGroupWSSoapBinding& binding, attrib__UserDetail* user) {
        const std::string id = utf8(groupID.id);
        const std::string contextID = utf8(context.id);
        const std::string workspaceID = utf8(workspace.id);
        attrib__getAttributeGroupResponse response;
        const int result = binding.attrib__getAttributeGroup(user, id, contextID, workspaceID, recurse, response);
        if (result == SOAP_OK) group = dtpAttributeGroupAdaptor::convert(response._result);
        return result;
    });
    return group;
}

dtpAttributeGroupDetail dtpAttributeGroupInterface::getPath(const std::wstring& searchID, bool isGroup,
                                                           const dtpContextID& context,
                                                           const dtpWorkspaceID& workspace) {
    dtpAttributeGroupDetail path;
    callService("getPath", "getPathToAttributeGroup",
                           [&](AttributeGroupWSSoapBinding& binding, attrib__UserDetail* user) {
        const std::string contextID = utf8(context.id);
        const std::string workspaceID = utf8(workspace.id);
        const std::string search = utf8(searchID);
        int result = SOAP_OK;
        // The two searches are separate operations with their own reply types, but both results
        // convert to the same kind of group tree. The search text is an attribute id when isGroup
        // is false.
        if (isGroup) {
            attrib__getPathToAttributeGroupResponse response;
            result = binding.attrib__getPathToAttributeGroup(user, contextID, workspaceID, search, response);
            if (result == SOAP_OK) path = dtpAttributeGroupAdaptor::convert(response._result);
        } else {
            attrib__getPathToAttributeResponse response;
            result = binding.attrib__getPathToAttribute(user, contextID, workspaceID, search, response);
            if (result == SOAP_OK) path = dtpAttributeGroupAdaptor::convert(response._result);
        }
        return result;
    });
    return path;
}

std::vector<dtpTransformation> dtpAttributeGroupInterface::getTransformations(const dtpContextID& context,
                                                                             const dtpWorkspaceID& workspace,
                                                                             const std::wstring& typeID,
                                                                             bool typeIsAttrib) {
    // Asks the server at every call and neither reads nor fills the transformation cache. The
    // result is also empty when the server answers with a status other than OK.
    std::vector<dtpTransformation> transformations;
    callService("getTransformations", "getTransformations",
                           [&](AttributeGroupWSSoapBinding& binding, attrib__UserDetail* user) {
        const std::string contextID = utf8(context.id);
        const std::string workspaceID = utf8(workspace.id);
        const std::string type = utf8(typeID);
        attrib__getTransformationsResponse response;
        const int result =
            binding.attrib__getTransformations(user, contextID, workspaceID, type, typeIsAttrib, response);
        if (result == SOAP_OK) transformations = dtpAttributeGroupAdaptor::convert(response._result);
        return result;
    });
    return transformations;
}

bool dtpAttributeGroupInterface::isTransformValid(const dtpContextID& context, const dtpWorkspaceID& workspace,
                                                  const dtpAttribID& attribID) {
    const std::wstring& transformation = attribID.transformation.id;
    // An attribute without a transformation is valid even without a login, so this test comes
    // before the one for credentials.
    if (transformation.empty()) return true;
    if (currentCredentials() == nullptr) return false;
    // A list the server refused judges nothing: a tag's transformation is taken for invalid
    // (and dropped, or offered for removal) only by the server's own list. The refusal was
    // counted and told.
    if (!sTransformFill.fill([&] {
            // Clears what an earlier attempt may have left, including the empty sets that
            // transformationListed adds, so that the cache holds one complete list.
            sTransformCache.clear();
            return loadTransformations(context, workspace);
        }))
        return true;

    if (transformationListed(TransformKey(std::wstring(), false), transformation)) return true;
    // A termProperty of zero marks the id as an attribute. Id "A" with zero is looked up as ("A",
    // true), and with any other value as ("A", false), matching the pairs that loadTransformations
    // files.
    return transformationListed(TransformKey(attribID.id, attribID.termProperty == 0), transformation);
}

std::vector<dtpAttributeDetail> dtpAttributeGroupInterface::getReferenceAttributes(const dtpContextID& context,
                                                                                   const dtpWorkspaceID& workspace,
                                                                                   const dtpAttribID& referenceType) {
    // Stays empty after a failed call as well as for a reference type without attributes; only the
    // facade's failure count tells the two apart.
    std::vector<dtpAttributeDetail> details;
    callService("getReferenceAttributes", "getRefAttributes",
                           [&](AttributeGroupWSSoapBinding& binding, attrib__UserDetail* user) {
        const std::string contextID = utf8(context.id);
        const std::string workspaceID = utf8(workspace.id);
        const std::string type = utf8(referenceType.id);
        attrib__getRefAttributesResponse response;
        const int result = binding.attrib__getRefAttributes(user, contextID, workspaceID, type, response);
        if (result == SOAP_OK) details = dtpAttributeGroupAdaptor::convert(response._result);
        return result;
    });
    return details;
}
