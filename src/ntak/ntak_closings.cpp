/*
 * Closes shifts and maintains the log of closings in naplezar, from which a closing can be sent to
 * NTAK again. The free functions build SQL and take the decisions; the two windows ask the user,
 * call them and then reopen the list or end. A resend keeps a fixed order: the NTAK columns of the
 * row are emptied first, then SendShiftClosing runs, and its result decides whether a run over
 * several rows goes on. Along this path a closing is identified by its day and shift, not by its
 * row id. Missing days enter the table as rows that are already closed.
 */
#include "ntak/ntak_closings.h"

#include "core/db.h"
#include "core/desktop.h"
#include "core/error_handler.h"
#include "core/prompt.h"
#include "core/settings.h"
#include "core/sql_text.h"
#include "core/workstation.h"
#include "ntak/ntak_grid.h"
#include "ntak/ntak_results.h"
#include "ui/ask_dialogs.h"
#include "ui/code_table.h"
#include "ui/form_conventions.h"

#include <QAction>
#include <QComboBox>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QLabel>
#include <QSqlQuery>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace {

const QString kClosingsWindow = QStringLiteral("frm_Zarasok");
const QColor kClosingRed(Qt::red);
const QColor kClosingLightRed(255, 221, 221);
// A period longer than this is a typing error, not a list of missing days.
constexpr int kMissingDaysLimit = 3660;
constexpr int kDuplicateKeyCode = 1062;

// The unnamed last parameter is ignored, so the colour depends on the row alone and runs across
// all its cells. Both statuses are looked up by field name, which keeps the rule independent of
// the order of the columns.
RowColors ClosingColourRule(const ListQueryModel& m, int row, int)
{
    return ClosingRowColors(m.valueAt(row, m.sourceColumn(QStringLiteral("ntak_statusz1"))).toString(),
                            m.valueAt(row, m.sourceColumn(QStringLiteral("ntak_statusz2"))).toString());
}

// One closed row of a missing day: opened at 10 and closed at 11 o'clock.
QString MissingDayValues(const QDate& day, int shift, int dayType)
{
    const QString d = SqlDate(day);
    // The values stand in the order of the column list in MissingDayInsert: nap, muszak, lezarva,
    // ntak_targynaptipus, rogzitve, zarasidopontja. Change both together, or values land in the
    // wrong columns.
    return QLatin1Char('(') + d + QStringLiteral(", ") + QString::number(shift) + QStringLiteral(", 'I', ")
           + QString::number(dayType) + QStringLiteral(", DATE_ADD(") + d + QStringLiteral(", INTERVAL 10 HOUR), DATE_ADD(")
           + d + QStringLiteral(", INTERVAL 11 HOUR))");
}

QString MissingDayInsert(const QStringList& values, bool ignore)
{
    // With IGNORE the server skips a row whose key exists and inserts the rest, as a generated
    // period needs. Without it the duplicate raises an error, which InsertMissingDay turns into a
    // message. The list must not be empty, since nothing would follow VALUES.
    return (ignore ? QStringLiteral("INSERT IGNORE INTO") : QStringLiteral("INSERT INTO"))
           + QStringLiteral(" naplezar (nap, muszak, lezarva, ntak_targynaptipus, rogzitve, zarasidopontja) VALUES ")
           + values.join(QStringLiteral(", ")) + QLatin1Char(';');
}

ListWindow::Declaration ClosingsDeclaration()
{
    ListWindow::Declaration d;
    d.windowName = kClosingsWindow;
    d.title = QStringLiteral("Nap zárások");
    d.size = QSize(1000, 520);
    // The LEFT JOIN keeps a closing in the list even when its day type has no row in
    // ntak_targynaptipus; the type name is then NULL, which a resend treats as the normal day.
    d.query = {QStringLiteral("SELECT"),
               QStringLiteral(" naplezar.*,"),
               QStringLiteral(" ntak_targynaptipus.ntak_targynaptipus_nev,"),
               QStringLiteral(" naplezar.naplezar ntak_rendeles"),
               QStringLiteral("FROM naplezar"),
               QStringLiteral(" LEFT JOIN ntak_targynaptipus ON (naplezar.ntak_targynaptipus = "
                              "ntak_targynaptipus.ntak_targynaptipus)"),
               QStringLiteral("WHERE 1=1"),
               QStringLiteral("ORDER BY naplezar.nap DESC, naplezar.muszak;")};
    // This is the row id, the value that reopen() takes to come back to a row. newMissingDay()
    // reads the same column to land on the row it has just inserted.
    d.keyField = QStringLiteral("naplezar");
    d.describedColumnsOnly = true;
    // The order here is the order on screen. A field must also be described in the constructor of
    // Tfrm_Zarasok, because FitNtakColumns hides the columns that are not.
    d.fitColumns = [](QTableView* grid) {
        FitNtakColumns(grid, {QStringLiteral("nap"), QStringLiteral("muszak"), QStringLiteral("ntak_targynaptipus_nev"),
                              QStringLiteral("rogzitve"), QStringLiteral("ntak_statusz1"), QStringLiteral("ntak_statusz2"),
                              QStringLiteral("ntak_kuldve_ido"), QStringLiteral("ntak_kerdezve_ido"),
                              QStringLiteral("lezarva"), QStringLiteral("ntak_kesz")});
    };
    d.locateAfterSearch = false;
    d.highlightColumn = ListWindow::kNoHighlight;
    return d;
}

} // namespace

// --- Decisions ------------------------------------------------------------------

NtakPause& NtakResendPause()
{
    // Created at the first call and handed out by reference, so assigning to the result changes
    // the wait for all later calls. An empty function is allowed: resendAll() tests for it and
    // then does not wait.
    static NtakPause pause = WaitKeepingPaint;
    return pause;
}

QString ResetClosingSql(const QDate& day, int shift)
{
    // ntak_statusz2 has to be emptied here because ClosingOutcomeSql never writes it. An old
    // SIKERES would otherwise stay beside a new OK, and the row would lose its red colour before
    // NTAK had processed the new sending. The closed flag and the closing time are not touched.
    return QStringLiteral("UPDATE naplezar SET  ntak_statusz1 = NULL, ntak_statusz2 = NULL, ntak_kuldve = 'N', "
                          "ntak_kuldve_ido = NULL ,ntak_kerdezve = 'N', ntak_kerdezve_ido = NULL, ntak_kesz = 'N' "
                          "WHERE (nap = ")
           + SqlDate(day) + QStringLiteral(") AND (muszak = ") + QString::number(shift) + QStringLiteral(");");
}

NtakSendResult ResendClosingRow(const QDate& day, int shift, const QString& dayType)
{
    // The reset comes before the send, so a send that ends without recording anything leaves a
    // NULL status. Such a row is red in the log and still qualifies for ClosingNeedsResend.
    ExecSql(ResetClosingSql(day, shift));
    const QString type = dayType.trimmed().isEmpty() ? kNormalDayType : dayType.trimmed();
    return SendShiftClosing(day, shift, type);
}

bool ResendClosing(int shift, const QDate& day)
{
    // Only a closed row (lezarva = 'I') is found, so a shift that is still open is treated like
    // one that is not in the log. The LEFT JOIN lets a closing without a known day type through,
    // with an empty name.
    QSqlQuery q = RunSql(QStringLiteral("SELECT t.ntak_targynaptipus_nev FROM naplezar n LEFT JOIN ntak_targynaptipus t "
                                        "ON (n.ntak_targynaptipus = t.ntak_targynaptipus) WHERE (n.nap = ")
                         + SqlDate(day) + QStringLiteral(") AND (n.muszak = ") + QString::number(shift)
                         + QStringLiteral(") AND (n.lezarva = 'I');"));
    if (!q.next())
        return true;
    // The name is copied out before the result is drained, because ResendClosingRow runs
    // statements of its own.
    const QString type = q.value(0).toString();
    DrainResults(q);
    const NtakSendResult r = ResendClosingRow(day, shift, type);
    // A refusal also gives true: the relay was reached and repeating the call at once would not
    // change that. A closing that was not sent at all gives true as well; only sent together with
    // NoAnswer gives false.
    return !r.sent || r.outcome != NtakOutcome::NoAnswer;
}

RowColors ClosingRowColors(const QString& statusz1, const QString& statusz2)
{
    // Both statuses must match. OK with an empty second status is still red, which is the state
    // between the acceptance and the processing; NULL reads as empty and is red too.
    if (statusz1 == QLatin1String("OK") && statusz2 == QLatin1String("SIKERES"))
        return {};
    return {kClosingRed, kClosingLightRed};
}

bool ClosingNeedsResend(const QString& lezarva, const QString& statusz1, const QDate& day, const QDate& serverDate)
{
    // Only the first status counts, so an accepted closing is not sent again even if its row is
    // red for the second one. The year is compared, not the distance in days: with a server date
    // of 2 January 2025, 1 January 2025 qualifies and 31 December 2024 does not.
    return lezarva == QLatin1String("I") && statusz1 != QLatin1String("OK") && day.isValid()
           && day.year() >= serverDate.year();
}

QString InsertMissingDay(const QDate& day, int shift, int dayType)
{
    // Type 1 is the normal day, which needs turnover data. It is tested before the general check
    // so that the user gets the specific reason.
    if (dayType == 1)
        return kNormalDayRefusal;
    if (!day.isValid() || shift < 1 || dayType < 1)
        return QStringLiteral("Érvénytelen nap vagy műszak.");
    // the day and shift are unique: the server tells when another station
    // has recorded the same one meanwhile
    try {
        ExecSql(MissingDayInsert({MissingDayValues(day, shift, dayType)}, false));
    } catch (const DbError& e) {
        // Only the duplicate key becomes a text for the user; other database errors go on to the
        // caller unchanged.
        if (e.code() != kDuplicateKeyCode)
            throw;
        return QStringLiteral("Erre a napra és műszakra már van zárás.");
    }
    return QString();
}

int GenerateMissingDays(const QDate& from, const QDate& today, int dayType)
{
    const QDate server = ServerDate();
    // The length is checked before the loop below builds one value group per day. A start equal to
    // today passes, with a distance of 0, while a reversed period or one of 3661 days gives 0
    // rows.
    if (!from.isValid() || !today.isValid() || from > today || from.daysTo(today) > kMissingDaysLimit)
        return 0;
    // the days with reported orders, in one query
    QSet<QDate> withOrders;
    QSqlQuery q = RunSql(QStringLiteral("SELECT targynap, MIN(rendel) FROM ntak_forgalom WHERE targynap BETWEEN ")
                         + SqlDate(from) + QStringLiteral(" AND ") + SqlDate(today)
                         + QStringLiteral(" GROUP BY targynap;"));
    // A NULL minimum reads as 0 and does not count as an order, so such a day gets the day type
    // chosen by the user.
    while (q.next())
        if (q.value(1).toLongLong() >= 1)
            withOrders.insert(q.value(0).toDate());
    DrainResults(q);

    // every day in one statement; a day that has a row already keeps it
    QStringList values;
    // Two bounds apply, and the server's own day is left out because it is not over yet. With a
    // start of 1 March and both today and the server date at 5 March, rows are made for 1 to 4
    // March. Days with orders get type 1, whatever type was passed.
    for (QDate d = from; d <= today && d < server; d = d.addDays(1))
        values << MissingDayValues(d, 1, withOrders.contains(d) ? 1 : dayType);
    // Happens when the period starts on the server's date or later; the INSERT would have no
    // values.
    if (values.isEmpty())
        return 0;
    int inserted = 0;
    // Rows skipped by IGNORE are not in the affected count, so 10 days of which 3 had a row give
    // 7.
    RunTransaction([&] { inserted = RunSql(MissingDayInsert(values, true)).numRowsAffected(); });
    // Qt reports -1 when the number of affected rows cannot be determined; callers get 0 instead.
    return qMax(0, inserted);
}

// --- Tfrm_NtakZaras ---------------------------------------------------------------

Tfrm_NtakZaras::Tfrm_NtakZaras(QWidget* parent)
    : CommandWindow(QStringLiteral("frm_NtakZaras"), QStringLiteral("Műszak zárása"), QSize(460, 240), parent)
{
    aZar = addCommand({"aZar", QStringLiteral("Műszak zárása"), {QKeySequence(Qt::CTRL | Qt::Key_Return)},
                       [this] { closeShift(); }});
    aMegse = addCommand({"aMegse", QStringLiteral("Mégse"), {QKeySequence(Qt::Key_Escape)}, [this] { reject(); }});

    auto* body = new QWidget(this);
    auto* v = new QVBoxLayout(body);
    auto* typeRow = new QHBoxLayout;
    auto* typeLabel = new QLabel(QStringLiteral("Nap típusa:"), body);
    cbTipus = new QComboBox(body);
    cbTipus->setObjectName(QStringLiteral("cbTipus"));
    typeLabel->setBuddy(cbTipus);
    typeRow->addWidget(typeLabel);
    typeRow->addWidget(cbTipus, 1);
    v->addLayout(typeRow);
    lFigyelmeztetes = new QLabel(body);
    lFigyelmeztetes->setObjectName(QStringLiteral("lFigyelmeztetes"));
    lFigyelmeztetes->setWordWrap(true);
    lFigyelmeztetes->setText(QStringLiteral("*** FIGYELMEZTETÉS ***\r\n\r\nHa van Ravio.Futár, vagy Ravio.Menü program, az "
                                            "is lezáródik.\r\nElegendő bármely Ravio programban lezárni a műszakot, a "
                                            "többiben már nem szükséges."));
    v->addWidget(lFigyelmeztetes, 1);
    layOutFrame({}, body, {});

    QSqlQuery q = RunSql(QStringLiteral("SELECT ntak_targynaptipus_nev FROM ntak_targynaptipus ORDER BY ntak_targynaptipus;"));
    while (q.next())
        cbTipus->addItem(q.value(0).toString());
    DrainResults(q);
    // findText gives -1 when the code table has no such name; the combo box then keeps the
    // selection it has after filling.
    const int normal = cbTipus->findText(kNormalDayType);
    if (normal >= 0)
        cbTipus->setCurrentIndex(normal);
    ApplyFormConventions(this, {PlacementKind::Position, 0});
    cbTipus->setFocus();
}

void Tfrm_NtakZaras::closeShift()
{
    // The first row of the view, ordered by its first column, is the shift to be closed. The user
    // chooses only the day type, not the day.
    QSqlQuery q = RunSql(QStringLiteral("SELECT * FROM vw_naplezar\nWHERE 1 = 1\nORDER BY 1;"));
    if (!q.next()) {
        DrainResults(q);
        ShowError(QStringLiteral("Nincs lezárható nap."), this);
        return;
    }
    const QDate day = q.value(QStringLiteral("nap")).toDate();
    const int shift = q.value(QStringLiteral("muszak")).toInt();
    // Day and shift are already copied, so the result need not stay open while the question waits
    // for an answer.
    DrainResults(q);
    if (!AskYesNo(QStringLiteral("Valóban lezárjam a napot?"), QStringLiteral("Megerősítés"), this))
        return;
    // An error thrown here leaves before the message, the sending and accept(), so a shift that
    // the procedure could not close is neither reported as closed nor sent.
    ExecSql(QStringLiteral("CALL sp_napzar(") + SqlDate(day) + QStringLiteral(",") + QString::number(shift)
            + QStringLiteral(");"));
    ShowInfo(QStringLiteral("A nap lezárása kész."), this);
    // The shift is closed whatever the relay answers, and the dialog ends
    // even when the send fails (a second press would close the next shift);
    // a failed send stays red in the closing log and is sent again from
    // there or at the next start.
    const QString type = cbTipus->currentText().trimmed();
    RunAction(objectName(), QStringLiteral("ZarasKuldes"), [&] { SendShiftClosing(day, shift, type); });
    accept();
}

bool CloseShift(QWidget* parent)
{
    // Tested before the dialog is built, because its constructor already reads the day types from
    // the database.
    if (!Beall().vanntak)
        return false;
    Tfrm_NtakZaras dialog(parent);
    // closeShift() is the one place that accepts, after sp_napzar has run. True therefore means
    // that the shift is closed, not that NTAK has received the closing.
    return dialog.exec() == QDialog::Accepted;
}

// --- Tfrm_Zarasok ------------------------------------------------------------------

Tfrm_Zarasok::Tfrm_Zarasok(QWidget* parent)
    : ListWindow(ClosingsDeclaration(), parent, new RowColouredModel(ClosingColourRule))
{
    // The columns are described before openQuery() at the end of the constructor fills the grid.
    // Fields of naplezar.* that are missing here are loaded but stay hidden.
    model()->setFieldColumns({
        {QStringLiteral("nap"), {QStringLiteral("Nap"), QStringLiteral("10"), QString()}},
        {QStringLiteral("muszak"), {QStringLiteral("Műszak"), QStringLiteral("10"), QString()}},
        {QStringLiteral("ntak_targynaptipus_nev"), {QStringLiteral("Típus"), QStringLiteral("15"), QString()}},
        {QStringLiteral("rogzitve"), {QStringLiteral("Nap megnyitva"), QStringLiteral("15"), QString()}},
        {QStringLiteral("ntak_statusz1"), {QStringLiteral("NTAK 1"), QStringLiteral("10"), QString()}},
        {QStringLiteral("ntak_statusz2"), {QStringLiteral("NTAK 2"), QStringLiteral("10"), QString()}},
        {QStringLiteral("ntak_kuldve_ido"), {QStringLiteral("NTAK küldve"), QStringLiteral("15"), QString()}},
        {QStringLiteral("ntak_kerdezve_ido"), {QStringLiteral("NTAK kérdezve"), QStringLiteral("15"), QString()}},
        {QStringLiteral("lezarva"), {QStringLiteral("Lezárva"), QStringLiteral("f48"), QString()}},
        {QStringLiteral("ntak_kesz"), {QStringLiteral("Kész"), QStringLiteral("f48"), QString()}},
    });
    model()->setFlagFields({QStringLiteral("lezarva"), QStringLiteral("ntak_kesz")});

    aUjraKuld = addCommand({"aUjraKuld", QStringLiteral("Újra küld"), {QKeySequence(Qt::Key_F4)}, [this] { resendCurrent(); }});
    aMindet = addCommand({"aMindet", QStringLiteral("Újraküld - Mindet"), {QKeySequence(Qt::CTRL | Qt::Key_F4)},
                          [this] { resendAll(); }});
    aUjNap = addCommand({"aUjNap", QStringLiteral("Új, hiányzó nap"), {QKeySequence(Qt::Key_F6)}, [this] { newMissingDay(); }});
    aGeneral = addCommand({"aGeneral", QStringLiteral("Hiányzó napok generálása"), {QKeySequence(Qt::CTRL | Qt::Key_F3)},
                           [this] { generateMissingDays(); }});
    aEredmeny = addCommand({"aEredmeny", QStringLiteral("NTAK eredmény"), {QKeySequence(Qt::Key_F3)}, [this] { showResults(); }});
    aFrissit = addCommand({"aFrissit", QStringLiteral("Frissít"), {QKeySequence(Qt::Key_F5)},
                           [this] { reopen(currentKeyValue()); }});
    aBezar = addCommand({"aBezar", QStringLiteral("Bezár"), {QKeySequence(Qt::Key_Escape)}, [this] { reject(); }});
    // Double click and Enter go through the action instead of calling showResults() directly, so
    // neither does anything while the action is disabled.
    connect(grid, &QTableView::doubleClicked, this, [this] { aEredmeny->trigger(); });
    finishLayout();
    openQuery();
}

RowColors Tfrm_Zarasok::rowColors(int row) const
{
    return ClosingColourRule(*model(), row, 0);
}

bool Tfrm_Zarasok::locateClosing(const QDate& day, int shift)
{
    // Searches the loaded rows and stops at the first match. The text of nap is cut to its first
    // 10 characters, the ISO date, so a time behind it does not spoil the comparison.
    for (int row = 0; row < rowCount(); ++row)
        if (QDate::fromString(textAt(row, QStringLiteral("nap")).left(10), Qt::ISODate) == day
            && textAt(row, QStringLiteral("muszak")).toInt() == shift) {
            selectRow(row);
            return true;
        }
    return false;
}

QString Tfrm_Zarasok::searchCondition(const QString& text) const
{
    // The leading 1=1 gives the filter a condition to attach to. The search covers the two
    // statuses and the name of the day type, not the day or the shift.
    return QStringLiteral("1=1")
           + SqlLikeFilter(QStringLiteral("ntak_statusz1;ntak_statusz2;ntak_targynaptipus_nev"), text, true);
}

bool Tfrm_Zarasok::gridEnter()
{
    aEredmeny->trigger();
    return true;
}

void Tfrm_Zarasok::resendCurrent()
{
    if (!requireCurrent())
        return;
    if (!AskYesNo(QStringLiteral("Valóban újra küldjem a napot?"), QStringLiteral("Megerősítés"), this))
        return;
    // Remembered before the send so that the reopened list returns to the same row. The result of
    // the send is not looked at here; the new status and colour of the row show it.
    const QVariant key = currentKeyValue();
    ResendClosingRow(QDate::fromString(currentText(QStringLiteral("nap")).left(10), Qt::ISODate),
                     currentText(QStringLiteral("muszak")).toInt(), currentText(QStringLiteral("ntak_targynaptipus_nev")));
    reopen(key);
}

void Tfrm_Zarasok::resendAll()
{
    // The rows are collected first: each send changes the list under it.
    struct Pending { QDate day; int shift; QString type; };
    QList<Pending> pending;
    // Read once, so all rows are judged against the same date even if the run passes midnight.
    const QDate server = ServerDate();
    for (int row = 0; row < rowCount(); ++row) {
        const QDate day = QDate::fromString(textAt(row, QStringLiteral("nap")).left(10), Qt::ISODate);
        if (ClosingNeedsResend(textAt(row, QStringLiteral("lezarva")), textAt(row, QStringLiteral("ntak_statusz1")), day,
                               server))
            pending.append({day, textAt(row, QStringLiteral("muszak")).toInt(),
                            textAt(row, QStringLiteral("ntak_targynaptipus_nev"))});
    }
    const QVariant key = currentKeyValue();
    for (int i = 0; i < pending.size(); ++i) {
        const NtakSendResult r = ResendClosingRow(pending.at(i).day, pending.at(i).shift, pending.at(i).type);
        // Only a missing answer ends the run; after a refusal the next day still gets its turn. If
        // the second of five gets no answer, the last three are not reset and keep their old
        // status, so a later run picks them up.
        if (r.sent && r.outcome == NtakOutcome::NoAnswer) {
            // a relay that is away would only make the staff wait for each day in turn
            reopen(key);
            ShowError(QStringLiteral("Az NTAK küldő nem válaszol, a további napok küldése elmaradt."), this);
            return;
        }
        if (NtakResendPause())
            NtakResendPause()(kNtakResendPauseMs);
    }
    reopen(key);
}

void Tfrm_Zarasok::newMissingDay()
{
    QDate day = ServerDate();
    if (!AskDate(day))
        return;
    // Proposes the next free number: with shifts 1 and 2 recorded it offers 3, and with none the
    // default 0 gives 1. The user may overwrite it, so InsertMissingDay still checks for a
    // duplicate.
    int shift = QueryInt(QStringLiteral("SELECT MAX(muszak) FROM naplezar WHERE nap = ") + SqlDate(day)
                             + QLatin1Char(';'),
                         0)
                + 1;
    if (!AskNumber(QStringLiteral("Műszak"), QStringLiteral("Add meg a műszakot!"), shift))
        return;
    const qint64 type = PickFromCodeTable(-1, true, QStringLiteral("ntak_targynaptipus"), false, true, QString(),
                                          QVariant(), QStringLiteral("Nap típusa"));
    if (type < 0)
        return;
    const QString error = InsertMissingDay(day, shift, int(type));
    if (!error.isEmpty()) {
        ShowError(error, this);
        return;
    }
    // The insert returns no id, so the new row is looked up by day and shift, which are unique
    // together.
    const QVariant key = QueryInt(QStringLiteral("SELECT naplezar FROM naplezar WHERE nap = ") + SqlDate(day)
                                      + QStringLiteral(" AND muszak = ") + QString::number(shift) + QLatin1Char(';'),
                                  -1);
    reopen(key);
}

void Tfrm_Zarasok::generateMissingDays()
{
    QDate from = ServerDate();
    if (!AskDate(from, QStringLiteral("Kezdő dátum")))
        return;
    const qint64 type = PickFromCodeTable(-1, true, QStringLiteral("ntak_targynaptipus"), false, true, QString(),
                                          QVariant(), QStringLiteral("Nap típusa"));
    if (type < 0)
        return;
    // GenerateMissingDays does not check the type itself. Passing 1 would record days without
    // orders as normal days, so the choice is refused here.
    if (type == 1) {
        ShowError(kNormalDayRefusal, this);
        return;
    }
    GenerateMissingDays(from, Now().date(), int(type));
    reopen(currentKeyValue());
}

void Tfrm_Zarasok::showResults()
{
    if (!requireCurrent())
        return;
    // The callback lets the results window move the selection in this list to the row it asks for.
    ShowNtakResults(ListResultsSource(this, [this](int row) { selectRow(row); }), true, this);
}

void ShowClosings(QWidget* parent)
{
    Tfrm_Zarasok window(parent);
    window.exec();
}
