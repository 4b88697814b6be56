// The conventions every window follows: placement kept per window, the focus
// colour, Enter moving to the next control (also out of a date edit), font size.

#include "core/ini_file.h"
#include "core/workstation.h"
#include "core/workstation_settings.h"
#include "support/prompt_recorder.h"
#include "support/temp_workstation.h"
#include "support/test_main.h"
#include "ui/form_conventions.h"

#include <QClipboard>
#include <QDateEdit>
#include <QDialog>
#include <QFormLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtTest>

// Each test builds its own temporary workstation before any window, so saved placements do not
// carry over between tests. Most go through real focus and key events, and therefore wait for the
// window to be active first.
class TestFormConventions : public QObject {
    Q_OBJECT
private slots:
    void enterMovesFocus();
    void focusedEditIsSkyBlue();
    void placementRestoredAndSaved();
    void fontSize();
    void enterOnLastFieldPressesDefault();
    void overLongPasteRefusedWithField();
};

namespace {
// The member initialisers create the children in declaration order, and Qt's default tab order
// follows creation order. Reordering these fields would change where Enter goes in the tests: a,
// date, b, memo, ok. The dialog is the parent and deletes them.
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
        // The casts give the braced list one element type; without them the loop could not deduce
        // it from the mixed widget pointers.
        for (QWidget* w : {static_cast<QWidget*>(a), static_cast<QWidget*>(date), static_cast<QWidget*>(b),
                           static_cast<QWidget*>(memo), static_cast<QWidget*>(ok)})
            l->addWidget(w);
        // Called last, when the object name, the children and the layout are all in place.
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
    // Focus may rest on the date edit itself or on the line edit inside it, so both count as
    // arrived. The next key therefore goes to whichever widget really holds the focus.
    QTRY_COMPARE(QApplication::focusWidget() == f.date || f.date->isAncestorOf(QApplication::focusWidget()), true);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f.b));
    // Key_Enter is the keypad key, Key_Return the main one; both have to move the focus.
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
    // By now b has the focus, so this checks that a gave the colour back on losing it.
    QVERIFY(f.a->palette().color(QPalette::Base) != SkyBlue());
}

void TestFormConventions::placementRestoredAndSaved()
{
    TempWorkstation ws;
    // Stored under the same name the form gives itself, and before the form exists, so that it has
    // a position to restore.
    SaveFormPos(QStringLiteral("frm_Proba"), 40, 50);
    {
        Form f;
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        QCOMPARE(f.pos(), QPoint(40, 50));
        f.move(70, 80);
        f.close();
    }
    // Read only after the form has been closed and destroyed. The fallback of 0 differs from 70
    // and 80, so a missing key fails the checks below.
    const IniFile ini(IniPath());
    QCOMPARE(ini.readInt(QStringLiteral("frm_Proba"), QStringLiteral("Left"), 0), 70);
    QCOMPARE(ini.readInt(QStringLiteral("frm_Proba"), QStringLiteral("Top"), 0), 80);
    QVERIFY(!ini.hasKey(QStringLiteral("frm_Proba"), QStringLiteral("Width")));   // a fixed dialog keeps its size
}

void TestFormConventions::fontSize()
{
    TempWorkstation ws;
    Workstation().fontSize = 14;
    // The second option is an upper limit: a setting of 14 is cut to 11 here, while a limit of 0
    // below lets the full 14 through.
    Form capped({PlacementKind::None, 11});
    QCOMPARE(capped.font().pointSize(), 11);
    Form free({PlacementKind::None, 0});
    QCOMPARE(free.font().pointSize(), 14);
    Workstation().fontSize = 0;   // 0 counts as 9
    Form zero({PlacementKind::None, 0});
    QCOMPARE(zero.font().pointSize(), 9);
    // The settings are shared by the whole process, so defaults are put back for the tests that
    // follow.
    Workstation() = WorkstationSettings();
}

void TestFormConventions::enterOnLastFieldPressesDefault()
{
    // A one-field dialog: Enter in the field is OK, once.
    TempWorkstation ws;
    QDialog d;
    d.setObjectName(QStringLiteral("frm_Egy"));
    auto* edit = new QLineEdit(&d);
    auto* ok = new QPushButton(QStringLiteral("OK"), &d);
    auto* cancel = new QPushButton(QStringLiteral("Mégsem"), &d);
    auto* l = new QVBoxLayout(&d);
    l->addWidget(edit);
    l->addWidget(ok);
    l->addWidget(cancel);
    SetEnterButton(ok);
    // A counter instead of a flag, because a second click from the same Enter would give 2 and
    // must fail.
    int pressed = 0;
    QObject::connect(ok, &QPushButton::clicked, &d, [&] {
        ++pressed;
        d.accept();
    });
    ApplyFormConventions(&d);
    d.show();
    QVERIFY(QTest::qWaitForWindowActive(&d));
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_Return);
    QCOMPARE(pressed, 1);
    QCOMPARE(d.result(), int(QDialog::Accepted));

    // Without such a button Enter only moves on (editors close with Ctrl+Enter).
    Form f;
    f.show();
    QVERIFY(QTest::qWaitForWindowActive(&f));
    bool clicked = false;
    QObject::connect(f.ok, &QPushButton::clicked, &f, [&] { clicked = true; });
    // With the memo hidden, the button is the next stop after b, so Enter lands on it.
    f.memo->hide();
    f.b->setFocus();
    QTest::keyClick(f.b, Qt::Key_Return);
    // Waiting for the focus to arrive first shows that Enter was handled, which gives the missing
    // click below its meaning.
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f.ok));
    QVERIFY(!clicked);
}

void TestFormConventions::overLongPasteRefusedWithField()
{
    TempWorkstation ws;
    PromptRecorder prompts;
    QDialog d;
    d.setObjectName(QStringLiteral("frm_Hossz"));
    auto* form = new QFormLayout(&d);
    auto* name = new QLineEdit(&d);
    name->setMaxLength(10);
    form->addRow(QStringLiteral("Név:"), name);
    ApplyFormConventions(&d);
    d.show();
    QVERIFY(QTest::qWaitForWindowActive(&d));
    name->setFocus();
    name->setText(QStringLiteral("Kiss"));
    // Puts the cursor at the end with nothing selected, so a paste adds to the four characters
    // instead of replacing them.
    name->end(false);

    // Pasted: refused whole, and the user learns the field and the lengths.
    QGuiApplication::clipboard()->setText(QStringLiteral(" Anna Mária Erzsébet"));
    name->paste();
    QCOMPARE(name->text(), QStringLiteral("Kiss"));
    // Retried, since the message may arrive after paste() has returned.
    QTRY_COMPARE(prompts.errors().size(), 1);
    // 4 characters present plus 20 pasted make 24, against a limit of 10. The field is named by
    // its form label without the colon.
    QCOMPARE(prompts.errors().first(), TooLongText(QStringLiteral("Név"), 10, 24));
    // A paste that fits goes in; typing stops at the end without a message.
    QGuiApplication::clipboard()->setText(QStringLiteral(" Anna"));
    name->paste();
    QCOMPARE(name->text(), QStringLiteral("Kiss Anna"));
    // "Kiss Anna" is 9 characters, so x fills the tenth place and y and z are dropped.
    QTest::keyClicks(name, QStringLiteral("xyz"));
    QCOMPARE(name->text(), QStringLiteral("Kiss Annax"));
    // Gives a delayed message time to show up; the count must still be the 1 from the refused
    // paste.
    QTest::qWait(20);
    QCOMPARE(prompts.errors().size(), 1);
}

RAVIO_TEST_MAIN(TestFormConventions)
#include "tst_form_conventions.moc"
