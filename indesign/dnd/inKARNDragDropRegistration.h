#pragma once

// The user-interface plug-in's part in dragging server content onto the layout: the data
// exchange handler of its flavour and the layout drop (services), the drag sources of the
// trees and the image search grid, the asset options and the toggle-XML-view command.

class ObjectModel;

bool registerDragAndDrop(ObjectModel& model);
void dontDeadStripDragAndDrop();
