#pragma once
// Answers the next modal dialog from a test: when a dialog of the given class
// opens, the action runs on it. A dialog that never opens fails nothing here;
// a dialog the test did not expect is rejected after a while so a test never hangs.

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <functional>

template <typename Dialog>
void WhenModal(std::function<void(Dialog*)> action, int waitMs = 5000)
{
    auto* timer = new QTimer(qApp);
    auto waited = std::make_shared<int>(0);
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, qApp, [timer, waited, waitMs, action] {
        *waited += 20;
        if (auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            action(dialog);
            return;
        }
        if (*waited >= waitMs) {
            timer->stop();
            timer->deleteLater();
            if (auto* other = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                other->reject();
        }
    });
    timer->start();
}

// Rejects any modal dialog still open after waitMs: a guard against hangs.
inline void RejectStrayModalsAfter(int waitMs)
{
    QTimer::singleShot(waitMs, qApp, [] {
        if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            d->reject();
    });
}

// Rejects the modal dialog open when the guard's time is up, for as long as
// the guard lives: a test that opens a dialog by mistake fails instead of hanging.
class ModalGuard {
public:
    explicit ModalGuard(int waitMs)
    {
        m_timer.setSingleShot(true);
        QObject::connect(&m_timer, &QTimer::timeout, [] {
            if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                d->reject();
        });
        m_timer.start(waitMs);
    }

private:
    QTimer m_timer;
};
