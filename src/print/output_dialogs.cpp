/*
 * Builds two small modal dialogs and wraps each in a function that returns the choice as a number.
 * The button groups carry the answers: every radio button is added with the number its caller
 * expects, so checkedId is the result without any translation. PickFromList runs the general list
 * and AskOutputKind the fixed list of output kinds; both answer -1 when the user cancels.
 */
#include "print/output_dialogs.h"

#include "ui/form_conventions.h"

#include <QApplication>
#include <QButtonGroup>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace {

// OK and Mégsem at the bottom right of a dialog.
QHBoxLayout* OkCancelRow(QDialog* dialog, QPushButton*& ok, QPushButton*& cancel)
{
    // The buttons come back through the reference parameters so that each dialog can keep them as
    // members; the dialog owns them as their parent.
    ok = new QPushButton(QStringLiteral("OK"), dialog);
    ok->setObjectName(QStringLiteral("bOk"));
    ok->setDefault(true);
    cancel = new QPushButton(QStringLiteral("Mégsem"), dialog);
    cancel->setObjectName(QStringLiteral("bMegsem"));
    QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(ok);
    row->addWidget(cancel);
    return row;
}

} // namespace

// Neither trims nor drops empty parts, so positions match the text exactly: "a,,b" gives three
// items, the middle one empty, and "b" has index 2.
QStringList SplitChoiceItems(const QString& items)
{
    static const QRegularExpression separators(QStringLiteral("[,;]"));
    return items.split(separators);
}

// --- Tfrm_Radio ---------------------------------------------------------------------------

Tfrm_Radio::Tfrm_Radio(const QString& caption, const QStringList& items, int columns, int preselected,
                       QWidget* parent)
    : QDialog(parent), m_items(items)
{
    setObjectName(QStringLiteral("frm_Radio"));
    setWindowTitle(caption);

    rgValaszt = new QGroupBox(caption, this);
    rgValaszt->setObjectName(QStringLiteral("rgValaszt"));
    valasztGroup = new QButtonGroup(this);
    auto* grid = new QGridLayout(rgValaszt);
    const int columnCount = qMax(1, columns);
    // Rounds up and fills column by column. Seven items in three columns give (7 + 2) / 3 = 3
    // rows, so item 4 lands in row 1 of column 1, both counted from 0.
    const int rowsPerColumn = int((items.size() + columnCount - 1) / columnCount);
    for (int i = 0; i < items.size(); ++i) {
        auto* radio = new QRadioButton(items.at(i), rgValaszt);
        // The id is the item's index in m_items, which chosenIndex and chosenText rely on.
        valasztGroup->addButton(radio, i);
        radios << radio;
        grid->addWidget(radio, i % qMax(1, rowsPerColumn), i / qMax(1, rowsPerColumn));
    }
    // An index outside the list checks nothing, and OK then stays disabled until the user chooses.
    if (preselected >= 0 && preselected < radios.size())
        radios.at(preselected)->setChecked(true);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(rgValaszt, 1);
    layout->addLayout(OkCancelRow(this, bOk, bMegsem));

    // OK needs a choice; a double click chooses and accepts at once.
    bOk->setEnabled(chosenIndex() >= 0);
    connect(valasztGroup, &QButtonGroup::idToggled, this, [this] { bOk->setEnabled(chosenIndex() >= 0); });
    for (QRadioButton* radio : radios)
        radio->installEventFilter(this);

    ApplyFormConventions(this, {PlacementKind::None, 0, false});
    if (!radios.isEmpty())
        (chosenIndex() >= 0 ? radios.at(chosenIndex()) : radios.first())->setFocus();
}

// The radio is checked before accept so that the result is in place when exec returns. The event
// is consumed because the dialog is already closing.
bool Tfrm_Radio::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonDblClick) {
        if (auto* radio = qobject_cast<QRadioButton*>(watched)) {
            radio->setChecked(true);
            accept();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

int Tfrm_Radio::chosenIndex() const
{
    return valasztGroup->checkedId();
}

QString Tfrm_Radio::chosenText() const
{
    const int index = chosenIndex();
    return index >= 0 ? m_items.at(index) : QString();
}

// chosenText is written only after an accepted choice; on cancel the caller's string keeps its old
// value.
int PickFromList(int preselected, const QStringList& items, const QString& caption, int columns, QString* chosenText)
{
    Tfrm_Radio dialog(caption, items, columns, preselected, QApplication::activeWindow());
    if (dialog.exec() != QDialog::Accepted || dialog.chosenIndex() < 0)
        return -1;
    if (chosenText)
        *chosenText = dialog.chosenText();
    return dialog.chosenIndex();
}

int PickFromList(int preselected, const QString& items, const QString& caption, int columns)
{
    return PickFromList(preselected, SplitChoiceItems(items), caption, columns, nullptr);
}

// --- Tfrm_NyomValaszt -------------------------------------------------------------------------

Tfrm_NyomValaszt::Tfrm_NyomValaszt(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frm_NyomValaszt"));
    setWindowTitle(QStringLiteral("Nyomtatás típusa"));

    rgTipus = new QGroupBox(QStringLiteral("Nyomtatás típusa"), this);
    rgTipus->setObjectName(QStringLiteral("rgTipus"));
    tipusGroup = new QButtonGroup(this);
    rbKep = new QRadioButton(QStringLiteral("Nyomtatási kép"), rgTipus);
    rbNyomtatas = new QRadioButton(QStringLiteral("Nyomtatás"), rgTipus);
    rbCsv = new QRadioButton(QStringLiteral("Excelbe (CSV)"), rgTipus);
    auto* radios = new QVBoxLayout(rgTipus);
    // The ids count up from kOutputPreview in the order of this list, so the list must follow the
    // enum: preview 0, print 1, CSV 2.
    int id = kOutputPreview;
    for (QRadioButton* radio : {rbKep, rbNyomtatas, rbCsv}) {
        tipusGroup->addButton(radio, id++);
        radios->addWidget(radio);
    }
    // One button is checked from the start, so OK needs no guard here, unlike in Tfrm_Radio.
    rbKep->setChecked(true);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(rgTipus, 1);
    layout->addLayout(OkCancelRow(this, bOk, bMegsem));

    ApplyFormConventions(this, {PlacementKind::Position, 0, false});
    rbKep->setFocus();
}

int Tfrm_NyomValaszt::chosenKind() const
{
    return tipusGroup->checkedId();
}

// Escape and closing the window also end as a rejection, so they give kOutputCancelled too.
int AskOutputKind()
{
    Tfrm_NyomValaszt dialog(QApplication::activeWindow());
    if (dialog.exec() != QDialog::Accepted)
        return kOutputCancelled;
    return dialog.chosenKind();
}
