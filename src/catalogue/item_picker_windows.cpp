/*
 * Builds the SQL conditions, the list model and the two windows from which one item is chosen. The
 * list window puts the mode's condition into its query, reopens it and reads the current row by
 * field name. The touch window queries the categories first, then the items of the pressed
 * category, and keeps the rows in step with their buttons. Both turn database values into a
 * PickedItem through the same helper. The touch window makes its category and item buttons only on
 * demand, so showCategories has to run before it is shown.
 */
#include "catalogue/item_picker_windows.h"

#include "core/dataset.h"
#include "core/db.h"
#include "core/error_handler.h"
#include "core/sql_text.h"
#include "core/translate.h"
#include "core/workstation_settings.h"
#include "ui/common_texts.h"
#include "ui/form_conventions.h"

#include <QAction>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStatusBar>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>

namespace {


// Grid columns first, then what the pickers return; no long text columns, so
// a price list of thousands of items opens at once.
enum ListColumn { ColCode, ColName, ColCategory, ColPrice, ColMilkFree, ColGlutenFree, ColId, ColLongName, ColDiscount };
// Equals the position of ColId: the columns from there on are fetched for the pickers but hidden
// in the grid.
constexpr int kGridColumns = 6;
// Two of these take 150 of the 198 pixels in kFixedWidths, which leaves 48 for the frame and the
// scroll bar.
constexpr int kPictureColumnWidth = 75;
// The two picture columns and the grid's frame and scroll bar.
constexpr int kFixedWidths = 198;
// Left of the long name on the status bar.
constexpr int kPositionPanelWidth = 120;
constexpr int kTouchColumns = 4;

// The SELECT order must match ListColumn, because the model finds the price by position. The LEFT
// JOIN keeps items without a category in the list. The WHERE text is an entry of its own, and
// callers hand the lines to SetSqlWhere with the mode's condition.
QStringList ListQueryLines()
{
    return {QStringLiteral("SELECT"),
            QStringLiteral(" cikkszam.cikkszam, cikkszam.cikkszam_nev, cikkat.cikkat_nev, cikkszam.ar,"
                           " cikkszam.tejmentes, cikkszam.glutenmentes,"
                           " cikkszam.cikkazon, cikkszam.cikkszam_nev2, cikkszam.vankedv"),
            QStringLiteral("FROM cikkszam"),
            QStringLiteral(" LEFT JOIN cikkat ON (cikkszam.cikkat=cikkat.cikkat)"),
            QStringLiteral("WHERE (cikkszam.aktiv = 'I') AND (cikkszam.torolve = 'N')"),
            QStringLiteral("ORDER BY cikkszam.cikkszam;")};
}

// TblC of the touch layout; its WHERE line names the category.
QStringList TouchQueryLines()
{
    // showItems reads these five columns by position, so a change of order here must be repeated
    // there.
    return {QStringLiteral("SELECT"),
            QStringLiteral(" cikkszam.cikkazon, cikkszam.cikkszam, cikkszam.cikkszam_nev, cikkszam.ar, cikkszam.vankedv"),
            QStringLiteral("FROM cikkszam"),
            QStringLiteral("WHERE cikkszam<>''"),
            QStringLiteral("ORDER BY cikkszam.cikkszam;")};
}

// The text begins with AND so that it can follow a complete condition. It is empty for Order,
// which TouchCategorySql also uses to choose its simpler statement.
QString ModeSuffix(ItemPickMode mode)
{
    switch (mode) {
    case ItemPickMode::Garnish:
    case ItemPickMode::SideDishLabel:
        return QStringLiteral(" AND (cikkszam.ezkoret = 'I')");
    case ItemPickMode::Menu:
        return QStringLiteral(" AND (cikkszam.ezmenu = 'I')");
    case ItemPickMode::Order:
        break;
    }
    return QString();
}

// A button caption shows "&" itself instead of making a shortcut of it.
QString ButtonText(const QString& text)
{
    QString t = text;
    return t.replace(QLatin1Char('&'), QLatin1String("&&"));
}

PickedItem ItemFromValues(const QVariant& id, const QVariant& code, const QVariant& name, const QVariant& price,
                          const QVariant& discount)
{
    // A null id or price becomes 0 and a null text becomes empty. Only exactly "I" makes the item
    // discountable, so null or a lower-case "i" does not.
    PickedItem item;
    item.id = id.isNull() ? 0 : id.toLongLong();
    item.code = code.toString();
    item.name = name.toString();
    item.price = price.isNull() ? 0 : price.toDouble();
    item.discountable = discount.toString() == QLatin1String("I");
    return item;
}

} // namespace

// --- Rules ------------------------------------------------------------------------

QString ItemListCondition(ItemPickMode mode)
{
    // There is no default label, so a mode without a case of its own would get the Order condition
    // at the end.
    switch (mode) {
    case ItemPickMode::Garnish:
        return QStringLiteral("(cikkszam.aktiv='I') AND (cikkszam.ezkoret='I') AND (cikkszam.torolve = 'N')");
    case ItemPickMode::SideDishLabel:
        return QStringLiteral("(cikkszam.aktiv = 'I') AND (cikkszam.ezkoret = 'I') AND (cikkszam.torolve = 'N')");
    case ItemPickMode::Menu:
        return QStringLiteral("(cikkszam.aktiv = 'I') AND (cikkszam.ezmenu = 'I') AND (cikkszam.torolve = 'N')");
    case ItemPickMode::Order:
        break;
    }
    return QStringLiteral("(cikkszam.aktiv = 'I') AND (cikkszam.torolve = 'N')");
}

QString ItemSearchCondition(ItemPickMode mode, const QString& text)
{
    // The pattern goes after LIKE without added quotes, so SqlLikePattern has to supply the
    // complete literal. The two LIKE tests share an outer pair of parentheses because AND binds
    // tighter than OR; without it, a match on the code would let inactive or deleted items
    // through.
    const QString pattern = SqlLikePattern(QLatin1Char('%') + text + QLatin1Char('%'));
    return QStringLiteral("((cikkszam.cikkszam LIKE ") + pattern + QStringLiteral(") OR (cikkszam.cikkszam_nev LIKE ")
        + pattern + QStringLiteral(")) AND (cikkszam.aktiv = 'I') AND (cikkszam.torolve = 'N')") + ModeSuffix(mode);
}

QVector<int> ItemColumnWidths(int gridWidth)
{
    // A grid of 1000 pixels leaves 802, which gives 120, 441, 120 and 120; the cut fractions leave
    // one pixel unused. Below 198 pixels the rest is held at 0, so no width turns negative.
    const int rest = std::max(0, gridWidth - kFixedWidths);
    return {rest * 15 / 100, rest * 55 / 100, rest * 15 / 100, rest * 15 / 100};
}

bool StartsItemSearch(const QString& keyText)
{
    // Keys that produce no text, such as the arrows, end here and keep their usual effect in the
    // grid.
    if (keyText.size() != 1)
        return false;
    const QChar c = keyText.at(0);
    if ((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'))
        return true;
    // The lookup is case sensitive, so both cases have to be listed.
    static const QString accented = QStringLiteral("áéíóöőúüűÁÉÍÓÖŐÚÜŰ");
    return accented.contains(c);
}

QString TouchItemCondition(ItemPickMode mode, qint64 category)
{
    // Deleted items stay off the buttons as they stay off the list.
    QString condition = QStringLiteral("(cikkszam.cikkat=") + QString::number(category)
        + QStringLiteral(") AND (cikkszam.aktiv='I') AND (cikkszam.torolve='N')");
    // Category 12 in Menu mode gives cikkat=12, the active and deleted tests, and then the ezmenu
    // test.
    return condition + ModeSuffix(mode);
}

// For Order every category of the view is listed, even one whose item page would be empty. For the
// other modes the suffix lands inside the EXISTS subquery; it names the table cikkszam, so that
// table must not be given an alias there.
QString TouchCategorySql(ItemPickMode mode)
{
    const QString suffix = ModeSuffix(mode);
    if (suffix.isEmpty())
        return QStringLiteral("SELECT cikkat, kategoria FROM vw_kategoria ORDER BY sorrend, kategoria;");
    // Only the categories that have an item of the mode, so no page is empty.
    return QStringLiteral("SELECT k.cikkat, k.kategoria FROM vw_kategoria k WHERE EXISTS (SELECT 1 FROM cikkszam"
                          " WHERE (cikkszam.cikkat = k.cikkat) AND (cikkszam.aktiv = 'I') AND (cikkszam.torolve = 'N')")
        + suffix + QStringLiteral(") ORDER BY k.sorrend, k.kategoria;");
}

// --- List model -------------------------------------------------------------------

// The item list: Hungarian titles, the allergen flags as ticked or empty
// boxes, the price in the workstation's money format where the picker asks.
class ItemListModel : public ListQueryModel {
public:
    ItemListModel(bool moneyFormat, QObject* parent) : ListQueryModel(parent), m_moneyFormat(moneyFormat)
    {
        setFlagFields({QStringLiteral("tejmentes"), QStringLiteral("glutenmentes")});
        QStringList titles;
        // The titles follow the first six columns of the SELECT; the hidden columns get none.
        for (const char* t : {"Kód", "Megnevezés", "Kategória", "Egységár", "Tejmentes", "Gluténmentes"})
            titles << Translate(QString::fromUtf8(t));
        setTitles(titles);
        // Fetched once for the life of the model; without the money format m_format stays empty
        // and is not used.
        if (m_moneyFormat)
            m_format = NumberFormatForTag(0, false);
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (index.isValid() && index.column() == ColPrice) {
            if (role == Qt::TextAlignmentRole)
                return int(Qt::AlignRight | Qt::AlignVCenter);
            if (role == Qt::DisplayRole) {
                // Asks the Qt base model for the raw value, passing by whatever ListQueryModel
                // does for display.
                const QVariant v = QSqlQueryModel::data(index, Qt::EditRole);
                // A null price is shown blank here, although the picked item carries it as 0.
                if (v.isNull())
                    return QString();
                // Without the money format up to 15 significant digits appear and no trailing
                // zeros: 1250.50 shows as 1250.5.
                return m_moneyFormat ? FormatFloat(m_format, v.toDouble()) : QString::number(v.toDouble(), 'g', 15);
            }
        }
        return ListQueryModel::data(index, role);
    }

private:
    bool m_moneyFormat;
    QString m_format;
};

// --- Standard layout --------------------------------------------------------------

namespace {

ListWindow::Declaration PickerDeclaration(ItemPickMode mode)
{
    ListWindow::Declaration d;
    d.windowName = QStringLiteral("frm_CikkszamValaszt");
    d.title = QStringLiteral("Tétel választás");
    d.size = QSize(760, 520);
    d.query = ListQueryLines();
    SetSqlWhere(d.query, ItemListCondition(mode), true);
    // Every click sorts ascending; the code breaks ties so equal values keep one order.
    d.keyField = QStringLiteral("cikkazon");
    d.secondaryOrder = QStringLiteral("cikkszam.cikkszam");
    d.sortToggles = false;
    d.keepRowOnSearch = false;
    d.locateAfterSearch = false;
    // Columns 0 to 3 get the shared widths, 4 and 5 the picture width, and those from 6 on are
    // hidden. The loop follows the model's own column count, so a model that has no columns yet is
    // left alone.
    d.fitColumns = [](QTableView* grid) {
        const int columns = grid->model()->columnCount();
        const QVector<int> widths = ItemColumnWidths(grid->width());
        for (int c = 0; c < columns; ++c) {
            grid->setColumnHidden(c, c >= kGridColumns);
            if (c < widths.size())
                grid->setColumnWidth(c, widths.at(c));
            else if (c < kGridColumns)
                grid->setColumnWidth(c, kPictureColumnWidth);
        }
    };
    // Enter accepts the item wherever the focus is, so it never moves on.
    d.conventions = {PlacementKind::PositionAndSize, 0, false};
    d.lowerTypedKey = true;
    d.focusSearchOnShow = true;
    d.focusSearchAfterSort = true;
    d.stretchLastColumn = false;
    return d;
}

} // namespace

// Only the Order mode asks the model for the money format; the other modes show plain numbers.
Tfrm_CikkszamValaszt::Tfrm_CikkszamValaszt(ItemPickMode mode, QWidget* parent)
    : ListWindow(PickerDeclaration(mode), parent, new ItemListModel(mode == ItemPickMode::Order, nullptr)), m_mode(mode)
{
    // Qt treats the main Return key and the keypad Enter as different keys, so both are bound.
    aElfogad = addCommand({"aElfogad", QStringLiteral("Kiválasztás"),
                           {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)}, [this] { acceptCurrent(); }});
    aElfogad->setToolTip(QStringLiteral("OK"));
    aZarocimke = addCommand({"aZarocimke", QStringLiteral("Zárócimke"), {QKeySequence(Qt::CTRL | Qt::Key_P)},
                             [this] { printLabel(); }});
    aBezar = addCommand({"aBezar", QStringLiteral("Mégsem"), {QKeySequence(Qt::Key_Escape)}, [this] { reject(); }});
    const bool labels = mode == ItemPickMode::SideDishLabel;
    aZarocimke->setVisible(labels);
    // Disabling the action also stops Ctrl+P in the other modes; printLabel tests the mode once
    // more.
    aZarocimke->setEnabled(labels);
    grid->horizontalHeader()->setHighlightSections(false);
    // Goes through the action, so a double click, Enter in the grid and Enter in the search field
    // all take the same path.
    connect(grid, &QAbstractItemView::doubleClicked, this, [this] { aElfogad->trigger(); });
    finishLayout();

    // Made after the translation: they show data, not captions.
    lPozicio = new QLabel(this);
    lPozicio->setFixedWidth(kPositionPanelWidth);
    lNev2 = new QLabel(this);
    lNev2->setObjectName(QStringLiteral("lNev2"));
    statusBar->addWidget(lPozicio);
    statusBar->addWidget(lNev2, 1);
    eKeres->setFocus();
}

void Tfrm_CikkszamValaszt::openList(const QString& code)
{
    // Sets the opening condition on each call, so the list starts from all the mode's items
    // whatever condition the lines held before.
    SetSqlWhere(list()->lines(), ItemListCondition(m_mode), true);
    reopen(QVariant());
    // The code is compared without regard to case, so "ab12" finds "AB12", and the first match
    // wins. If nothing matches, the row left by reopen stays. The label mode ignores the code.
    if (!code.isEmpty() && m_mode != ItemPickMode::SideDishLabel)
        for (int r = 0; r < rowCount(); ++r)
            if (textAt(r, QStringLiteral("cikkszam")).compare(code, Qt::CaseInsensitive) == 0) {
                selectRow(r);
                break;
            }
    // Comes after the selection so that the status bar describes the preselected row.
    showPosition();
}

bool Tfrm_CikkszamValaszt::gridEnter()
{
    aElfogad->trigger();
    return true;
}

bool Tfrm_CikkszamValaszt::searchEnter()
{
    aElfogad->trigger();
    return true;
}

bool Tfrm_CikkszamValaszt::startsSearch(const QKeyEvent* key) const
{
    // Shift is not excluded, so capital letters start a search, while combinations with Ctrl, Alt
    // or Meta do not.
    const bool plain = !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    return plain && StartsItemSearch(key->text());
}

void Tfrm_CikkszamValaszt::showPosition()
{
    // The constructor creates the labels after finishLayout, so a call that arrives earlier finds
    // null and has nothing to update.
    if (!lPozicio)
        return;
    lPozicio->setText(GridPositionText(grid));
    lNev2->setText(currentLongName());
}

// Gives an invalid value when there is no current row. Fields are found by name, so the hidden
// columns can be read as well.
QVariant Tfrm_CikkszamValaszt::currentValue(const QString& field) const
{
    if (!hasCurrent())
        return QVariant();
    return model()->valueAt(grid->currentIndex().row(), model()->sourceColumn(field));
}

PickedItem Tfrm_CikkszamValaszt::currentItem() const
{
    // The empty item has id 0 and no code; PickFromList tests hasCurrent first so as not to report
    // it as a choice.
    if (!hasCurrent())
        return PickedItem();
    return ItemFromValues(currentValue(QStringLiteral("cikkazon")), currentValue(QStringLiteral("cikkszam")),
                          currentValue(QStringLiteral("cikkszam_nev")), currentValue(QStringLiteral("ar")),
                          currentValue(QStringLiteral("vankedv")));
}

QString Tfrm_CikkszamValaszt::currentLongName() const
{
    return currentValue(QStringLiteral("cikkszam_nev2")).toString();
}

QStringList Tfrm_CikkszamValaszt::listedCodes() const
{
    QStringList codes;
    for (int r = 0; r < rowCount(); ++r)
        codes << textAt(r, QStringLiteral("cikkszam"));
    return codes;
}

void Tfrm_CikkszamValaszt::acceptCurrent()
{
    // Without a current row the window stays open, for example when a search has found nothing.
    if (!requireCurrent(kNoChosenRowText))
        return;
    accept();
}

void Tfrm_CikkszamValaszt::printLabel()
{
    if (m_mode != ItemPickMode::SideDishLabel)
        return;
    if (!requireCurrent(kNoChosenRowText))
        return;
    // Looked up at each press, so a printer installed while the window is open is used.
    const auto& printer = SideDishLabelPrinter();
    if (!printer) {
        ShowErrorTr(QStringLiteral("A zárócimke nyomtatása ezen a munkahelyen nem érhető el."), this);
        return;
    }
    // Nothing closes the window here, so further labels can be printed. The order is 0 if setOrder
    // was not called.
    printer(m_order, currentItem().code);
}

void Tfrm_CikkszamValaszt::resizeEvent(QResizeEvent* event)
{
    // The base class handles the resize first; the columns are then shared out again from the
    // grid's width.
    ListWindow::resizeEvent(event);
    list()->fitColumns();
    // The cap keeps a long name from forcing the window wider: at a width of 760 the label may
    // take 640. The test covers a resize that comes before the label exists.
    if (lNev2)
        lNev2->setMaximumWidth(std::max(0, width() - kPositionPanelWidth));
}

// --- Touch layout -----------------------------------------------------------------

Tfrm_CikkszamValasztas2::Tfrm_CikkszamValasztas2(ItemPickMode mode, QWidget* parent)
    : QDialog(parent), m_mode(mode), m_itemLines(TouchQueryLines())
{
    setObjectName(QStringLiteral("frm_CikkszamValasztas2"));
    setWindowTitle(QStringLiteral("Tétel választás"));
    resize(900, 640);

    bVissza = new QPushButton(QStringLiteral("<< Vissza"), this);
    bVissza->setObjectName(QStringLiteral("bVissza"));
    bMegsem = new QPushButton(QStringLiteral("Mégsem"), this);
    bMegsem->setObjectName(QStringLiteral("bMegsem"));
    bMegsem->setShortcut(QKeySequence(Qt::Key_Escape));
    for (QPushButton* b : {bVissza, bMegsem}) {
        // Buttons in a QDialog are auto-default unless told otherwise, and Enter could then press
        // one of these two.
        b->setAutoDefault(false);
        b->setMinimumHeight(48);
    }

    auto* page = new QWidget;
    m_buttons = new QGridLayout(page);
    m_buttons->setSpacing(6);
    // Keeps a few rows of buttons together at the top instead of spreading them over the height of
    // the page.
    m_buttons->setAlignment(Qt::AlignTop);
    m_scroll = new QScrollArea(this);
    // Lets the page follow the width of the scroll area, so the button columns fill it.
    m_scroll->setWidgetResizable(true);
    m_scroll->setWidget(page);

    auto* top = new QHBoxLayout;
    top->addWidget(bVissza);
    top->addStretch(1);
    top->addWidget(bMegsem);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_scroll, 1);

    connect(bVissza, &QPushButton::clicked, this,
            [this] { runAction(QStringLiteral("bVissza"), [this] { showCategories(); }); });
    connect(bMegsem, &QPushButton::clicked, this, [this] { reject(); });

    ApplyFormConventions(this, {PlacementKind::PositionAndSize, 0, false});
}

void Tfrm_CikkszamValasztas2::runAction(const QString& name, const std::function<void()>& body)
{
    // Uses the object name as the window's name, so the constructor has to set it before any
    // action runs.
    RunAction(objectName(), name, body);
}

void Tfrm_CikkszamValasztas2::clearButtons(QList<QPushButton*>& buttons)
{
    // The button being removed may be the one whose click is still being handled, as when a
    // category opens its items. deleteLater puts off its destruction until control is back in the
    // event loop, and hide takes it off the page until then.
    for (QPushButton* b : buttons) {
        m_buttons->removeWidget(b);
        b->hide();
        b->deleteLater();
    }
    buttons.clear();
}

QPushButton* Tfrm_CikkszamValasztas2::makeButton(const QString& caption)
{
    // The scroll area's page is the parent and so owns the button; the caller still has to place
    // it in the grid.
    auto* b = new QPushButton(ButtonText(caption), m_scroll->widget());
    QFont f(QStringLiteral("Tahoma"));
    f.setBold(true);
    f.setPointSize(DialogFontSize());
    b->setFont(f);
    b->setAutoDefault(false);
    b->setMinimumSize(150, 72);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return b;
}

void Tfrm_CikkszamValasztas2::showCategories()
{
    // Both sets of buttons are cleared, because this serves the first display as well as the way
    // back from an item page. m_items is emptied together with its buttons to keep the two in
    // step.
    clearButtons(m_itemButtons);
    m_items.clear();
    clearButtons(m_categoryButtons);
    bVissza->hide();
    QSqlQuery q = RunSql(TouchCategorySql(m_mode));
    while (q.next()) {
        const qint64 category = q.value(0).toLongLong();
        QPushButton* b = makeButton(q.value(1).toString());
        b->setProperty("cikkat", category);
        const int n = m_categoryButtons.size();
        // Fills the grid row by row: the tenth button has n = 9 and goes to row 2, column 1, both
        // counted from 0.
        m_buttons->addWidget(b, n / kTouchColumns, n % kTouchColumns);
        m_categoryButtons << b;
        // The category is captured by value, since each pass of the loop needs its own key in the
        // handler.
        connect(b, &QPushButton::clicked, this,
                [this, category] { runAction(QStringLiteral("kategoria"), [this, category] { showItems(category); }); });
    }
}

void Tfrm_CikkszamValasztas2::showItems(qint64 category)
{
    clearButtons(m_categoryButtons);
    clearButtons(m_itemButtons);
    m_items.clear();
    bVissza->show();
    // Overwrites the condition of the previous category in m_itemLines, so the lines can be reused
    // for each page.
    SetSqlWhere(m_itemLines, TouchItemCondition(m_mode, category), true);
    // A category without matching items gives a page with no item buttons; "<< Vissza" still leads
    // back.
    QSqlQuery q = RunSql(m_itemLines.join(QLatin1Char('\n')));
    while (q.next()) {
        const PickedItem item = ItemFromValues(q.value(0), q.value(1), q.value(2), q.value(3), q.value(4));
        QPushButton* b = makeButton(item.name);
        b->setProperty("cikkazon", item.id);
        const int n = m_itemButtons.size();
        m_buttons->addWidget(b, n / kTouchColumns, n % kTouchColumns);
        m_itemButtons << b;
        m_items << item;
        // n is the position of both the button and its item, because the two lists are cleared
        // together and grow together. Skipping a row in only one of them would make the buttons
        // choose wrong items.
        connect(b, &QPushButton::clicked, this, [this, n] { chooseItem(n); });
    }
}

void Tfrm_CikkszamValasztas2::chooseItem(int index)
{
    // An index outside the list leaves the window open and the previous choice unchanged.
    if (index < 0 || index >= m_items.size())
        return;
    // Copied before accept, since PickWithButtons reads chosen() as soon as exec returns.
    m_chosen = m_items.at(index);
    accept();
}
