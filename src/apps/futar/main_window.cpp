/*
 * Builds a plain window that centres the session's display name and shows the user name in the
 * status bar, so the session must be filled before construction.
 */
#include "apps/futar/main_window.h"

#include "core/session.h"
#include "core/translate.h"

#include <QLabel>
#include <QStatusBar>

Tfrm_Main::Tfrm_Main(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frm_Main"));
    setWindowTitle(QStringLiteral("Ravio.Futár"));
    auto* label = new QLabel(CurrentSession().displayName, this);
    label->setAlignment(Qt::AlignCenter);
    setCentralWidget(label);
    statusBar()->showMessage(QStringLiteral("felhasználó: ") + CurrentSession().userName);
    resize(900, 600);
    TranslateForm(this);
}
