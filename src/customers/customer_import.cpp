/*
 * Builds the description of the customer import, with its texts, table, key column and two row
 * callbacks, and passes it to the shared import window, so nothing here reads the file or writes
 * the database.
 */
#include "customers/customer_import.h"

ImportWindowSpec CustomerImportSpec()
{
    ImportWindowSpec s;
    s.objectName = QStringLiteral("Tfrm_UgyfelFrissit");
    s.caption = QStringLiteral("Ügyfelek adatainak frissítése");
    s.table = QStringLiteral("ugyfel");
    s.codeColumn = QStringLiteral("ugyfelkod");
    s.maxColumns = 100;
    s.noCodeMessage = QStringLiteral("Nem található ügyfélkód az állományban. [ugyfelkod]");
    s.openCaption = QStringLiteral("Ügyfél import");
    s.openFilter = QStringLiteral("Szöveges állományok (*.csv *.tsv *.txt);;Minden file (*)");
    s.resultCaption = QStringLiteral("Napló");
    s.updatedLabel = QStringLiteral("Frissített ügyfelek száma: ");
    s.createdLabel = QStringLiteral("Új ügyfelek száma: ");
    s.listLabel = QStringLiteral("Új ügyfelek:");
    s.helpFile = QStringLiteral("Help/ugyfelfrissit.htm");
    // Runs on the row of a new customer. QVariantMap::insert replaces a value already stored under
    // the same key, so these four win over whatever the map holds at the time of the call.
    s.engine.newRowDefaults = [](QVariantMap& row) {
        row.insert(QStringLiteral("tiltott"), QStringLiteral("N"));
        row.insert(QStringLiteral("kedvezmeny"), 0.0);
        row.insert(QStringLiteral("mszam"), 0);
        row.insert(QStringLiteral("mertek"), 0.0);
    };
    s.engine.newRowLine = [](const QVariantMap& row) { return row.value(QStringLiteral("ugyfel_nev")).toString(); };
    // A customer the database refuses is skipped and listed in the report.
    s.engine.refusalStops = false;
    return s;
}

void ImportCustomers(QWidget* parent)
{
    RunImportWindow(CustomerImportSpec(), parent);
}
