#include "catalogue/item_picker_windows.h"

#include "core/dataset.h"
#include "core/db.h"
#include "core/error_handler.h"
#include "core/sql_text.h"
#include "core/translate.h"
#include "core/workstation_settings.h"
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

const QString kNoRow = QStringLiteral("Nincs kiválasztott sor.");

// Grid columns first, then what the pickers return; no long text columns, so
// a price list of thousands of items opens at once.
enum ListColumn { ColCode, ColName, ColCategory, ColPrice, ColMilkFree, ColGlutenFree, ColId, ColLongName, ColDiscount };
constexpr int kGridColumns = 6;
constexpr int kPictureColumnWidth = 75;
// The two picture columns and the grid's frame and scroll bar.
constexpr int kFixedWidths = 198;
// Left of the long name on the status bar.
constexpr int kPositionPanelWidth = 120;
constexpr int kTouchColumns = 4;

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
    return {QStringLiteral("SELECT"),
            QStringLiteral(" cikkszam.cikkazon, cikkszam.cikkszam, cikkszam.cikkszam_nev, cikkszam.ar, cikkszam.vankedv"),
            QStringLiteral("FROM cikkszam"),
            QStringLiteral("WHERE cikkszam<>''"),
            QStringLiteral("ORDER BY cikkszam.cikkszam;")};
}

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
    const QString pattern = SqlLikePattern(QLatin1Char('%') + text + QLatin1Char('%'));
    return QStringLiteral("((cikkszam.cikkszam LIKE ") + pattern + QStringLiteral(") OR (cikkszam.cikkszam_nev LIKE ")
        + pattern + QStringLiteral(")) AND (cikkszam.aktiv = 'I') AND (cikkszam.torolve = 'N')") + ModeSuffix(mode);
}

QVector<int> ItemColumnWidths(int gridWidth)
{
    const int rest = std::max(0, gridWidth - kFixedWidths);
    return {rest * 15 / 100, rest * 55 / 100, rest * 15 / 100, rest * 15 / 100};
}

bool StartsItemSearch(const QString& keyText)
{
    if (keyText.size() != 1)
        return false;
    const QChar c = keyText.at(0);
    if ((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'))
        return true;
    static const QString accented = QStringLiteral("áéíóöőúüűÁÉÍÓÖŐÚÜŰ");
    return accented.contains(c);
}

QString TouchItemCondition(ItemPickMode mode, qint64 category)
{
    // Deleted items stay off the buttons as they stay off the list.
    QString condition = QStringLiteral("(cikkszam.cikkat=") + QString::number(category)
        + QStringLiteral(") AND (cikkszam.aktiv='I') AND (cikkszam.torolve='N')");
    return condition + ModeSuffix(mode);
}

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
        for (const char* t : {"Kód", "Megnevezés", "Kategória", "Egységár", "Tejmentes", "Gluténmentes"})
            titles << Translate(QString::fromUtf8(t));
        setTitles(titles);
        if (m_moneyFormat)
            m_format = NumberFormatForTag(0, false);
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (index.isValid() && index.column() == ColPrice) {
            if (role == Qt::TextAlignmentRole)
                return int(Qt::AlignRight | Qt::AlignVCenter);
            if (role == Qt::DisplayRole) {
                const QVariant v = QSqlQueryModel::data(index, Qt::EditRole);
                if (v.isNull())
                    return QString();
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

Tfrm_CikkszamValaszt::Tfrm_CikkszamValaszt(ItemPickMode mode, QWidget* parent)
    : QDialog(parent), m_mode(mode), m_lines(ListQueryLines())
{
    setObjectName(QStringLiteral("frm_CikkszamValaszt"));
    setWindowTitle(QStringLiteral("Tétel választás"));
    resize(760, 520);

    aElfogad = new QAction(QStringLiteral("Kiválasztás"), this);
    aElfogad->setObjectName(QStringLiteral("aElfogad"));
    aElfogad->setToolTip(QStringLiteral("OK"));
    aElfogad->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
    aBezar = new QAction(QStringLiteral("Mégsem"), this);
    aBezar->setObjectName(QStringLiteral("aBezar"));
    aBezar->setToolTip(QStringLiteral("Mégsem"));
    aBezar->setShortcut(QKeySequence(Qt::Key_Escape));
    aZarocimke = new QAction(QStringLiteral("Zárócimke"), this);
    aZarocimke->setObjectName(QStringLiteral("aZarocimke"));
    aZarocimke->setToolTip(QStringLiteral("Zárócimke"));
    aZarocimke->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    const bool labels = mode == ItemPickMode::SideDishLabel;
    aZarocimke->setVisible(labels);
    aZarocimke->setEnabled(labels);

    toolBar = new QToolBar(this);
    toolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    toolBar->addActions({aElfogad, aZarocimke, aBezar});
    // The toolbar holds the shortcuts' actions; the window reaches them too.
    addActions({aElfogad, aZarocimke, aBezar});

    eKeres = new QLineEdit(this);
    eKeres->setObjectName(QStringLiteral("eKeres"));
    eKeres->setClearButtonEnabled(true);

    m_model = new ItemListModel(mode == ItemPickMode::Order, this);
    grid = new QTableView(this);
    grid->setObjectName(QStringLiteral("grid"));
    grid->setModel(m_model);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setTabKeyNavigation(false);
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setSectionsClickable(true);
    grid->horizontalHeader()->setHighlightSections(false);

    statusBar = new QStatusBar(this);
    statusBar->setSizeGripEnabled(false);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 0);
    layout->addWidget(toolBar);
    layout->addWidget(eKeres);
    layout->addWidget(grid, 1);
    layout->addWidget(statusBar);
    setTabOrder(eKeres, grid);

    connect(aElfogad, &QAction::triggered, this, [this] { runAction(QStringLiteral("aElfogad"), [this] { acceptCurrent(); }); });
    connect(aBezar, &QAction::triggered, this, [this] { runAction(QStringLiteral("aBezar"), [this] { reject(); }); });
    connect(aZarocimke, &QAction::triggered, this,
            [this] { runAction(QStringLiteral("aZarocimke"), [this] { printLabel(); }); });
    connect(eKeres, &QLineEdit::textChanged, this,
            [this](const QString& text) { runAction(QStringLiteral("eKeres"), [this, text] { search(text); }); });
    connect(grid, &QAbstractItemView::doubleClicked, this, [this] { aElfogad->trigger(); });
    connect(grid->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        runAction(QStringLiteral("grid.rendez"), [this, column] { sortByColumn(column); });
    });
    connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { showPosition(); });
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] { showPosition(); });

    HighlightColumn(grid, 0);
    // Enter accepts the item wherever the focus is, so it never moves on.
    ApplyFormConventions(this, {PlacementKind::PositionAndSize, 0, false});

    // Made after the translation: they show data, not captions.
    lPozicio = new QLabel(this);
    lPozicio->setFixedWidth(kPositionPanelWidth);
    lNev2 = new QLabel(this);
    lNev2->setObjectName(QStringLiteral("lNev2"));
    statusBar->addWidget(lPozicio);
    statusBar->addWidget(lNev2, 1);

    grid->installEventFilter(this);
    eKeres->installEventFilter(this);
    eKeres->setFocus();
}

void Tfrm_CikkszamValaszt::runAction(const QString& name, const std::function<void()>& body)
{
    RunAction(objectName(), name, body);
}

void Tfrm_CikkszamValaszt::openList(const QString& code)
{
    SetSqlWhere(m_lines, ItemListCondition(m_mode), true);
    reopen();
    if (!code.isEmpty() && m_mode != ItemPickMode::SideDishLabel)
        locateCode(code);
    else
        SelectGridRow(grid, 0);
    showPosition();
}

void Tfrm_CikkszamValaszt::search(const QString& text)
{
    SetSqlWhere(m_lines, ItemSearchCondition(m_mode, text), true);
    reopen();
    SelectGridRow(grid, 0);
    showPosition();
}

void Tfrm_CikkszamValaszt::sortByColumn(int column)
{
    if (column < 0 || column >= kGridColumns)
        return;
    // Every click sorts ascending; the code breaks ties so equal values keep one order.
    m_sort = SortState();
    SortGridByTitle(grid, column, m_lines, m_sort, QueryModelReopener(m_model),
                    ListSort{QStringLiteral("cikkazon"), QStringLiteral("cikkszam.cikkszam")});
    fitColumns();
    showPosition();
    eKeres->setFocus();
}

void Tfrm_CikkszamValaszt::reopen()
{
    QueryModelReopener(m_model)(m_lines.join(QLatin1Char('\n')));
    fitColumns();
}

void Tfrm_CikkszamValaszt::fitColumns()
{
    const int columns = m_model->columnCount();
    const QVector<int> widths = ItemColumnWidths(grid->width());
    for (int c = 0; c < columns; ++c) {
        grid->setColumnHidden(c, c >= kGridColumns);
        if (c < widths.size())
            grid->setColumnWidth(c, widths.at(c));
        else if (c < kGridColumns)
            grid->setColumnWidth(c, kPictureColumnWidth);
    }
}

void Tfrm_CikkszamValaszt::locateCode(const QString& code)
{
    for (int r = 0; r < m_model->rowCount(); ++r)
        if (m_model->text(r, ColCode).compare(code, Qt::CaseInsensitive) == 0) {
            SelectGridRow(grid, r);
            return;
        }
    SelectGridRow(grid, 0);
}

void Tfrm_CikkszamValaszt::showPosition()
{
    if (!lPozicio)
        return;
    lPozicio->setText(GridPositionText(grid));
    lNev2->setText(currentLongName());
}

bool Tfrm_CikkszamValaszt::hasCurrent() const
{
    return GridHasCurrent(grid);
}

QVariant Tfrm_CikkszamValaszt::currentValue(const QString& field) const
{
    if (!hasCurrent())
        return QVariant();
    const int column = m_model->record().indexOf(field);
    return column < 0 ? QVariant() : m_model->QSqlQueryModel::data(m_model->index(grid->currentIndex().row(), column));
}

PickedItem Tfrm_CikkszamValaszt::currentItem() const
{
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
    for (int r = 0; r < m_model->rowCount(); ++r)
        codes << m_model->text(r, ColCode);
    return codes;
}

void Tfrm_CikkszamValaszt::acceptCurrent()
{
    if (!hasCurrent()) {
        ShowErrorTr(kNoRow, this);
        return;
    }
    accept();
}

void Tfrm_CikkszamValaszt::printLabel()
{
    if (m_mode != ItemPickMode::SideDishLabel)
        return;
    if (!hasCurrent()) {
        ShowErrorTr(kNoRow, this);
        return;
    }
    const auto& printer = SideDishLabelPrinter();
    if (!printer) {
        ShowErrorTr(QStringLiteral("A zárócimke nyomtatása ezen a munkahelyen nem érhető el."), this);
        return;
    }
    printer(m_order, currentItem().code);
}

bool Tfrm_CikkszamValaszt::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || (watched != grid && watched != eKeres))
        return QDialog::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    const bool plain = !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    if (!plain)
        return QDialog::eventFilter(watched, event);
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        aElfogad->trigger();
        return true;
    }
    if (watched == eKeres) {
        if (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) {
            grid->setFocus();
            return true;
        }
    } else if (StartsItemSearch(key->text())) {
        eKeres->setFocus();
        eKeres->setText(key->text().toLower());
        eKeres->setCursorPosition(eKeres->text().size());
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void Tfrm_CikkszamValaszt::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    fitColumns();
    if (lNev2)
        lNev2->setMaximumWidth(std::max(0, width() - kPositionPanelWidth));
}

void Tfrm_CikkszamValaszt::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    HighlightColumn(grid, 0);
    fitColumns();
    eKeres->setFocus();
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
        b->setAutoDefault(false);
        b->setMinimumHeight(48);
    }

    auto* page = new QWidget;
    m_buttons = new QGridLayout(page);
    m_buttons->setSpacing(6);
    m_buttons->setAlignment(Qt::AlignTop);
    m_scroll = new QScrollArea(this);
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
    RunAction(objectName(), name, body);
}

void Tfrm_CikkszamValasztas2::clearButtons(QList<QPushButton*>& buttons)
{
    for (QPushButton* b : buttons) {
        m_buttons->removeWidget(b);
        b->hide();
        b->deleteLater();
    }
    buttons.clear();
}

QPushButton* Tfrm_CikkszamValasztas2::makeButton(const QString& caption)
{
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
        m_buttons->addWidget(b, n / kTouchColumns, n % kTouchColumns);
        m_categoryButtons << b;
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
    SetSqlWhere(m_itemLines, TouchItemCondition(m_mode, category), true);
    QSqlQuery q = RunSql(m_itemLines.join(QLatin1Char('\n')));
    while (q.next()) {
        const PickedItem item = ItemFromValues(q.value(0), q.value(1), q.value(2), q.value(3), q.value(4));
        QPushButton* b = makeButton(item.name);
        b->setProperty("cikkazon", item.id);
        const int n = m_itemButtons.size();
        m_buttons->addWidget(b, n / kTouchColumns, n % kTouchColumns);
        m_itemButtons << b;
        m_items << item;
        connect(b, &QPushButton::clicked, this, [this, n] { chooseItem(n); });
    }
}

void Tfrm_CikkszamValasztas2::chooseItem(int index)
{
    if (index < 0 || index >= m_items.size())
        return;
    m_chosen = m_items.at(index);
    accept();
}
