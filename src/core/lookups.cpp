/*
 * Answers small questions about customers, addresses, orders and items with one or two SQL
 * statements each, and holds a few shared actions on orders, stock and the action log. Numbers go
 * into the statements as digits and text goes through SqlQuote. The text lookups pass an empty
 * string as the default and the number lookups pass 0, so callers should be ready for these
 * values. Two helpers work outside the database: one sets number formats on a MemTable, the other
 * plays the new-order sound.
 */
#include "core/lookups.h"

#include "core/dataset.h"
#include "core/db.h"
#include "core/desktop.h"
#include "core/ini_file.h"
#include "core/mem_table.h"
#include "core/prompt.h"
#include "core/session.h"
#include "core/sql_text.h"

#include <QFileInfo>

namespace {
QString Num(qint64 n) { return QString::number(n); }
// Set when the sound file fails to play and not cleared here, so the beep is used for the rest of
// the run.
bool g_soundBroken = false;
} // namespace

QString CustomerName(qint64 customer)
{
    return QueryStr(QStringLiteral("SELECT ugyfel_nev FROM ugyfel WHERE ugyfel=") + Num(customer) + QStringLiteral(";"), QString());
}

QString CustomerNote(qint64 customer)
{
    return QueryStr(QStringLiteral("SELECT megjegyzes FROM ugyfel WHERE ugyfel=") + Num(customer) + QStringLiteral(";"), QString());
}

QString CustomerStreetText(qint64 customer)
{
    // CONCAT gives NULL as soon as one part is NULL, so each part is replaced by '' first. The
    // spaces stay: "Fő utca", "5" and a NULL cim_ajto give "Fő utca 5 " with a space at the end.
    return QueryStr(QStringLiteral("SELECT CONCAT(COALESCE(ugyfel.cim_cim,''),' ',COALESCE(ugyfel.cim_hazszam,''),' ',"
                                   "COALESCE(ugyfel.cim_ajto,'')) FROM ugyfel WHERE ugyfel=")
                        + Num(customer) + QStringLiteral(";"),
                    QString());
}

QString AddressStreetText(qint64 address)
{
    return QueryStr(QStringLiteral("SELECT CONCAT(COALESCE(cim_cim,''),' ',COALESCE(cim_hazszam,''),' ',"
                                   "COALESCE(cim_ajto,'')) FROM cimek WHERE cimek=")
                        + Num(address) + QStringLiteral(";"),
                    QString());
}

// The order's own address row comes first; when its number is 0, the address stored with the
// customer is used instead.
QString OrderStreetText(qint64 order)
{
    const int address = QueryInt(QStringLiteral("SELECT cimek FROM rendeles WHERE rendeles=") + Num(order) + QStringLiteral(";"), 0);
    if (address > 0)
        return AddressStreetText(address);
    const int customer = QueryInt(QStringLiteral("SELECT ugyfel FROM rendeles WHERE rendeles=") + Num(order) + QStringLiteral(";"), 0);
    return CustomerStreetText(customer);
}

QString DiscountCategoryName(qint64 category)
{
    return QueryStr(QStringLiteral("SELECT kedvkat_nev FROM kedvkat WHERE kedvkat=") + Num(category) + QStringLiteral(";"), QString());
}

QString ItemCategoryName(qint64 category)
{
    return QueryStr(QStringLiteral("SELECT cikkat_nev FROM cikkat WHERE cikkat=") + Num(category) + QStringLiteral(";"), QString());
}

int ItemCategoryByName(const QString& name)
{
    return QueryInt(QStringLiteral("SELECT cikkat FROM cikkat WHERE cikkat_nev=") + SqlQuote(name) + QStringLiteral(";"), 0);
}

QString ItemNameById(qint64 itemId)
{
    return QueryStr(QStringLiteral("SELECT cikkszam_nev FROM cikkszam WHERE cikkazon=") + Num(itemId) + QStringLiteral(";"), QString());
}

QString LastExtraText(qint64 customer, const QString& itemCode)
{
    // The highest order number counts as the latest: with rows for orders 12 and 57, the text of
    // 57 is returned.
    return QueryStr(QStringLiteral("SELECT extra FROM vw_extra WHERE (ugyfel = ") + Num(customer)
                        + QStringLiteral(") AND (cikkszam = ") + SqlQuote(itemCode)
                        + QStringLiteral(") ORDER BY rendeles DESC LIMIT 1;"),
                    QString());
}

// The codes are compared with regard to case, and an unknown one gives an empty name.
QString StockMovementKindName(const QString& kind)
{
    if (kind == QLatin1String("B")) return QStringLiteral("Bevétjegy");
    if (kind == QLatin1String("K")) return QStringLiteral("Áru kiadás");
    if (kind == QLatin1String("S")) return QStringLiteral("Selejtezés");
    return QString();
}

void SetOrderStatus(qint64 order, int status)
{
    ExecSql(QStringLiteral("UPDATE rendeles SET statusz=%1 WHERE rendeles=%2;").arg(status).arg(order));
}

void BookHandOver(qint64 order, const QString& courierCode)
{
    // The log entry is sent before the booking procedure is called, and only when logging is
    // switched on.
    LogAction(QStringLiteral("Futárnak kiad: ") + Num(order) + QStringLiteral(" - ") + courierCode);
    ExecSql(QStringLiteral("CALL sp_konyvel(") + Num(order) + QLatin1Char(',') + SqlQuote(courierCode) + QStringLiteral(");"));
}

void LogAction(const QString& text)
{
    if (!CurrentSession().logActions)
        return;
    ExecSql(QStringLiteral("INSERT INTO naplozas (felhasznalo,mit) VALUES (") + SqlQuote(CurrentSession().userName)
            + QLatin1Char(',') + SqlQuote(text) + QStringLiteral(");"));
}

void FillStockRows()
{
    // The join without a condition pairs every raktar with every gyujto: 2 and 30 rows give 60
    // pairs. IGNORE relies on a unique key over the pair to skip those already there, and their
    // rows keep their contents.
    ExecSql(QStringLiteral("INSERT IGNORE INTO keszlet (raktar,gyujto) SELECT raktar.raktar,gyujto.gyujto FROM raktar,gyujto;"));
}

// Changes only Double and Float fields with tag 0 or 1; other fields keep the format they have.
// MemTable::data uses the format when it builds the display text.
void ApplyStockFormats(MemTable& table, const QString& stockFormat, bool withoutGrouping)
{
    for (int f = 0; f < table.fields().size(); ++f) {
        MemTable::Field& field = table.field(f);
        if (field.type != QMetaType::Double && field.type != QMetaType::Float)
            continue;
        QString format;
        if (field.tag == 0)
            format = NumberFormatForTag(0, false);
        else if (field.tag == 1)
            format = stockFormat.isEmpty() ? QStringLiteral("### ### ##0.000") : stockFormat;
        else
            continue;
        // Spaces are the group separators in these formats, so "### ### ##0.000" becomes
        // "########0.000" and 1234.5 is shown without a gap.
        if (withoutGrouping)
            format.remove(QLatin1Char(' '));
        field.displayFormat = format;
    }
}

void PlayNewOrderSound()
{
    const QString file = IniReadString(QStringLiteral("Nyomtatas"), QStringLiteral("HangFile"));
    // The flag is tested first, so after a failure the file is not looked up again.
    if (g_soundBroken || file.isEmpty() || !QFileInfo::exists(file)) {
        Beep();
        return;
    }
    QString error;
    if (!PlaySoundFile(file, &error)) {
        // Set before the error box opens: events still run while a box is shown, and another order
        // arriving then only beeps and does not open a second box.
        g_soundBroken = true;
        ShowError(QStringLiteral("Sérült hangfile, hanglejátszás leállítva\r\n") + error);
    }
}
