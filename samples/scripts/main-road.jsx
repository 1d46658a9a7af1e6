// The main road in one script, as a designer walks it: log in, make a document from the planned
// page PG-2, mount the classification CL-FOOT as one module at the top of page 1's first column
// (one auto-pagination run flows its products over as many new pages as they need), update,
// save the document under the section SEC-FOOT with its document and page data, update again
// and save the pages as a PDF to a server path. The product module shows each product's short
// description in a paragraph of its own above its description; the handler script beside this
// one (defaultHandler.jsx, in the process folder's "scripts") writes a new short description of
// P-1002 back with the save, so the second update shows it.
//
// The server comes from the process folder's "config.xml" (a KARNAPPDATA element with its "S"
// key); the sample catalogue's user logs in. Ends with the PDF's server path as its result.

var kContext = "EN";
var kWorkspace = "Main";
var kVersion = "V-BASE";
var kUser = "editor";
var kPassword = "karn-demo";
var kPdfPath = "/main-road/footwear.pdf";

var logic = app.karnLogic;
logic.loadPreferences("Local_HOME_config");
var server = logic.getPreference("S");
if (!server) throw new Error("config.xml names no server");
if (!logic.login(server, kUser, kPassword)) throw new Error("the login to " + server + " was refused");

var doc = logic.createDocumentFromPlan(kContext, kWorkspace, "PG-2", "Planned Page");

// x and y count from the corner of the page's margins, where its first column starts.
var module = '<placedata x="0" y="0" versionid="' + kVersion + '">' +
             '<objectplace><objectref O="CL-FOOT" OT="Classification"/></objectplace>' +
             '</placedata>';
if (!doc.pages[0].xmlAction(module)) throw new Error("CL-FOOT was not placed");

function update() {
    // Every attribute, asset, table and element, forced, with attribute groups, template
    // sections, repeat areas and table content.
    if (!doc.updateFromKARN(true, true, true, true, [], [], [], true, true, true, true, true))
        throw new Error("the update failed");
}

update();
if (!doc.saveToKARN(kContext, "SEC-FOOT", "Publication Section", 3)) throw new Error("the save to SEC-FOOT failed");
update();

var saved = doc.xmlAction('<savePDFToPath path="' + kPdfPath + '"/>');
if (saved != "OK") throw new Error("savePDFToPath answered " + saved);
kPdfPath;
