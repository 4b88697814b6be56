#include "orders/discount_happy.h"

#include "core/dataset.h"
#include "core/db.h"
#include "core/error_handler.h"
#include "core/prompt.h"
#include "core/session.h"
#include "core/sql_text.h"
#include "core/translate.h"
#include "customers/payment_delivery.h"
#include "orders/discounts.h"
#include "ui/form_conventions.h"
#include "ui/list_window.h"

#include <QAction>
#include <QColor>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSplitter>
#include <QSqlRecord>
#include <QStatusBar>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>
#include <cmath>

namespace {

// The order carries meaning: the dialog stores the list index plus 1 as hetnapja, so Hétfő at
// index 0 becomes 1 and Vasárnap at index 6 becomes 7.
const QStringList kDayNames{QStringLiteral("Hétfő"),  QStringLiteral("Kedd"),    QStringLiteral("Szerda"),
                            QStringLiteral("Csütörtök"), QStringLiteral("Péntek"), QStringLiteral("Szombat"),
                            QStringLiteral("Vasárnap")};

// Accepts one or two digits with blanks around them, so "8" and "08" both give 8. The length limit
// rules out overflow, and "-1" or "7," fail the digit test although the field lets those
// characters be typed. The upper limit is left to the caller, because it differs between the start
// and the end hour.
std::optional<int> ParseHour(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty() || t.size() > 2)
        return std::nullopt;
    for (const QChar c : t)
        if (!c.isDigit())
            return std::nullopt;
    return t.toInt();
}

// The values follow the column order hetnapja, oratol, oraig, szazalek used by both INSERT
// statements, where cikkszam comes before them. Monday from 8 to 18 starts as "1,8,18," and the
// percent follows. Changing the order here means changing both column lists.
QString SettingValues(const HappyHourSetting& s)
{
    return QString::number(s.day) + QLatin1Char(',') + QString::number(s.from) + QLatin1Char(',')
        + QString::number(s.to) + QLatin1Char(',') + SqlNumber(s.percent);
}

// Gives -1 when the current result has no such field, for example before the first query has run,
// so callers have to test for it.
int FieldColumn(const QSqlQueryModel* model, const QString& name)
{
    return model->record().indexOf(name);
}

} // namespace

// --- Rules ------------------------------------------------------------------------

std::optional<HappyHourSetting> ParseHappyHour(int day, const QString& from, const QString& to, const QString& percent,
                                               QString* refusedField)
{
    // Each refusal returns through here, so the caller gets the caption of the first field that
    // fails, in the order day, start, end, percent. On success refusedField is left untouched.
    auto refuse = [refusedField](const char* field) -> std::optional<HappyHourSetting> {
        if (refusedField)
            *refusedField = QString::fromUtf8(field);
        return std::nullopt;
    };
    if (day < 1 || day > 7)
        return refuse("Nap");
    const std::optional<int> first = ParseHour(from);
    // The latest start is 23 because at least one hour has to follow it within the same day.
    if (!first || *first > 23)
        return refuse("órától");
    const std::optional<int> last = ParseHour(to);
    // An end of 24 stands for midnight, so 22 to 24 is accepted. The end must be later than the
    // start: 22 to 2 is refused, and hours that run past midnight need a setting on each of the
    // two days.
    if (!last || *last > 24 || *last <= *first)
        return refuse("óráig");
    QString p = percent.trimmed();
    p.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double value = p.toDouble(&ok);
    if (p.isEmpty() || !ok || !std::isfinite(value) || value < 0 || value > 100)
        return refuse("%");
    return HappyHourSetting{day, *first, *last, value};
}

bool IsHappyHourKey(QChar c)
{
    return c.isDigit() || c == QLatin1Char(',') || c == QLatin1Char('-');
}

void SetItemHappyHour(const QString& code, const HappyHourSetting& setting)
{
    RunTransaction([&] {
        ExecSql(QStringLiteral("DELETE FROM happy WHERE (cikkszam=") + SqlQuote(code) + QStringLiteral(") AND (hetnapja=")
                + QString::number(setting.day) + QStringLiteral(");"));
        ExecSql(QStringLiteral("INSERT INTO happy (cikkszam,hetnapja,oratol,oraig,szazalek) VALUES (") + SqlQuote(code)
                + QLatin1Char(',') + SettingValues(setting) + QStringLiteral(");"));
    });
}

bool SetCategoryHappyHour(const QString& categoryName, const HappyHourSetting& setting)
{
    const QVariant id =
        QueryValue(QStringLiteral("SELECT cikkat FROM cikkat WHERE cikkat_nev=") + SqlQuote(categoryName) + QLatin1Char(';'));
    if (!id.isValid() || id.isNull())
        return false;
    const QString category = QString::number(id.toLongLong());
    RunTransaction([&] {
        ExecSql(QStringLiteral("DELETE FROM happy WHERE (hetnapja=") + QString::number(setting.day)
                + QStringLiteral(") AND (cikkszam IN (SELECT cikkszam FROM cikkszam WHERE cikkat=") + category
                + QStringLiteral("));"));
        ExecSql(QStringLiteral("INSERT INTO happy (cikkszam,hetnapja,oratol,oraig,szazalek) SELECT cikkszam,")
                + SettingValues(setting) + QStringLiteral(" FROM cikkszam WHERE cikkat=") + category + QLatin1Char(';'));
    });
    return true;
}

// The outer joins keep items that have no happy-hour row or no category. COUNT(happy.happy) skips
// nulls, so an item without rows shows 0, where COUNT(*) would show 1; an item with rows for
// Monday and Friday shows 2. HappyItemModel finds this count by the alias happy, so the alias must
// stay.
QStringList HappyItemQueryLines()
{
    return {QStringLiteral("SELECT"),
            QStringLiteral(" cikkszam.cikkszam,"),
            QStringLiteral(" cikkszam.cikkszam_nev,"),
            QStringLiteral(" cikkat.cikkat_nev AS kategoria,"),
            QStringLiteral(" cikkszam.ar AS brutto,"),
            QStringLiteral(" COUNT(happy.happy) AS happy"),
            QStringLiteral("FROM cikkszam"),
            QStringLiteral(" LEFT OUTER JOIN happy ON (cikkszam.cikkszam=happy.cikkszam)"),
            QStringLiteral(" LEFT OUTER JOIN cikkat ON (cikkszam.cikkat=cikkat.cikkat)"),
            QStringLiteral("WHERE cikkszam.aktiv='I'"),
            QStringLiteral("GROUP BY  cikkszam.cikkszam,cikkszam.cikkszam_nev,cikkat.cikkat_nev,cikkszam.ar"),
            QStringLiteral("ORDER BY 1;")};
}

// Sorting goes by the number of the day, since sorting by its Hungarian name would put Csütörtök
// before Hétfő.
QStringList HappyRowQueryLines(const QString& code)
{
    // The four shown columns first; the keys follow, hidden.
    QStringList lines{QStringLiteral("SELECT"),
                      QStringLiteral(" hetnapja.hetnapja_nev, happy.oratol, happy.oraig, happy.szazalek,"),
                      QStringLiteral(" happy.happy, happy.cikkszam, happy.hetnapja"),
                      QStringLiteral("FROM happy"),
                      QStringLiteral(" INNER JOIN hetnapja ON (happy.hetnapja=hetnapja.hetnapja)"),
                      QStringLiteral("WHERE happy>0"),
                      QStringLiteral("ORDER BY happy.hetnapja;")};
    SetSqlWhere(lines, QStringLiteral("happy.cikkszam=") + SqlQuote(code));
    return lines;
}

// --- Item list model ----------------------------------------------------------------

// Items that have happy-hour rows stand out in light blue.
class HappyItemModel : public ListQueryModel {
public:
    using ListQueryModel::ListQueryModel;
    // The colour depends on the count in the same row, whichever cell is asked for, so the whole
    // row is tinted. The count is read through QSqlQueryModel directly, which passes by the data
    // method of ListQueryModel. Other roles, and rows with a count of 0, go on to the base class.
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role == Qt::BackgroundRole && index.isValid()) {
            const int column = record().indexOf(QStringLiteral("happy"));
            if (column >= 0 && QSqlQueryModel::data(this->index(index.row(), column), Qt::EditRole).toInt() > 0)
                return QColor(200, 230, 255);
        }
        return ListQueryModel::data(index, role);
    }
};

// --- Tfrm_Happy ----------------------------------------------------------------------

namespace {

ListWindow::Declaration HappyDeclaration()
{
    ListWindow::Declaration d;
    d.windowName = QStringLiteral("frm_Happy");
    d.title = QStringLiteral("Happy Hour");
    d.size = QSize(900, 520);
    d.caption = QStringLiteral("Happy Hour kedvezmények");
    d.query = HappyItemQueryLines();
    d.keyField = QStringLiteral("cikkszam");
    // Goes together with searchCondition returning an empty string: a search moves the selection
    // and the list keeps its rows.
    d.searchLocatesOnly = true;
    d.gridName = QStringLiteral("gridCikk");
    d.conventions = {PlacementKind::PositionAndSize, 11};
    return d;
}

} // namespace

Tfrm_Happy::Tfrm_Happy(QWidget* parent) : ListWindow(HappyDeclaration(), parent, new HappyItemModel(nullptr))
{
    // Another name for the grid that the base class created, not a second widget.
    gridCikk = grid;
    aUj = addCommand({"aUj", QStringLiteral("Új kedvezmény"), {QKeySequence(Qt::Key_Insert)}, [this] { newHappyHour(); }});
    aTorol = addCommand({"aTorol", QStringLiteral("Töröl"), {QKeySequence(Qt::CTRL | Qt::Key_Delete)},
                         [this] { deleteHappyHour(); }});
    aBezar = addCommand({"aBezar", QStringLiteral("Bezár"), {QKeySequence(Qt::Key_Escape)}, [this] { reject(); }});

    model()->setTitles({QStringLiteral("Cikkszám"), QStringLiteral("Megnevezés"), QStringLiteral("Kategória"),
                        QStringLiteral("Bruttó ár"), QStringLiteral("Happy")});

    m_rows = new ListQueryModel(this);
    // Titles are given for the four visible columns only; currentRowChanged hides the key columns
    // behind them.
    m_rows->setTitles({QStringLiteral("Nap"), QStringLiteral("órától"), QStringLiteral("óráig"), QStringLiteral("%")});
    gridHappy = NewListGrid(this, m_rows, QStringLiteral("gridHappy"));

    lMegjegyzes = new QLabel(QStringLiteral("A kedvezmények csak az adott napon, és időszakban aktiválódnak. "
                                            "Más kedvezményeket ebben az esetben a program nem vesz figyelembe."),
                             this);
    lMegjegyzes->setWordWrap(true);
    auto* right = new QWidget(this);
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->addWidget(gridHappy, 1);
    rightLayout->addWidget(lMegjegyzes);

    auto* splitter = new QSplitter(Qt::Horizontal, this);
    splitter->addWidget(gridCikk);
    splitter->addWidget(right);
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 2);

    HighlightColumn(gridHappy, 0);
    finishLayout({.body = splitter});
    setTabOrder(gridCikk, gridHappy);
}

void Tfrm_Happy::currentRowChanged()
{
    const QString code = currentCode();
    // Read before the query is run again, because reopening replaces the rows that the current
    // index refers to.
    const qint64 keep = currentHappy();
    QueryModelReopener(m_rows)(HappyRowQueryLines(code).join(QLatin1Char('\n')));
    // Done after the query, when the model knows its columns. Indexes 4 to 6 are the row's id, the
    // item code and the day number, which the code needs but the user does not.
    for (int c = 4; c < m_rows->columnCount(); ++c)
        gridHappy->setColumnHidden(c, true);
    // After a reload for the same item the previous row is selected again. When another item was
    // chosen, or the row has been deleted, its id is not found and qMax falls back to row 0.
    SelectGridRow(gridHappy, qMax(0, FindRowWithKey(m_rows, FieldColumn(m_rows, QStringLiteral("happy")), keep)));
}

QString Tfrm_Happy::currentCode() const
{
    return currentText(QStringLiteral("cikkszam"));
}

// Reads the id from a hidden column of the selected row. The 0 returned without a selection is
// what deleteHappyHour tests for.
qint64 Tfrm_Happy::currentHappy() const
{
    if (!GridHasCurrent(gridHappy))
        return 0;
    const int column = FieldColumn(m_rows, QStringLiteral("happy"));
    return column < 0 ? 0 : m_rows->text(gridHappy->currentIndex().row(), column).toLongLong();
}

void Tfrm_Happy::newHappyHour()
{
    const QString code = currentCode();
    if (code.isEmpty()) {
        ShowErrorTr(QStringLiteral("Nincs sor kiválasztva."), this);
        return;
    }
    Tfrm_Happy_Szerkeszt dialog(code, this);
    // The counts and the light blue rows come from the item query, so it has to run again. A
    // category setting may have changed many items, not just this one.
    if (dialog.exec() == QDialog::Accepted)
        reopen(code);
}

void Tfrm_Happy::deleteHappyHour()
{
    const qint64 id = currentHappy();
    if (id <= 0) {
        ShowErrorTr(QStringLiteral("Nincs sor kiválasztva."), this);
        return;
    }
    // The id names a single row, so the item's other weekdays stay. The item itself is not touched
    // and can be selected again by its code.
    ExecSql(QStringLiteral("DELETE FROM happy WHERE happy=") + QString::number(id) + QLatin1Char(';'));
    reopen(currentCode());
}

// --- Tfrm_Happy_Szerkeszt ---------------------------------------------------------

Tfrm_Happy_Szerkeszt::Tfrm_Happy_Szerkeszt(const QString& code, QWidget* parent) : QDialog(parent), m_code(code)
{
    setObjectName(QStringLiteral("frm_Happy_Szerkeszt"));
    setWindowTitle(QStringLiteral("Happy hour kedvezmény hozzáadása"));

    cbNap = new QComboBox(this);
    cbNap->setObjectName(QStringLiteral("cbNap"));
    cbNap->addItems(kDayNames);
    cbNap->setCurrentIndex(0);

    // The validator limits the characters, not the value: "8-" can be typed and is refused later
    // by ParseHappyHour. One object serves both hour fields.
    auto* hourKeys = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9,\\-]*")), this);
    eOratol = new QLineEdit(QStringLiteral("08"), this);
    eOratol->setObjectName(QStringLiteral("eOratol"));
    eOraig = new QLineEdit(QStringLiteral("18"), this);
    eOraig->setObjectName(QStringLiteral("eOraig"));
    eSzazalek = new QLineEdit(QStringLiteral("0"), this);
    eSzazalek->setObjectName(QStringLiteral("eSzazalek"));
    for (QLineEdit* e : {eOratol, eOraig})
        e->setValidator(hourKeys);
    // The percent turns a typed comma into a decimal point, so the point is let through too.
    eSzazalek->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9,.\\-]*")), this));
    // textEdited reports typing but not setText, so the replacement below does not call this
    // handler again. setText moves the cursor to the end; the saved position still fits because
    // one character replaces one.
    connect(eSzazalek, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (text.contains(QLatin1Char(','))) {
            const int pos = eSzazalek->cursorPosition();
            eSzazalek->setText(QString(text).replace(QLatin1Char(','), QLatin1Char('.')));
            eSzazalek->setCursorPosition(pos);
        }
    });

    rbTermek = new QRadioButton(QStringLiteral("Adott termékhez") + QStringLiteral(" (") + code + QLatin1Char(')'), this);
    rbTermek->setObjectName(QStringLiteral("rbTermek"));
    rbKategoria = new QRadioButton(QStringLiteral("Termék kategória összes termékéhez"), this);
    rbKategoria->setObjectName(QStringLiteral("rbKategoria"));
    rbTermek->setChecked(true);
    cbKategoria = new QComboBox(this);
    cbKategoria->setObjectName(QStringLiteral("cbKategoria"));
    FillComboBox(cbKategoria, QStringLiteral("SELECT cikkat_nev FROM cikkat ORDER BY 1;"));
    cbKategoria->setCurrentIndex(cbKategoria->count() > 0 ? 0 : -1);
    // Set by hand because toggled fires only on a change, and rbKategoria starts unchecked. From
    // then on the connection keeps the box enabled just while the category choice is on.
    cbKategoria->setEnabled(false);
    connect(rbKategoria, &QRadioButton::toggled, cbKategoria, &QWidget::setEnabled);

    bBeallit = new QPushButton(QStringLiteral("Kedvezmények beállítása"), this);
    bBeallit->setObjectName(QStringLiteral("bBeallit"));
    bMegsem = new QPushButton(QStringLiteral("Mégsem"), this);
    bMegsem->setObjectName(QStringLiteral("bMegsem"));
    // QDialog makes its push buttons auto-default, and Enter in a field would then click one of
    // them. Turning this off keeps Enter from writing a half-filled form.
    for (QPushButton* b : {bBeallit, bMegsem}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }

    auto* hours = new QHBoxLayout;
    hours->addWidget(eOratol);
    hours->addWidget(new QLabel(QStringLiteral("-"), this));
    hours->addWidget(eOraig);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Nap"), cbNap);
    form->addRow(QStringLiteral("órától - óráig (csak egész órák)"), hours);
    form->addRow(QStringLiteral("%"), eSzazalek);
    form->addRow(rbTermek);
    form->addRow(rbKategoria);
    form->addRow(QString(), cbKategoria);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(bBeallit);
    buttons->addWidget(bMegsem);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);

    connect(bBeallit, &QPushButton::clicked, this,
            [this] { RunAction(objectName(), QStringLiteral("bBeallit"), [this] { apply(); }); });
    connect(bMegsem, &QPushButton::clicked, this, &QDialog::reject);

    setTabOrder(cbNap, eOratol);
    setTabOrder(eOratol, eOraig);
    setTabOrder(eOraig, eSzazalek);
    setTabOrder(eSzazalek, rbTermek);
    setTabOrder(rbTermek, rbKategoria);
    setTabOrder(rbKategoria, cbKategoria);
    setTabOrder(cbKategoria, bBeallit);
    setTabOrder(bBeallit, bMegsem);
    ApplyFormConventions(this, {PlacementKind::Position});
}

bool Tfrm_Happy_Szerkeszt::apply()
{
    QString field;
    // Index 0 is Monday, hence the plus 1; with no day selected the index is -1, the day becomes 0
    // and is refused. The untouched dialog gives day 1, 8 to 18 and 0 percent.
    const std::optional<HappyHourSetting> setting =
        ParseHappyHour(cbNap->currentIndex() + 1, eOratol->text(), eOraig->text(), eSzazalek->text(), &field);
    if (!setting) {
        // Nothing is deleted before every field was read.
        ShowError(InvalidInputText(Translate(field)), this);
        return false;
    }
    if (rbKategoria->isChecked()) {
        if (!SetCategoryHappyHour(cbKategoria->currentText(), *setting))
            return false;
    } else {
        SetItemHappyHour(m_code, *setting);
    }
    // Accepting comes after the write, since newHappyHour takes it as the sign to reload the list.
    accept();
    return true;
}

// --- Entry function ----------------------------------------------------------------

void ShowHappyHours()
{
    RunAction(QStringLiteral("frm_Happy"), QStringLiteral("ShowHappyHours"), [] {
        if (!CurrentSession().rights.rendszergazda) {
            ShowErrorTr(QStringLiteral("Nincs jogosultság a művelethez."));
            return;
        }
        Tfrm_Happy window;
        // The list has to be filled before exec, which returns when the window is closed.
        window.openQuery(QString());
        window.exec();
    });
}
