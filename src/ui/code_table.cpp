#include "ui/code_table.h"

#include "core/dataset.h"
#include "core/db.h"
#include "core/error_handler.h"
#include "core/prompt.h"
#include "core/session.h"
#include "core/sql_text.h"
#include "core/translate.h"
#include "ui/form_conventions.h"
#include "ui/grid_utils.h"

#include <QAbstractTableModel>
#include <QAction>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStatusBar>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>
#include <stdexcept>

namespace {

const QString kWindowName = QStringLiteral("frm_Torzsadat");

// MariaDB's refusal of a DELETE that would orphan rows of another table.
bool IsForeignKeyRefusal(const DbError& e)
{
    return e.code() == 1451 || e.code() == 1217;
}

QString ParentLiteral(const QVariant& value)
{
    switch (value.metaType().id()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Short: case QMetaType::UShort:
        return QString::number(value.toLongLong());
    default:
        return SqlQuote(value);
    }
}

} // namespace

// Key and name of every row of the last query; the grid shows the name.
class CodeTableModel : public QAbstractTableModel {
public:
    explicit CodeTableModel(QObject* parent) : QAbstractTableModel(parent) {}

    void load(QSqlQuery& q, const QString& keyColumn, const QString& nameColumn)
    {
        beginResetModel();
        m_keys.clear();
        m_names.clear();
        const QSqlRecord rec = q.record();
        const int keyIndex = rec.indexOf(keyColumn);
        const int nameIndex = rec.indexOf(nameColumn);
        while (q.next()) {
            m_keys << (keyIndex >= 0 ? q.value(keyIndex) : QVariant());
            m_names << (nameIndex >= 0 ? q.value(nameIndex).toString() : QString());
        }
        DrainResults(q);
        endResetModel();
    }

    void setTitle(const QString& title)
    {
        m_title = title;
        emit headerDataChanged(Qt::Horizontal, 0, 0);
    }

    qint64 key(int row) const { return m_keys.at(row).toLongLong(); }   // null reads as 0
    QString name(int row) const { return m_names.at(row); }
    int findKey(qint64 key) const
    {
        for (int r = 0; r < m_keys.size(); ++r)
            if (!m_keys.at(r).isNull() && m_keys.at(r).toLongLong() == key)
                return r;
        return -1;
    }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override { return parent.isValid() ? 0 : m_names.size(); }
    int columnCount(const QModelIndex& parent = QModelIndex()) const override { return parent.isValid() ? 0 : 1; }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
            return QVariant();
        return m_names.at(index.row());
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section == 0)
            return m_title;
        return QAbstractTableModel::headerData(section, orientation, role);
    }

private:
    QVector<QVariant> m_keys;
    QStringList m_names;
    QString m_title;
};

QString CodeTableBaseCondition(const QString& parentColumn, const QVariant& parentValue, bool softDelete)
{
    if (!parentColumn.isEmpty()) {
        if (!IsSqlIdentifier(parentColumn))
            throw std::invalid_argument("parent column is not an identifier");
        const QString parent = parentValue.isNull()
            ? QStringLiteral("(") + parentColumn + QStringLiteral(" IS NULL)")
            : QStringLiteral("(") + parentColumn + QStringLiteral(" = ") + ParentLiteral(parentValue) + QStringLiteral(")");
        return softDelete ? parent + QStringLiteral(" AND (torolve = 'N')") : parent;
    }
    return softDelete ? QStringLiteral("(torolve = 'N')") : QStringLiteral("(1 = 1)");
}

QStringList CodeTableQueryLines(const QString& table, const QString& condition)
{
    return {QStringLiteral("SELECT * FROM ") + table, QStringLiteral("WHERE ") + condition,
            QStringLiteral("ORDER BY ") + table + QStringLiteral("_nev;")};
}

Tfrm_Torzsadat::Tfrm_Torzsadat(const QString& table, bool pickMode, bool softDelete, bool readOnly,
                               const QString& parentColumn, const QVariant& parentValue, const QString& caption,
                               QWidget* parent)
    : QDialog(parent), m_table(table), m_nameColumn(table + QStringLiteral("_nev")), m_pickMode(pickMode),
      m_softDelete(softDelete), m_readOnly(readOnly), m_parentColumn(parentColumn), m_parentValue(parentValue)
{
    // The key and name columns are derived from the table name, so it must be
    // a bare identifier, not "schema.table".
    if (!IsSqlIdentifier(table) || table.contains(QLatin1Char('.')))
        throw std::invalid_argument("code table name is not an identifier");
    m_baseCondition = CodeTableBaseCondition(parentColumn, parentValue, softDelete);
    m_lines = CodeTableQueryLines(table, m_baseCondition);

    setObjectName(kWindowName);
    setWindowTitle(caption);
    resize(420, 520);

    auto makeAction = [this](const char* name, const QString& text) {
        auto* a = new QAction(text, this);
        a->setObjectName(QLatin1String(name));
        a->setToolTip(text);
        return a;
    };
    aElfogad = makeAction("aElfogad", QStringLiteral("Elfogad"));
    aUj = makeAction("aUj", QStringLiteral("Új sor"));
    aSzerkeszt = makeAction("aSzerkeszt", QStringLiteral("Szerkeszt"));
    aTorol = makeAction("aTorol", QStringLiteral("Töröl"));
    aBezar = makeAction("aBezar", QStringLiteral("Bezár"));
    toolBar = new QToolBar(this);
    toolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    toolBar->addActions({aElfogad, aUj, aSzerkeszt, aTorol, aBezar});

    pnlCaption = new QLabel(this);
    pnlCaption->setFrameShape(QFrame::Panel);
    pnlCaption->setFrameShadow(QFrame::Raised);
    eKeres = new QLineEdit(this);
    eKeres->setObjectName(QStringLiteral("eKeres"));
    eKeres->setClearButtonEnabled(true);
    auto* top = new QHBoxLayout;
    top->addWidget(pnlCaption, 1);
    top->addWidget(eKeres, 1);

    m_model = new CodeTableModel(this);
    grid = new QTableView(this);
    grid->setObjectName(QStringLiteral("grid"));
    grid->setModel(m_model);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setTabKeyNavigation(false);
    grid->verticalHeader()->hide();
    // The one column always fills the grid.
    grid->horizontalHeader()->setStretchLastSection(true);

    pnlSzerkeszt = new QGroupBox(QStringLiteral("Szerkeszt"), this);
    eKulcs = new QLineEdit(pnlSzerkeszt);
    eKulcs->setReadOnly(true);
    eKulcs->setFocusPolicy(Qt::NoFocus);
    eNev = new QLineEdit(pnlSzerkeszt);
    eNev->setObjectName(QStringLiteral("eNev"));
    bOk = new QPushButton(QStringLiteral("OK"), pnlSzerkeszt);
    bMegsem = new QPushButton(QStringLiteral("Mégsem"), pnlSzerkeszt);
    for (QPushButton* b : {bOk, bMegsem})
        b->setAutoDefault(false);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Azonosító"), eKulcs);
    form->addRow(QStringLiteral("Megnevezés"), eNev);
    auto* editButtons = new QHBoxLayout;
    editButtons->addStretch(1);
    editButtons->addWidget(bOk);
    editButtons->addWidget(bMegsem);
    auto* editLayout = new QVBoxLayout(pnlSzerkeszt);
    editLayout->addLayout(form);
    editLayout->addLayout(editButtons);
    pnlSzerkeszt->hide();

    statusBar = new QStatusBar(this);
    statusBar->setSizeGripEnabled(false);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 0);
    layout->addWidget(toolBar);
    layout->addLayout(top);
    layout->addWidget(grid, 1);
    layout->addWidget(pnlSzerkeszt);
    layout->addWidget(statusBar);

    aElfogad->setVisible(pickMode);
    aElfogad->setEnabled(pickMode);
    for (QAction* a : {aUj, aSzerkeszt, aTorol}) {
        a->setVisible(!readOnly);
        a->setEnabled(!readOnly);
    }

    connect(aElfogad, &QAction::triggered, this, [this] { runAction(QStringLiteral("aElfogad"), [this] { acceptCurrent(); }); });
    connect(aUj, &QAction::triggered, this, [this] { runAction(QStringLiteral("aUj"), [this] { startEdit(true); }); });
    connect(aSzerkeszt, &QAction::triggered, this,
            [this] { runAction(QStringLiteral("aSzerkeszt"), [this] { startEdit(false); }); });
    connect(aTorol, &QAction::triggered, this, [this] { runAction(QStringLiteral("aTorol"), [this] { deleteCurrent(); }); });
    connect(aBezar, &QAction::triggered, this, [this] { runAction(QStringLiteral("aBezar"), [this] { reject(); }); });
    connect(bOk, &QPushButton::clicked, this, [this] { runAction(QStringLiteral("bOk"), [this] { post(); }); });
    connect(bMegsem, &QPushButton::clicked, this, [this] { runAction(QStringLiteral("bMegsem"), [this] { cancelEdit(); }); });
    connect(eKeres, &QLineEdit::textChanged, this,
            [this](const QString& text) { runAction(QStringLiteral("eKeres"), [this, text] { search(text); }); });
    connect(grid, &QAbstractItemView::doubleClicked, this, [this] { onDoubleClick(); });
    connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { showPosition(); });
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] { showPosition(); });

    HighlightColumn(grid, 0);
    ApplyFormConventions(this, {PlacementKind::PositionAndSize, 11});
    // Installed after the conventions so that Enter in the name posts instead
    // of moving on, and Escape there cancels the edit, not the window.
    grid->installEventFilter(this);
    eKeres->installEventFilter(this);
    eNev->installEventFilter(this);

    // Set after the conventions translated the window, so the caption is
    // translated once, not registered again in its translated form.
    const QString translated = Translate(caption);
    pnlCaption->setText(translated + QStringLiteral("  "));
    m_model->setTitle(translated);
}

void Tfrm_Torzsadat::runAction(const QString& name, const std::function<void()>& body)
{
    RunAction(objectName(), name, body);
}

void Tfrm_Torzsadat::openQuery(qint64 currentKey)
{
    reopen(currentKey);
}

void Tfrm_Torzsadat::reopen(qint64 keepKey)
{
    QSqlQuery q = RunSql(m_lines.join(QLatin1Char('\n')));
    m_model->load(q, m_table, m_nameColumn);
    locateKey(keepKey);
}

void Tfrm_Torzsadat::search(const QString& text)
{
    const qint64 key = currentKey();
    SetSqlWhere(m_lines, m_baseCondition + SqlWordsFilter(m_nameColumn, text, true), true);
    reopen(key);
    if (!text.isEmpty())
        locateName(text);
}

void Tfrm_Torzsadat::locateKey(qint64 key)
{
    const int row = m_model->findKey(key);
    selectRow(row >= 0 ? row : 0);
}

void Tfrm_Torzsadat::locateName(const QString& prefix)
{
    for (int r = 0; r < m_model->rowCount(); ++r)
        if (m_model->name(r).startsWith(prefix, Qt::CaseInsensitive)) {
            selectRow(r);
            return;
        }
}

void Tfrm_Torzsadat::selectRow(int row)
{
    SelectGridRow(grid, row);
    showPosition();
}

void Tfrm_Torzsadat::showPosition()
{
    statusBar->showMessage(GridPositionText(grid));
}

bool Tfrm_Torzsadat::hasCurrent() const
{
    return GridHasCurrent(grid);
}

qint64 Tfrm_Torzsadat::currentKey() const
{
    return hasCurrent() ? m_model->key(grid->currentIndex().row()) : 0;
}

QString Tfrm_Torzsadat::currentName() const
{
    return hasCurrent() ? m_model->name(grid->currentIndex().row()) : QString();
}

bool Tfrm_Torzsadat::editing() const
{
    return !pnlSzerkeszt->isHidden();
}

bool Tfrm_Torzsadat::keyIsAutoIncrement()
{
    if (m_autoIncrement < 0) {
        QSqlQuery q = RunBound(QStringLiteral("SELECT EXTRA FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = DATABASE() "
                                              "AND TABLE_NAME = ? AND COLUMN_NAME = ?"),
                               {m_table, m_table});
        m_autoIncrement = q.next() && q.value(0).toString().contains(QLatin1String("auto_increment"), Qt::CaseInsensitive)
            ? 1 : 0;
        DrainResults(q);
    }
    return m_autoIncrement == 1;
}

void Tfrm_Torzsadat::setEditing(bool on)
{
    pnlSzerkeszt->setVisible(on);
    // While a row is edited the grid keeps its position: the panel belongs to that row.
    grid->setEnabled(!on);
    eKeres->setEnabled(!on);
    for (QAction* a : {aUj, aSzerkeszt, aTorol})
        a->setEnabled(!on && !m_readOnly);
    if (on) {
        eNev->setFocus();
        eNev->selectAll();
    } else {
        grid->setFocus();
    }
}

void Tfrm_Torzsadat::startEdit(bool newRow)
{
    if (m_readOnly)
        return;
    if (!newRow && !hasCurrent()) {
        ShowErrorTr(QStringLiteral("Nincs sor kiválasztva."), this);
        return;
    }
    m_newRow = newRow;
    if (newRow) {
        m_editKey = 0;
        // A proposal only: the key is taken again when the row is posted.
        eKulcs->setText(keyIsAutoIncrement() ? QString() : QString::number(NextId(m_table, m_table)));
        eNev->clear();
    } else {
        m_editKey = currentKey();
        eKulcs->setText(QString::number(m_editKey));
        eNev->setText(currentName());
    }
    setEditing(true);
}

void Tfrm_Torzsadat::post()
{
    if (!editing())
        return;
    const QString name = eNev->text();
    qint64 key = m_editKey;
    if (m_newRow) {
        QStringList columns{m_nameColumn};
        QVariantList values{name};
        if (!m_parentColumn.isEmpty()) {
            columns << m_parentColumn;
            values << m_parentValue;
        }
        if (m_softDelete) {
            columns << QStringLiteral("torolve");
            values << QStringLiteral("N");
        }
        const bool autoIncrement = keyIsAutoIncrement();
        if (!autoIncrement) {
            key = NextId(m_table, m_table);
            columns.prepend(m_table);
            values.prepend(key);
        }
        QStringList marks;
        for (int i = 0; i < columns.size(); ++i)
            marks << QStringLiteral("?");
        QSqlQuery q = RunBound(QStringLiteral("INSERT INTO ") + m_table + QStringLiteral(" (") + columns.join(QStringLiteral(", "))
                                   + QStringLiteral(") VALUES (") + marks.join(QStringLiteral(", ")) + QStringLiteral(")"),
                               values);
        if (autoIncrement) {
            const QVariant id = q.lastInsertId();
            key = id.isValid() ? id.toLongLong() : QueryValue(QStringLiteral("SELECT LAST_INSERT_ID()")).toLongLong();
        }
        DrainResults(q);
    } else {
        ExecBound(QStringLiteral("UPDATE ") + m_table + QStringLiteral(" SET ") + m_nameColumn + QStringLiteral(" = ? WHERE ")
                      + m_table + QStringLiteral(" = ?"),
                  {name, key});
    }
    setEditing(false);
    reopen(key);
}

void Tfrm_Torzsadat::cancelEdit()
{
    setEditing(false);
}

void Tfrm_Torzsadat::acceptCurrent()
{
    if (editing())
        post();
    if (!hasCurrent()) {
        ShowErrorTr(QStringLiteral("Nincs kiválasztott sor."), this);
        return;
    }
    QDialog::accept();
}

void Tfrm_Torzsadat::deleteCurrent()
{
    if (m_readOnly)
        return;
    if (!hasCurrent()) {
        ShowErrorTr(QStringLiteral("Nincs sor kiválasztva."), this);
        return;
    }
    if (!AskYesNoTr(QStringLiteral("Valóban töröljem a sort?"), QStringLiteral("Megerősítés"), this))
        return;
    const int row = grid->currentIndex().row();
    const qint64 key = m_model->key(row);
    const QString name = m_model->name(row);
    // The grid stays where the row was: on its follower, or on the row above at the end.
    qint64 nextKey = key;
    if (row + 1 < m_model->rowCount())
        nextKey = m_model->key(row + 1);
    else if (row > 0)
        nextKey = m_model->key(row - 1);
    const QString keyText = QString::number(key);
    try {
        // The log row and the deletion stand or fall together: a refused
        // delete leaves no log row of a deletion that never happened.
        Transaction t;
        LogDeletion(m_table, keyText + QStringLiteral(" - ") + name, CurrentSession().userName);
        if (m_softDelete)
            ExecSql(QStringLiteral("UPDATE ") + m_table + QStringLiteral(" SET torolve = 'I' WHERE ") + m_table
                    + QStringLiteral(" = ") + keyText + QLatin1Char(';'));
        else
            ExecSql(QStringLiteral("DELETE FROM ") + m_table + QStringLiteral(" WHERE ") + m_table + QStringLiteral(" = ")
                    + keyText + QLatin1Char(';'));
        t.commit();
    } catch (const DbError& e) {
        if (!IsForeignKeyRefusal(e))
            throw;
        ShowErrorTr(QStringLiteral("A sor más adatokban szerepel, véglegesen nem törölhető."), this);
        reopen(key);
        return;
    }
    reopen(nextKey);
}

void Tfrm_Torzsadat::onDoubleClick()
{
    if (m_pickMode)
        aElfogad->trigger();
    else if (aSzerkeszt->isEnabled())
        aSzerkeszt->trigger();
}

bool Tfrm_Torzsadat::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    const bool plain = !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    if (watched == grid) {
        const QString text = key->text();
        if (plain && text.size() == 1 && text.at(0).isPrint()) {
            eKeres->setFocus();
            eKeres->setText(text.toLower());
            return true;
        }
    } else if (watched == eKeres) {
        switch (key->key()) {
        case Qt::Key_Up: case Qt::Key_Down: case Qt::Key_PageUp: case Qt::Key_PageDown:
            grid->setFocus();
            return true;
        default:
            break;
        }
    } else if (watched == eNev) {
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            bOk->click();
            return true;
        }
        if (key->key() == Qt::Key_Escape) {
            bMegsem->click();
            return true;
        }
        const QString text = key->text();
        if (plain && eNev->text().isEmpty() && text.size() == 1 && text.at(0).isPrint()) {
            eNev->insert(UpperFirstKey(eNev->text(), text));
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

qint64 PickFromCodeTable(qint64 currentKey, bool pickMode, const QString& table, bool softDelete, bool readOnly,
                         const QString& parentColumn, const QVariant& parentValue, const QString& caption,
                         QString* chosenName)
{
    qint64 result = -1;
    RunAction(kWindowName, QStringLiteral("PickFromCodeTable"), [&] {
        Tfrm_Torzsadat window(table, pickMode, softDelete, readOnly, parentColumn, parentValue, caption);
        window.openQuery(currentKey);
        if (window.exec() != QDialog::Accepted)
            return;
        result = window.currentKey();
        if (chosenName)
            *chosenName = window.currentName();
    });
    return result;
}
