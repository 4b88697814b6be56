/*
 * Turns a customer's marked orders into a numbered text file and flags those orders as invoiced.
 * WriteCollectiveInvoice() drives it: it locks the orders, reads the buyer and the items, reserves
 * a file, writes the bytes and finally updates the flags and commits. The text is built by small
 * functions without database or disk access, in the order field, lines, bytes. The file comes
 * before the flags, so the steps after its creation remove it again when they fail.
 */
#include "invoicing/collective_invoice.h"

#include "core/codepage.h"
#include "core/db.h"
#include "core/text_util.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>

// Each character is replaced by exactly one other, so the length stays the same: "a;b" followed by
// CR LF becomes "a,b" and two blanks. Besides CR, LF and tab, the Unicode line and paragraph
// separators and the next-line character are covered.
QString CollectiveInvoiceField(const QString& value)
{
    QString s = value;
    s.replace(QLatin1Char(';'), QLatin1Char(','));
    for (QChar& c : s) {
        if (c == u'\r' || c == u'\n' || c == u'\t' || c == QChar(0x2028) || c == QChar(0x2029) || c == QChar(0x85))
            c = u' ';
    }
    return s;
}

QStringList CollectiveInvoiceLines(const CollectiveInvoiceHeader& h, const QList<CollectiveInvoiceLine>& items,
                                   const QDate& day)
{
    // Every text taken from the database goes through f. The separators are added outside it, as f
    // would turn them into commas.
    const auto f = CollectiveInvoiceField;
    const QString sep = QStringLiteral(";");
    const QString address = f(h.cimIrsz) + sep + f(h.cimVaros) + sep + f(h.cimCim);
    QStringList lines;
    lines << QStringLiteral("szlaimpid=") + QString::number(h.szlaimpid);
    // The name and the address appear twice in this record. The closing text starts with three
    // semicolons, which leaves two empty fields between the second address and the 1.
    lines << QStringLiteral("ugyfel=") + QString::number(h.ugyfel) + sep + f(h.ugyfelNev) + sep + f(h.kapcsolat) + sep
                 + f(h.telefon) + sep + f(h.emil) + sep + QStringLiteral("HU") + sep + address + sep + f(h.ugyfelNev)
                 + sep + address + QStringLiteral(";;;1;0;1;HUF;I");
    lines << QStringLiteral("valuta=HUF");
    const QString date = day.toString(QStringLiteral("yyyy-MM-dd"));
    lines << QStringLiteral("teljdatum=") + date;
    lines << QStringLiteral("fizhatdatum=") + date;
    lines << QStringLiteral("hivatkozas=");
    lines << QStringLiteral("megjegyzes=");
    // The price is followed by sep and then ";0;;", so a record ends in ";;0;;" with an empty
    // field before the 0. The decimal sign is fixed to a point, whatever the regional settings
    // are.
    for (const CollectiveInvoiceLine& l : items)
        lines << QStringLiteral("sor=") + f(l.cikkszam) + sep + f(l.cikkszamNev) + sep
                     + FloatText(QLatin1Char('.'), l.db) + sep + FloatText(QLatin1Char('.'), l.egysar) + sep
                     + QStringLiteral(";0;;");
    return lines;
}

QByteArray CollectiveInvoiceBytes(const QStringList& lines)
{
    QString text;
    for (const QString& l : lines)
        text += l + QStringLiteral("\r\n");
    return ToCp1250(text);
}

QString CollectiveInvoiceFileName(int szlaimpid)
{
    return ZeroPad(szlaimpid, 5) + QStringLiteral(".szla");
}

namespace {

// Creates the file under a number of its own; a number whose file already
// exists is skipped. Empty with the reason when no file could be created.
QString CreateNumberedFile(qint64 customer, const QString& folder, QFile& file, int* number, QString* error)
{
    // Each round asks the database for a new number, up to 100 times. NewOnly makes the existence
    // check and the creation one step, so two stations cannot both take the same name.
    const QDir dir(folder);
    for (int attempt = 0; attempt < 100; ++attempt) {
        *number = QueryInt(QStringLiteral("SELECT fn_szlaimpid(") + QString::number(customer) + QStringLiteral(");"),
                           0);
        const QString path = dir.filePath(CollectiveInvoiceFileName(*number));
        file.setFileName(path);
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return path;
        // If the file is there, the number was merely taken and the loop goes on. If it is not,
        // the cause lies elsewhere, for instance in missing write permission, and another number
        // would not help.
        if (!QFileInfo::exists(path)) {
            *error = QStringLiteral("A számla fájl nem hozható létre: ") + QDir::toNativeSeparators(path)
                     + QStringLiteral("\r\n") + file.errorString();
            return QString();
        }
    }
    *error = QStringLiteral("Nincs szabad számla fájl sorszám a mappában: ") + QDir::toNativeSeparators(folder);
    return QString();
}

} // namespace

CollectiveInvoiceResult WriteCollectiveInvoice(qint64 customer, const QString& folder)
{
    CollectiveInvoiceResult result;
    // Both folder checks come before the transaction, so a wrong setting costs no locks.
    if (folder.trimmed().isEmpty()) {
        result.error = QStringLiteral("Nincs megadva a számla import mappa (Szamla / SzlaImpMappa).");
        return result;
    }
    if (!QFileInfo(folder).isDir()) {
        result.error = QStringLiteral("A számla import mappa nem létezik: ") + QDir::toNativeSeparators(folder);
        return result;
    }
    const QString id = QString::number(customer);
    // The only commit is at the very end, after the file is complete and both updates have run;
    // the early returns below leave without it.
    Transaction transaction;
    // the orders of the file, locked until they are flagged
    QStringList orders;
    {
        // The ids are kept because the update further down must flag exactly these rows, and not
        // orders marked in the meantime.
        QSqlQuery q = RunSql(QStringLiteral("SELECT rendeles FROM rendeles WHERE (ugyfel = ") + id
                             + QStringLiteral(") AND (jelolve = 'I') AND (szamlazva = 'N') AND (storno = 'N') "
                                              "ORDER BY rendeles FOR UPDATE;"));
        while (q.next())
            orders << q.value(0).toString();
    }
    CollectiveInvoiceHeader header;
    {
        QSqlQuery q = RunSql(QStringLiteral("SELECT ugyfel, ugyfel_nev, kapcsolat, telefon, emil, cim_irsz, cim_varos, "
                                            "cim_cim FROM vw_szlaexp2 WHERE ugyfel = ")
                             + id + QLatin1Char(';'));
        if (!q.next()) {
            result.error = QStringLiteral("Ismeretlen ügyfél.");
            return result;
        }
        header.ugyfel = customer;
        header.ugyfelNev = NullToStr(q.value(1));
        header.kapcsolat = NullToStr(q.value(2));
        header.telefon = NullToStr(q.value(3));
        header.emil = NullToStr(q.value(4));
        header.cimIrsz = NullToStr(q.value(5));
        header.cimVaros = NullToStr(q.value(6));
        header.cimCim = NullToStr(q.value(7));
    }
    QList<CollectiveInvoiceLine> items;
    {
        QSqlQuery q = RunSql(QStringLiteral("SELECT cikkszam, cikkszam_nev, db, egysar FROM vw_rendelessum "
                                            "WHERE vw_rendelessum.ugyfel = ")
                             + id + QStringLiteral(" ORDER BY vw_rendelessum.cikkszam;"));
        while (q.next())
            items.append({NullToStr(q.value(0)), NullToStr(q.value(1)), NullToFloat(q.value(2)),
                          NullToFloat(q.value(3))});
    }
    const QDate day = ServerDate();

    // The file is created after all the reads, so an unknown customer or a failing query leaves
    // nothing on the disk to remove.
    QFile file;
    header.szlaimpid = 0;
    const QString path = CreateNumberedFile(customer, folder, file, &header.szlaimpid, &result.error);
    if (path.isEmpty())
        return result;
    const QByteArray bytes = CollectiveInvoiceBytes(CollectiveInvoiceLines(header, items, day));
    // write() may only fill a buffer, so flush() is needed to bring out an error such as a full
    // disk before any order is flagged.
    const bool ok = file.write(bytes) == bytes.size() && file.flush();
    // The text is fetched before close(), which can reset the error state.
    const QString writeError = file.errorString();
    file.close();
    // error() is asked again after close() to catch a failure that shows up only while closing.
    if (!ok || file.error() != QFileDevice::NoError) {
        QFile::remove(path);
        result.error = QStringLiteral("A számla fájl írása nem sikerült: ") + QDir::toNativeSeparators(path)
                       + QStringLiteral("\r\n") + writeError;
        return result;
    }
    try {
        // Without a marked order the list would give "IN ()", which is not valid SQL, so the
        // statement is left out.
        if (!orders.isEmpty())
            ExecSql(QStringLiteral("UPDATE rendeles SET szamlazva = 'I' WHERE rendeles IN (") + orders.join(u',')
                    + QStringLiteral(") AND (szamlazva = 'N');"));
        ExecSql(QStringLiteral("UPDATE rendeles SET jelolve = 'N' WHERE (ugyfel = ") + id
                + QStringLiteral(") AND (jelolve = 'I');"));
        transaction.commit();
    } catch (...) {
        // The orders stay open when the updates fail, so a file left behind could be imported and
        // the same orders invoiced a second time.
        QFile::remove(path);
        throw;
    }
    result.written = true;
    result.file = path;
    result.invoiced = int(orders.size());
    return result;
}
