/*
 * Clicks the centre of a top-level tree row on the viewport, as a mouse does.
 */
#include "ListClicks.h"

#include <QTest>
#include <QTreeWidget>

void ClickRow(QTreeWidget* List, int Row) {
    QTreeWidgetItem* Item = List->topLevelItem(Row);
    const QPoint At = List->visualItemRect(Item).center();
    QTest::mouseClick(List->viewport(), Qt::LeftButton, {}, At);
}
