#include "catalogue/item_import.h"

#include "catalogue/item_editor.h"

void FillNewItemDefaults(QVariantMap& row)
{
    // The editor's defaults of an item without a category; the file gives the code.
    FillItemDefaults(
        [&row](const QString& column, const QVariant& value, bool) {
            // no classification is a typed null (the column refers to its code table)
            row.insert(column, value.isValid() ? value : QVariant(QMetaType::fromType<int>()));
        },
        -1, false);
}

ImportWindowSpec ItemImportSpec()
{
    ImportWindowSpec s;
    s.objectName = QStringLiteral("Tfrm_CikktorzsFrissit");
    s.caption = QStringLiteral("Cikktörzs frissítés");
    s.table = QStringLiteral("cikkszam");
    s.codeColumn = QStringLiteral("cikkszam");
    s.maxColumns = 50;
    s.noCodeMessage = QStringLiteral("Nem található cikkszám az állományban. [cikkszam]");
    s.openCaption = QStringLiteral("Cikktörzs import");
    s.openFilter = QStringLiteral("Szöveges állományok (*.csv *.tsv *.txt);;Minden file (*)");
    s.utf8Choice = true;
    s.clipboard = true;
    s.methods = {QStringLiteral("Betöltés, és módosítás"), QStringLiteral("Csak új sorok hozzáadása"),
                 QStringLiteral("Csak a meglévőek módosítása")};
    s.excluded = {QStringLiteral("db")};
    s.clipboardUnchecked = {QStringLiteral("foglalva"), QStringLiteral("bizomanyban")};
    s.resultCaption = QStringLiteral("Eredmény");
    s.updatedLabel = QStringLiteral("Frissített cikkek száma: ");
    s.createdLabel = QStringLiteral("Új cikkek száma: ");
    s.listLabel = QStringLiteral("Új cikkek:");
    s.engine.newRowDefaults = FillNewItemDefaults;
    s.engine.newRowLine = [](const QVariantMap& row) {
        return row.value(QStringLiteral("cikkszam")).toString() + QLatin1Char(';')
            + row.value(QStringLiteral("cikkszam_nev")).toString();
    };
    // All or nothing: a refused line leaves the catalogue as it was.
    s.engine.refusalStops = true;
    s.engine.finishSql = QStringLiteral("CALL sp_cikktorzsbetolt();");
    return s;
}

void ImportItems(QWidget* parent)
{
    RunImportWindow(ItemImportSpec(), parent);
}
