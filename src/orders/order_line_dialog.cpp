/*
 * Asks for the quantity, extra text, components and garnish of one order line. EnterOrderLine is
 * the way in: it builds a Tfrm_Tetel, calls load before exec and copies the results to the
 * caller's references only when the dialog was accepted. The component flags take another path:
 * toggleComponent writes each change to rendeles_sor_komponens at once, so cancelling the dialog
 * does not itself undo them. Both grids show in-memory tables filled by ReadRows. The buttons and
 * their shortcuts end in the same actions, and OK passes through the quantity check in accept.
 */
#include "orders/order_line_dialog.h"

#include "core/dataset.h"
#include "core/db.h"
#include "core/error_handler.h"
#include "core/lookups.h"
#include "core/mem_table.h"
#include "core/prompt.h"
#include "core/sql_text.h"
#include "core/text_util.h"
#include "orders/order_entry_rules.h"
#include "ui/ask_dialogs.h"
#include "ui/form_conventions.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSqlQuery>
#include <QStyle>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

const QString kLineWindow = QStringLiteral("frm_Tetel");

// Rows of left-out components are painted light red (the colour value
// 14540287 of the original palette: red 255, green 221, blue 221).
QColor LeftOutColor()
{
    return QColor(255, 221, 221);
}

// The components of the coming line: the name and the `kell` flag, drawn
// as one of two images.
class ComponentModel : public MemTable {
public:
    using MemTable::MemTable;
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid())
            return QVariant();
        // Only the exact value "I" counts as needed; any other value is shown as left out.
        const bool needed = NullToStr(value(index.row(), fieldIndex(QStringLiteral("kell")))) == QLatin1String("I");
        const bool flagColumn = index.column() == fieldIndex(QStringLiteral("kell"));
        // The test does not look at the column, so the whole row is coloured and not just the flag
        // cell.
        if (role == Qt::BackgroundRole)
            return needed ? QVariant() : QVariant(LeftOutColor());
        if (flagColumn && role == Qt::DecorationRole) {
            // As function-local statics the icons are made on first use, when the application and
            // its style exist, and are then shared by later paints.
            static const QIcon yes = QApplication::style()->standardIcon(QStyle::SP_DialogApplyButton);
            static const QIcon no = QApplication::style()->standardIcon(QStyle::SP_DialogCancelButton);
            return needed ? yes : no;
        }
        // Suppresses the flag's letter so that the cell shows only its icon.
        if (flagColumn && role == Qt::DisplayRole)
            return QVariant();
        return MemTable::data(index, role);
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        return QAbstractTableModel::flags(index);
    }
};

// Right-aligns the price column, leaves every other role to MemTable, and keeps the cells
// read-only as ComponentModel does.
class GarnishModel : public MemTable {
public:
    using MemTable::MemTable;
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role == Qt::TextAlignmentRole && index.column() == fieldIndex(QStringLiteral("ar")))
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return MemTable::data(index, role);
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        return QAbstractTableModel::flags(index);
    }
};

// Replaces the table's rows with the query's result and moves to the first one. The fields must
// have been added beforehand, which the dialog's constructor does.
void ReadRows(const QString& sql, MemTable& table)
{
    table.clear();
    QSqlQuery q = RunSql(sql);
    CopyRowsToMemTable(q, table);
    DrainResults(q);
    table.first();
}

void SetupList(QTableView* grid, QAbstractItemModel* model)
{
    grid->setModel(model);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // With tab navigation off, Tab leaves the grid for the next control instead of walking through
    // its cells.
    grid->setTabKeyNavigation(false);
    grid->verticalHeader()->hide();
    // The constructor stretches column 0 instead, so the last column must not take the spare
    // width.
    grid->horizontalHeader()->setStretchLastSection(false);
}

// Enlarges by 6 points, so a 9 point font becomes 15. It works on a copy and expects a font whose
// size is set in points.
QFont LargeLineFont(QFont f, bool bold)
{
    f.setPointSize(f.pointSize() + 6);
    f.setBold(bold);
    return f;
}

// Used both when load writes the quantity and when the step buttons rewrite it, so the field keeps
// one style of separator. A full stop stands in if the system reports none.
QChar DecimalSeparator()
{
    const QString s = QLocale::system().decimalPoint();
    return s.isEmpty() ? QLatin1Char('.') : s.at(0);
}

} // namespace

// Returns false on cancel and leaves quantity, extra and garnish as the caller passed them. The
// price is only shown and never comes back changed, and garnish is purely an output: the dialog
// does not start from its value.
bool EnterOrderLine(qint64 customer, const QString& code, const QString& name, QString& garnish, QString& extra,
                    double& quantity, double price, int line, qint64 order)
{
    Tfrm_Tetel dlg(QApplication::activeWindow());
    dlg.load(customer, code, name, extra, quantity, price, line, order);
    if (dlg.exec() != QDialog::Accepted)
        return false;
    quantity = dlg.quantity();
    extra = dlg.extra();
    garnish = dlg.garnish();
    return true;
}

Tfrm_Tetel::Tfrm_Tetel(QWidget* parent) : QDialog(parent)
{
    setObjectName(kLineWindow);
    setWindowTitle(QStringLiteral("Tétel megadás"));

    auto makeAction = [this](const char* name, const QString& text, const QList<QKeySequence>& keys) {
        auto* a = new QAction(text, this);
        a->setObjectName(QLatin1String(name));
        a->setToolTip(text);
        a->setShortcuts(keys);
        a->setShortcutContext(Qt::WindowShortcut);
        // A shortcut works only while its action belongs to a widget. aOK and aMegsem sit on no
        // toolbar, so this call is what makes their keys respond.
        addAction(a);
        return a;
    };
    // Qt tells the main Return key from the keypad Enter, so both are listed.
    aOK = makeAction("aOK", QStringLiteral("OK"),
                     {QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)});
    aKijelol = makeAction("aKijelol", QStringLiteral("Kijelöl"), {QKeySequence(Qt::Key_F2)});
    aKoretNelkul = makeAction("aKoretNelkul", QStringLiteral("Köret nélkül"), {QKeySequence(Qt::Key_F3)});
    aMegsem = makeAction("aMegsem", QStringLiteral("Mégsem"), {QKeySequence(Qt::Key_Escape)});

    lNev = new QLabel(this);
    lNev->setObjectName(QStringLiteral("lNev"));
    lNev->setFont(LargeLineFont(font(), true));

    eMennyiseg = new QLineEdit(this);
    eMennyiseg->setObjectName(QStringLiteral("eMennyiseg"));
    eMennyiseg->setFont(LargeLineFont(font(), true));
    bMinusz = new QPushButton(QStringLiteral("-"), this);
    bMinusz->setObjectName(QStringLiteral("bMinusz"));
    bPlusz = new QPushButton(QStringLiteral("+"), this);
    bPlusz->setObjectName(QStringLiteral("bPlusz"));
    eAr = new QLineEdit(this);
    eAr->setObjectName(QStringLiteral("eAr"));
    eAr->setReadOnly(true);
    eAr->setFont(LargeLineFont(font(), true));
    eAr->setAlignment(Qt::AlignRight);
    cbExtra = new QComboBox(this);
    cbExtra->setObjectName(QStringLiteral("cbExtra"));
    cbExtra->setEditable(true);
    // Text typed into the box is used for this line but does not join the drop-down list.
    cbExtra->setInsertPolicy(QComboBox::NoInsert);
    cbExtra->lineEdit()->setMaxLength(100);   // the width of the line's extra column
    lLegutobb = new QLabel(QStringLiteral("Extra legutóbb:"), this);
    bMostIs = new QPushButton(QStringLiteral("Most is így kéri"), this);
    bMostIs->setObjectName(QStringLiteral("bMostIs"));

    auto* quantityRow = new QHBoxLayout;
    quantityRow->addWidget(eMennyiseg, 1);
    quantityRow->addWidget(bMinusz);
    quantityRow->addWidget(bPlusz);
    auto* lastRow = new QHBoxLayout;
    lastRow->addWidget(bMostIs, 1);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Mennyiség"), quantityRow);
    form->addRow(QStringLiteral("Ár"), eAr);
    form->addRow(QStringLiteral("Extra"), cbExtra);
    form->addRow(lLegutobb, lastRow);

    komponensek = new ComponentModel(this);
    komponensek->addField(QStringLiteral("komponens_nev"), QMetaType::QString);
    komponensek->addField(QStringLiteral("kell"), QMetaType::QString);
    // The row's key: its column is hidden, but toggleComponent needs it to update exactly one row.
    komponensek->addField(QStringLiteral("rendeles_sor_komponens"), QMetaType::LongLong);
    komponensek->setTitle(0, QStringLiteral("Komponens"));
    komponensek->setTitle(1, QStringLiteral("Kell"));
    gridKomponens = new QTableView(this);
    gridKomponens->setObjectName(QStringLiteral("gridKomponens"));
    SetupList(gridKomponens, komponensek);
    gridKomponens->setColumnHidden(2, true);
    gridKomponens->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    auto* compBar = new QToolBar(this);
    compBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    compBar->addAction(aKijelol);
    auto* compBox = new QGroupBox(QStringLiteral("Komponensek"), this);
    auto* compLayout = new QVBoxLayout(compBox);
    compLayout->addWidget(compBar);
    compLayout->addWidget(gridKomponens);

    koretek = new GarnishModel(this);
    // Name and price come first because they are the two visible columns; the loop below hides all
    // from index 2 on. garnish() still reads the hidden koret_cikkszam.
    koretek->addField(QStringLiteral("cikkszam_nev"), QMetaType::QString);
    koretek->addField(QStringLiteral("ar"), QMetaType::Double);
    koretek->addField(QStringLiteral("tipus"), QMetaType::QString);
    koretek->addField(QStringLiteral("cikkszam"), QMetaType::QString);
    koretek->addField(QStringLiteral("koret_cikkszam"), QMetaType::QString);
    koretek->setTitle(0, QStringLiteral("Köret"));
    koretek->setTitle(1, QStringLiteral("ár"));
    gridKoret = new QTableView(this);
    gridKoret->setObjectName(QStringLiteral("gridKoret"));
    SetupList(gridKoret, koretek);
    for (int c = 2; c < koretek->fields().size(); ++c)
        gridKoret->setColumnHidden(c, true);
    gridKoret->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    auto* garnishBar = new QToolBar(this);
    garnishBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    garnishBar->addAction(aKoretNelkul);
    auto* garnishBox = new QGroupBox(QStringLiteral("Köretek"), this);
    auto* garnishLayout = new QVBoxLayout(garnishBox);
    garnishLayout->addWidget(garnishBar);
    garnishLayout->addWidget(gridKoret);

    auto* lists = new QHBoxLayout;
    lists->addWidget(compBox, 1);
    lists->addWidget(garnishBox, 1);

    bOk = new QPushButton(QStringLiteral("OK"), this);
    bOk->setObjectName(QStringLiteral("bOk"));
    bMegsem = new QPushButton(QStringLiteral("Mégsem"), this);
    bMegsem->setObjectName(QStringLiteral("bMegsem"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(bOk);
    buttons->addWidget(bMegsem);
    // Enter moves between the controls up to OK; Ctrl+Enter closes with OK from anywhere.
    for (QPushButton* b : {bMinusz, bPlusz, bMostIs, bOk, bMegsem}) {
        // Push buttons in a QDialog are auto-default unless told otherwise, and Enter could then
        // click one of them instead of moving on.
        b->setAutoDefault(false);
        b->setDefault(false);
    }

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lNev);
    layout->addLayout(form);
    layout->addLayout(lists, 1);
    layout->addLayout(buttons);

    // This chain is also the path of the Enter key, because the event filter moves on with
    // focusNextChild. The read-only price is not part of it.
    setTabOrder(eMennyiseg, bMinusz);
    setTabOrder(bMinusz, bPlusz);
    setTabOrder(bPlusz, cbExtra);
    setTabOrder(cbExtra, bMostIs);
    setTabOrder(bMostIs, gridKomponens);
    setTabOrder(gridKomponens, gridKoret);
    setTabOrder(gridKoret, bOk);
    setTabOrder(bOk, bMegsem);

    // accept is virtual, so this runs the check in Tfrm_Tetel::accept. bOk triggers the same
    // action and cannot skip it.
    connect(aOK, &QAction::triggered, this, [this] { runAction(QStringLiteral("aOK"), [this] { accept(); }); });
    connect(bOk, &QPushButton::clicked, aOK, &QAction::trigger);
    connect(aMegsem, &QAction::triggered, this, &QDialog::reject);
    connect(bMegsem, &QPushButton::clicked, this, &QDialog::reject);
    connect(aKijelol, &QAction::triggered, this,
            [this] { runAction(QStringLiteral("aKijelol"), [this] { toggleComponent(); }); });
    connect(gridKomponens, &QTableView::doubleClicked, aKijelol, &QAction::trigger);
    connect(aKoretNelkul, &QAction::triggered, this,
            [this] { runAction(QStringLiteral("aKoretNelkul"), [this] { noGarnish(); }); });
    connect(bMinusz, &QPushButton::clicked, this, [this] { stepQuantity(-1); });
    connect(bPlusz, &QPushButton::clicked, this, [this] { stepQuantity(1); });
    // Takes the stored text rather than the button's caption, in which ampersands are doubled. The
    // member is read at click time, after load has set it.
    connect(bMostIs, &QPushButton::clicked, this, [this] { cbExtra->setEditText(m_lastExtra); });

    resize(620, 560);
    // The size is fixed, so only the window's position is handed to the form conventions below.
    setFixedSize(size());
    ApplyFormConventions(this, {PlacementKind::Position, 0});
    for (QWidget* w : std::initializer_list<QWidget*>{gridKomponens, gridKoret, bMinusz, bPlusz, bMostIs, bOk, bMegsem,
                                                    cbExtra->lineEdit()})
        w->installEventFilter(this);
}

void Tfrm_Tetel::runAction(const QString& name, const std::function<void()>& body)
{
    RunAction(objectName(), name, body);
}

// Fills the whole dialog and has to run before exec, because showEvent selects the quantity text
// that is put in here.
void Tfrm_Tetel::load(qint64 customer, const QString& code, const QString& name, const QString& extra, double quantity,
                      double price, int line, qint64 order)
{
    // Both numbers must be set before openComponents, which builds its query from them.
    m_order = order;
    m_line = line;
    lNev->setText(QStringLiteral("  ") + name);
    eMennyiseg->setText(FloatText(DecimalSeparator(), quantity));
    eAr->setText(FormatFloat(QStringLiteral("### ### ##0"), price));

    // Offers every extra text stored for this item, whichever customer or order it came from.
    FillComboBox(cbExtra, QStringLiteral("SELECT DISTINCT extra FROM rendeles_sor WHERE cikkszam=") + SqlQuote(code)
                              + QStringLiteral(" ORDER BY 1;"));
    // Changing the index rewrites the edit text, so the selection is cleared before the line's own
    // extra is put in.
    cbExtra->setCurrentIndex(-1);
    cbExtra->setEditText(extra);

    m_lastExtra = LastExtraText(customer, code);
    // A last extra made only of spaces counts as none: the button is hidden and the stored text
    // emptied.
    if (m_lastExtra.trimmed().isEmpty()) {
        m_lastExtra.clear();
        bMostIs->hide();
    } else {
        // A single ampersand in a button caption marks a shortcut letter, so "a & b" is written as
        // "a && b" to show correctly. The replacement is done on a copy because m_lastExtra must
        // keep the real text.
        bMostIs->setText(QString(m_lastExtra).replace(QLatin1Char('&'), QStringLiteral("&&")));
        bMostIs->show();
    }

    // Runs before openComponents so that the grid shows the component rows as the procedure leaves
    // them.
    ExecSql(QStringLiteral("CALL sp_rendsor_komp(") + QString::number(order) + QLatin1Char(',') + QString::number(line)
            + QLatin1Char(',') + SqlQuote(code) + QStringLiteral(");"));
    openComponents();
    openGarnishes(code);
}

// Also called after each toggle. The rows are ordered by name and not by flag, so switching a
// component does not move it.
void Tfrm_Tetel::openComponents()
{
    ReadRows(QStringLiteral("SELECT\n rendeles_sor_komponens.*,\n komponens.komponens_nev\n"
                            "FROM rendeles_sor_komponens\n"
                            " INNER JOIN komponens ON (rendeles_sor_komponens.komponens=komponens.komponens)\n"
                            "WHERE (rendeles_sor_komponens.rendeles=")
                 + QString::number(m_order) + QStringLiteral(") AND (rendeles_sor_komponens.sor=")
                 + QString::number(m_line) + QStringLiteral(")\nORDER BY komponens.komponens_nev;"),
             *komponensek);
}

void Tfrm_Tetel::openGarnishes(const QString& code)
{
    ApplyNumberFormats(*koretek, false);
    // The fixed "köret nélkül" row has type A and the real garnishes type B, so ordering by the
    // first column keeps it at row 0. noGarnish and garnish() both depend on that place. The
    // column aliases match the field names of koretek, whose order differs from the query's.
    ReadRows(QStringLiteral("SELECT\n 'A' AS tipus,\n '' AS cikkszam,\n '' AS koret_cikkszam,\n"
                            " 'köret nélkül' AS cikkszam_nev,\n 0 AS ar\n"
                            "UNION ALL\n"
                            "SELECT\n 'B' AS tipus,\n cikkszam_koret.cikkszam,\n cikkszam_koret.koret_cikkszam,\n"
                            " cikkszam.cikkszam_nev,\n cikkszam.ar\n"
                            "FROM cikkszam_koret\n"
                            " INNER JOIN cikkszam ON (cikkszam_koret.koret_cikkszam=cikkszam.cikkszam)\n"
                            "WHERE cikkszam_koret.cikkszam=")
                 + SqlQuote(code) + QStringLiteral("\nORDER BY 1,2;"),
             *koretek);
    // load receives no garnish, so the dialog opens on "köret nélkül" for an existing line too.
    selectGarnishRow(0);
}

void Tfrm_Tetel::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Selecting the whole text lets the first typed digit replace the old quantity.
    eMennyiseg->selectAll();
    eMennyiseg->setFocus();
}

void Tfrm_Tetel::accept()
{
    // A mistyped quantity ("1a") is refused, never read as the number in it.
    const std::optional<double> typed = ParseNumberInput(eMennyiseg->text());
    // Zero is refused along with text that is not a number. QDialog::accept is not reached then,
    // so the dialog stays open with the quantity selected for retyping.
    if (!typed || *typed == 0) {
        ShowError(QStringLiteral("Érvénytelen érték megadás"), this);
        eMennyiseg->selectAll();
        eMennyiseg->setFocus();
        return;
    }
    QDialog::accept();
}

// Parses the field again on each call. After a successful accept the value is a number other than
// zero; the fallback 0 matters only before that.
double Tfrm_Tetel::quantity() const
{
    return ParseNumberInput(eMennyiseg->text()).value_or(0);
}

QString Tfrm_Tetel::extra() const
{
    // For an editable box this is the text in the edit field, whether it was typed or picked from
    // the list.
    return cbExtra->currentText();
}

QString Tfrm_Tetel::garnish() const
{
    // Without a current row the answer is taken from row 0, the "köret nélkül" entry.
    const int row = gridKoret->currentIndex().isValid() ? gridKoret->currentIndex().row() : 0;
    return NullToStr(koretek->value(row, koretek->fieldIndex(QStringLiteral("koret_cikkszam"))));
}

void Tfrm_Tetel::toggleComponent()
{
    const QModelIndex current = gridKomponens->currentIndex();
    if (!current.isValid())
        return;
    const int row = current.row();
    const QVariant key = komponensek->value(row, komponensek->fieldIndex(QStringLiteral("rendeles_sor_komponens")));
    const bool needed = NullToStr(komponensek->value(row, komponensek->fieldIndex(QStringLiteral("kell"))))
        == QLatin1String("I");
    // The flag is flipped in the database and then read back, not changed in the model: "I"
    // becomes 'N', and any other value becomes 'I'.
    ExecSql(QStringLiteral("UPDATE rendeles_sor_komponens SET kell=") + (needed ? QStringLiteral("'N'") : QStringLiteral("'I'"))
            + QStringLiteral(" WHERE rendeles_sor_komponens=") + QString::number(key.toLongLong()) + QLatin1Char(';'));
    openComponents();
    // Re-reading cleared the table and with it the current row. The old row number still fits
    // because the order does not depend on the flag.
    selectComponentRow(row);
}

void Tfrm_Tetel::noGarnish()
{
    selectGarnishRow(0);
}

void Tfrm_Tetel::stepQuantity(int delta)
{
    // The step works on the text as it stands, including an edit not yet confirmed; whether the
    // result is acceptable is decided only in accept.
    eMennyiseg->setText(StepQuantityText(eMennyiseg->text(), delta, DecimalSeparator()));
    eMennyiseg->setFocus();
}

void Tfrm_Tetel::selectGarnishRow(int row)
{
    if (row < 0 || row >= koretek->rowCount())
        return;
    // garnish() reads the current index, so setting that is what makes the choice count; selectRow
    // marks the line for the user.
    gridKoret->setCurrentIndex(koretek->index(row, 0));
    gridKoret->selectRow(row);
}

void Tfrm_Tetel::selectComponentRow(int row)
{
    // The range check covers a list that is shorter, or empty, after being read again.
    if (row < 0 || row >= komponensek->rowCount())
        return;
    gridKomponens->setCurrentIndex(komponensek->index(row, 0));
    gridKomponens->selectRow(row);
}

int Tfrm_Tetel::componentCount() const
{
    return komponensek->rowCount();
}

int Tfrm_Tetel::garnishCount() const
{
    return koretek->rowCount();
}

bool Tfrm_Tetel::eventFilter(QObject* watched, QEvent* event)
{
    // Enter moves to the next control on the lists and buttons too (the
    // edits get the same from the form conventions); on OK or Mégsem, where
    // the walk ends, it presses the button.
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Ctrl+Enter is left alone so that it can reach aOK. Shift is not excluded, so Shift+Enter
        // moves forward as well.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
            && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            // click() follows the same connections as the mouse, so OK still goes through the
            // quantity check. On the other buttons Enter only moves on and does not press them.
            if (watched == bOk || watched == bMegsem)
                static_cast<QPushButton*>(watched)->click();
            else
                focusNextChild();
            // Marks the key as handled, so the grid or button does not react to it a second time.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
