// The conventions every window follows: placement kept per window, the focus
// colour, Enter moving to the next control (also out of a date edit), font size.

#include "core/ini_file.h"
#include "core/workstation.h"
#include "core/workstation_settings.h"
#include "support/temp_workstation.h"
#include "support/test_main.h"
#include "ui/form_conventions.h"

#include <QDateEdit>
#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtTest>

class TestFormConventions : public QObject {
    Q_OBJECT
private slots:
    void enterMovesFocus();
    void focusedEditIsSkyBlue();
    void placementRestoredAndSaved();
    void fontSize();
};

namespace {
struct Form : QDialog {
    QLineEdit* a = new QLineEdit(this);
    QDateEdit* date = new QDateEdit(this);
    QLineEdit* b = new QLineEdit(this);
    QPlainTextEdit* memo = new QPlainTextEdit(this);
    QPushButton* ok = new QPushButton(QStringLiteral("OK"), this);
    explicit Form(const FormOptions& o = {})
    {
        setObjectName(QStringLiteral("frm_Proba"));
        auto* l = new QVBoxLayout(this);
        for (QWidget* w : {static_cast<QWidget*>(a), static_cast<QWidget*>(date), static_cast<QWidget*>(b),
                           static_cast<QWidget*>(memo), static_cast<QWidget*>(ok)})
            l->addWidget(w);
        ApplyFormConventions(this, o);
    }
};
} // namespace

void TestFormConventions::enterMovesFocus()
{
    TempWorkstation ws;
    Form f;
    f.show();
    QVERIFY(QTest::qWaitForWindowActive(&f));
    f.a->setFocus();
    QTest::keyClick(f.a, Qt::Key_Return);
    QTRY_COMPARE(QApplication::focusWidget() == f.date || f.date->isAncestorOf(QApplication::focusWidget()), true);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f.b));
    QTest::keyClick(f.b, Qt::Key_Enter);
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f.memo));
    QTest::keyClick(f.memo, Qt::Key_Return);   // a memo takes its own line breaks
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f.memo));
    QCOMPARE(f.memo->toPlainText(), QStringLiteral("\n"));
}

void TestFormConventions::focusedEditIsSkyBlue()
{
    TempWorkstation ws;
    Form f;
    f.show();
    QVERIFY(QTest::qWaitForWindowActive(&f));
    f.a->setFocus();
    QTRY_COMPARE(f.a->palette().color(QPalette::Base), SkyBlue());
    f.b->setFocus();
    QTRY_COMPARE(f.b->palette().color(QPalette::Base), SkyBlue());
    QVERIFY(f.a->palette().color(QPalette::Base) != SkyBlue());
}

void TestFormConventions::placementRestoredAndSaved()
{
    TempWorkstation ws;
    SaveFormPos(QStringLiteral("frm_Proba"), 40, 50);
    {
        Form f;
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        QCOMPARE(f.pos(), QPoint(40, 50));
        f.move(70, 80);
        f.close();
    }
    const IniFile ini(IniPath());
    QCOMPARE(ini.readInt(QStringLiteral("frm_Proba"), QStringLiteral("Left"), 0), 70);
    QCOMPARE(ini.readInt(QStringLiteral("frm_Proba"), QStringLiteral("Top"), 0), 80);
    QVERIFY(!ini.hasKey(QStringLiteral("frm_Proba"), QStringLiteral("Width")));   // a fixed dialog keeps its size
}

void TestFormConventions::fontSize()
{
    TempWorkstation ws;
    Workstation().fontSize = 14;
    Form capped({PlacementKind::None, 11});
    QCOMPARE(capped.font().pointSize(), 11);
    Form free({PlacementKind::None, 0});
    QCOMPARE(free.font().pointSize(), 14);
    Workstation().fontSize = 0;   // 0 counts as 9
    Form zero({PlacementKind::None, 0});
    QCOMPARE(zero.font().pointSize(), 9);
    Workstation() = WorkstationSettings();
}

RAVIO_TEST_MAIN(TestFormConventions)
#include "tst_form_conventions.moc"
