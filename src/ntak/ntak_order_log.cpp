/*
 * Shows the order lines of one day in a list window and lets the user act on the message behind
 * the current line. The date box, the kitchen and the search text are combined into one WHERE
 * condition, and the two status fields of a line decide its colours. The commands read their keys
 * from the current row, pass the work to the sending functions or a status reset, and then reopen
 * the list so that the new statuses appear.
 */
#include "ntak/ntak_order_log.h"

#include "core/db.h"
#include "core/prompt.h"
#include "core/sql_text.h"
#include "ntak/ntak_grid.h"
#include "ntak/ntak_results.h"
#include "ntak/ntak_send.h"

#include <QAction>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>

namespace {

const QColor kOrderLogRed(Qt::red);
const QColor kOrderLogLightRed(255, 221, 221);
const QColor kOrderLogLightYellow(255, 255, 204);

// The column argument is ignored, so a line is coloured across its whole width. Both fields are
// looked up by name, which keeps the rule independent of the column order.
RowColors OrderLogColourRule(const ListQueryModel& m, int row, int)
{
    return OrderLogRowColors(m.valueAt(row, m.sourceColumn(QStringLiteral("ntak_statusz1"))).toString(),
                             m.valueAt(row, m.sourceColumn(QStringLiteral("ntak_statusz2"))).toString());
}

ListWindow::Declaration OrderLogDeclaration()
{
    ListWindow::Declaration d;
    d.windowName = QStringLiteral("frm_RendelesArchivum");
    d.title = QStringLiteral("Rendelések");
    d.size = QSize(1000, 560);
    d.query = {QStringLiteral("SELECT * FROM vw_ntak_rendelesarchivum"), QStringLiteral("WHERE (datum = CURDATE())"),
               QStringLiteral("ORDER BY rendelesazon;")};
    // one row per line: the line's own id keeps the position
    d.keyField = QStringLiteral("tetel");
    // The lines of one order share rendelesazon, so tetel puts them in a fixed order within it.
    d.sortField = QStringLiteral("rendelesazon");
    d.secondaryOrder = QStringLiteral("tetel");
    d.describedColumnsOnly = true;
    d.fitColumns = [](QTableView* grid) {
        FitNtakColumns(grid, {QStringLiteral("rendelesazon"), QStringLiteral("datum"), QStringLiteral("rendeles"),
                              QStringLiteral("ntak_rendeles"), QStringLiteral("ntak_statusz1"),
                              QStringLiteral("ntak_statusz2"), QStringLiteral("cikkszam_nev"), QStringLiteral("ear"),
                              QStringLiteral("db"), QStringLiteral("ar")});
    };
    d.locateAfterSearch = false;
    d.searchPlaceholder = QStringLiteral("Termék keresése");
    // the sorted column's colour would read as a cancellation's
    d.highlightColumn = ListWindow::kNoHighlight;
    return d;
}

} // namespace

// Kitchen 0 is a real value: it adds " AND (raktar = 0)", while a negative number adds nothing.
// The word filter is appended without a connective, so it has to bring its own AND.
QString OrderLogCondition(const QDate& day, int kitchen, const QString& text)
{
    QString where = QStringLiteral("(datum = ") + SqlDate(day) + QLatin1Char(')');
    if (kitchen >= 0)
        where += QStringLiteral(" AND (raktar = ") + QString::number(kitchen) + QLatin1Char(')');
    return where + SqlWordsFilter(QStringLiteral("cikkszam_nev"), text, true);
}

// "OK" with "SIKERES" falls through to the default colours, and "TOK" with "SIKERES" gives light
// yellow. "OK" with an empty second status gives light red, and so does a line whose statuses were
// reset to NULL, because NULL reads as an empty text. The comparison is exact, including case.
RowColors OrderLogRowColors(const QString& statusz1, const QString& statusz2)
{
    const bool accepted = statusz1 == QLatin1String("OK") || statusz1 == QLatin1String("TOK");
    if (!accepted || statusz2 != QLatin1String("SIKERES"))
        return {kOrderLogRed, kOrderLogLightRed};
    if (statusz1 == QLatin1String("TOK"))
        return {kOrderLogRed, kOrderLogLightYellow};
    return {};
}

// The key is the order's own number (rendel), not the sending's, so each non-cancellation row of
// that order is reset together. Both statuses, both flags and both times go back at once; a
// partial reset would leave the row looking half sent.
QString RecollectOrderSql(qint64 order)
{
    return QStringLiteral("UPDATE ntak_forgalom SET ntak_statusz1 = NULL, ntak_statusz2 = NULL, ntak_kuldve = 'N', "
                          "ntak_kuldve_ido = NULL, ntak_kerdezve = 'N', ntak_kerdezve_ido = NULL WHERE rendel = ")
           + QString::number(order) + QStringLiteral(" AND hivatkozott IS NULL;");
}

Tfrm_RendelesArchivum::Tfrm_RendelesArchivum(int kitchen, QWidget* parent)
    : ListWindow(OrderLogDeclaration(), parent, new RowColouredModel(OrderLogColourRule)), m_kitchen(kitchen)
{
    model()->setFieldColumns({
        {QStringLiteral("rendelesazon"), {QStringLiteral("Id"), QStringLiteral("05"), QString()}},
        {QStringLiteral("datum"), {QStringLiteral("Dátum"), QStringLiteral("10"), QString()}},
        {QStringLiteral("rendeles"), {QStringLiteral("Saját Id"), QStringLiteral("05"), QString()}},
        {QStringLiteral("ntak_rendeles"), {QStringLiteral("Küldés Id"), QStringLiteral("10"), QString()}},
        {QStringLiteral("ntak_statusz1"), {QStringLiteral("NTAK 1."), QStringLiteral("10"), QString()}},
        {QStringLiteral("ntak_statusz2"), {QStringLiteral("NTAK 2"), QStringLiteral("10"), QString()}},
        {QStringLiteral("cikkszam_nev"), {QStringLiteral("Termék"), QStringLiteral("20"), QString()}},
        {QStringLiteral("ear"), {QStringLiteral("Egységár"), QStringLiteral("10"), QStringLiteral("### ### ##0")}},
        {QStringLiteral("db"), {QStringLiteral("Mennyiség"), QStringLiteral("10"), QStringLiteral("### ##0.###")}},
        {QStringLiteral("ar"), {QStringLiteral("Ár"), QStringLiteral("10"), QStringLiteral("### ### ##0")}},
    });

    aUjraKuld = addCommand({"aUjraKuld", QStringLiteral("Újra küld"), {QKeySequence(Qt::Key_F4)}, [this] { resend(); }});
    aLegyujt = addCommand({"aLegyujt", QStringLiteral("Újra legyűjt"), {QKeySequence(Qt::Key_F6)}, [this] { recollect(); }});
    aLegyujt->setToolTip(QStringLiteral("Újra legyűjt, és küld"));
    aStorno = addCommand({"aStorno", QStringLiteral("Sztornó"), {QKeySequence(Qt::CTRL | Qt::Key_Delete)}, [this] { cancel(); }});
    aEredmeny = addCommand({"aEredmeny", QStringLiteral("NTAK eredmény"), {QKeySequence(Qt::Key_F3)}, [this] { showResults(); }});
    aFrissit = addCommand({"aFrissit", QStringLiteral("Frissít"), {QKeySequence(Qt::Key_F5)},
                           [this] { reopen(currentKeyValue()); }});
    aBezar = addCommand({"aBezar", QStringLiteral("Bezár"), {QKeySequence(Qt::Key_Escape)}, [this] { reject(); }});
    connect(grid, &QTableView::doubleClicked, this, [this] { aEredmeny->trigger(); });

    eDatum = new QDateEdit(this);
    eDatum->setObjectName(QStringLiteral("eDatum"));
    eDatum->setCalendarPopup(true);
    eDatum->setDisplayFormat(QStringLiteral("yyyy.MM.dd"));
    // The date is set before dateChanged is connected, so filling in the server's day does not
    // start a query. The first query is the requery at the end, when the layout is finished.
    eDatum->setDate(ServerDate());
    Layout layout;
    layout.beforeSearch << eDatum;
    if (kitchen >= 0) {
        auto* name = new QLabel(LookupName(kitchen, QStringLiteral("raktar"), QString()), this);
        name->setObjectName(QStringLiteral("lRaktar"));
        layout.beforeSearch << name;
    }
    finishLayout(layout);
    connect(eDatum, &QDateEdit::dateChanged, this,
            [this] { runAction(QStringLiteral("Datum"), [this] { requery(currentKeyValue()); }); });
    requery(QVariant());
}

// Reloads the list through dateChanged. Setting the day already shown emits no signal and so reads
// nothing again.
void Tfrm_RendelesArchivum::setDay(const QDate& day)
{
    eDatum->setDate(day);
}

QDate Tfrm_RendelesArchivum::day() const
{
    return eDatum->date();
}

RowColors Tfrm_RendelesArchivum::rowColors(int row) const
{
    return OrderLogColourRule(*model(), row, 0);
}

// eDatum is null until the constructor has created it; a condition asked for before that uses the
// server's day.
QString Tfrm_RendelesArchivum::searchCondition(const QString& text) const
{
    return OrderLogCondition(eDatum ? eDatum->date() : ServerDate(), m_kitchen, text);
}

bool Tfrm_RendelesArchivum::gridEnter()
{
    // Enter, F3 and a double click all go through the same action, so disabling it would stop all
    // three.
    aEredmeny->trigger();
    return true;
}

void Tfrm_RendelesArchivum::resend()
{
    if (!requireCurrent())
        return;
    const qint64 sending = currentText(QStringLiteral("ntak_rendeles")).toLongLong();
    // A sending can have several type 1 rows, since a resend logs its text again under the same
    // key. The highest id is the latest message; 0 stands for no row found.
    const int logId = QueryInt(QStringLiteral("SELECT MAX(ntak_eredmeny) FROM ntak_eredmeny WHERE (ntak_rendeles = ")
                                   + QString::number(sending) + QStringLiteral(") AND (tipus = 1);"),
                               0);
    if (logId <= 0) {
        // nothing stored to send: the background sender collects it again instead
        ShowError(QStringLiteral("Ehhez a küldéshez nincs elküldött üzenet, használd az Újra legyűjt parancsot."), this);
        return;
    }
    const QVariant key = currentKeyValue();
    // The number 1 and the day only shape the name of the message file. The first ten characters
    // cut a time part off the date; if they do not parse, the name uses today's date.
    ResendNtakMessage(logId, sending, 1, QDate::fromString(currentText(QStringLiteral("datum")).left(10), Qt::ISODate));
    reopen(key);
}

void Tfrm_RendelesArchivum::recollect()
{
    if (!requireCurrent())
        return;
    const QVariant key = currentKeyValue();
    // Nothing is sent from here. The statement only clears the marks of the order, and the list
    // then shows it in the colours of an unaccepted line.
    ExecSql(RecollectOrderSql(currentText(QStringLiteral("rendeles")).toLongLong()));
    reopen(key);
}

void Tfrm_RendelesArchivum::cancel()
{
    if (!requireCurrent())
        return;
    if (!AskYesNo(QStringLiteral("Biztosan sztornózod a küldést?"), QStringLiteral("Megerősítés"), this))
        return;
    const QVariant key = currentKeyValue();
    // The identifier has no described column in the grid; it is read from the query, so the view
    // must keep supplying it.
    CancelNtakSummary(currentText(QStringLiteral("rmsRendelesAzonosito")));
    reopen(key);
}

void Tfrm_RendelesArchivum::showResults()
{
    if (!requireCurrent())
        return;
    ShowNtakResults(ListResultsSource(this, [this](int row) { selectRow(row); }), false, this);
    // The key is read after the viewer closes, unlike in the other commands. Stepping in the
    // viewer moves this list, and the list should stay on the row reached there.
    reopen(currentKeyValue());
}

void ShowNtakOrderLog(int kitchen, QWidget* parent)
{
    Tfrm_RendelesArchivum window(kitchen, parent);
    window.exec();
}
