#pragma once
// The link from the order side to the fiscal register: what sends an order
// to the register, and whether the main window's "Pénztárgépre" box is
// ticked. Until the register link is installed the hooks are empty: nothing
// is registered and the box counts as not ticked.

#include <QString>
#include <functional>

struct FiscalRegistration {
    // Registers the sale of an order; returns the register's answer ("0":
    // done). Empty: no register is connected.
    std::function<QString(qint64 order)> send;
    // The main window's "Pénztárgépre" check box. Empty: not ticked.
    std::function<bool()> registerTicked;
};
FiscalRegistration& FiscalRegister();

// True when the "Pénztárgépre" box is ticked.
bool RegisterBoxTicked();
