// Mouse clicks on a list of rows, as the user makes them.
#pragma once

class QTreeWidget;

// A left click in the middle of top-level row Row of List (the widget that had the focus
// loses it first, as with a real click).
void ClickRow(QTreeWidget* List, int Row);
