#pragma once
// An in-memory table: named, typed fields and rows, a current row, and a grid
// model over it. Working copies (an order's header, the printer registry) and
// the statement builders use it.

#include <QAbstractTableModel>
#include <QMetaType>
#include <QString>
#include <QVariant>
#include <QVector>

class MemTable : public QAbstractTableModel {
    Q_OBJECT
public:
    struct Field {
        QString name;
        QMetaType::Type type = QMetaType::QString;
        int tag = 0;              // 1 or more: display only, kept out of statements
        bool calculated = false;  // computed or looked up: never written
        QString displayFormat;    // numbers: "### ### ##0" style
        QString title;            // column title; the name when empty
    };

    explicit MemTable(QObject* parent = nullptr);

    void addField(const QString& name, QMetaType::Type type, int tag = 0);
    void setTitle(int field, const QString& title);
    const QVector<Field>& fields() const { return m_fields; }
    Field& field(int index) { return m_fields[index]; }
    int fieldIndex(const QString& name) const;   // -1 when missing; case-insensitive

    void clear();                  // rows only
    int appendRow();               // becomes the current row
    void deleteRow(int row);
    int rowCount() const { return m_rows.size(); }
    int current() const { return m_current; }
    void setCurrent(int row);
    bool first();
    bool next();

    QVariant value(const QString& name) const;   // of the current row
    QVariant value(int row, int field) const;
    void setValue(const QString& name, const QVariant& v);
    void setValue(int row, int field, const QVariant& v);

    int rowCount(const QModelIndex& parent) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    QVector<Field> m_fields;
    QVector<QVector<QVariant>> m_rows;
    int m_current = -1;
};
