/*
 * Builds the SQL conditions of the courier lists, the behaviour the courier windows share, and the
 * modal window in which one courier is chosen. The entry functions create the window, position it
 * with openOn, run it and read the current row once it was accepted. Enter in the grid or the
 * search box, a double click and the button all lead to choose(), which accepts only when there is
 * a current row. The picker's first list and its later searches start from the same base
 * condition, so a search cannot widen the list.
 */
#include "couriers/courier_picker.h"

#include "core/dataset.h"
#include "core/error_handler.h"
#include "core/session.h"
#include "core/settings.h"
#include "core/sql_text.h"
#include "core/text_util.h"
#include "core/translate.h"
#include "ui/form_conventions.h"
#include "ui/list_window.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlRecord>
#include <QStatusBar>
#include <QTableView>
#include <QVBoxLayout>

// --- Rules ------------------------------------------------------------------------

QString CourierPickerBaseCondition(int kitchen)
{
    // Carries no WHERE and no closing AND: callers append the result of SqlLikeFilter directly
    // behind it.
    return QStringLiteral("(raktar=%1) AND (ofutar='I') AND (torolve='N')").arg(kitchen);
}

QString CourierPickerSearchCondition(int kitchen, const QString& text)
{
    // The search only narrows the first list: a deleted person, a cook or
    // another kitchen's courier must never be one letter away from an order.
    return CourierPickerBaseCondition(kitchen)
        + SqlLikeFilter(QStringLiteral("futar;futar_nev;rendszam;telefon"), text, true);
}

QString CourierRegisterCondition(int kitchen, const QString& text)
{
    // Unlike the picker's condition this one does not ask for ofutar='I', so staff who are not
    // couriers are listed too. The search fields carry the table name because the register's query
    // joins a view that has a futar column as well.
    return QStringLiteral("(raktar=%1) AND (torolve='N')").arg(kitchen)
        + SqlLikeFilter(QStringLiteral("futar.futar;futar.futar_nev;futar.rendszam;futar.telefon"), text, true);
}

bool StartsCourierSearch(const QString& keyText)
{
    // Keys without text, such as the arrows, stop here, which also makes at(0) below valid.
    if (keyText.size() != 1)
        return false;
    // Lowering the case first lets the short lists below cover capitals: "Á" is found as "á".
    const QChar c = keyText.at(0).toLower();
    if (c.isDigit() || (c >= QLatin1Char('a') && c <= QLatin1Char('z')))
        return true;
    return QStringLiteral("áéíóöőúüű").contains(c);
}

// --- Model --------------------------------------------------------------------------

QHash<QString, ListQueryModel::FieldColumn> ShownCourierFields(const QStringList& fields, const QStringList& titles)
{
    QHash<QString, ListQueryModel::FieldColumn> columns;
    // Titles are matched to fields by position, and a field without a title shows its own name.
    // The result is a hash, so the order of the fields is not kept in it.
    for (int i = 0; i < fields.size(); ++i)
        columns.insert(fields.at(i), {titles.value(i, fields.at(i)), QString(),
                                      fields.at(i) == QLatin1String("ar") ? QStringLiteral("### ### ##0") : QString()});
    return columns;
}

// --- The shared list --------------------------------------------------------------

ListWindow::Declaration CourierListWindow::CourierDeclaration(const QString& objectName, const QString& caption)
{
    // Static, so that a derived window can complete the declaration with its query, size and label
    // before the base constructor receives it.
    Declaration d;
    d.windowName = objectName;
    d.title = caption;
    d.keyField = QStringLiteral("futar");
    d.firstOnlyWhere = false;
    d.locateAfterSearch = false;
    d.describedColumnsOnly = true;
    d.highlightColumn = kNoHighlight;
    d.conventions = {PlacementKind::PositionAndSize, 0, false};
    d.lowerTypedKey = true;
    d.focusSearchAfterSort = false;
    return d;
}

CourierListWindow::CourierListWindow(const Declaration& declaration, QWidget* parent) : ListWindow(declaration, parent) {}

bool CourierListWindow::startsSearch(const QKeyEvent* key) const
{
    // Shift is left out of the test on purpose of capitals: Shift+A still starts a search, while
    // Ctrl, Alt and Meta combinations stay free for shortcuts.
    const bool plain = !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    return plain && StartsCourierSearch(key->text());
}

bool CourierListWindow::gridEnter()
{
    // The empty default of enterInGrid makes Enter do nothing in a list that does not override it.
    enterInGrid();
    return true;
}

bool CourierListWindow::locateCode(const QString& code)
{
    // An empty code skips the lookup and goes straight to the first row.
    const bool found = !code.isEmpty() && locateKey(code);
    if (!found)
        selectRow(0);
    return found;
}

// --- Picker ---------------------------------------------------------------------------

namespace {

ListWindow::Declaration PickerDeclaration(ListWindow::Declaration d)
{
    d.searchLabel = QStringLiteral("Keresés:");
    d.size = QSize(520, 420);
    d.query = {QStringLiteral("SELECT * FROM vw_futarok"), QStringLiteral("WHERE (raktar>0)"),
               QStringLiteral("ORDER BY 1;")};
    // The kitchen's condition is in place before the window is built, so the first list is already
    // limited.
    SetSqlWhere(d.query, CourierPickerBaseCondition(CurrentSession().kitchen));
    d.titleSort = false;
    return d;
}

} // namespace

// The base class is constructed before m_kitchen is set, which is why PickerDeclaration reads the
// kitchen from the session itself. The member then keeps that kitchen for the searches.
Tfrm_FutarValaszt::Tfrm_FutarValaszt(QWidget* parent)
    : CourierListWindow(PickerDeclaration(CourierDeclaration(QStringLiteral("frm_FutarValaszt"),
                                                             QStringLiteral("Futár választás"))),
                        parent),
      m_kitchen(CurrentSession().kitchen)
{
    QStringList fields{QStringLiteral("futar"), QStringLiteral("futar_nev"), QStringLiteral("telefon"),
                       QStringLiteral("rendszam")};
    QStringList titles{QStringLiteral("Kód"), QStringLiteral("Futár neve"), QStringLiteral("Telefon"),
                       QStringLiteral("Rendszám")};
    // Field and title must be added together, since ShownCourierFields pairs them by index.
    if (Beall().vanfutarnalavan) {
        fields << QStringLiteral("ar");
        titles << QStringLiteral("Nála van");
    }
    model()->setFieldColumns(ShownCourierFields(fields, titles));

    auto* bottom = new QWidget(this);
    auto* buttons = new QHBoxLayout(bottom);
    buttons->setContentsMargins(0, 0, 0, 0);
    bKivalaszt = new QPushButton(QStringLiteral("Kiválasztás"), bottom);
    bKivalaszt->setObjectName(QStringLiteral("bKivalaszt"));
    bMegsem = new QPushButton(QStringLiteral("Mégsem"), bottom);
    bMegsem->setObjectName(QStringLiteral("bMegsem"));
    buttons->addStretch(1);
    buttons->addWidget(bKivalaszt);
    buttons->addWidget(bMegsem);
    bKivalaszt->setDefault(true);

    connect(bKivalaszt, &QPushButton::clicked, this, [this] { runAction(QStringLiteral("bKivalaszt"), [this] { choose(); }); });
    connect(bMegsem, &QPushButton::clicked, this, &QDialog::reject);
    connect(grid, &QAbstractItemView::doubleClicked, this, [this] { runAction(QStringLiteral("grid"), [this] { choose(); }); });
    finishLayout({.below = {bottom}});
    setTabOrder(grid, bKivalaszt);
    setTabOrder(bKivalaszt, bMegsem);
}

void Tfrm_FutarValaszt::openOn(const QString& code)
{
    reopen(code);
    // With the focus in the grid, Enter takes the preselected row at once and a typed letter
    // starts the search.
    grid->setFocus();
}

void Tfrm_FutarValaszt::enterInGrid()
{
    choose();
}

bool Tfrm_FutarValaszt::searchEnter()
{
    runAction(QStringLiteral("bKivalaszt"), [this] { choose(); });
    return true;
}

void Tfrm_FutarValaszt::choose()
{
    // an empty list has nothing to choose; the window stays for another search
    if (currentCode().isEmpty())
        return;
    accept();
}

// --- Entry functions ------------------------------------------------------------------

bool PickCourierWithName(const QString& preselect, QString& code, QString& name, QWidget* parent)
{
    // Cleared first, so a cancelled choice leaves no old values behind. For the same reason
    // preselect must not be the same variable as code or name: it is a reference and would be
    // emptied before openOn reads it.
    code.clear();
    name.clear();
    Tfrm_FutarValaszt dlg(parent);
    dlg.openOn(preselect);
    if (dlg.exec() != QDialog::Accepted)
        return false;
    // exec() has only hidden the window; the object still lives, so its current row can be read.
    code = dlg.currentCode();
    name = dlg.currentName();
    return !code.isEmpty();
}

QString PickCourier(QWidget* parent)
{
    QString code, name;
    PickCourierWithName(QString(), code, name, parent);
    return code;
}
