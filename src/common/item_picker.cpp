/*
 * Clears the caller's code and reports no choice, and keeps one printer callback shared through a
 * reference.
 */
#include "common/item_picker.h"

bool PickOrderItem(QString& code, PickedItem*) { code.clear(); return false; }
bool PickGarnishItem(QString& code, PickedItem*) { code.clear(); return false; }
qint64 PickItemId(QString& code, QString* name) { code.clear(); if (name) name->clear(); return -1; }
void PickMenuItem(QString& code) { code.clear(); }
void ShowSideDishLabels(qint64) {}
std::function<void(qint64, const QString&)>& SideDishLabelPrinter()
{
    // Starts empty; calling an empty std::function throws, so test it first.
    static std::function<void(qint64, const QString&)> printer;
    return printer;
}
