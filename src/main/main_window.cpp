#include "main/main_window.h"

#include "common/db.h"
#include "common/session.h"
#include "common/translate.h"
#include "common/version.h"

#include <QLabel>
#include <QStatusBar>
#include <QVBoxLayout>

Tfrm_Main::Tfrm_Main(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frm_Main"));
    const Session& s = CurrentSession();
    setWindowTitle(QStringLiteral("Ravio Futár V") + kProgramVersion + QStringLiteral(": [") + s.ownerName
                   + QStringLiteral(" (") + s.displayName + QStringLiteral(")]"));
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    auto* title = new QLabel(QStringLiteral("Függő rendelések"), central);
    QFont f = title->font();
    f.setPointSize(f.pointSize() + 4);
    f.setBold(true);
    title->setFont(f);
    layout->addWidget(title);
    const QString kitchen = QueryStr(QStringLiteral("SELECT raktar_nev FROM raktar ORDER BY raktar LIMIT 1;"), QString());
    auto* info = new QLabel(QStringLiteral("Konyha: ") + kitchen, central);
    layout->addWidget(info);
    layout->addStretch(1);
    setCentralWidget(central);
    statusBar()->showMessage(QStringLiteral("felhasználó: ") + s.userName);
    resize(1024, 700);
    TranslateForm(this);
}
