// Runs for every logic event while no other handler is named. Before the document is written
// to the server it adds a write of P-1002's short description to the same record, so that the
// save carries the new text back with it.
var karnEvent = app.karnEvent;
if (karnEvent.getValue("event") == "beforeDocumentWrite") {
    karnEvent.setValue("objSetAttrVal",
                       '<objSetAttrVal O="P-1002" OT="Product" A="A-ShortDesc" V="Recycled rubber outsole"/>');
}
