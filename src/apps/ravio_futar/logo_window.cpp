/*
 * Shows a start-up picture that holds for a second, fades out and then destroys itself. The date
 * given to the constructor picks one of two layouts, and that choice fixes both the window size
 * and what paintEvent draws. ShowLogo creates the window and keeps no pointer, as closing deletes
 * it.
 */
#include "apps/ravio_futar/logo_window.h"

#include "core/version.h"
#include "core/workstation.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QTimer>

bool IsSeasonalLogoDate(const QDate& date)
{
    return date.month() == 12 && date.day() >= 15;
}

LogoWindow::LogoWindow(const QDate& today, QWidget* parent)
    : QWidget(parent, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool), m_seasonal(IsSeasonalLogoDate(today))
{
    setObjectName(QStringLiteral("frm_Logo"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(m_seasonal ? QSize(300, 300) : QSize(600, 200));
    m_fade = new QTimer(this);
    m_fade->setInterval(21);
    connect(m_fade, &QTimer::timeout, this, &LogoWindow::fadeStep);
    QTimer::singleShot(1000, m_fade, qOverload<>(&QTimer::start));
}

void LogoWindow::fadeStep()
{
    m_level -= 10;
    setWindowOpacity(m_level / 255.0);
    // From 255 in steps of 10, step 22 gives 35 and step 23 gives 25, so the window closes on step
    // 23, about half a second after the fade begins.
    if (m_level <= 33) {
        m_fade->stop();
        close();
    }
}

void LogoWindow::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRect r = rect();
    if (m_seasonal) {
        // The tree and the greeting use fixed coordinates that fit the 300 by 300 window set in
        // the constructor.
        p.fillRect(r, QColor(18, 60, 36));
        QPainterPath tree;
        tree.moveTo(150, 40);
        tree.lineTo(230, 200);
        tree.lineTo(70, 200);
        tree.closeSubpath();
        p.fillPath(tree, QColor(40, 140, 70));
        p.fillRect(QRect(138, 200, 24, 30), QColor(110, 70, 30));
        p.setPen(Qt::white);
        QFont f = font();
        f.setPointSize(16);
        f.setBold(true);
        p.setFont(f);
        p.drawText(QRect(0, 235, 300, 40), Qt::AlignCenter, QStringLiteral("Kellemes ünnepeket!"));
        return;
    }
    QLinearGradient g(r.topLeft(), r.bottomRight());
    g.setColorAt(0, QColor(196, 30, 58));
    g.setColorAt(1, QColor(120, 10, 30));
    p.fillRect(r, g);
    p.setPen(Qt::white);
    QFont f = font();
    f.setPointSize(32);
    f.setBold(true);
    p.setFont(f);
    p.drawText(r.adjusted(0, -30, 0, 0), Qt::AlignCenter, QStringLiteral("Ravio Futár"));
    f.setPointSize(11);
    f.setBold(false);
    p.setFont(f);
    p.drawText(r.adjusted(0, 70, 0, 0), Qt::AlignCenter, QStringLiteral("V") + kProgramVersion);
}

void ShowLogo()
{
    auto* logo = new LogoWindow(Now().date());
    // Without a primary screen the logo is still shown, just not centred.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        logo->move(screen->geometry().center() - logo->rect().center());
    logo->show();
}
