#pragma once
// Stand-in for the delivery note until its report is in this branch.

class QWidget;

void PrintDeliveryNote(int document, QWidget* parent);
