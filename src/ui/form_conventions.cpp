#include "ui/form_conventions.h"

#include "core/translate.h"
#include "core/workstation.h"
#include "core/workstation_settings.h"

#include <QAbstractItemView>
#include <QPushButton>
#include <QHBoxLayout>
#include <QDialog>
#include <QAction>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateTimeEdit>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

namespace {

bool IsEdit(QObject* o)
{
    return qobject_cast<QLineEdit*>(o) || qobject_cast<QComboBox*>(o) || qobject_cast<QAbstractSpinBox*>(o)
        || qobject_cast<QPlainTextEdit*>(o) || qobject_cast<QTextEdit*>(o);
}

bool IsMultiLine(QObject* o)
{
    return qobject_cast<QPlainTextEdit*>(o) || qobject_cast<QTextEdit*>(o);
}

class FormConventions : public QObject {
public:
    FormConventions(QWidget* window, const FormOptions& options) : QObject(window), m_window(window), m_options(options)
    {
        window->installEventFilter(this);
        for (QWidget* w : window->findChildren<QWidget*>())
            if (IsEdit(w))
                w->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_window) {
            if (event->type() == QEvent::Show && !m_restored) {
                m_restored = true;
                restore();
            } else if (event->type() == QEvent::Hide || event->type() == QEvent::Close) {
                save();
            }
            return false;
        }
        auto* w = qobject_cast<QWidget*>(watched);
        if (!w)
            return false;
        if (event->type() == QEvent::FocusIn) {
            QPalette p = w->palette();
            p.setColor(QPalette::Base, SkyBlue());
            w->setPalette(p);
        } else if (event->type() == QEvent::FocusOut) {
            w->setPalette(QPalette());
        } else if (event->type() == QEvent::KeyPress && m_options.enterMovesFocus && !IsMultiLine(w)) {
            auto* key = static_cast<QKeyEvent*>(event);
            if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
                && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
                if (auto* combo = qobject_cast<QComboBox*>(w); combo && combo->view() && combo->view()->isVisible())
                    return false;
                focusNext(w);
                return true;
            }
        }
        return false;
    }

private:
    // The next control in tab order, as Tab would reach it; a date or spin
    // edit would take Tab itself (next section), so it is not sent.
    void focusNext(QWidget* from)
    {
        QWidget* next = from->nextInFocusChain();
        while (next && next != from
               && (!(next->focusPolicy() & Qt::TabFocus) || !next->isVisible() || !next->isEnabled()
                   || from->isAncestorOf(next)))
            next = next->nextInFocusChain();
        if (next && next != from)
            next->setFocus(Qt::TabFocusReason);
    }

    void restore()
    {
        const QString section = m_window->objectName();
        if (section.isEmpty() || m_options.placement == PlacementKind::None)
            return;
        if (m_options.placement == PlacementKind::Position) {
            int left = 10, top = 10;
            LoadFormPos(section, left, top);
            const Placement p = ClampPlacement({left, top, m_window->height(), m_window->width()}, WorkArea());
            m_window->move(p.left, p.top);
            return;
        }
        int left = 10, top = 10, height = m_window->height(), width = m_window->width();
        LoadFormPlacement(section, left, top, height, width);
        m_window->resize(width, height);
        m_window->move(left, top);
    }

    void save()
    {
        const QString section = m_window->objectName();
        if (section.isEmpty() || m_options.placement == PlacementKind::None || !m_restored)
            return;
        // the frame's position, as move() takes it, and the client size
        const QPoint at = m_window->pos();
        if (m_options.placement == PlacementKind::Position)
            SaveFormPos(section, at.x(), at.y());
        else
            SaveFormPlacement(section, at.x(), at.y(), m_window->height(), m_window->width());
    }

    QWidget* m_window;
    FormOptions m_options;
    bool m_restored = false;
};

} // namespace

void ApplyFormConventions(QWidget* window, const FormOptions& options)
{
    QFont f = window->font();
    f.setPointSize(DialogFontSize(options.fontCap));
    window->setFont(f);
    if (options.translate)
        TranslateForm(window);
    new FormConventions(window, options);
}

QHBoxLayout* NewOkCancelRow(QDialog* dialog, QPushButton*& ok, QPushButton*& cancel)
{
    ok = new QPushButton(QStringLiteral("OK"), dialog);
    ok->setObjectName(QStringLiteral("bOk"));
    cancel = new QPushButton(QStringLiteral("Mégsem"), dialog);
    cancel->setObjectName(QStringLiteral("bMegsem"));
    ok->setAutoDefault(false);
    cancel->setAutoDefault(false);
    auto* save = new QAction(dialog);
    save->setObjectName(QStringLiteral("aMent"));
    save->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)});
    dialog->addAction(save);
    QObject::connect(save, &QAction::triggered, ok, &QPushButton::click);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(ok);
    row->addWidget(cancel);
    return row;
}
