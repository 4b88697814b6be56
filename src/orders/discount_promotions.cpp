/*
 * Edits the three promotions kept in one settings row of beallit, each with a threshold, a
 * percent, a switch and an item. The dialog loads them together with the discount item, and its
 * widgets plus m_items then hold the working state until promotions() gathers it. The rule tying a
 * percent to the discount item is applied on opening, on checking and before saving. A save that
 * finds a breach corrects the item, reports it and stops, so a second OK is needed to write.
 */
#include "orders/discount_promotions.h"

#include "catalogue/item_picker.h"
#include "core/db.h"
#include "core/error_handler.h"
#include "core/prompt.h"
#include "core/session.h"
#include "core/sql_text.h"
#include "core/text_util.h"
#include "core/translate.h"
#include "orders/discounts.h"
#include "ui/form_conventions.h"

#include <QAction>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QVBoxLayout>

namespace {

const QString kRuleText =
    QStringLiteral("Ha kedvezményt szeretnél adni, nem adhatsz meg más terméket, mint a kedvezmény cikket.");

// Column names of promotion n (0-based): no suffix, then "2" and "3".
QString Column(const char* base, int n)
{
    // LoadPromotions and SavePromotions both build their names here, so n = 0 gives "vanakcio" and
    // n = 1 gives "vanakcio2" in either direction.
    return QString::fromLatin1(base) + (n == 0 ? QString() : QString::number(n + 1));
}

// An empty result means there is no code or no name was found for it; setItem then shows the code
// in its place.
QString ItemName(const QString& code)
{
    if (code.isEmpty())
        return QString();
    return QueryStr(QStringLiteral("SELECT cikkszam_nev FROM cikkszam WHERE cikkszam=") + SqlQuote(code)
                        + QLatin1Char(';'),
                    QString());
}

} // namespace

// --- Rules ------------------------------------------------------------------------

Promotions LoadPromotions(QString* discountItem)
{
    QStringList columns{QStringLiteral("kedvcikk")};
    // The order of these four names fixes the offsets used when the row is read below, so the two
    // must change together.
    for (int n = 0; n < 3; ++n)
        columns << Column("vanakcio", n) << Column("ertektol", n) << Column("akcszaz", n) << Column("kedvcikkszam", n);
    QSqlQuery q = RunSql(QStringLiteral("SELECT ") + columns.join(QStringLiteral(", "))
                         + QStringLiteral(" FROM beallit WHERE beallit = 1;"));
    Promotions result;
    if (q.next()) {
        if (discountItem)
            *discountItem = NullToStr(q.value(0)).trimmed();
        for (int n = 0; n < 3; ++n) {
            // Column 0 is kedvcikk and each promotion takes four columns after it, so the groups
            // start at 1, 5 and 9.
            const int base = 1 + n * 4;
            // Only "I" switches a promotion on; other stored values leave it off.
            result[n].on = NullToStr(q.value(base)) == QLatin1String("I");
            result[n].from = NullToFloat(q.value(base + 1));
            result[n].percent = NullToFloat(q.value(base + 2));
            result[n].item = NullToStr(q.value(base + 3)).trimmed();
        }
    } else if (discountItem) {
        // Without a settings row the caller's string is emptied, so that it does not keep an
        // earlier value, and the promotions are returned as constructed.
        discountItem->clear();
    }
    DrainResults(q);
    return result;
}

void SavePromotions(const Promotions& promotions)
{
    QStringList sets;
    QVariantList values;
    for (int n = 0; n < 3; ++n) {
        const Promotion& p = promotions[n];
        // Placeholders are bound by position, so the names here and the values below must keep the
        // same order. Three rounds give twelve of each.
        sets << Column("vanakcio", n) + QStringLiteral(" = ?") << Column("ertektol", n) + QStringLiteral(" = ?")
             << Column("akcszaz", n) + QStringLiteral(" = ?") << Column("kedvcikkszam", n) + QStringLiteral(" = ?");
        // A promotion without an item is stored as NULL, not as an empty string.
        values << BoolToIN(p.on) << p.from << p.percent << (p.item.isEmpty() ? QVariant() : QVariant(p.item));
    }
    ExecBound(QStringLiteral("UPDATE beallit SET ") + sets.join(QStringLiteral(", "))
                  + QStringLiteral(" WHERE beallit = 1"),
              values);
}

// Returns the 0-based numbers of promotions that have a percent but an item other than the
// discount item. With discount item K1, percents 10, 0, 5 and items K1, A7, A7, the result holds
// just 2: the second has no percent and may give away another item. The on switch is not
// consulted, so promotions that are switched off are tested as well.
QVector<int> PromotionRuleBreaches(const Promotions& promotions, const QString& discountItem)
{
    QVector<int> breaches;
    for (int n = 0; n < 3; ++n)
        if (promotions[n].percent > 0 && promotions[n].item != discountItem)
            breaches << n;
    return breaches;
}

// --- Tfrm_Ajandek ---------------------------------------------------------------

Tfrm_Ajandek::Tfrm_Ajandek(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frm_Ajandek"));
    setWindowTitle(QStringLiteral("Vásárlási érték feletti ajándék"));
    itemPicker = [](QString& code) { return PickOrderItem(code, nullptr); };

    auto* layout = new QVBoxLayout(this);
    auto* note1 = new QLabel(QStringLiteral("Ha árcsökkentést szeretne, adja meg a százalék értékét"), this);
    auto* note2 = new QLabel(
        QStringLiteral("Ha ajándék terméket szeretne, a százalékot hagyja 0-án, és adja meg az ajándék terméket"), this);
    note2->setWordWrap(true);
    layout->addWidget(note1);
    layout->addWidget(note2);

    // Carries the tab order from one group to the next and on to the buttons; it is null just for
    // the first widget. The read-only item field is left out of the chain.
    QWidget* previous = nullptr;
    for (int n = 0; n < 3; ++n) {
        auto* box = new QGroupBox(QStringLiteral("Akció %1.").arg(n + 1), this);
        box->setObjectName(QStringLiteral("gbAkcio%1").arg(n + 1));
        eErtektol[n] = new QDoubleSpinBox(box);
        eErtektol[n]->setObjectName(QStringLiteral("eErtektol%1").arg(n + 1));
        eErtektol[n]->setDecimals(0);
        // The spin box rounds to whole numbers and clamps to this range, which also applies to
        // values loaded from the database.
        eErtektol[n]->setRange(0, 99999999);
        eErtektol[n]->setGroupSeparatorShown(true);
        eSzazalek[n] = new QDoubleSpinBox(box);
        eSzazalek[n]->setObjectName(QStringLiteral("eSzazalek%1").arg(n + 1));
        eSzazalek[n]->setDecimals(2);
        eSzazalek[n]->setRange(0, 100);
        cbVanAkcio[n] = new QCheckBox(QStringLiteral("Van akció"), box);
        cbVanAkcio[n]->setObjectName(QStringLiteral("cbVanAkcio%1").arg(n + 1));
        eCikk[n] = new QLineEdit(box);
        eCikk[n]->setObjectName(QStringLiteral("eCikk%1").arg(n + 1));
        // The field shows the item's name while the code is kept in m_items, so typed text would
        // have no effect on what is saved.
        eCikk[n]->setReadOnly(true);
        bCikk[n] = new QPushButton(QStringLiteral("..."), box);
        bCikk[n]->setObjectName(QStringLiteral("bCikk%1").arg(n + 1));
        bCikk[n]->setAutoDefault(false);

        auto* itemRow = new QHBoxLayout;
        itemRow->addWidget(eCikk[n], 1);
        itemRow->addWidget(bCikk[n]);
        auto* form = new QFormLayout(box);
        form->addRow(QStringLiteral("Értéktől"), eErtektol[n]);
        form->addRow(QStringLiteral("Százalék"), eSzazalek[n]);
        form->addRow(QString(), cbVanAkcio[n]);
        form->addRow(QStringLiteral("Kedvezmény cikk"), itemRow);
        layout->addWidget(box);

        // n is captured by value, so each button keeps the number of its own promotion after the
        // loop has moved on.
        connect(bCikk[n], &QPushButton::clicked, this,
                [this, n] { RunAction(objectName(), QStringLiteral("bCikk"), [this, n] { pickItem(n); }); });
        for (QWidget* w : std::initializer_list<QWidget*>{eErtektol[n], eSzazalek[n], cbVanAkcio[n], bCikk[n]}) {
            if (previous)
                setTabOrder(previous, w);
            previous = w;
        }
    }

    bEllenor = new QPushButton(QStringLiteral("Ellenőr"), this);
    bEllenor->setObjectName(QStringLiteral("bEllenor"));
    bOk = new QPushButton(QStringLiteral("OK"), this);
    bOk->setObjectName(QStringLiteral("bOk"));
    bMegsem = new QPushButton(QStringLiteral("Mégsem"), this);
    bMegsem->setObjectName(QStringLiteral("bMegsem"));
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {bEllenor, bOk, bMegsem}) {
        b->setAutoDefault(false);
        b->setDefault(false);
        buttons->addWidget(b);
        setTabOrder(previous, b);
        previous = b;
    }
    // Position 1 is right after Ellenőr, which puts that button on the left and the other two on
    // the right.
    buttons->insertStretch(1, 1);
    layout->addLayout(buttons);

    auto* aOk = new QAction(this);
    aOk->setObjectName(QStringLiteral("aOk"));
    aOk->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)});
    addAction(aOk);
    connect(aOk, &QAction::triggered, bOk, [this] {
        // A shortcut does not move the focus by itself. Taking it here ends the editing in the
        // current field, as a mouse click on the button would.
        bOk->setFocus();
        bOk->click();
    });
    connect(bEllenor, &QPushButton::clicked, this,
            [this] { RunAction(objectName(), QStringLiteral("bEllenor"), [this] { check(); }); });
    connect(bOk, &QPushButton::clicked, this, [this] { RunAction(objectName(), QStringLiteral("bOk"), [this] { save(); }); });
    connect(bMegsem, &QPushButton::clicked, this, &QDialog::reject);

    // Also fills m_discountItem, which enforceRule compares against, so loading has to come before
    // it.
    const Promotions loaded = LoadPromotions(&m_discountItem);
    for (int n = 0; n < 3; ++n) {
        eErtektol[n]->setValue(loaded[n].from);
        eSzazalek[n]->setValue(loaded[n].percent);
        cbVanAkcio[n]->setChecked(loaded[n].on);
        setItem(n, loaded[n].item);
    }
    // Opening corrects the settings silently; the messages belong to Ellenőr and OK.
    enforceRule();
    ApplyFormConventions(this, {PlacementKind::Position});
}

// The item is taken from m_items and not from the visible field, which may hold a name instead of
// a code.
Promotions Tfrm_Ajandek::promotions() const
{
    Promotions result;
    for (int n = 0; n < 3; ++n)
        result[n] = {cbVanAkcio[n]->isChecked(), eErtektol[n]->value(), eSzazalek[n]->value(), m_items[n]};
    return result;
}

// Keeps the code, the visible text and the tooltip in step, so changes to an item should go
// through here. The tooltip shows the code even when the field shows the name.
void Tfrm_Ajandek::setItem(int n, const QString& code)
{
    m_items[n] = code;
    const QString name = ItemName(code);
    eCikk[n]->setText(name.isEmpty() ? code : name);
    eCikk[n]->setToolTip(code);
}

void Tfrm_Ajandek::pickItem(int n)
{
    // The picker works on a copy, so a cancelled choice leaves the promotion's item as it was.
    QString code = m_items[n];
    if (itemPicker && itemPicker(code))
        setItem(n, code);
}

// The breaches are collected before the items are replaced, so the result tells what was
// corrected. A second call straight after finds none, because each corrected item now equals the
// discount item.
QVector<int> Tfrm_Ajandek::enforceRule()
{
    const QVector<int> breaches = PromotionRuleBreaches(promotions(), m_discountItem);
    for (int n : breaches)
        setItem(n, m_discountItem);
    return breaches;
}

bool Tfrm_Ajandek::check()
{
    const QVector<int> breaches = enforceRule();
    // The user gets one message for each corrected promotion: two breaches show the same text
    // twice.
    for (int i = 0; i < breaches.size(); ++i)
        ShowErrorTr(kRuleText, this);
    // False even though the items are already corrected, which lets the user see the changed items
    // before saving.
    return breaches.isEmpty();
}

bool Tfrm_Ajandek::save()
{
    if (!check())
        return false;
    // The values are gathered after check, so they include items that an earlier correction
    // replaced.
    SavePromotions(promotions());
    // The loaded settings change only at the next start.
    ShowInfoTr(QStringLiteral("Indítsa újra a programot a beállítások érvénybeléptetéséhez!"), this);
    accept();
    return true;
}

// --- Entry function ----------------------------------------------------------------

void EditPromotions()
{
    RunAction(QStringLiteral("frm_Ajandek"), QStringLiteral("EditPromotions"), [] {
        // The rights are tested before the dialog is built, because its constructor already reads
        // the settings.
        if (!CurrentSession().rights.rendszergazda) {
            ShowErrorTr(QStringLiteral("Nincs jogosultság a művelethez."));
            return;
        }
        Tfrm_Ajandek window;
        window.exec();
    });
}
