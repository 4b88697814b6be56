/*
 * Configures the generic code list and code editor for the table mn_turnus. TourSpec supplies the
 * query, columns and access rule; the list opens the editor, which loads, checks and writes a
 * single name and gives back its key. PickTour runs the list as a dialog, and TourName looks up a
 * name without any window. Throughout, -1 means no tour or a new one.
 */
#include "menu/menu_tours.h"

#include "core/db.h"
#include "core/error_handler.h"
#include "core/session.h"
#include "core/translate.h"
#include "ui/common_texts.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTableView>

namespace {

CodeListSpec TourSpec()
{
    CodeListSpec s;
    ListWindow::Declaration& d = s.declaration;
    d.windowName = QStringLiteral("frm_TorzsTurnus");
    d.title = QStringLiteral("Turnusok");
    d.caption = d.title;
    d.lowerTypedKey = true;
    d.selectSearchOnFocus = true;
    d.size = QSize(360, 420);
    // The query comes in three parts; "(1 = 1)" matches every row and keeps the WHERE part valid
    // when nothing is filtered.
    d.query = {QStringLiteral("SELECT mn_turnus_nev, mn_turnus FROM mn_turnus"), QStringLiteral("WHERE (1 = 1)"),
               QStringLiteral("ORDER BY mn_turnus;")};
    d.keyField = QStringLiteral("mn_turnus");
    d.locateField = QStringLiteral("mn_turnus_nev");
    d.searchLocatesOnly = true;
    // The query also returns mn_turnus as the key, but only the name column is shown.
    d.shownColumns = 1;
    // The column fills the grid less 4 pixels but never goes below 60: a viewport of 300 gives
    // 296, one of 50 gives 60.
    d.fitColumns = [](QTableView* grid) { grid->setColumnWidth(0, qMax(60, grid->viewport()->width() - 4)); };
    s.nameField = QStringLiteral("mn_turnus_nev");
    s.titles = {QStringLiteral("Turnus")};
    // A function rather than a stored value, so the right is read from the session at the moment
    // it is asked for.
    s.allowed = [] { return CurrentSession().rights.rendszergazda; };
    return s;
}

} // namespace

Tfrm_TorzsTurnus::Tfrm_TorzsTurnus(bool pickMode, QWidget* parent) : CodeList(TourSpec(), pickMode, true, parent)
{
    finishLayout();
    model()->setTitles(m_spec.titles);
}

qint64 Tfrm_TorzsTurnus::editRow(qint64 key)
{
    Tfrm_TorzsTurnus_Szerkeszt editor(key, this);
    // The row may have been deleted since the list was read; the editor is then not shown at all.
    if (!editor.loaded()) {
        ShowErrorTr(kNoRowText, this);
        return -1;
    }
    return editor.exec() == QDialog::Accepted ? editor.savedKey() : -1;
}

void Tfrm_TorzsTurnus::deleteRow(qint64 key)
{
    // The tour's subscribers keep their tour number.
    ExecSql(QStringLiteral("DELETE FROM mn_turnus WHERE mn_turnus = ") + QString::number(key) + QLatin1Char(';'));
}

Tfrm_TorzsTurnus_Szerkeszt::Tfrm_TorzsTurnus_Szerkeszt(qint64 key, QWidget* parent)
    : CodeEditor(key, QStringLiteral("frm_TorzsTurnus_Szerkeszt"), QStringLiteral("Turnus"), parent)
{
    eNev = new QLineEdit(this);
    eNev->setObjectName(QStringLiteral("eNev"));
    eNev->setMaxLength(50);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Turnus"), eNev);
    // Only an existing tour is loaded. m_loaded records whether its row was found, which editRow
    // tests before showing the dialog.
    if (key >= 0) {
        QSqlQuery q = RunBound(QStringLiteral("SELECT mn_turnus_nev FROM mn_turnus WHERE mn_turnus = ?"), {key});
        m_loaded = q.next();
        if (m_loaded)
            eNev->setText(q.value(0).toString());
        DrainResults(q);
    }
    upperFirst(eNev);
    finish(form);
}

// An empty result means the name may be written; otherwise the returned text names the field to
// fill in, which already has the focus.
QString Tfrm_TorzsTurnus_Szerkeszt::check()
{
    if (eNev->text().trimmed().isEmpty()) {
        eNev->setFocus();
        return Translate(QStringLiteral("Turnus"));
    }
    return QString();
}

qint64 Tfrm_TorzsTurnus_Szerkeszt::write()
{
    const QString name = eNev->text().trimmed();
    if (m_key < 0) {
        QSqlQuery q = RunBound(QStringLiteral("INSERT INTO mn_turnus (mn_turnus_nev) VALUES (?)"), {name});
        // The new key is taken from the query before its results are drained. editRow passes it on
        // as the saved key.
        const qint64 id = q.lastInsertId().toLongLong();
        DrainResults(q);
        return id;
    }
    ExecBound(QStringLiteral("UPDATE mn_turnus SET mn_turnus_nev = ? WHERE mn_turnus = ?"), {name, m_key});
    return m_key;
}

int PickTour(int current, bool pickMode, QString* name, QWidget* parent)
{
    int result = -1;
    RunAction(QStringLiteral("frm_TorzsTurnus"), QStringLiteral("PickTour"), [&] {
        Tfrm_TorzsTurnus window(pickMode, parent);
        window.openQuery(current);
        // Cancelling, maintenance mode or an empty list leaves result at -1 and the caller's name
        // untouched.
        if (window.exec() != QDialog::Accepted || !pickMode || !window.hasCurrent())
            return;
        result = window.currentTour();
        if (name)
            *name = window.currentName();
    });
    return result;
}

QString TourName(int tour)
{
    // Negative numbers stand for no tour, so they are answered without a query.
    if (tour < 0)
        return QString();
    return QueryStr(QStringLiteral("SELECT mn_turnus_nev FROM mn_turnus WHERE mn_turnus = ") + QString::number(tour)
                        + QLatin1Char(';'),
                    QString());
}
