/*
 * Keeps one program-wide set of register hooks, created on first use and shared by reference.
 */
#include "couriers/fiscal_register.h"

FiscalRegistration& FiscalRegister()
{
    static FiscalRegistration registration;
    return registration;
}

bool RegisterBoxTicked()
{
    const FiscalRegistration& r = FiscalRegister();
    return r.registerTicked && r.registerTicked();
}
