#include "couriers/courier_picker.h"

#include "core/dataset.h"
#include "core/error_handler.h"
#include "core/session.h"
#include "core/settings.h"
#include "core/sql_text.h"
#include "core/text_util.h"
#include "core/translate.h"
#include "ui/form_conventions.h"
#include "ui/list_window.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlRecord>
#include <QStatusBar>
#include <QTableView>
#include <QVBoxLayout>

// --- Rules ------------------------------------------------------------------------

QString CourierPickerBaseCondition(int kitchen)
{
    return QStringLiteral("(raktar=%1) AND (ofutar='I') AND (torolve='N')").arg(kitchen);
}

QString CourierPickerSearchCondition(const QString& text)
{
    if (text.isEmpty())
        return QStringLiteral("futar IS NOT NULL");
    return SqlLikeFilter(QStringLiteral("futar;futar_nev;rendszam;telefon"), text, false);
}

QString CourierRegisterCondition(int kitchen, const QString& text)
{
    return QStringLiteral("(raktar=%1) AND (torolve='N')").arg(kitchen)
        + SqlLikeFilter(QStringLiteral("futar.futar;futar.futar_nev;futar.rendszam;futar.telefon"), text, true);
}

bool StartsCourierSearch(const QString& keyText)
{
    if (keyText.size() != 1)
        return false;
    const QChar c = keyText.at(0).toLower();
    if (c.isDigit() || (c >= QLatin1Char('a') && c <= QLatin1Char('z')))
        return true;
    return QStringLiteral("áéíóöőúüű").contains(c);
}

// --- Model --------------------------------------------------------------------------

QHash<QString, ListQueryModel::FieldColumn> ShownCourierFields(const QStringList& fields, const QStringList& titles)
{
    QHash<QString, ListQueryModel::FieldColumn> columns;
    for (int i = 0; i < fields.size(); ++i)
        columns.insert(fields.at(i), {titles.value(i, fields.at(i)), QString(),
                                      fields.at(i) == QLatin1String("ar") ? QStringLiteral("### ### ##0") : QString()});
    return columns;
}

// --- The shared list --------------------------------------------------------------

CourierListWindow::CourierListWindow(const QString& objectName, const QString& caption, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(objectName);
    setWindowTitle(caption);
    m_model = new ListQueryModel(this);
    grid = NewListGrid(this, m_model);
    grid->horizontalHeader()->setStretchLastSection(true);
    eKeres = new QLineEdit(this);
    eKeres->setObjectName(QStringLiteral("eKeres"));
    eKeres->setClearButtonEnabled(true);
    statusBar = new QStatusBar(this);
    statusBar->setSizeGripEnabled(false);
    connect(eKeres, &QLineEdit::textChanged, this,
            [this](const QString& text) { runAction(QStringLiteral("eKeres"), [this, text] { search(text); }); });
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] { showPosition(); });
    grid->installEventFilter(this);
    eKeres->installEventFilter(this);
}

void CourierListWindow::layOut(QWidget* top, QWidget* bottom)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 0);
    if (top)
        layout->addWidget(top);
    layout->addWidget(grid, 1);
    if (bottom)
        layout->addWidget(bottom);
    layout->addWidget(statusBar);
    connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { showPosition(); });
    setTabOrder(eKeres, grid);
}

void CourierListWindow::runAction(const QString& name, const std::function<void()>& body)
{
    RunAction(objectName(), name, body);
}

void CourierListWindow::reopen(const QString& keepCode)
{
    QueryModelReopener(m_model)(m_lines.join(QLatin1Char('\n')));
    for (int c = 0; c < m_model->columnCount(); ++c)
        grid->setColumnHidden(c, !m_model->describes(c));
    locateCode(keepCode);
    showPosition();
}

int CourierListWindow::rowCount() const
{
    return m_model->rowCount();
}

bool CourierListWindow::locateCode(const QString& code)
{
    const int row = code.isEmpty() ? -1 : FindRowWithKey(m_model, m_model->record().indexOf(QStringLiteral("futar")), code);
    SelectGridRow(grid, row >= 0 ? row : 0);
    return row >= 0;
}

QString CourierListWindow::currentCode() const
{
    if (!GridHasCurrent(grid))
        return QString();
    return m_model->text(grid->currentIndex().row(), m_model->record().indexOf(QStringLiteral("futar")));
}

QString CourierListWindow::currentName() const
{
    if (!GridHasCurrent(grid))
        return QString();
    return m_model->text(grid->currentIndex().row(), m_model->record().indexOf(QStringLiteral("futar_nev")));
}

void CourierListWindow::showPosition()
{
    statusBar->showMessage(GridPositionText(grid));
}

bool CourierListWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && watched == grid) {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool plain = !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
        if (plain && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            enterInGrid();
            return true;
        }
        if (plain && StartsCourierSearch(key->text())) {
            eKeres->setFocus();
            eKeres->setText(key->text().toLower());
            return true;
        }
        return QDialog::eventFilter(watched, event);
    }
    return RouteSearchKeys(watched, event, grid, eKeres) || QDialog::eventFilter(watched, event);
}

// --- Picker ---------------------------------------------------------------------------

Tfrm_FutarValaszt::Tfrm_FutarValaszt(QWidget* parent)
    : CourierListWindow(QStringLiteral("frm_FutarValaszt"), QStringLiteral("Futár választás"), parent)
{
    m_lines = {QStringLiteral("SELECT * FROM vw_futarok"), QStringLiteral("WHERE (raktar>0)"),
               QStringLiteral("ORDER BY 1;")};
    SetSqlWhere(m_lines, CourierPickerBaseCondition(CurrentSession().kitchen));
    QStringList fields{QStringLiteral("futar"), QStringLiteral("futar_nev"), QStringLiteral("telefon"),
                       QStringLiteral("rendszam")};
    QStringList titles{QStringLiteral("Kód"), QStringLiteral("Futár neve"), QStringLiteral("Telefon"),
                       QStringLiteral("Rendszám")};
    if (Beall().vanfutarnalavan) {
        fields << QStringLiteral("ar");
        titles << QStringLiteral("Nála van");
    }
    m_model->setFieldColumns(ShownCourierFields(fields, titles));

    auto* top = new QWidget(this);
    auto* topRow = new QHBoxLayout(top);
    topRow->setContentsMargins(0, 0, 0, 0);
    auto* label = new QLabel(QStringLiteral("Keresés:"), top);
    label->setBuddy(eKeres);
    topRow->addWidget(label);
    topRow->addWidget(eKeres, 1);
    auto* bottom = new QWidget(this);
    auto* buttons = new QHBoxLayout(bottom);
    buttons->setContentsMargins(0, 0, 0, 0);
    bKivalaszt = new QPushButton(QStringLiteral("Kiválasztás"), bottom);
    bKivalaszt->setObjectName(QStringLiteral("bKivalaszt"));
    bMegsem = new QPushButton(QStringLiteral("Mégsem"), bottom);
    bMegsem->setObjectName(QStringLiteral("bMegsem"));
    buttons->addStretch(1);
    buttons->addWidget(bKivalaszt);
    buttons->addWidget(bMegsem);
    layOut(top, bottom);
    setTabOrder(grid, bKivalaszt);
    setTabOrder(bKivalaszt, bMegsem);
    bKivalaszt->setDefault(true);
    resize(520, 420);

    connect(bKivalaszt, &QPushButton::clicked, this, [this] { runAction(QStringLiteral("bKivalaszt"), [this] { choose(); }); });
    connect(bMegsem, &QPushButton::clicked, this, &QDialog::reject);
    connect(grid, &QAbstractItemView::doubleClicked, this, [this] { runAction(QStringLiteral("grid"), [this] { choose(); }); });
    ApplyFormConventions(this, {PlacementKind::PositionAndSize, 0, false});
}

void Tfrm_FutarValaszt::openOn(const QString& code)
{
    reopen(code);
    grid->setFocus();
}

void Tfrm_FutarValaszt::search(const QString& text)
{
    const QString keep = currentCode();
    SetSqlWhere(m_lines, CourierPickerSearchCondition(text));
    reopen(keep);
}

void Tfrm_FutarValaszt::enterInGrid()
{
    choose();
}

void Tfrm_FutarValaszt::choose()
{
    // an empty list has nothing to choose; the window stays for another search
    if (currentCode().isEmpty())
        return;
    accept();
}

// --- Entry functions ------------------------------------------------------------------

bool PickCourierWithName(const QString& preselect, QString& code, QString& name, QWidget* parent)
{
    code.clear();
    name.clear();
    Tfrm_FutarValaszt dlg(parent);
    dlg.openOn(preselect);
    if (dlg.exec() != QDialog::Accepted)
        return false;
    code = dlg.currentCode();
    name = dlg.currentName();
    return !code.isEmpty();
}

QString PickCourier(QWidget* parent)
{
    QString code, name;
    PickCourierWithName(QString(), code, name, parent);
    return code;
}
