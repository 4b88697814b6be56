/*
 * Keeps the program's single set of hooks, created empty on first use.
 */
#include "cashdesk/business_day_hooks.h"

DayClosingHooks& BusinessDayHooks()
{
    static DayClosingHooks hooks;
    return hooks;
}
