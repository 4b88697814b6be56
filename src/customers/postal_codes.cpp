/*
 * Lists, edits and picks postal codes (table irsz) and the streets filed under them (table utca).
 * The entry functions at the end run a window or dialog inside RunAction and copy the result out
 * while it still exists. In the postal window the street grid follows the selected code: a row
 * change leads to refreshStreets, and a saved street dialog makes it run again. The dialogs write
 * through PostOrComplain, which turns an exception into a message so that the dialog stays open
 * with its input. Across these calls -1 stands both for "new row" as an argument and for "nothing
 * saved or chosen" as a result.
 */
#include "customers/postal_codes.h"

#include "core/dataset.h"
#include "core/db.h"
#include "core/error_handler.h"
#include "core/prompt.h"
#include "core/session.h"
#include "core/sql_text.h"
#include "core/translate.h"
#include "ui/common_texts.h"
#include "ui/form_conventions.h"
#include "ui/grid_utils.h"
#include "ui/list_window.h"

#include <QAction>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QSpinBox>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QStatusBar>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

const QString kPostalWindow = QStringLiteral("frm_TorzsIrsz");
const QString kCodeDialog = QStringLiteral("frm_TorzsIrsz_Szerkeszt");
const QString kStreetDialog = QStringLiteral("frm_Utca_Szerkeszt");
const QString kStreetPicker = QStringLiteral("frm_Utca");
const QString kPostFailed = QStringLiteral("Hiányos, vagy hibás adatmegadás\r\n");

// Columns (in the order of the tables) with hidden keys and the widths of the lists.
const QString kCodeWidths = QStringLiteral("0;20;40;20;20;0");
// Both street lists select utca.*, so these numbers go by the column's position in the table. The
// last column is hidden here, where every row has the selected code, but gets a width of 10 in the
// picker, which can list the streets of several codes.
const QString kStreetListWidths = QStringLiteral("0;33;17;17;33;0");
const QString kStreetPickerWidths = QStringLiteral("0;35;15;15;25;10");

// A query model that shows captions by field name and money in the
// workstation's format.
class CaptionModel : public ListQueryModel {
public:
    // Captions are keyed by field name, not by position, so they survive a change of column order.
    // The same holds for the money fields.
    CaptionModel(QHash<QString, QString> captions, QStringList moneyFields, QObject* parent)
        : ListQueryModel(parent), m_captions(std::move(captions)), m_money(std::move(moneyFields))
    {
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole) {
            // The caption is translated on each request. A field without a caption falls through
            // to the base header below.
            const QString field = record().fieldName(section);
            if (m_captions.contains(field))
                return Translate(m_captions.value(field));
        }
        return ListQueryModel::headerData(section, orientation, role);
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role == Qt::DisplayRole && m_money.contains(record().fieldName(index.column()))) {
            // The raw value is read straight from QSqlQueryModel, so the number is formatted from
            // the database value and not from text already prepared for display. A null amount
            // stays blank instead of showing as zero.
            const QVariant v = QSqlQueryModel::data(index, Qt::EditRole);
            return v.isNull() ? QVariant() : QVariant(FormatFloat(NumberFormatForTag(0, false), v.toDouble()));
        }
        if (role == Qt::TextAlignmentRole && m_money.contains(record().fieldName(index.column())))
            return QVariant(Qt::AlignRight | Qt::AlignVCenter);
        return ListQueryModel::data(index, role);
    }

    // Gives the unformatted database value. A row out of range or an unknown field yields an
    // invalid QVariant, which callers turn into 0 or empty text with toInt() or toString().
    QVariant value(int row, const QString& field) const
    {
        return row >= 0 && row < rowCount() ? record(row).value(field) : QVariant();
    }

    // Finds the first row whose field equals the value, or -1. Both sides are compared as text, so
    // an int key matches whatever integer type the driver delivers.
    int findRow(const QString& field, const QVariant& value) const
    {
        const int column = record().indexOf(field);
        if (column < 0 || !value.isValid())
            return -1;
        for (int r = 0; r < rowCount(); ++r)
            if (QSqlQueryModel::data(index(r, column), Qt::EditRole).toString() == value.toString())
                return r;
        return -1;
    }

    // Finds the first row whose field starts with the prefix, ignoring case, or -1. The result
    // depends on the sort order: with rows sorted by name it is the alphabetically first match. An
    // empty prefix fits the first row that has a name.
    int findPrefix(const QString& field, const QString& prefix) const
    {
        const int column = record().indexOf(field);
        if (column < 0)
            return -1;
        for (int r = 0; r < rowCount(); ++r)
            if (QSqlQueryModel::data(index(r, column), Qt::EditRole).toString().startsWith(prefix, Qt::CaseInsensitive))
                return r;
        return -1;
    }

private:
    QHash<QString, QString> m_captions;
    QStringList m_money;
};

CaptionModel* Captioned(QSqlQueryModel* model)
{
    // The cast is unchecked. It holds because both list windows hand ListWindow a CaptionModel and
    // m_streets is created as one; a window built with another model must not use this.
    return static_cast<CaptionModel*>(model);
}

// Runs a post and turns its failure into the dialog's message; the caller's
// fields stay as they are.
bool PostOrComplain(QWidget* owner, const std::function<void()>& body)
{
    // True only when the body ran to its end. The callers rely on this to take over a new key only
    // after a successful write. Exceptions not derived from DbError or std::exception pass
    // through.
    try {
        body();
        return true;
    } catch (const DbError& e) {
        ShowError(Translate(kPostFailed) + e.message(), owner);
    } catch (const std::exception& e) {
        ShowError(Translate(kPostFailed) + QString::fromUtf8(e.what()), owner);
    }
    return false;
}

} // namespace

// --- Decisions without widgets -------------------------------------------------

QString BudapestDistrict(const QString& code)
{
    // Takes the second and third characters of a code that starts with 1: "1052" gives "05", while
    // "6720" gives empty text. The length is not checked, so "1" alone also gives empty text.
    const QString c = code.trimmed();
    return c.startsWith(QLatin1Char('1')) ? c.mid(1, 2) : QString();
}

// Returns the data of the first row with this code, or nothing for a blank or unknown code. A
// blank code is answered without a query. A null fee or address money reads as 0.
std::optional<PostalInfo> PostalLookup(const QString& code)
{
    const QString c = code.trimmed();
    if (c.isEmpty())
        return std::nullopt;
    QSqlQuery q = RunSql(QStringLiteral("SELECT varos, kiszdij, cimpenz FROM irsz WHERE irsz=") + SqlQuote(c)
                         + QStringLiteral(";"));
    if (!q.next())
        return std::nullopt;
    PostalInfo info;
    info.town = q.value(0).toString();
    info.fee = q.value(1).toDouble();
    info.addressMoney = q.value(2).toDouble();
    info.district = BudapestDistrict(c);
    // The values are copied into info first, because the query's row should not be relied on once
    // its results are drained.
    DrainResults(q);
    return info;
}

QString PostalCodeSearchCondition(const QString& text)
{
    // The condition that is true for every row gives the filter something to be appended to and
    // keeps the WHERE clause complete when there is nothing to filter by.
    return QStringLiteral("(1=1)") + SqlLikeFilter(QStringLiteral("irsz;varos"), text, true);
}

// Combines a name filter and a code filter. Text "fő" with code "1052" asks for names matching
// %fő% and for that irsz; without text only the code counts, and without a code only the name.
// With both empty, (utca>0) keeps the condition valid.
QString StreetSearchCondition(const QString& text, const QString& code)
{
    const QString inCode = QStringLiteral("irsz=") + SqlQuote(code);
    if (text.isEmpty())
        return code.isEmpty() ? QStringLiteral("(utca>0)") : inCode;
    QString condition = QStringLiteral("(utca.utca_nev LIKE ")
        + SqlLikePattern(QLatin1Char('%') + text + QLatin1Char('%')) + QLatin1Char(')');
    if (!code.isEmpty())
        condition += QStringLiteral(" AND (") + inCode + QLatin1Char(')');
    return condition;
}

// --- Postal code window --------------------------------------------------------

static ListWindow::Declaration PostalListDeclaration()
{
    ListWindow::Declaration d;
    d.windowName = kPostalWindow;
    d.title = QStringLiteral("Irányítószámok");
    d.size = QSize(640, 600);
    d.caption = QStringLiteral("Irányítószámok (terület kódok)");
    // The statement is kept in pieces so that one clause can be exchanged without parsing the
    // rest.
    d.query = {QStringLiteral("SELECT * FROM irsz"), QStringLiteral("WHERE (1 = 1)"), QStringLiteral("ORDER BY irsz;")};
    // The list is keyed by the code itself, not by id. That is why openQuery and reopen receive a
    // code here, and why the commands that get an id back from the dialog must first look up its
    // code.
    d.keyField = QStringLiteral("irsz");
    d.sortField = QStringLiteral("irsz");
    d.sortToggles = false;
    d.widths = kCodeWidths;
    // Column 0 is hidden by its zero width, so column 1 is the first one the user sees.
    d.highlightColumn = 1;
    d.lowerTypedKey = true;
    d.enterInSearchToGrid = false;
    d.focusSearchOnShow = true;
    return d;
}

// The model is created among the base class arguments, before this window exists as an object, so
// it is given no parent here. The street model further down is created later and can name the
// window as its parent.
Tfrm_TorzsIrsz::Tfrm_TorzsIrsz(bool pickMode, QWidget* parent)
    : ListWindow(PostalListDeclaration(), parent,
                 new CaptionModel({{QStringLiteral("irsz"), QStringLiteral("Irányítószám")},
                                   {QStringLiteral("varos"), QStringLiteral("Település")},
                                   {QStringLiteral("kiszdij"), QStringLiteral("Kisz.díj")},
                                   {QStringLiteral("cimpenz"), QStringLiteral("Címpénz")}},
                                  {QStringLiteral("kiszdij"), QStringLiteral("cimpenz")}, nullptr)),
      m_pickMode(pickMode)
{
    const auto streetKeys = [](const QKeySequence& key) {
        return QList<QKeySequence>{key};
    };
    aElfogad = addCommand({"aElfogad", QStringLiteral("Elfogad"), {}, [this] { acceptCurrent(); }});
    aUj = addCommand({"aUj", QStringLiteral("Új sor"), {QKeySequence(Qt::Key_Insert)}, [this] { newCode(); }});
    aSzerkeszt = addCommand({"aSzerkeszt", QStringLiteral("Szerkeszt"), {QKeySequence(Qt::Key_F2)}, [this] { editCode(); }});
    aTorol = addCommand({"aTorol", QStringLiteral("Sor törlése"), {QKeySequence(Qt::CTRL | Qt::Key_Delete)},
                         [this] { deleteCode(); }});
    aBezar = addCommand({"aBezar", QStringLiteral("Bezár"), {}, [this] { reject(); }});
    // The street commands use the keys of the code commands with Shift added: Insert adds a code
    // and Shift+Insert a street. They are attached to the street grid below, where they also form
    // its context menu.
    aUjUtca = addCommand({"aUjUtca", QStringLiteral("Új utca"), streetKeys(QKeySequence(Qt::SHIFT | Qt::Key_Insert)),
                          [this] { editStreet(true); }, false});
    aSzerkesztUtca = addCommand({"aSzerkesztUtca", QStringLiteral("Szerkeszt"),
                                 streetKeys(QKeySequence(Qt::SHIFT | Qt::Key_F2)), [this] { editStreet(false); }, false});
    aTorolUtca = addCommand({"aTorolUtca", QStringLiteral("Töröl"),
                             streetKeys(QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_Delete)),
                             [this] { deleteStreet(); }, false});

    auto* streetsCaption = NewCaptionPanel(this, QStringLiteral("Utcák"));
    streetsCaption->setObjectName(QStringLiteral("pnlUtcak"));
    eUtcaKeres = NewSearchBox(this, QStringLiteral("eUtcaKeres"));
    auto* streetsTop = new QWidget(this);
    auto* streetsTopLayout = new QHBoxLayout(streetsTop);
    streetsTopLayout->setContentsMargins(0, 0, 0, 0);
    streetsTopLayout->addWidget(streetsCaption, 1);
    streetsTopLayout->addWidget(eUtcaKeres, 1);

    // No money fields are named, so this model only supplies captions.
    m_streets = new CaptionModel({{QStringLiteral("utca_nev"), QStringLiteral("Utca")},
                                  {QStringLiteral("hazszamtol"), QStringLiteral("Házszámtól")},
                                  {QStringLiteral("hazszamig"), QStringLiteral("Házszámig")},
                                  {QStringLiteral("varos"), QStringLiteral("Város")}},
                                 {}, this);
    gridUtca = NewListGrid(this, m_streets, QStringLiteral("gridUtca"));
    gridUtca->horizontalHeader()->setStretchLastSection(false);
    gridUtca->setContextMenuPolicy(Qt::ActionsContextMenu);
    gridUtca->addActions({aUjUtca, aSzerkesztUtca, aTorolUtca});

    setUpPickMode(aElfogad, aSzerkeszt, pickMode);

    // Typing here only moves the selection within the streets already loaded; it does not narrow
    // the list or run a query.
    connect(eUtcaKeres, &QLineEdit::textChanged, this,
            [this](const QString& text) { runAction(QStringLiteral("eUtcaKeres"), [this, text] { locateStreet(text); }); });
    connect(gridUtca, &QAbstractItemView::doubleClicked, aSzerkesztUtca, &QAction::trigger);

    finishLayout({.below = {streetsTop, gridUtca}});
    // Stretch factors can be set only for widgets already in the layout, so this has to follow
    // finishLayout. Spare height is shared 3 to 2 between codes and streets.
    windowLayout()->setStretchFactor(grid, 3);
    windowLayout()->setStretchFactor(gridUtca, 2);
    // Both widgets need the filter: the grid sends typed characters to the search box, and the box
    // sends the arrow keys back to the grid.
    gridUtca->installEventFilter(this);
    eUtcaKeres->installEventFilter(this);
}

bool Tfrm_TorzsIrsz::startsSearch(const QKeyEvent* key) const
{
    return IsPlainPrintable(key);
}

bool Tfrm_TorzsIrsz::gridEnter()
{
    // Outside pick mode Enter is not consumed here, and false leaves it to the base window.
    if (!m_pickMode)
        return false;
    aElfogad->trigger();
    return true;
}

bool Tfrm_TorzsIrsz::searchEnter()
{
    // picking: the row the search found is the choice
    if (!m_pickMode)
        return false;
    aElfogad->trigger();
    return true;
}

// Reloads the streets only when the code really changed, so that a repeated notice for the same
// code keeps the selected street. The flag covers the first call: on an empty list the code is
// empty and could equal the remembered one though nothing was loaded yet.
void Tfrm_TorzsIrsz::currentRowChanged()
{
    const QString code = currentCode();
    if (m_streetsShown && code == m_shownStreetsCode)
        return;
    refreshStreets(-1);
}

// Loads the streets of the current code and selects keepStreet. Passing -1, or a street that is no
// longer under this code, selects the first row. It does not compare codes, so it also serves
// after a change to the streets themselves.
void Tfrm_TorzsIrsz::refreshStreets(int keepStreet)
{
    const QString code = currentCode();
    m_shownStreetsCode = code;
    m_streetsShown = true;
    QueryModelReopener(m_streets)(QStringLiteral("SELECT utca.* FROM utca\nWHERE irsz=") + SqlQuote(code)
                                  + QStringLiteral("\nORDER BY utca_nev;"));
    // The columns come from the query result, so the widths are applied after each reopening.
    ApplyColumnWidths(gridUtca, kStreetListWidths);
    const int row = Captioned(m_streets)->findRow(QStringLiteral("utca"), keepStreet);
    SelectGridRow(gridUtca, row >= 0 ? row : 0);
}

void Tfrm_TorzsIrsz::locateStreet(const QString& text)
{
    const int row = Captioned(m_streets)->findPrefix(QStringLiteral("utca_nev"), text);
    // Without a match the selection stays where it was.
    if (row >= 0)
        SelectGridRow(gridUtca, row);
}

// The numeric row key, as opposed to the code the list is keyed by. With no current row it is -1,
// which EditPostalCode takes as a request for a new code.
int Tfrm_TorzsIrsz::currentId() const
{
    return hasCurrent() ? Captioned(model())->value(grid->currentIndex().row(), QStringLiteral("id")).toInt() : -1;
}

QString Tfrm_TorzsIrsz::currentCode() const
{
    return currentText(QStringLiteral("irsz"));
}

QString Tfrm_TorzsIrsz::currentTown() const
{
    return currentText(QStringLiteral("varos"));
}

int Tfrm_TorzsIrsz::currentStreet() const
{
    return GridHasCurrent(gridUtca)
        ? Captioned(m_streets)->value(gridUtca->currentIndex().row(), QStringLiteral("utca")).toInt()
        : -1;
}

// Tells whether the user may change postal codes and shows the refusal itself, so callers simply
// return on false.
bool Tfrm_TorzsIrsz::allowed()
{
    if (CurrentSession().rights.rendszergazda)
        return true;
    ShowErrorTr(kNoRightText, this);
    return false;
}

void Tfrm_TorzsIrsz::newCode()
{
    if (!allowed())
        return;
    const int id = EditPostalCode(-1);
    if (id < 0)
        return;
    // The dialog returns an id but the list locates by code, so the saved code is read back first.
    reopen(QueryStr(QStringLiteral("SELECT irsz FROM irsz WHERE id=") + QString::number(id) + QStringLiteral(";"),
                    QString()));
}

void Tfrm_TorzsIrsz::editCode()
{
    if (!allowed())
        return;
    const int id = EditPostalCode(currentId());
    if (id < 0)
        return;
    // The code may have been changed in the dialog, so the list is positioned on the stored one
    // and not on the one selected before.
    reopen(QueryStr(QStringLiteral("SELECT irsz FROM irsz WHERE id=") + QString::number(id) + QStringLiteral(";"),
                    QString()));
}

void Tfrm_TorzsIrsz::deleteCode()
{
    // The right is tested first, so a user without it gets the message even when the list is
    // empty.
    if (!allowed() || !hasCurrent())
        return;
    const int id = currentId();
    // The key handed to the callback is the code, which is ignored: deleting by id removes exactly
    // one row even when several rows carry the same code.
    deleteCurrentRow([id](const QVariant&) {
        ExecSql(QStringLiteral("DELETE FROM irsz WHERE id = ") + QString::number(id) + QStringLiteral(";"));
        return true;
    });
}

void Tfrm_TorzsIrsz::editStreet(bool newStreet)
{
    // The current code and town prefill a new street; for an existing one the dialog shows the
    // stored values.
    const int street = EditStreet(newStreet ? -1 : currentStreet(), currentCode(), currentTown());
    if (street < 0)
        return;
    // If the street was moved to another code in the dialog, it is no longer in this list and the
    // first row gets selected.
    refreshStreets(street);
}

void Tfrm_TorzsIrsz::deleteStreet()
{
    const int street = currentStreet();
    if (street < 0)
        return;
    ExecSql(QStringLiteral("DELETE FROM utca WHERE utca=") + QString::number(street) + QStringLiteral(";"));
    // A direct call is needed because currentRowChanged would skip the reload while the code is
    // unchanged.
    refreshStreets(-1);
}

void Tfrm_TorzsIrsz::acceptCurrent()
{
    if (!m_pickMode)
        return;
    if (!requireCurrent(QStringLiteral("Nincs kiválasztott sor.")))
        return;
    QDialog::accept();
}

bool Tfrm_TorzsIrsz::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && (watched == gridUtca || watched == eUtcaKeres)) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (watched == gridUtca && IsPlainPrintable(key)) {
            eUtcaKeres->setFocus();
            // The typed character replaces the old search text, and the change signal then runs
            // locateStreet. Returning true keeps the grid from handling the same key with its own
            // keyboard search.
            eUtcaKeres->setText(key->text().toLower());
            return true;
        }
        if (watched == eUtcaKeres && (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down)) {
            // The arrow press is used up by the change of focus; the next one moves the row.
            gridUtca->setFocus();
            return true;
        }
    }
    return ListWindow::eventFilter(watched, event);
}

// --- Postal code dialog --------------------------------------------------------

Tfrm_TorzsIrsz_Szerkeszt::Tfrm_TorzsIrsz_Szerkeszt(int id, QWidget* parent) : QDialog(parent), m_id(id)
{
    setObjectName(kCodeDialog);
    setWindowTitle(QStringLiteral("Irányítószámok"));

    eIrsz = new QLineEdit(this);
    eIrsz->setObjectName(QStringLiteral("eIrsz"));
    eIrsz->setMaxLength(10);
    eVaros = new QLineEdit(this);
    eVaros->setObjectName(QStringLiteral("eVaros"));
    eVaros->setMaxLength(75);
    auto money = [this](const char* name) {
        auto* box = new QDoubleSpinBox(this);
        box->setObjectName(QLatin1String(name));
        // The range has to be set because a QDoubleSpinBox stops at 99.99 by default and would cut
        // larger amounts.
        box->setRange(-999999999.0, 999999999.0);
        // Amounts are rounded to two decimals on loading too: a stored 12.346 appears as 12.35 and
        // is written back that way on save.
        box->setDecimals(2);
        box->setButtonSymbols(QAbstractSpinBox::NoButtons);
        return box;
    };
    eKiszdij = money("eKiszdij");
    eCimpenz = money("eCimpenz");
    eRaktar = new QLineEdit(this);
    eRaktar->setObjectName(QStringLiteral("eRaktar"));
    eRaktar->setReadOnly(true);
    eRaktar->setFocusPolicy(Qt::NoFocus);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Irányítószám"), eIrsz);
    form->addRow(QStringLiteral("Város"), eVaros);
    form->addRow(QStringLiteral("Száll.díj (Vendég fizeti)"), eKiszdij);
    form->addRow(QStringLiteral("Címpénz (Futár kapja)"), eCimpenz);
    form->addRow(QStringLiteral("Raktar"), eRaktar);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    // The buttons are created here, so their signals can be connected only afterwards.
    layout->addLayout(NewOkCancelRow(this, bOk, bMegsem));

    if (m_id >= 0) {
        QSqlQuery q = RunSql(QStringLiteral("SELECT irsz, varos, kiszdij, cimpenz, raktar FROM irsz WHERE id = ")
                             + QString::number(m_id) + QStringLiteral(";"));
        if (q.next()) {
            eIrsz->setText(q.value(0).toString());
            eVaros->setText(q.value(1).toString());
            eKiszdij->setValue(q.value(2).toDouble());
            eCimpenz->setValue(q.value(3).toDouble());
            m_raktar = q.value(4).toInt();
        } else {
            m_id = -1;   // the row is gone: what is typed becomes a new row
        }
        DrainResults(q);
    }
    // Runs after the row is read, since m_raktar comes from it. The field only displays the name
    // and is never read back.
    eRaktar->setText(LookupName(m_raktar, QStringLiteral("raktar"), QString()));

    connect(bOk, &QPushButton::clicked, this, [this] {
        RunAction(objectName(), QStringLiteral("bOk"), [this] {
            // A failed post leaves the dialog open with everything typed, so the user can correct
            // it and press OK again.
            if (post())
                accept();
        });
    });
    ApplyFormConventions(this);
}

bool Tfrm_TorzsIrsz_Szerkeszt::post()
{
    const QString code = eIrsz->text().trimmed();
    const QString town = eVaros->text();
    const double fee = eKiszdij->value();
    const double money = eCimpenz->value();
    // The work is done on a copy, and m_id takes the new key only after success. After a failed
    // insert it is still negative, so the next OK inserts again instead of updating a row that
    // does not exist.
    int id = m_id;
    const bool ok = PostOrComplain(this, [&] {
        if (id < 0) {
            // The database gives the key, so two workstations adding a code
            // at the same moment both succeed.
            QSqlQuery q = RunBound(QStringLiteral("INSERT INTO irsz (irsz, varos, kiszdij, cimpenz, raktar) VALUES (?, ?, ?, ?, ?)"),
                                   {code, town, fee, money, m_raktar});
            const QVariant key = q.lastInsertId();
            DrainResults(q);
            // When the driver reports no key, the database is asked. LAST_INSERT_ID() belongs to
            // the connection, so an insert from another workstation cannot change the answer, but
            // it must run before another insert on this connection.
            id = key.isValid() ? key.toInt() : QueryInt(QStringLiteral("SELECT LAST_INSERT_ID()"), -1);
        } else {
            // raktar is left out because the dialog cannot change it; the stored value stays.
            ExecBound(QStringLiteral("UPDATE irsz SET irsz = ?, varos = ?, kiszdij = ?, cimpenz = ? WHERE id = ?"),
                      {code, town, fee, money, id});
        }
    });
    if (ok)
        m_id = id;
    return ok;
}

// --- Street dialog -------------------------------------------------------------

Tfrm_Utca_Szerkeszt::Tfrm_Utca_Szerkeszt(int street, const QString& code, const QString& town, QWidget* parent)
    : QDialog(parent), m_street(street)
{
    setObjectName(kStreetDialog);
    setWindowTitle(QStringLiteral("Utca adatai"));

    eUtcaNev = new QLineEdit(this);
    eUtcaNev->setObjectName(QStringLiteral("eUtcaNev"));
    eUtcaNev->setMaxLength(50);
    auto number = [this](const char* name) {
        auto* box = new QSpinBox(this);
        box->setObjectName(QLatin1String(name));
        // Without this the box would stop at 99, the QSpinBox default, and cut higher house
        // numbers.
        box->setRange(0, 99999);
        box->setButtonSymbols(QAbstractSpinBox::NoButtons);
        return box;
    };
    eHazszamtol = number("eHazszamtol");
    eHazszamig = number("eHazszamig");
    eVaros = new QLineEdit(this);
    eVaros->setObjectName(QStringLiteral("eVaros"));
    eVaros->setMaxLength(50);
    eIrsz = new QLineEdit(this);
    eIrsz->setObjectName(QStringLiteral("eIrsz"));
    eIrsz->setMaxLength(6);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Utca"), eUtcaNev);
    form->addRow(QStringLiteral("Házszámtól"), eHazszamtol);
    form->addRow(QStringLiteral("Házszámig"), eHazszamig);
    form->addRow(QStringLiteral("Város"), eVaros);
    form->addRow(QStringLiteral("Területi kód (irsz)"), eIrsz);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(NewOkCancelRow(this, bOk, bMegsem));

    bool found = false;
    if (m_street >= 0) {
        QSqlQuery q = RunSql(QStringLiteral("SELECT utca_nev, hazszamtol, hazszamig, varos, irsz FROM utca WHERE utca=")
                             + QString::number(m_street) + QStringLiteral(";"));
        if (q.next()) {
            found = true;
            eUtcaNev->setText(q.value(0).toString());
            eHazszamtol->setValue(q.value(1).toInt());
            eHazszamig->setValue(q.value(2).toInt());
            eVaros->setText(q.value(3).toString());
            eIrsz->setText(q.value(4).toString());
        }
        DrainResults(q);
    }
    // Covers both a new street and a key whose row no longer exists. Resetting the key makes
    // post() insert, and the range 1 to 9999 stands for a whole street until it is narrowed.
    if (!found) {
        m_street = -1;
        eHazszamtol->setValue(1);
        eHazszamig->setValue(9999);
        eVaros->setText(town);
        eIrsz->setText(code);
    }

    connect(bOk, &QPushButton::clicked, this, [this] {
        RunAction(objectName(), QStringLiteral("bOk"), [this] {
            if (post())
                accept();
        });
    });
    ApplyFormConventions(this);
    eUtcaNev->installEventFilter(this);
    eVaros->installEventFilter(this);
}

bool Tfrm_Utca_Szerkeszt::post()
{
    const QString name = eUtcaNev->text();
    const int from = eHazszamtol->value();
    const int to = eHazszamig->value();
    const QString town = eVaros->text();
    const QString code = eIrsz->text().trimmed();
    // As in the postal code dialog, the member changes only after a successful write, so a retry
    // takes the right branch.
    int street = m_street;
    const bool ok = PostOrComplain(this, [&] {
        if (street < 0) {
            QSqlQuery q = RunBound(QStringLiteral("INSERT INTO utca (utca_nev, hazszamtol, hazszamig, varos, irsz) "
                                                  "VALUES (?, ?, ?, ?, ?)"),
                                   {name, from, to, town, code});
            const QVariant key = q.lastInsertId();
            DrainResults(q);
            street = key.isValid() ? key.toInt() : QueryValue(QStringLiteral("SELECT LAST_INSERT_ID()")).toInt();
        } else {
            // irsz is written as well, so editing it here moves the street to another postal code.
            ExecBound(QStringLiteral("UPDATE utca SET utca_nev = ?, hazszamtol = ?, hazszamig = ?, varos = ?, irsz = ? "
                                     "WHERE utca = ?"),
                      {name, from, to, town, code, street});
        }
    });
    if (ok)
        m_street = street;
    return ok;
}

bool Tfrm_Utca_Szerkeszt::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && (watched == eUtcaNev || watched == eVaros)) {
        auto* edit = static_cast<QLineEdit*>(watched);
        auto* key = static_cast<QKeyEvent*>(event);
        // Only the first character typed into an empty field is treated, so later letters keep the
        // case the user gives them. If the whole text is selected and typed over, the field is not
        // empty yet and the key passes unchanged.
        if (edit->text().isEmpty() && IsPlainPrintable(key)) {
            edit->insert(UpperFirstKey(edit->text(), key->text()));
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// --- Street picker -------------------------------------------------------------

static ListWindow::Declaration StreetPickerDeclaration(const QString& code)
{
    ListWindow::Declaration d;
    d.windowName = kStreetPicker;
    d.title = QStringLiteral("Utcanév választás");
    d.query = {QStringLiteral("SELECT"), QStringLiteral(" utca.*"), QStringLiteral("FROM utca"),
               QStringLiteral("WHERE (utca>0)"), QStringLiteral("ORDER BY 1;")};
    // With a code the picker starts with that code's streets only; without one the (utca>0)
    // condition stays and streets of any code are listed.
    if (!code.isEmpty())
        SetSqlWhere(d.query, StreetSearchCondition(QString(), code), true);
    // Here the key is the street's number, so PickStreet can pass its street straight to
    // openQuery.
    d.keyField = QStringLiteral("utca");
    d.sortToggles = false;
    d.locateAfterSearch = false;
    d.widths = kStreetPickerWidths;
    d.highlightColumn = 1;
    d.conventions = {PlacementKind::PositionAndSize, 0};
    d.lowerTypedKey = true;
    return d;
}

Tfrm_Utca::Tfrm_Utca(const QString& code, QWidget* parent)
    : ListWindow(StreetPickerDeclaration(code), parent,
                 new CaptionModel({{QStringLiteral("utca_nev"), QStringLiteral("Utca")},
                                   {QStringLiteral("hazszamtol"), QStringLiteral("Házszámtól")},
                                   {QStringLiteral("hazszamig"), QStringLiteral("Házszámig")},
                                   {QStringLiteral("varos"), QStringLiteral("Város")},
                                   {QStringLiteral("irsz"), QStringLiteral("Területi kód (irsz)")}},
                                  {}, nullptr)),
      m_code(code)
{
    bKivalaszt = new QPushButton(QStringLiteral("Kiválasztás"), this);
    bKivalaszt->setObjectName(QStringLiteral("bKivalaszt"));
    bMegsem = new QPushButton(QStringLiteral("Mégsem"), this);
    bMegsem->setObjectName(QStringLiteral("bMegsem"));
    for (QPushButton* b : {bKivalaszt, bMegsem})
        b->setAutoDefault(false);
    auto* buttons = new QWidget(this);
    auto* buttonsLayout = new QHBoxLayout(buttons);
    buttonsLayout->setContentsMargins(0, 0, 0, 0);
    buttonsLayout->addStretch(1);
    buttonsLayout->addWidget(bKivalaszt);
    buttonsLayout->addWidget(bMegsem);

    connect(bKivalaszt, &QPushButton::clicked, this, [this] { runAction(QStringLiteral("aKivalaszt"), [this] { accept(); }); });
    connect(bMegsem, &QPushButton::clicked, this, &QDialog::reject);
    // Double click, Enter in the grid and Enter in the search box all go through the button's
    // click, so a choice has one path.
    connect(grid, &QAbstractItemView::doubleClicked, bKivalaszt, &QPushButton::click);
    finishLayout({.below = {buttons}});
}

bool Tfrm_Utca::startsSearch(const QKeyEvent* key) const
{
    return IsPlainPrintable(key);
}

bool Tfrm_Utca::gridEnter()
{
    bKivalaszt->click();
    return true;
}

bool Tfrm_Utca::searchEnter()
{
    bKivalaszt->click();
    return true;
}

int Tfrm_Utca::currentStreet() const
{
    // With no current row the result is -1, so accepting an empty list looks to PickStreet's
    // caller like a cancel.
    return hasCurrent() ? currentKeyValue().toInt() : -1;
}

// --- Entry functions -------------------------------------------------------------

QString ShowPostalCodes(const QString& code, bool pickMode)
{
    QString result;
    RunAction(kPostalWindow, QStringLiteral("ShowPostalCodes"), [&] {
        Tfrm_TorzsIrsz window(pickMode);
        window.openQuery(code);
        // Empty text means that nothing was chosen: the window was cancelled or was opened only
        // for maintenance.
        if (window.exec() == QDialog::Accepted && pickMode)
            result = window.currentCode();
    });
    return result;
}

bool PickPostalCodeAndCity(QString& code, QString& town)
{
    bool accepted = false;
    QString chosenCode;
    QString chosenTown;
    RunAction(kPostalWindow, QStringLiteral("PickPostalCodeAndCity"), [&] {
        Tfrm_TorzsIrsz window(true);
        window.openQuery(code);
        if (window.exec() != QDialog::Accepted)
            return;
        accepted = true;
        chosenCode = window.currentCode();
        chosenTown = window.currentTown();
    });
    // The code is overwritten even after a cancel, when it becomes empty, while the town keeps its
    // old value. A caller that needs its former code must save it before the call.
    code = chosenCode;
    if (accepted)
        town = chosenTown;
    return accepted;
}

int EditPostalCode(int id)
{
    int result = -1;
    RunAction(kCodeDialog, QStringLiteral("EditPostalCode"), [&] {
        Tfrm_TorzsIrsz_Szerkeszt dialog(id);
        if (dialog.exec() == QDialog::Accepted)
            result = dialog.id();
    });
    return result;
}

int PickStreet(int street, const QString& code)
{
    int result = -1;
    RunAction(kStreetPicker, QStringLiteral("PickStreet"), [&] {
        Tfrm_Utca window(code);
        window.openQuery(street);
        if (window.exec() == QDialog::Accepted)
            result = window.currentStreet();
    });
    return result;
}

int EditStreet(int street, const QString& code, const QString& town)
{
    int result = -1;
    RunAction(kStreetDialog, QStringLiteral("EditStreet"), [&] {
        // The code and town are used only when no row is found for street; otherwise the stored
        // values fill the fields.
        Tfrm_Utca_Szerkeszt dialog(street, code, town);
        if (dialog.exec() == QDialog::Accepted)
            result = dialog.street();
    });
    return result;
}
