#include "print/print_preview.h"

#include "core/error_handler.h"
#include "print/print_backend.h"
#include "print/printers.h"
#include "ui/form_conventions.h"

#include <QApplication>
#include <QButtonGroup>
#include <QFontDatabase>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

MarginTextView::MarginTextView(QWidget* parent) : QPlainTextEdit(parent)
{
    setReadOnly(true);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont font(QStringLiteral("Courier New"));
    font.setStyleHint(QFont::TypeWriter);
    setFont(font);
}

void MarginTextView::setMarginColumn(int column)
{
    m_column = column;
    viewport()->update();
}

void MarginTextView::paintEvent(QPaintEvent* event)
{
    QPlainTextEdit::paintEvent(event);
    if (m_column <= 0)
        return;
    const qreal x = contentOffset().x() + document()->documentMargin()
        + QFontMetricsF(font()).horizontalAdvance(QString(m_column, u'M'));
    QPainter painter(viewport());
    painter.setPen(QPen(Qt::gray, 1, Qt::DashLine));
    painter.drawLine(QPointF(x, 0), QPointF(x, viewport()->height()));
}

Tfrm_NyomtatKep::Tfrm_NyomtatKep(int printer, const QStringList& lines, QWidget* parent)
    : QDialog(parent), m_lines(lines)
{
    setObjectName(QStringLiteral("frm_NyomtatKep"));
    setWindowTitle(QStringLiteral("Blokknyomtatás"));
    resize(520, 560);

    TNyomtato registered;
    const bool known = LoadPrinter(printer, registered);

    tvSzoveg = new MarginTextView(this);
    tvSzoveg->setObjectName(QStringLiteral("tvSzoveg"));
    tvSzoveg->setPlainText(lines.join(u'\n'));
    tvSzoveg->setMarginColumn(registered.szeles);

    rgNyomtato = new QGroupBox(QStringLiteral("Nyomtató"), this);
    rgNyomtato->setObjectName(QStringLiteral("rgNyomtato"));
    nyomtatoGroup = new QButtonGroup(this);
    auto* radios = new QVBoxLayout(rgNyomtato);
    for (int i = 0; i < 4; ++i) {
        rbNyomtato[i] = new QRadioButton(QStringLiteral("%1. nyomtató").arg(i + 1), rgNyomtato);
        rbNyomtato[i]->setObjectName(QStringLiteral("rbNyomtato%1").arg(i + 1));
        nyomtatoGroup->addButton(rbNyomtato[i], i + 1);
        radios->addWidget(rbNyomtato[i]);
    }
    radios->addStretch(1);
    if (printer >= 1 && printer <= 4)
        rbNyomtato[printer - 1]->setChecked(true);

    bNyomtat = new QPushButton(QStringLiteral("Nyomtat"), this);
    bNyomtat->setObjectName(QStringLiteral("bNyomtat"));
    bNyomtat->setDefault(true);
    bNyomtat->setVisible(known);
    bBezar = new QPushButton(QStringLiteral("Bezár"), this);
    bBezar->setObjectName(QStringLiteral("bBezar"));

    auto* side = new QVBoxLayout;
    side->addWidget(rgNyomtato);
    side->addStretch(1);
    side->addWidget(bNyomtat);
    side->addWidget(bBezar);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(tvSzoveg, 1);
    layout->addLayout(side);

    setTabOrder(tvSzoveg, rbNyomtato[0]);
    setTabOrder(rbNyomtato[0], bNyomtat);
    setTabOrder(bNyomtat, bBezar);

    connect(bNyomtat, &QPushButton::clicked, this,
            [this] { RunAction(objectName(), QStringLiteral("bNyomtat"), [this] { print(); }); });
    connect(bBezar, &QPushButton::clicked, this, &QDialog::reject);

    ApplyFormConventions(this, {PlacementKind::PositionAndSize, 0});
}

int Tfrm_NyomtatKep::chosenPrinter() const
{
    return qMax(0, nyomtatoGroup->checkedId());
}

void Tfrm_NyomtatKep::print()
{
    const int n = chosenPrinter();
    TNyomtato printer;
    if (!LoadPrinter(n, printer)) {
        ReportPrintError(PrinterNotRegisteredText(n));
        return;
    }
    if (PrintLinesOn(printer, m_lines))
        accept();
}

bool PreviewAndPrintLines(int n, const QStringList& lines)
{
    Tfrm_NyomtatKep window(n, lines, QApplication::activeWindow());
    return window.exec() == QDialog::Accepted;
}
