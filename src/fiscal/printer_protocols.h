#pragma once
// The fiscal printers as the register link drives them: the receipt's rows
// read from the database (every row in memory before the printer is spoken
// to), the conversation with the printer's service or driver, and the
// printer's receipt number kept for the order.

#include "fiscal/fiscal_commands.h"
#include "fiscal/fiscal_http.h"
#include "fiscal/fiscal_tcp.h"
#include "fiscal/register_link.h"

// The rows of sp_fiscatsuper / sp_molsoft for an order.
QVector<FiscatRow> ReadFiscatRows(qint64 order, qint64 storno);
QVector<MolsoftRow> ReadMolsoftRows(qint64 order, qint64 storno, bool cancel);

// Where and how the printers are reached: the Fiscat service from the
// "Fiscat link" address (the path included), the Molsoft driver from its
// host and port; both answer within the stored time.
FiscatSettings FiscatSettingsOf(const RegisterSettings& s);
MolsoftSettings MolsoftSettingsOf(const RegisterSettings& s);

// The link's conversations of kinds 3 and 4.
void RegisterOnFiscat(RegisterLink& link, qint64 order, qint64 storno, double received, bool cancel,
                      RegisterResult& result);
void RegisterOnMolsoft(RegisterLink& link, qint64 order, qint64 storno, double received, bool cancel,
                       RegisterResult& result);
