/*
 * Stores rows of variants under named, typed fields and shows them to Qt views as a table model.
 * Every row holds one cell per field, which adding fields and rows both maintain. Code can address
 * a cell by row and field number or by field name in the current row; both ways end in the same
 * bounds checks, so a wrong name or a missing current row reads as an invalid variant and writes
 * nothing. Changes to rows and cells are announced with the model's signals so that attached views
 * follow.
 */
#include "core/mem_table.h"

#include "core/dataset.h"

MemTable::MemTable(QObject* parent) : QAbstractTableModel(parent) {}

void MemTable::addField(const QString& name, QMetaType::Type type, int tag)
{
    beginResetModel();
    Field f;
    f.name = name;
    f.type = type;
    f.tag = tag;
    m_fields.append(f);
    // Rows that already exist get an empty cell for the new field; without it, reading that column
    // would run past the end of the row.
    for (auto& row : m_rows)
        row.append(QVariant());
    endResetModel();
}

void MemTable::setTitle(int field, const QString& title)
{
    if (field < 0 || field >= m_fields.size())
        return;
    m_fields[field].title = title;
    emit headerDataChanged(Qt::Horizontal, field, field);
}

int MemTable::fieldIndex(const QString& name) const
{
    for (int i = 0; i < m_fields.size(); ++i)
        if (m_fields.at(i).name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void MemTable::clear()
{
    beginResetModel();
    m_rows.clear();
    m_current = -1;
    endResetModel();
}

int MemTable::appendRow()
{
    const int row = m_rows.size();
    beginInsertRows(QModelIndex(), row, row);
    m_rows.append(QVector<QVariant>(m_fields.size()));
    endInsertRows();
    m_current = row;
    return row;
}

void MemTable::deleteRow(int row)
{
    if (row < 0 || row >= m_rows.size())
        return;
    beginRemoveRows(QModelIndex(), row, row);
    m_rows.removeAt(row);
    endRemoveRows();
    // With three rows and the last one current, deleting it moves the current row from 2 to 1.
    // Deleting the only row gives -1, which means no current row.
    if (m_current >= m_rows.size())
        m_current = m_rows.size() - 1;
}

void MemTable::setCurrent(int row)
{
    m_current = (row >= 0 && row < m_rows.size()) ? row : -1;
}

bool MemTable::first()
{
    m_current = m_rows.isEmpty() ? -1 : 0;
    return m_current >= 0;
}

// From -1 this steps to row 0, so a loop on next() after setCurrent(-1) visits every row. At the
// end it returns false and stays on the last row.
bool MemTable::next()
{
    if (m_current + 1 >= m_rows.size())
        return false;
    ++m_current;
    return true;
}

QVariant MemTable::value(const QString& name) const
{
    const int f = fieldIndex(name);
    return value(m_current, f);
}

QVariant MemTable::value(int row, int field) const
{
    if (row < 0 || row >= m_rows.size() || field < 0 || field >= m_fields.size())
        return QVariant();
    return m_rows.at(row).at(field);
}

void MemTable::setValue(const QString& name, const QVariant& v)
{
    setValue(m_current, fieldIndex(name), v);
}

void MemTable::setValue(int row, int field, const QVariant& v)
{
    if (row < 0 || row >= m_rows.size() || field < 0 || field >= m_fields.size())
        return;
    m_rows[row][field] = v;
    emit dataChanged(index(row, field), index(row, field));
}

int MemTable::rowCount(const QModelIndex& parent) const
{
    // A table has no child rows, so a valid parent, which is a cell, must report 0.
    return parent.isValid() ? 0 : m_rows.size();
}

int MemTable::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_fields.size();
}

QVariant MemTable::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return QVariant();
    const QVariant v = value(index.row(), index.column());
    // Editors get the raw value; the formatted text below is for display only and would lose
    // digits if it were edited and stored.
    if (role == Qt::EditRole)
        return v;
    if (role != Qt::DisplayRole)
        return QVariant();
    const Field& f = m_fields.at(index.column());
    if (!v.isNull() && !f.displayFormat.isEmpty()
        && (f.type == QMetaType::Double || f.type == QMetaType::Float))
        return FormatFloat(f.displayFormat, v.toDouble());
    return v;
}

QVariant MemTable::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < m_fields.size())
        return m_fields.at(section).title.isEmpty() ? m_fields.at(section).name : m_fields.at(section).title;
    return QAbstractTableModel::headerData(section, orientation, role);
}

bool MemTable::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || role != Qt::EditRole)
        return false;
    // Goes through setValue, which stores the value and emits dataChanged.
    setValue(index.row(), index.column(), value);
    return true;
}

Qt::ItemFlags MemTable::flags(const QModelIndex& index) const
{
    return QAbstractTableModel::flags(index) | Qt::ItemIsEditable;
}
