/*
 * Shows the logged messages and answers belonging to one key, with the log rows above and the text
 * of the current row below. The key comes from the calling list through two callbacks: one reads
 * the key of its current row, the other moves it by a row. After each successful move the log is
 * queried again, so the list and the viewer stay on the same item. The model keeps the whole query
 * result but presents only two computed columns.
 */
#include "ntak/ntak_results.h"

#include "core/codepage.h"
#include "core/db.h"
#include "ntak/ntak_messages.h"
#include "ui/form_conventions.h"
#include "ui/grid_utils.h"

#include <QAction>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTableView>

namespace {

// The log rows with the type's name in place of its number.
class NtakLogModel : public QSqlQueryModel {
public:
    using QSqlQueryModel::QSqlQueryModel;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override
    {
        // The query returns more fields than the two shown; the rest, such as xmltext, are reached
        // through raw().
        return parent.isValid() ? 0 : 2;
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        // Roles other than display get an empty value, so the view falls back to its defaults.
        if (!index.isValid() || role != Qt::DisplayRole)
            return QVariant();
        if (index.column() == 0)
            return NtakLogTypeName(raw(index.row(), "tipus").toInt());
        return raw(index.row(), "rogzitve").toDateTime().toString(QStringLiteral("yyyy.MM.dd hh:mm:ss"));
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
            return QSqlQueryModel::headerData(section, orientation, role);
        return section == 0 ? QStringLiteral("Típus") : QStringLiteral("Időbélyeg");
    }
    QString text(int row) const { return raw(row, "xmltext").toString(); }

private:
    // The stored value of a field (record(row) would read through data()).
    QVariant raw(int row, const char* field) const
    {
        // Asks the base class for the field's position and value, past the overrides above.
        // createIndex is needed because index() refuses a column beyond columnCount(), which is 2
        // here. A field missing from the result gives an empty value.
        const int column = QSqlQueryModel::record().indexOf(QLatin1String(field));
        return column < 0 ? QVariant() : QSqlQueryModel::data(createIndex(row, column), Qt::DisplayRole);
    }
};

} // namespace

// The callbacks keep the bare list pointer, so the list must outlive the source.
NtakResultsSource ListResultsSource(const ListWindow* list, std::function<void(int row)> select)
{
    NtakResultsSource source;
    source.key = [list] {
        return list->hasCurrent() ? list->currentText(QStringLiteral("ntak_rendeles")).toLongLong() : qint64(-1);
    };
    source.move = [list, select = std::move(select)](int delta) {
        // Without a current row the index is -1: a step forward then selects row 0, and a step
        // back gives -2 and returns false.
        const int row = list->grid->currentIndex().row() + delta;
        if (row < 0 || row >= list->rowCount())
            return false;
        select(row);
        return true;
    };
    return source;
}

// Summaries and closings are logged in the same key column, so equal numbers can occur in both;
// the type keeps them apart. Key 42 with closing false gives "(ntak_rendeles = 42) AND (tipus <
// 5)".
QString NtakResultsCondition(qint64 key, bool closing)
{
    return QStringLiteral("(ntak_rendeles = ") + QString::number(key)
           + (closing ? QStringLiteral(") AND (tipus >= 5)") : QStringLiteral(") AND (tipus < 5)"));
}

Tfrm_NTakEredmeny::Tfrm_NTakEredmeny(NtakResultsSource source, bool closing, QWidget* parent)
    : CommandWindow(QStringLiteral("frm_NTakEredmeny"), QStringLiteral("NTAK Online feltöltés eredmény"), QSize(760, 520),
                    parent),
      m_source(std::move(source)), m_closing(closing), m_model(new NtakLogModel(this))
{
    aElozo = addCommand({"aElozo", QStringLiteral("Előző"), {QKeySequence(Qt::CTRL | Qt::Key_Left)}, [this] { step(-1); }});
    aKovetkezo = addCommand({"aKovetkezo", QStringLiteral("Következő"), {QKeySequence(Qt::CTRL | Qt::Key_Right)},
                             [this] { step(1); }});
    aFrissites = addCommand({"aFrissites", QStringLiteral("Frissítés"), {QKeySequence(Qt::Key_F5)}, [this] { reload(); }});
    aBezar = addCommand({"aBezar", QStringLiteral("Bezár"), {QKeySequence(Qt::Key_Escape)}, [this] { reject(); }});

    auto* split = new QSplitter(Qt::Vertical, this);
    grid = NewListGrid(split, m_model);
    grid->horizontalHeader()->setStretchLastSection(true);
    mSzoveg = new QPlainTextEdit(split);
    mSzoveg->setObjectName(QStringLiteral("mSzoveg"));
    mSzoveg->setReadOnly(true);
    split->addWidget(grid);
    split->addWidget(mSzoveg);
    split->setStretchFactor(1, 2);
    layOutFrame({}, split, {});
    // The selection model exists only once the grid has its model, so this follows NewListGrid.
    // Connecting before the first reload lets its row selection fill the text.
    connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { showCurrentText(); });
    ApplyFormConventions(this, {PlacementKind::PositionAndSize, 0});
    reload();
}

void Tfrm_NTakEredmeny::reload()
{
    const qint64 key = m_source.key ? m_source.key() : -1;
    ReplaceModelQuery(m_model, QStringLiteral("SELECT * FROM ntak_eredmeny\nWHERE ") + NtakResultsCondition(key, m_closing)
                                   + QStringLiteral("\nORDER BY 1;"));
    grid->setColumnWidth(0, 180);
    if (m_model->rowCount() > 0)
        grid->selectRow(0);
    // Called directly as well, because an empty result changes no current row and the previous
    // item's text would stay on screen.
    showCurrentText();
}

int Tfrm_NTakEredmeny::rowCount() const
{
    return m_model->rowCount();
}

QString Tfrm_NTakEredmeny::shownText() const
{
    return mSzoveg->toPlainText();
}

void Tfrm_NTakEredmeny::step(int delta)
{
    // The list has to move first, since reload() reads the key from its new current row. At either
    // end nothing is read again.
    if (m_source.move && m_source.move(delta))
        reload();
}

void Tfrm_NTakEredmeny::showCurrentText()
{
    const QModelIndex current = grid->currentIndex();
    // The cast holds because the constructor creates m_model as an NtakLogModel. The log keeps
    // texts on one line, so line breaks are put in for display only.
    mSzoveg->setPlainText(current.isValid()
                              ? BreakJsonLines(static_cast<NtakLogModel*>(m_model)->text(current.row()))
                              : QString());
}

void ShowNtakResults(const NtakResultsSource& source, bool closing, QWidget* parent)
{
    Tfrm_NTakEredmeny window(source, closing, parent);
    window.exec();
}
