/*
 * Answers two plain HTTP reads of one catalogue object by its id: its record as a one-element XML
 * document, or its stored content as bytes. Both look the object up inside a catalogue read and
 * build the whole answer there, so the object pointer is not used once the read is over. An
 * unknown id gets a 404 page.
 */
#include "tools/karn-sim/HttpEndpoints.h"
#include "tools/karn-sim/ServerState.h"
#include "tools/karn-sim/SoapFault.h"

namespace karnsim {

namespace {

// The leading space lets calls be chained straight after the element name. Only the value is
// escaped, so the name has to be a valid attribute name already.
std::string attribute(const char* name, const std::string& value)
{
    return std::string(" ") + name + "=\"" + escapeXml(value) + "\"";
}

}  // namespace

HttpAnswer answerObjectRecord(const HttpRequest&, ServerState& state, const std::string& objectId)
{
    return state.catalogue.read([&](const Catalogue& c) {
        const CatalogueObject* object = c.findObject(objectId);
        if (object == nullptr) {
            return HttpAnswer::htmlError(404, "No object " + objectId);
        }
        const std::string body = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<object" + attribute("id", object->id) +
                                 attribute("type", object->type) +
                                 attribute("userType", object->userType.value_or(std::string())) +
                                 attribute("name", object->name) + "/>\n";
        return HttpAnswer::bytes(body, "text/xml; charset=utf-8");
    });
}

HttpAnswer answerObjectContent(const HttpRequest&, ServerState& state, const std::string& objectId)
{
    return state.catalogue.read([&](const Catalogue& c) {
        const CatalogueObject* object = c.findObject(objectId);
        if (object == nullptr) {
            return HttpAnswer::htmlError(404, "No object " + objectId);
        }
        // The file name, not the bytes, decides whether there is content: a named file with no
        // bytes still answers, with an empty body.
        if (object->file.empty()) {
            return HttpAnswer::htmlError(404, "Object " + objectId + " has no content");
        }
        return HttpAnswer::bytes(std::string(object->content.begin(), object->content.end()),
                                 contentTypeFor(object->file));
    });
}

}  // namespace karnsim
