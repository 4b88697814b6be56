/*
 * Shows one order read-only in a modal dialog, with optional buttons that print it. The rows come
 * from a stored procedure into OrderViewModel, whose fields are built from the result itself, so
 * the dialog loads first and only then hides, titles and sizes columns by field name. Formatting
 * and the highlight of the total are applied when the grid asks for data; the stored values stay
 * raw. Printing is handed in as functions, and an empty one hides its button.
 */
#include "orders/order_view.h"

#include "orders/order_printing.h"

#include "core/dataset.h"
#include "core/db.h"
#include "core/error_handler.h"
#include "core/text_util.h"
#include "core/workstation_settings.h"
#include "ui/form_conventions.h"
#include "ui/grid_utils.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableView>
#include <QVBoxLayout>

namespace {
// The three lists below run in parallel: entry i of the titles and of the percentages belongs to
// field i here, so a change to one needs the same change in the others. A field of the result that
// is not named here stays hidden.
const QStringList kColumns{QStringLiteral("cikkszam_nev"), QStringLiteral("extra"), QStringLiteral("db"),
                           QStringLiteral("ar"), QStringLiteral("ertek")};
const QStringList kViewTitles{QStringLiteral("Tétel"), QStringLiteral("Extra"), QStringLiteral("Mennyiség"),
                          QStringLiteral("Ár"), QStringLiteral("Érték")};
const int kPercent[] = {35, 35, 10, 10, 10};
} // namespace

void OrderViewModel::load(qint64 order)
{
    beginResetModel();
    QSqlQuery q = RunSql(QStringLiteral("CALL sp_nezeget(%1);").arg(order));
    const QSqlRecord rec = q.record();
    endResetModel();
    // Fields are made only while there are none. Rows are filled by position, so a second load
    // into the same model relies on the procedure returning its columns in the same order.
    if (fields().isEmpty())
        for (int c = 0; c < rec.count(); ++c)
            addField(rec.fieldName(c), static_cast<QMetaType::Type>(rec.field(c).metaType().id()));
    clear();
    while (q.next()) {
        const int row = appendRow();
        for (int c = 0; c < rec.count(); ++c)
            setValue(row, c, q.value(c));
    }
    // A CALL can bring further results after its rows; they are read off before the query is
    // dropped.
    DrainResults(q);
}

bool OrderViewModel::isTotalRow(int row) const
{
    const int f = fieldIndex(QStringLiteral("sor"));
    // The total arrives as an ordinary row of the result, marked by 999 in sor, so it also counts
    // in rowCount().
    return NullToInt(value(row, f)) == 999;
}

QVariant OrderViewModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return QVariant();
    const QString field = fields().at(index.column()).name;
    const bool total = isTotalRow(index.row());
    if (total && field == QLatin1String("ertek")) {
        if (role == Qt::BackgroundRole)
            return QColor(193, 255, 224);
        if (role == Qt::FontRole) {
            QFont f;
            f.setBold(true);
            return f;
        }
    }
    if (role == Qt::DisplayRole) {
        const QVariant v = value(index.row(), index.column());
        // A null is returned before the number formats, so a missing price or quantity shows as an
        // empty cell and not as a formatted zero.
        if (v.isNull())
            return v;
        if (field == QLatin1String("ar") || field == QLatin1String("ertek"))
            return FormatFloat(Workstation().formatFt, NullToFloat(v));
        if (field == QLatin1String("db"))
            return FormatFloat(QStringLiteral("0.###"), NullToFloat(v));
        return v;
    }
    if (role == Qt::TextAlignmentRole && (field == QLatin1String("ar") || field == QLatin1String("ertek")
                                          || field == QLatin1String("db")))
        return int(Qt::AlignRight | Qt::AlignVCenter);
    return MemTable::data(index, role);
}

Tfrm_Megnez::Tfrm_Megnez(qint64 order, std::function<void(qint64)> printKitchen,
                         std::function<void(qint64)> printReceipt, QWidget* parent)
    : QDialog(parent), m_order(order)
{
    setObjectName(QStringLiteral("frm_Megnez"));
    setWindowTitle(QStringLiteral("Rendelés"));
    grid = new QTableView(this);
    model = new OrderViewModel(this);
    grid->setModel(model);
    grid->installEventFilter(this);
    UseProgramDateFormat(grid);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->verticalHeader()->hide();
    bKonyha = new QPushButton(QStringLiteral("Konyha"), this);
    bFogyasztas = new QPushButton(QStringLiteral("Fogyasztási lista"), this);
    bBezar = new QPushButton(QStringLiteral("Bezár"), this);
    // Calling an empty std::function would throw, so a button without its function is hidden,
    // which also keeps its shortcut from firing.
    bKonyha->setVisible(bool(printKitchen));
    bFogyasztas->setVisible(bool(printReceipt));
    bKonyha->setShortcut(QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_F7));
    bFogyasztas->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F7));
    statusLine = new QLabel(this);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(bKonyha);
    buttons->addWidget(bFogyasztas);
    buttons->addStretch(1);
    buttons->addWidget(bBezar);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grid, 1);
    layout->addLayout(buttons);
    layout->addWidget(statusLine);
    connect(bBezar, &QPushButton::clicked, this, &QDialog::accept);
    // The function is captured by value because the constructor's parameter is gone by the time of
    // the click.
    connect(bKonyha, &QPushButton::clicked, this,
            [this, printKitchen] { RunAction(objectName(), QStringLiteral("aKonyha"), [&] { printKitchen(m_order); }); });
    connect(bFogyasztas, &QPushButton::clicked, this,
            [this, printReceipt] { RunAction(objectName(), QStringLiteral("aFogyasztas"), [&] { printReceipt(m_order); }); });

    model->load(order);
    for (int c = 0; c < model->fields().size(); ++c) {
        const int i = kColumns.indexOf(model->fields().at(c).name);
        grid->setColumnHidden(c, i < 0);
        if (i >= 0)
            model->setTitle(c, kViewTitles.at(i));
    }
    auto updateStatus = [this] {
        // Without a current row the index gives -1, so the position passed is 0; the first row
        // gives 1.
        statusLine->setText(RecordPositionText(model->rowCount(), grid->currentIndex().row() + 1));
    };
    connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, updateStatus);
    if (model->rowCount() > 0)
        grid->selectRow(0);
    // Called once by hand, since an empty order selects nothing and would leave the status line
    // blank.
    updateStatus();
    resize(640, 400);
    ApplyFormConventions(this, {PlacementKind::PositionAndSize});
}

void Tfrm_Megnez::sizeColumns()
{
    const int width = grid->viewport()->width();
    QVector<QPair<int, int>> widths;
    for (int i = 0; i < kColumns.size(); ++i) {
        const int c = model->fieldIndex(kColumns.at(i));
        // With a viewport of 600 pixels the shares are 210, 210, 60, 60 and 60. Integer division
        // rounds down, so together they do not exceed the width.
        if (c >= 0)
            widths.append({c, width * kPercent[i] / 100});
    }
    // every figure readable at any size; a long extra text gives way first
    FitColumnWidths(grid, widths, {model->fieldIndex(QStringLiteral("extra"))});
}

void Tfrm_Megnez::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    sizeColumns();
}

bool Tfrm_Megnez::eventFilter(QObject* watched, QEvent* event)
{
    // the grid gets its new size after the window: the columns follow it
    if (watched == grid && event->type() == QEvent::Resize)
        sizeColumns();
    // The resize is only observed; the base class result lets the grid handle the event itself.
    return QDialog::eventFilter(watched, event);
}

// Blocks until the dialog is closed.
void ShowOrder(qint64 order, std::function<void(qint64)> printKitchen, std::function<void(qint64)> printReceipt,
               QWidget* parent)
{
    Tfrm_Megnez dlg(order, std::move(printKitchen), std::move(printReceipt), parent);
    dlg.exec();
}

void ShowOrderWithPrints(qint64 order, QWidget* parent)
{
    if (order < 0)
        return;
    // Each lambda below copies the whole OrderPrinting, so it does not depend on the shared one
    // changing later. A part that is not set leaves its function empty, and the dialog then hides
    // that button. Kitchen tickets go out with reprint false, unlike in ReprintOrder, which marks
    // them as the second copy.
    const OrderPrinting& print = OrderPrinters();
    std::function<void(qint64)> kitchen, receipt;
    if (print.kitchenTickets)
        kitchen = [print](qint64 o) { print.kitchenTickets(o, true, false); };
    if (print.receipt)
        receipt = [print](qint64 o) { print.receipt(o, true); };
    ShowOrder(order, kitchen, receipt, parent);
}
