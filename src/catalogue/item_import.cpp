#include "catalogue/item_import.h"

#include "core/settings.h"

void FillNewItemDefaults(QVariantMap& row)
{
    const TBeall& b = Beall();
    for (const char* price : {"ar", "ar2", "ar3", "ar4"})
        row.insert(QLatin1String(price), 0.0);
    for (const char* printer : {"nyomtato", "nyomtato2", "nyomtato3", "nyomtato4"})
        row.insert(QLatin1String(printer), 0);
    const QList<QPair<const char*, const char*>> flags = {
        {"torolve", "N"}, {"kellar", "N"}, {"vankedv", "I"}, {"vanszerviz", "I"}, {"aktiv", "I"},
        {"web", "I"}, {"akcios", "N"}, {"ezmenu", "N"}, {"tejmentes", "N"}, {"glutenmentes", "N"},
        {"ezajandek", "N"}, {"koretrekerdez", "N"}, {"konyhara", "I"}, {"ezkoret", "N"},
        {"ezetel", "N"}, {"gyorsanfogy", "N"}, {"vankisadag", "N"}, {"ezbelepo", "N"}};
    for (const auto& f : flags)
        row.insert(QLatin1String(f.first), QLatin1String(f.second));
    row.insert(QStringLiteral("vanbix"), 0);
    row.insert(QStringLiteral("mert"), 0);
    row.insert(QStringLiteral("cikkat"), 0);
    // No classification: NULL, since besorolas references its code table.
    row.insert(QStringLiteral("besorolas"), QVariant(QMetaType::fromType<int>()));
    row.insert(QStringLiteral("afakod"), b.defafakod);
    row.insert(QStringLiteral("afakod2"), b.defafakod2);
    row.insert(QStringLiteral("afakulcs"), b.defafakulcs);
    row.insert(QStringLiteral("afakulcs2"), b.defafakulcs2);
    row.insert(QStringLiteral("ntak_kat"), 24);
    row.insert(QStringLiteral("ntak_mert"), QStringLiteral("DARAB"));
    row.insert(QStringLiteral("ntak_mertszorzo"), 1.0);
    row.insert(QStringLiteral("szin"), 10494368);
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
