/*
 * Maps catalogue records to XML through one describe overload per record type, which names each
 * field to a visitor together with the field itself. Because the record is passed by non-const
 * reference, one function can serve a visitor that fills it as well as one that writes it out.
 * Records that contain other records pass them on through child and list, so the forms nest, from
 * an object down to the cells of its tables. The functions keep no state. Renaming an XML name
 * here changes the file format, and a field without a line here is neither read nor written.
 */
#pragma once

// The XML form of every catalogue record, written once for both reading and writing
// (see CatalogueRecordXml.h for the visitor calls). CATALOGUE.md documents the same forms.

#include "tools/karn-sim/CatalogueModel.h"
#include "tools/karn-sim/CatalogueRecordXml.h"

namespace karnsim {

// ---- catalogue.xml ----

template <class V>
void describe(V& v, ServerSettings& s)
{
    // A third argument is the field's default, for a file that leaves the attribute out; calls
    // without one leave that case to the visitor.
    v.attr("version", s.version, "8.0.0");
    v.attr("build", s.build);
    // answerBuildStamp sends this value to the client, so a catalogue that sets no stamp answers
    // with the build macro, which must be defined wherever this header is compiled.
    v.attr("buildStamp", s.buildStamp, KARN_PLUGIN_BUILD);
    v.attr("defaultAssetPath", s.defaultAssetPath);
    v.attr("exportPolls", s.exportPolls);
    v.attr("inlineAssetLimit", s.inlineAssetLimit, 1048576LL);
}

// The name is the key that getConfigSetting searches by. Nothing here keeps names unique; the
// first entry with a name is the one found.
template <class V>
void describe(V& v, ConfigValue& c)
{
    v.required("name", c.name);
    v.attr("value", c.value);
}

template <class V>
void describe(V& v, User& u)
{
    v.required("name", u.name);
    v.attr("password", u.password);
}

template <class V>
void describe(V& v, Context& c)
{
    v.required("id", c.id);
    v.attr("name", c.name);
    v.attr("status", c.status, "OK");
    v.attr("locale", c.locale);
}

template <class V>
void describe(V& v, Workspace& w)
{
    v.required("id", w.id);
    v.attr("name", w.name);
    v.attr("status", w.status, "OK");
    v.attr("terminated", w.terminated);
}

template <class V>
void describe(V& v, NodeFilter& f)
{
    v.required("id", f.id);
}

template <class V>
void describe(V& v, Conversion& c)
{
    v.attr("format", c.format, "InDesign");
    v.attr("pubID", c.pubID);
    v.attr("convNo", c.convNo);
    v.required("name", c.name);
    v.attr("convStart", c.convStart);
    v.attr("convStop", c.convStop);
    v.attr("wrapInTags", c.wrapInTags);
}

// ---- types.xml ----

template <class V>
void describe(V& v, ObjectType& t)
{
    v.required("id", t.id);
    v.attr("name", t.name);
    v.attr("category", t.category);
    v.attr("searchCode", t.searchCode);
    v.attr("iconName", t.iconName);
    // The XML name is the shorter "icon", while the field is iconFile; the user type below does
    // the same.
    v.attr("icon", t.iconFile);
}

template <class V>
void describe(V& v, UserType& t)
{
    v.required("id", t.id);
    v.attr("name", t.name);
    v.attr("objectType", t.objectType);
    v.attr("parent", t.parent);
    v.attr("iconName", t.iconName);
    v.attr("icon", t.iconFile);
    // refs keeps a list of plain ids: the first name is the element, repeated per id, and the
    // second is the attribute that holds the id.
    v.refs("validAttribute", "id", t.validAttributes);
}

template <class V>
void describe(V& v, ReferenceType& t)
{
    v.required("id", t.id);
    v.attr("name", t.name);
    v.required("kind", t.kind);
    // The order of these elements matters, as getRefAttributes replies in it.
    v.refs("attribute", "id", t.attributes);
}

template <class V>
void describe(V& v, TableType& t)
{
    v.required("id", t.id);
    v.attr("name", t.name);
    v.attr("parent", t.parent);
    v.attr("isGroup", t.isGroup);
}

// ---- attributes.xml ----

template <class V>
void describe(V& v, LocalName& n)
{
    // nameInContext is given these entries together with the plain name and the context of the
    // call, so an entry has to say which context it is for.
    v.required("context", n.context);
    v.attr("name", n.name);
}

template <class V>
void describe(V& v, Attribute& a)
{
    v.required("id", a.id);
    v.attr("name", a.name);
    v.attr("type", a.type, "text");
    // attributeRecord sends this status on to the client, so an attribute without one is reported
    // as "OK".
    v.attr("status", a.status, "OK");
    v.attr("readOnly", a.readOnly, false);
    // The defaults are typed literals: false for a flag, 0LL for a long long number. Keep the
    // literal's type in line with the field when changing one.
    v.attr("maxLength", a.maxLength, 0LL);
    v.list("localName", a.localNames);
}

template <class V>
void describe(V& v, AppliesTo& a)
{
    v.required("type", a.typeID);
    // An entry that gives just a type stands for an attribute type; one meant for an object type
    // must set isAttribute to false, or getTransformations will not match it.
    v.attr("isAttribute", a.isAttribute, true);
}

template <class V>
void describe(V& v, Transformation& t)
{
    v.required("id", t.id);
    v.attr("name", t.name);
    // Leaving out all appliesTo elements makes the transformation apply to every type, so removing
    // the last one widens its use.
    v.list("appliesTo", t.appliesTo);
}

template <class V>
void describe(V& v, AttributeGroup& g)
{
    v.required("id", g.id);
    v.attr("name", g.name);
    v.attr("status", g.status, "OK");
    // Members are ids, not attribute records. They are looked up when a reply is built, and an id
    // the catalogue lacks is then left out.
    v.refs("member", "attribute", g.attributes);
    // A group holds groups of its own kind, so this form is recursive and sets no limit on depth.
    // The order of the elements decides which match findChain reaches first.
    v.list("group", g.groups);
    v.list("localName", g.localNames);
}

// ---- objects/*.xml ----

template <class V>
void describe(V& v, ObjectRef& r)
{
    v.required("id", r.id);
    v.required("type", r.type);
}

template <class V>
void describe(V& v, AssetLink& a)
{
    v.required("referenceType", a.referenceType);
    v.required("asset", a.asset);
    v.attr("name", a.name);
    v.attr("transformation", a.transformation);
}

template <class V>
void describe(V& v, Term& t)
{
    v.attr("number", t.number);
    v.attr("value", t.value);
    // A term has a single asset, hence child; an attribute value below can hold several and uses
    // list.
    v.child("asset", t.asset);
}

template <class V>
void describe(V& v, AttributeValue& a)
{
    v.required("attribute", a.attribute);
    v.attr("termItem", a.termItem);
    v.attr("valueMode", a.valueMode);
    v.attr("transformation", a.transformation);
    v.attr("refTypeID", a.refTypeID);
    v.attr("paraStyleName", a.paraStyleName);
    v.attr("referenceID", a.referenceID);
    v.attr("refTargetObjectID", a.refTargetObjectID);
    v.attr("refTargetObjectTypeID", a.refTargetObjectTypeID);
    v.attr("version", a.version);
    // Texts, terms and assets are separate lists, and nothing here makes one exclude another or
    // ties them to valueMode.
    v.texts("text", a.texts);
    v.list("term", a.terms);
    v.list("asset", a.assets);
}

// Unlike a localName entry, which may lack its name, this one must give both the context and the
// name.
template <class V>
void describe(V& v, ContextName& n)
{
    v.required("context", n.context);
    v.required("name", n.name);
}

template <class V>
void describe(V& v, ChildLink& c)
{
    v.required("id", c.id);
    v.attr("nodeFilter", c.nodeFilter);
}

// The relation and its target are required, while referenceID may be missing, so code that uses it
// has to allow for that.
template <class V>
void describe(V& v, ObjectReference& r)
{
    v.required("refType", r.refType);
    v.required("target", r.target);
    v.attr("referenceID", r.referenceID);
    v.attr("nodeFilter", r.nodeFilter);
}

template <class V>
void describe(V& v, TableDimension& d)
{
    v.attr("size", d.size);
    v.attr("unit", d.unit);
    v.attr("noGrow", d.noGrow);
}

// No field is required, so a reference element without any attributes is a valid form.
template <class V>
void describe(V& v, CellReference& r)
{
    v.attr("refType", r.refType);
    v.attr("objectTypeID", r.objectTypeID);
    v.attr("startPos", r.startPos);
    v.attr("endPos", r.endPos);
    v.attr("priceN", r.priceN);
    v.attr("termItem", r.termItem);
    v.attr("valueMode", r.valueMode);
    v.attr("targetObjectTypeID", r.targetObjectTypeID);
    v.attr("objectID", r.objectID);
    v.attr("attribID", r.attribID);
    v.attr("transformation", r.transformation);
    v.attr("targetObjectID", r.targetObjectID);
    v.attr("referenceID", r.referenceID);
    v.list("asset", r.assets);
}

template <class V>
void describe(V& v, TableCell& c)
{
    // A span of 1 is the cell alone, so an ordinary cell needs neither attribute; a cell over two
    // columns sets colSpan to 2 and leaves rowSpan out.
    v.attr("rowSpan", c.rowSpan, 1);
    v.attr("colSpan", c.colSpan, 1);
    v.attr("vjust", c.vjust);
    v.attr("rotation", c.rotation);
    v.attr("storyDirection", c.storyDirection);
    v.attr("imageScale", c.imageScale);
    v.attr("textStyle", c.textStyle);
    v.attr("backgroupColor", c.backgroupColor);
    v.attr("ruleAbove", c.ruleAbove);
    v.attr("ruleBelow", c.ruleBelow);
    v.attr("ruleLeft", c.ruleLeft);
    v.attr("ruleRight", c.ruleRight);
    v.attr("processingFlags", c.processingFlags);
    // Long text goes through text rather than attr. XML turns line breaks inside attribute values
    // into spaces, which would change content of several lines.
    v.text("content", c.content);
    v.list("reference", c.references);
}

template <class V>
void describe(V& v, TableRow& r)
{
    v.attr("keepWithNext", r.keepWithNext);
    v.attr("type", r.type);
    v.attr("rowTypeID", r.rowTypeID);
    v.child("height", r.height);
    // A cell has no row or column number in its form, so its place follows from the order of the
    // rows and cells, which must be kept.
    v.list("cell", r.cells);
}

template <class V>
void describe(V& v, TableColumn& c)
{
    v.attr("columnTypeID", c.columnTypeID);
    v.child("width", c.width);
}

template <class V>
void describe(V& v, Table& t)
{
    v.required("id", t.id);
    v.attr("tableType", t.tableType);
    v.attr("mountPlugin", t.mountPlugin);
    v.attr("mountPluginData", t.mountPluginData);
    v.attr("strokeDrawingOrder", t.strokeDrawingOrder);
    v.attr("includeRulesInWidth", t.includeRulesInWidth);
    v.attr("version", t.version);
    v.child("width", t.width);
    v.child("height", t.height);
    // As with cells, columns have no index here; their order is their position.
    v.list("column", t.columns);
    v.list("row", t.rows);
}

template <class V>
void describe(V& v, CellMount& m)
{
    v.attr("placeVersion", m.placeVersion);
    v.attr("isTemplate", m.isTemplate);
    v.attr("placeObjectID", m.placeObjectID);
    v.child("object", m.object);
    v.child("priceTemplate", m.priceTemplate);
    // In the file each id is a filterVersion element, although the field has a longer name.
    v.refs("filterVersion", "id", m.filterVersionObjectIDs);
}

template <class V>
void describe(V& v, PageCell& c)
{
    v.attr("l", c.l);
    v.attr("t", c.t);
    v.attr("r", c.r);
    v.attr("b", c.b);
    v.attr("offer", c.offer);
    v.attr("mode", c.mode);
    v.attr("noteStatus", c.noteStatus);
    v.attr("cellId", c.cellId);
    v.attr("cellPickup", c.cellPickup);
    v.text("text", c.text);
    v.list("mount", c.mounts);
}

template <class V>
void describe(V& v, PlanVariant& p)
{
    v.required("name", p.name);
    v.attr("isDefault", p.isDefault);
    v.attr("versionObjectID", p.versionObjectID);
    v.attr("contextID", p.contextID);
    v.attr("info", p.info);
    // One text element per layer, so that a layer name may hold any separator character.
    v.texts("mountLayer", p.mountLayers);
    v.list("priceVariant", p.priceVariants);
}

template <class V>
void describe(V& v, PagePlan& p)
{
    v.attr("width", p.width);
    v.attr("height", p.height);
    v.attr("documentPageCount", p.documentPageCount);
    v.attr("pubTemplateSpreadIndexForLeftPage", p.pubTemplateSpreadIndexForLeftPage);
    v.attr("pubTemplateSpreadIndexForRightPage", p.pubTemplateSpreadIndexForRightPage);
    v.attr("useMarkets", p.useMarkets);
    v.attr("status", p.status, "");
    v.attr("publicationTemplateObjectID", p.publicationTemplateObjectID);
    v.attr("actualPageObjectID", p.actualPageObjectID);
    v.attr("pageTemplateObjectID", p.pageTemplateObjectID);
    v.attr("pickupPageID", p.pickupPageID);
    v.attr("pubPageID", p.pubPageID);
    v.attr("pubPageVersionID", p.pubPageVersionID);
    v.attr("pubSectionObjectID", p.pubSectionObjectID);
    v.refs("version", "id", p.versionObjectIDs);
    v.list("cell", p.cells);
    v.list("variant", p.variants);
}

template <class V>
void describe(V& v, AutopageSection& s)
{
    v.required("sectionID", s.sectionID);
    v.attr("nthInSection", s.nthInSection);
}

template <class V>
void describe(V& v, PlacedItem& p)
{
    v.child("item", p.item);
    v.list("autopageSection", p.autopageSections);
}

template <class V>
void describe(V& v, NoteSetting& n)
{
    v.attr("noteID", n.noteID);
    v.attr("l", n.l);
    v.attr("t", n.t);
    v.attr("r", n.r);
    v.attr("b", n.b);
    v.attr("status", n.status);
    v.text("newText", n.newText);
}

template <class V>
void describe(V& v, AttributeWrite& a)
{
    v.required("attribID", a.attribID);
    v.attr("referenceID", a.referenceID);
    v.attr("result", a.result);
    v.texts("value", a.values);
}

template <class V>
void describe(V& v, DocumentPage& p)
{
    v.attr("versionObjectID", p.versionObjectID);
    v.attr("plannedPageObjectID", p.plannedPageObjectID);
    v.list("attribute", p.attributes);
    // Page content can be any bytes, and XML text cannot carry all of them as they are, so it is
    // stored as base64.
    v.base64("content", p.content);
    v.list("placedItem", p.placedItems);
    v.list("note", p.noteSettings);
}

// One form serves all kinds of objects. Just id and type are required, and the parts that do not
// concern a kind, such as tables or a page plan, are left out of its element.
template <class V>
void describe(V& v, CatalogueObject& o)
{
    v.required("id", o.id);
    v.required("type", o.type);
    v.attr("name", o.name);
    v.attr("status", o.status, "OK");
    v.attr("userType", o.userType);
    v.attr("baseObjectType", o.baseObjectType);
    v.attr("baseObjectID", o.baseObjectID);
    v.attr("nameParaStyleName", o.nameParaStyleName);
    v.attr("documentPrefix", o.documentPrefix);
    v.attr("versionObjectID", o.versionObjectID);
    v.attr("isModule", o.isModule);
    v.attr("isMarketPublication", o.isMarketPublication);
    v.attr("file", o.file);
    v.attr("width", o.width);
    v.attr("height", o.height);
    // The version is given as the text "1", unlike the numeric 1 of the cell spans.
    v.attr("version", o.version, "1");
    v.attr("editDate", o.editDate);
    v.attr("relativePath", o.relativePath);
    v.attr("currentRevision", o.currentRevision);
    v.list("contextName", o.contextNames);
    v.list("child", o.children);
    v.list("reference", o.references);
    v.list("value", o.values);
    v.list("asset", o.assets);
    v.list("table", o.tables);
    // The template and the page plan occur at most once per object, so they are children and not
    // lists.
    v.child("defaultTemplate", o.defaultTemplate);
    v.child("pagePlan", o.pagePlan);
    v.list("autoPage", o.autoPage);
    v.list("page", o.pages);
    v.text("export", o.exportText);
}

// ---- versions.xml ----

template <class V>
void describe(V& v, LayerMapping& m)
{
    // A mapping must name its template layer; the document layer and the owner ids may be missing.
    v.required("templateLayer", m.templateLayer);
    v.attr("documentLayer", m.documentLayer);
    v.attr("ownerVersionID", m.ownerVersionID);
    v.attr("ownerContextID", m.ownerContextID);
    v.attr("ownerWorkspaceID", m.ownerWorkspaceID);
}

// The record is called ver because v is the visitor. A version without a workspace belongs to
// "Main", whereas a missing context gets no default here.
template <class V>
void describe(V& v, Version& ver)
{
    v.required("id", ver.id);
    v.attr("name", ver.name);
    v.attr("contextID", ver.contextID);
    v.attr("workspaceID", ver.workspaceID, "Main");
    v.attr("publication", ver.publication);
    v.list("mapping", ver.mappings);
}

// ---- workflow.xml ----

template <class V>
void describe(V& v, TaskVariable& t)
{
    v.required("name", t.name);
    v.attr("type", t.type);
    v.attr("value", t.value);
    v.attr("description", t.description);
    v.attr("marking", t.marking);
}

// With nothing but an id, a task is open and may be released; a catalogue that wants it otherwise
// has to say so in state and canRelease.
template <class V>
void describe(V& v, Task& t)
{
    v.required("id", t.id);
    v.attr("versionID", t.versionID);
    v.attr("priority", t.priority);
    v.attr("karnFlowSpecifics", t.karnFlowSpecifics);
    v.attr("canRelease", t.canRelease, true);
    v.attr("nodeUserObjectType", t.nodeUserObjectType);
    v.attr("plannedPageNumber", t.plannedPageNumber);
    v.attr("procDescription", t.procDescription);
    v.attr("description", t.description);
    v.attr("karnDescription", t.karnDescription);
    v.attr("startedBy", t.startedBy);
    v.attr("startDate", t.startDate);
    v.attr("deadline", t.deadline);
    v.attr("lockedBy", t.lockedBy);
    v.attr("nodeURL", t.nodeURL);
    v.attr("nodeName", t.nodeName);
    v.attr("publicationName", t.publicationName);
    v.attr("state", t.state, "open");
    v.text("note", t.note);
    v.list("variable", t.variables);
}

// ---- layout.xml ----

template <class V>
void describe(V& v, MountRule& r)
{
    v.required("ruleName", r.ruleName);
    v.attr("ruleAction", r.ruleAction);
}

// Nothing is required here, so an entry can give just the settings it needs.
template <class V>
void describe(V& v, MountInfo& m)
{
    v.attr("mountOption", m.mountOption);
    v.attr("mountPosition", m.mountPosition);
    v.attr("mountGap", m.mountGap);
    v.attr("overrideGapCalcMethod", m.overrideGapCalcMethod);
    v.attr("overrideGap", m.overrideGap);
    v.attr("objectTypeID", m.objectTypeID);
    v.attr("columnHandlingModel", m.columnHandlingModel);
    v.attr("balanceGap", m.balanceGap);
    v.attr("minFirstSplitSize", m.minFirstSplitSize);
    v.attr("minLastSplitSize", m.minLastSplitSize);
    v.attr("objectID", m.objectID);
    v.child("mountObject", m.mountObject);
    v.texts("scriptEventHandler", m.scriptEventHandlers);
    v.list("objectRule", m.objectRules);
}

template <class V>
void describe(V& v, MountSettings& m)
{
    v.attr("sectionID", m.sectionID);
    v.attr("objectTypeID", m.objectTypeID);
    v.attr("objectID", m.objectID);
    v.attr("pageSide", m.pageSide);
    v.attr("pubTemplateSpreadForLeftPage", m.pubTemplateSpreadForLeftPage);
    v.attr("pubTemplateSpreadForRightPage", m.pubTemplateSpreadForRightPage);
    v.attr("continuationNotesSpread", m.continuationNotesSpread);
    v.attr("continuationNotesPosition", m.continuationNotesPosition);
    v.attr("minPages", m.minPages);
    v.attr("justifyOption", m.justifyOption);
    v.attr("docStoreSectionID", m.docStoreSectionID);
    v.attr("status", m.status);
    // The mount entries and the section's own rules are separate lists, and the order within each
    // is that of the file.
    v.list("mountInfo", m.infos);
    v.list("sectionRule", m.sectionRules);
}

template <class V>
void describe(V& v, PlanState& p)
{
    v.attr("publicationID", p.publicationID);
    v.attr("documentID", p.documentID);
    v.attr("sectionID", p.sectionID);
    v.attr("pageNumber", p.pageNumber);
    v.attr("state", p.state);
    v.attr("planID", p.planID);
    v.attr("planPath", p.planPath);
}

template <class V>
void describe(V& v, TableMountStep& s)
{
    v.attr("whenState", s.whenState);
    v.attr("action", s.action);
    v.attr("state", s.state);
    v.attr("rows", s.rows);
}

// The answer of one object's table, of which the object must be named and the table need not be.
// It has an action and a state of its own beside those of its steps.
template <class V>
void describe(V& v, TableMountAnswer& t)
{
    v.required("objectID", t.objectID);
    v.attr("tableID", t.tableID);
    v.attr("action", t.action);
    v.attr("state", t.state);
    // A step is written as an "answer" element, although the field is called steps.
    v.list("answer", t.steps);
}

}  // namespace karnsim
