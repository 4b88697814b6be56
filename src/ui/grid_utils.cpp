/*
 * Sizes, sorts and positions table views and supplies models for them. Widths come as a
 * semicolon-separated list that ParseWidthEntry reads, ComputeColumnWidths turns into pixels and
 * ApplyColumnWidths sets; ColumnWidthKeeper repeats this on resize. A title click rewrites the
 * ORDER line of the query and runs it again through a reopen function, and the caller's query
 * lines and sort state change only after a reopen has succeeded. The models leave raw values under
 * the edit role and derive display text, check boxes and colours per cell.
 */
#include "ui/grid_utils.h"

#include <QSqlRecord>

#include "core/dataset.h"
#include "core/db.h"
#include "core/sql_text.h"
#include "core/text_util.h"
#include "core/translate.h"
#include "core/workstation.h"

#include <QHeaderView>
#include <QSqlError>
#include <QSqlQueryModel>
#include <QEvent>
#include <QTableView>

#include <cmath>
#include <exception>

namespace {

// Row indicator, scroll bar and borders: what the fractions never get.
constexpr int kGridChrome = 44;

struct WidthEntry {
    enum class Kind { Fixed, Fraction, Hidden, Unreadable } kind = Kind::Unreadable;
    double value = 0;
};

bool AllDigits(const QString& text)
{
    if (text.isEmpty())
        return false;
    for (const QChar c : text)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

// An f prefix means pixels, bare digits are the decimals of a fraction: "f80" is 80 pixels, "25"
// is 0.25, "5" is 0.5 and "05" is 0.05. "0" or "00" hides the column. A sign, a point or an empty
// entry fails AllDigits and stays Unreadable.
WidthEntry ParseWidthEntry(const QString& raw)
{
    const QString entry = raw.trimmed();
    WidthEntry e;
    if (entry.startsWith(u'f', Qt::CaseInsensitive)) {
        const QString digits = entry.mid(1);
        if (AllDigits(digits)) {
            e.kind = WidthEntry::Kind::Fixed;
            e.value = digits.toInt();
        }
        return e;
    }
    if (!AllDigits(entry))
        return e;
    e.value = (QStringLiteral("0.") + entry).toDouble();
    e.kind = e.value == 0 ? WidthEntry::Kind::Hidden : WidthEntry::Kind::Fraction;
    return e;
}

// A query without such a line is not sorted by title. The lines are not trimmed, so an indented
// ORDER BY does not count.
bool HasOrderLine(const QStringList& lines)
{
    // the same test SetSqlOrderBy uses to find the line it rewrites
    for (const QString& line : lines)
        if (line.toUpper().startsWith(QLatin1String("ORDER")))
            return true;
    return false;
}

// Only the model's own field names reach the statement, and only plain ones.
QString SortColumnName(const QTableView* grid, int column)
{
    if (grid == nullptr || grid->model() == nullptr)
        return {};
    const QStringList names = ModelFieldNames(grid->model());
    if (column < 0 || column >= names.size() || !IsSqlIdentifier(names.at(column)))
        return {};
    return names.at(column);
}

int FieldIndex(const QStringList& fields, const QString& name)
{
    for (int i = 0; i < fields.size(); ++i)
        if (fields.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// Walks down the rows and fetches further batches while the model has them, since rowCount()
// covers only what is loaded. No key, a null key or no match leads to the first row; an empty
// model leaves the grid untouched.
void PositionOnKey(QTableView* grid, int keyColumn, const QVariant& key, int column)
{
    QAbstractItemModel* model = grid->model();
    int row = -1;
    if (keyColumn >= 0 && key.isValid() && !key.isNull()) {
        for (int r = 0;; ++r) {
            while (r >= model->rowCount() && model->canFetchMore(QModelIndex()))
                model->fetchMore(QModelIndex());
            if (r >= model->rowCount())
                break;
            if (model->index(r, keyColumn).data(Qt::EditRole) == key) {
                row = r;
                break;
            }
        }
    }
    if (row < 0)
        row = 0;
    if (row >= model->rowCount() || model->columnCount() == 0)
        return;
    column = qBound(0, column, model->columnCount() - 1);
    const QModelIndex index = model->index(row, column);
    grid->setCurrentIndex(index);
    grid->scrollTo(index);
}

} // namespace

// Two passes, because a fraction applies to what remains once all fixed widths are known. For
// "f80;25;5;0" in a grid 324 wide, 44 + 80 are taken, 200 remain, and the result is 80, 50, 100,
// 0. Unreadable entries give -1, and in too narrow a grid the fractions end at 0.
QVector<int> ComputeColumnWidths(const QString& widthList, int gridWidth)
{
    QVector<WidthEntry> entries;
    int taken = kGridChrome;
    for (const QString& part : widthList.split(u';')) {
        entries << ParseWidthEntry(part);
        if (entries.last().kind == WidthEntry::Kind::Fixed)
            taken += int(entries.last().value);
    }
    const int rest = gridWidth - taken;
    QVector<int> widths;
    widths.reserve(entries.size());
    for (const WidthEntry& e : entries) {
        switch (e.kind) {
        case WidthEntry::Kind::Fixed: widths << int(e.value); break;
        case WidthEntry::Kind::Hidden: widths << 0; break;
        case WidthEntry::Kind::Unreadable: widths << -1; break;
        case WidthEntry::Kind::Fraction: widths << std::max(0, int(std::lround(e.value * rest))); break;
        }
    }
    return widths;
}

void ApplyColumnWidths(QTableView* grid, const QString& widthList)
{
    if (grid == nullptr || grid->model() == nullptr)
        return;
    const int columns = grid->model()->columnCount();
    // Everything is shown first, so a column squeezed to 0 in a narrow grid returns when the grid
    // grows. Entries of -1 and columns beyond the end of the list keep their present width.
    for (int c = 0; c < columns; ++c)
        grid->setColumnHidden(c, false);
    const QVector<int> widths = ComputeColumnWidths(widthList, grid->width());
    for (int c = 0; c < columns && c < widths.size(); ++c) {
        if (widths.at(c) == 0)
            grid->setColumnHidden(c, true);
        else if (widths.at(c) > 0)
            grid->setColumnWidth(c, widths.at(c));
    }
}

namespace {

class ColumnWidthKeeper : public QObject {
public:
    ColumnWidthKeeper(QTableView* grid, std::function<QString()> widthList)
        : QObject(grid), m_grid(grid), m_widthList(std::move(widthList))
    {
        grid->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The list is asked for again at each resize or show, so it may change over time; a listed
        // width that the user has dragged is replaced then.
        if (watched == m_grid && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
            ApplyColumnWidths(m_grid, m_widthList());
        return false;
    }

private:
    QTableView* m_grid;
    std::function<QString()> m_widthList;
};

} // namespace

void KeepColumnWidths(QTableView* grid, std::function<QString()> widthList)
{
    new ColumnWidthKeeper(grid, std::move(widthList));
}

// Widens cut columns to what they need and takes the pixels from columns with room to spare,
// keeping the total while room lasts. Widths 100, 200, 60 with needs 130, 120, 50 lack 30; the
// second has the most room, 80, and gives it all, ending at 130, 170, 60.
void FitColumnWidths(QTableView* grid, const QVector<QPair<int, int>>& widths, const QList<int>& keepCut)
{
    if (grid == nullptr || grid->model() == nullptr)
        return;
    struct Column {
        int logical;
        int width;
        int need;
    };
    QVector<Column> columns;
    int deficit = 0;
    // sizeHintForColumn is protected in QTableView but public in its base class, hence the detour.
    const auto* view = static_cast<const QAbstractItemView*>(grid);
    for (const auto& [logical, width] : widths) {
        if (width <= 0 || grid->isColumnHidden(logical))
            continue;
        const int title = grid->horizontalHeader()->sectionSizeHint(logical);
        // a column that may stay cut gives up to half of its share, never below its title
        const int need = keepCut.contains(logical) ? std::min(width, std::max(title, width / 2))
                                                   : std::max(view->sizeHintForColumn(logical), title);
        columns.append({logical, width, need});
        deficit += std::max(0, need - width);
    }
    for (Column& c : columns)
        c.width = std::max(c.width, c.need);
    // the room is taken where there is most of it, so the columns end alike
    while (deficit > 0) {
        Column* roomiest = nullptr;
        for (Column& c : columns)
            if (c.width - c.need > 0 && (!roomiest || c.width - c.need > roomiest->width - roomiest->need))
                roomiest = &c;
        // No column has room left, so the columns together end up wider than asked.
        if (!roomiest)
            break;
        int secondRoom = 0;
        for (const Column& c : columns)
            if (&c != roomiest)
                secondRoom = std::max(secondRoom, c.width - c.need);
        // The roomiest column is levelled down to the second one, at most by the deficit. On a tie
        // the difference is 0, so one pixel is taken to keep the loop moving: rooms of 20 and 20
        // with a deficit of 10 end at 15 and 15.
        const int take = std::min(deficit, std::max(1, roomiest->width - roomiest->need - secondRoom));
        roomiest->width -= take;
        deficit -= take;
    }
    for (const Column& c : columns)
        grid->setColumnWidth(c.logical, c.width);
}

// The returned function keeps the bare pointer, so the model must outlive it.
ReopenQuery QueryModelReopener(QSqlQueryModel* model)
{
    // list windows keep their position by key, so every row is read
    return [model](const QString& sql) { ReplaceModelQuery(model, sql); };
}

void ReplaceModelQuery(QSqlQueryModel* model, const QString& sql)
{
    SetLastStatement(sql);
    QSqlDatabase db = ReadyMainDb();
    // Run on a separate query first, so a failing statement is reported before setQuery touches
    // the model.
    QSqlQuery q(db);
    if (!q.exec(sql))
        ThrowDbError(q.lastError(), &db);
    model->setQuery(std::move(q));
    if (model->lastError().isValid())
        ThrowDbError(model->lastError(), &db);
    // The qualified calls bypass any override in a derived model, so the rows are read in full
    // whatever it allows.
    while (model->QSqlQueryModel::canFetchMore())
        model->QSqlQueryModel::fetchMore();
}

bool SortGridByTitle(QTableView* grid, int column, QStringList& queryLines, SortState& state,
                     const ReopenQuery& reopen)
{
    const QString name = SortColumnName(grid, column);
    if (name.isEmpty() || !HasOrderLine(queryLines))
        return false;
    const bool descending = name == state.column ? !state.descending : false;
    // Edited as a copy: if reopen throws, the caller's lines, sort state and highlight stay as
    // they were.
    QStringList lines = queryLines;
    reopen(SetSqlOrderBy(lines, name, descending));
    queryLines = lines;
    state = {name, descending};
    HighlightColumn(grid, column);
    return true;
}

bool SortGridByTitle(QTableView* grid, int column, QStringList& queryLines, SortState& state,
                     const ReopenQuery& reopen, const ListSort& list)
{
    const QString name = SortColumnName(grid, column);
    if (name.isEmpty() || !HasOrderLine(queryLines))
        return false;
    QAbstractItemModel* model = grid->model();
    // Read before the reopen: a failed one leaves the model without fields.
    const QStringList fields = ModelFieldNames(model);
    const int keyColumn = FieldIndex(fields, list.keyField);
    const QModelIndex current = grid->currentIndex();
    QVariant key;
    // The raw key value is taken now because the reopen replaces the rows. Without a key field it
    // stays invalid, and PositionOnKey goes to the first row.
    if (keyColumn >= 0 && current.isValid())
        key = model->index(current.row(), keyColumn).data(Qt::EditRole);
    const int currentColumn = current.isValid() ? current.column() : column;

    const bool descending = name == state.column ? !state.descending : false;
    // A descending click on NEV with KOD as the secondary order gives "NEV DESC, KOD", and the
    // flag is then cleared so that no second DESC is added.
    QString order = name;
    bool orderDescending = descending;
    if (!list.secondaryOrder.isEmpty()) {
        // SetSqlOrderBy puts DESC after the whole list; it belongs to the clicked column only
        order = name + (descending ? QStringLiteral(" DESC") : QString()) + QStringLiteral(", ") + list.secondaryOrder;
        orderDescending = false;
    }

    QStringList lines = queryLines;
    int shownColumn = column;
    bool sorted = true;
    try {
        reopen(SetSqlOrderBy(lines, order, orderDescending));
        state = {name, descending};
    } catch (const std::exception& e) {
        // A failed sort falls back to the first field, ascending. If that name is not a plain
        // identifier the original error goes on to the caller, as does an error from the second
        // reopen.
        const QString first = fields.value(0);
        if (!IsSqlIdentifier(first))
            throw;
        AppendLogLine(QStringLiteral("%1 szerinti rendezés nem sikerült: %2").arg(name, QString::fromUtf8(e.what())));
        lines = queryLines;
        reopen(SetSqlOrderBy(lines, first, false));
        state = {first, false};
        shownColumn = 0;
        sorted = false;
    }
    queryLines = lines;
    HighlightColumn(grid, shownColumn);
    PositionOnKey(grid, keyColumn, key, currentColumn);
    // False can also mean that the list was reopened in the order of its first field; queryLines
    // and state then describe that order.
    return sorted;
}

void SelectGridRow(QTableView* grid, int row)
{
    QAbstractItemModel* model = grid->model();
    if (!model || row < 0 || row >= model->rowCount())
        return;
    const QModelIndex index = model->index(row, 0);
    grid->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    grid->scrollTo(index);
}

bool GridHasCurrent(const QTableView* grid)
{
    const QModelIndex current = grid->currentIndex();
    return grid->model() && current.isValid() && current.row() < grid->model()->rowCount();
}

QString GridPositionText(const QTableView* grid)
{
    const QModelIndex current = grid->currentIndex();
    return RecordPositionText(grid->model() ? grid->model()->rowCount() : 0, current.isValid() ? current.row() + 1 : 0);
}

bool ListQueryModel::describes(int column) const
{
    return m_fieldColumns.contains(record().fieldName(column));
}

// Follows the field order of the record. A field that is not described, or has no width, becomes
// "0" and is hidden: an undescribed first field and a second one of width "30" give "0;30".
QString ListQueryModel::widthList() const
{
    QStringList widths;
    const QSqlRecord fields = record();
    for (int c = 0; c < fields.count(); ++c) {
        const auto it = m_fieldColumns.constFind(fields.fieldName(c));
        widths << (it == m_fieldColumns.constEnd() || it->width.isEmpty() ? QStringLiteral("0") : it->width);
    }
    return widths.join(QLatin1Char(';'));
}

QVariant ListQueryModel::data(const QModelIndex& index, int role) const
{
    // Only the text and alignment of columns with a format are replaced; the edit role stays raw,
    // which the key search after a sort compares.
    if (index.isValid() && !m_fieldColumns.isEmpty()
        && (role == Qt::DisplayRole || role == Qt::TextAlignmentRole)) {
        const auto it = m_fieldColumns.constFind(record().fieldName(index.column()));
        if (it != m_fieldColumns.constEnd() && !it->format.isEmpty()) {
            if (role == Qt::TextAlignmentRole)
                return int(Qt::AlignRight | Qt::AlignVCenter);
            const QVariant v = QSqlQueryModel::data(index, Qt::EditRole);
            if (v.isNull())
                return QVariant();
            if (it->format == QLatin1String("00000"))
                return ZeroPad(v.toLongLong(), 5);
            return FormatFloat(it->format, NullToFloat(v));
        }
    }
    // A flag is stored as "I" and drawn as a ticked box; any other value, null included, is
    // unticked. The display text is blanked so the letter does not appear beside the box.
    if (index.isValid() && m_flagFields.contains(record().fieldName(index.column()), Qt::CaseInsensitive)) {
        if (role == Qt::CheckStateRole)
            return QSqlQueryModel::data(index, Qt::EditRole).toString() == QLatin1String("I") ? Qt::Checked : Qt::Unchecked;
        if (role == Qt::DisplayRole)
            return QVariant();
    }
    return QSqlQueryModel::data(index, role);
}

QVariant ListQueryModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && !m_fieldColumns.isEmpty()) {
        const auto it = m_fieldColumns.constFind(record().fieldName(section));
        if (it != m_fieldColumns.constEnd())
            return Translate(it->title);
    }
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < m_titles.size())
        return m_titles.at(section);
    return QSqlQueryModel::headerData(section, orientation, role);
}

QVariant ListQueryModel::valueAt(int row, int sourceColumn) const
{
    // sourceColumn is checked against the record, not columnCount(), and createIndex does not go
    // through index(), so an override of either has no say here.
    if (row < 0 || row >= rowCount() || sourceColumn < 0 || sourceColumn >= record().count())
        return QVariant();
    return QSqlQueryModel::data(createIndex(row, sourceColumn), Qt::EditRole);
}

QString ListQueryModel::text(int row, int column) const
{
    return QSqlQueryModel::data(index(row, column), Qt::EditRole).toString();
}

QVariant RowColouredModel::data(const QModelIndex& index, int role) const
{
    if ((role == Qt::BackgroundRole || role == Qt::ForegroundRole) && index.isValid() && m_rule) {
        // The rule runs anew for each cell and colour role, so it should be quick. An invalid
        // colour falls through to ListQueryModel.
        const RowColors c = m_rule(*this, index.row(), index.column());
        const QColor& colour = role == Qt::BackgroundRole ? c.background : c.text;
        if (colour.isValid())
            return colour;
    }
    return ListQueryModel::data(index, role);
}
