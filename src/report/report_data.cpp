/*
 * Fills a MemTable from SQL text, an executed query or an item model. OpenReportData runs the
 * statement and leaves the reading to ReadReportData; the model copy follows the same plan. Fields
 * are created only if the table has none, source columns are matched to fields by name, old rows
 * are cleared, and the table ends on its first row.
 */
#include "report/report_data.h"

#include "core/dataset.h"
#include "core/db.h"
#include "core/mem_table.h"

#include <QSqlField>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QSqlRecord>

void OpenReportData(MemTable& table, const QString& sql)
{
    QSqlQuery query = RunSql(sql);
    ReadReportData(query, table);
}

void ReadReportData(QSqlQuery& query, MemTable& table)
{
    const QSqlRecord columns = query.record();
    if (table.fields().isEmpty())
        for (int c = 0; c < columns.count(); ++c)
            table.addField(columns.fieldName(c), static_cast<QMetaType::Type>(columns.field(c).metaType().id()));
    // Names are looked up once, not per row. Result columns a, b, c against fields c, a give 1,
    // -1, 0; the -1 column is skipped.
    QVector<int> target(columns.count());
    for (int c = 0; c < columns.count(); ++c)
        target[c] = table.fieldIndex(columns.fieldName(c));
    table.clear();
    while (query.next()) {
        const int row = table.appendRow();
        for (int c = 0; c < target.size(); ++c)
            if (target[c] >= 0)
                table.setValue(row, target[c], query.value(c));
    }
    DrainResults(query);
    table.first();
}

void CopyModelToReportData(QAbstractItemModel* model, MemTable& table)
{
    // Some models load rows in batches, and rowCount() counts just the loaded ones.
    while (model->canFetchMore(QModelIndex()))
        model->fetchMore(QModelIndex());
    const QStringList names = ModelFieldNames(model);
    const auto* sqlModel = qobject_cast<const QSqlQueryModel*>(model);
    const auto* memSource = qobject_cast<const MemTable*>(model);
    const int rows = model->rowCount();
    if (table.fields().isEmpty()) {
        for (int c = 0; c < names.size(); ++c) {
            QMetaType::Type type = QMetaType::QString;
            if (memSource) {
                type = memSource->fields().at(c).type;
            } else if (sqlModel) {
                type = static_cast<QMetaType::Type>(sqlModel->record().field(c).metaType().id());
            } else {
                // Without type information the first non-null cell decides; a column of nulls
                // stays text.
                for (int r = 0; r < rows; ++r) {
                    const QVariant v = model->index(r, c).data(Qt::EditRole);
                    if (!v.isNull()) {
                        type = static_cast<QMetaType::Type>(v.typeId());
                        break;
                    }
                }
            }
            table.addField(names.at(c), type);
            if (memSource) {
                // The table started empty, so field c is the one just added.
                table.field(c).displayFormat = memSource->fields().at(c).displayFormat;
                table.field(c).title = memSource->fields().at(c).title;
            }
        }
    }
    QVector<int> target(names.size());
    for (int c = 0; c < names.size(); ++c)
        target[c] = table.fieldIndex(names.at(c));
    // The model must not be this same table, whose rows go here before they are read.
    table.clear();
    for (int r = 0; r < rows; ++r) {
        const int row = table.appendRow();
        for (int c = 0; c < names.size(); ++c)
            if (target[c] >= 0)
                table.setValue(row, target[c], model->index(r, c).data(Qt::EditRole));
    }
    table.first();
}
