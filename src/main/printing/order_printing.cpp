#include "main/printing/order_printing.h"

#include "common/report_output.h"
#include "main/printing/output_dialogs.h"

OrderPrinting& OrderPrinters()
{
    static OrderPrinting printing;
    return printing;
}

void InstallOrderPrinters()
{
    ReportOutputHooks hooks;
    hooks.askOutputKind = [] { return AskOutputKind(); };
    SetReportOutputHooks(hooks);
}
