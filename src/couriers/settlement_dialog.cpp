/*
 * Lets the user complete one settlement row: the read-only fields show the courier's totals, the
 * others take fees, kilometres and address money. The dialog edits its own copy of the row.
 * Leaving a field runs recompute(), which parses the amounts together and stores them with the new
 * amount to hand in only if they are all valid. accept() reads them once more, and
 * EditSettlement() gives the copy back only after OK. The bonus voucher is separate from the row:
 * it is redeemed on Enter, without waiting for OK.
 */
#include "couriers/settlement_dialog.h"

#include "core/dataset.h"
#include "core/prompt.h"
#include "core/settings.h"
#include "core/text_util.h"
#include "orders/discounts.h"
#include "ui/ask_dialogs.h"
#include "ui/common_texts.h"
#include "ui/form_conventions.h"

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {


// For figures that are displayed and not read back. Editable fields use EditText(), whose output
// ReadAmount() has to parse again.
QString AmountText(double value)
{
    return FormatFloat(kMoneyPicture, value).trimmed();
}

// What an editable field shows: the number as typed back, empty for null.
QString EditText(const QVariant& value)
{
    // A stored 0 is not null, so it appears as a number, while an amount that was not typed leaves
    // the field empty.
    if (value.isNull() || !value.isValid())
        return QString();
    return FloatText(QLatin1Char(','), value.toDouble());
}

// An empty field is null; a text that is no number gives false.
bool ReadAmount(const QLineEdit* edit, QVariant& value)
{
    const QString text = edit->text().trimmed();
    if (text.isEmpty()) {
        value = QVariant();
        return true;
    }
    // The optional keeps a typed 0 apart from a text that cannot be parsed. On failure the target
    // keeps its former value.
    const std::optional<double> number = ParseNumberInput(text);
    if (!number)
        return false;
    value = *number;
    return true;
}

QLineEdit* NewEdit(QWidget* owner, const char* name, bool readOnly)
{
    auto* e = new QLineEdit(owner);
    e->setObjectName(QLatin1String(name));
    e->setReadOnly(readOnly);
    if (readOnly) {
        // Keeps the focus out of fields that cannot be edited, so neither Tab nor a click stops
        // there.
        e->setFocusPolicy(Qt::NoFocus);
    }
    e->setAlignment(Qt::AlignRight);
    return e;
}

} // namespace

Tfrm_FutarSzamol_Szerkeszt::Tfrm_FutarSzamol_Szerkeszt(const SettlementRow& row, QWidget* parent)
    : QDialog(parent), m_row(row)
{
    setObjectName(QStringLiteral("frm_FutarSzamol_Szerkeszt"));
    setWindowTitle(QStringLiteral("Futár elszámolás"));
    redeem = [](const QString& code) { return RedeemBonusVoucher(code); };

    eKod = NewEdit(this, "eKod", true);
    eKod->setAlignment(Qt::AlignLeft);
    eFutar = NewEdit(this, "eFutar", true);
    eFutar->setAlignment(Qt::AlignLeft);
    eDatum = NewEdit(this, "eDatum", true);
    eDatum->setAlignment(Qt::AlignLeft);
    eForgalom = NewEdit(this, "eForgalom", true);
    eForgalom2 = NewEdit(this, "eForgalom2", true);
    eCimek = NewEdit(this, "eCimek", true);
    lLeadando = new QLabel(this);
    lLeadando->setObjectName(QStringLiteral("lLeadando"));
    lLeadando->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont big(QStringLiteral("Arial"));
    big.setPixelSize(23);
    big.setBold(true);
    lLeadando->setFont(big);

    eNapidij = NewEdit(this, "eNapidij", false);
    eKiszallas = NewEdit(this, "eKiszallas", false);
    eFoodpanda = NewEdit(this, "eFoodpanda", false);
    eKm = NewEdit(this, "eKm", false);
    bKm = new QPushButton(QStringLiteral("Km díj"), this);
    bKm->setObjectName(QStringLiteral("bKm"));
    // Push buttons in a QDialog are auto-default, so without this Enter could press the kilometre
    // button.
    bKm->setAutoDefault(false);
    eCimpenz = NewEdit(this, "eCimpenz", false);
    eExtraCimpenz = NewEdit(this, "eExtraCimpenz", false);
    eJegy = NewEdit(this, "eJegy", false);

    auto* form = new QGridLayout;
    int line = 0;
    // The row counter is captured by reference, so the order of the calls below is the order on
    // the form.
    auto addRow = [&](const QString& caption, QWidget* field, QWidget* extra = nullptr) {
        auto* label = new QLabel(caption, this);
        label->setBuddy(field);
        form->addWidget(label, line, 0);
        form->addWidget(field, line, 1);
        if (extra)
            form->addWidget(extra, line, 2);
        ++line;
    };
    addRow(QStringLiteral("Kód"), eKod);
    addRow(QStringLiteral("Futár"), eFutar);
    addRow(QStringLiteral("Dátum"), eDatum);
    addRow(QStringLiteral("Forgalom"), eForgalom);
    addRow(QStringLiteral("Futárnál nincs"), eForgalom2);
    addRow(QStringLiteral("Címek száma"), eCimek);
    addRow(QStringLiteral("Napidíj"), eNapidij);
    addRow(QStringLiteral("Kiszállás"), eKiszallas);
    addRow(QStringLiteral("Foodpanda"), eFoodpanda);
    addRow(QStringLiteral("Km"), eKm, bKm);
    addRow(QStringLiteral("Címpénz"), eCimpenz);
    addRow(QStringLiteral("Extra címpénz"), eExtraCimpenz);
    addRow(QStringLiteral("Ebből étkezési jegy"), eJegy);
    addRow(QStringLiteral("Leadandó"), lLeadando);

    QHBoxLayout* buttons = NewOkCancelRow(this, bOk, bMegsem);

    auto* voucher = new QGroupBox(QStringLiteral("Bónusz címke felhasználás"), this);
    voucher->setObjectName(QStringLiteral("gbBonusz"));
    eBonusz = new QLineEdit(voucher);
    eBonusz->setObjectName(QStringLiteral("eBonusz"));
    // stays sky blue, focused or not
    eBonusz->setStyleSheet(QStringLiteral("QLineEdit { background-color: %1; }").arg(SkyBlue().name()));
    auto* voucherLayout = new QVBoxLayout(voucher);
    voucherLayout->addWidget(eBonusz);
    voucherLayout->addWidget(new QLabel(QStringLiteral("Add meg a bónusz kódot, és Enter"), voucher));

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    layout->addWidget(voucher);

    // Each call continues where the previous one ended. A field added in between needs both its
    // links, or the chain breaks there.
    setTabOrder(eNapidij, eKiszallas);
    setTabOrder(eKiszallas, eFoodpanda);
    setTabOrder(eFoodpanda, eKm);
    setTabOrder(eKm, bKm);
    setTabOrder(bKm, eCimpenz);
    setTabOrder(eCimpenz, eExtraCimpenz);
    setTabOrder(eExtraCimpenz, eJegy);
    setTabOrder(eJegy, bOk);
    setTabOrder(bOk, bMegsem);
    setTabOrder(bMegsem, eBonusz);

    eKod->setText(m_row.futar);
    eFutar->setText(m_row.futar_nev);
    eDatum->setText(m_row.datum.toString(QStringLiteral("yyyy.MM.dd")));
    eForgalom->setText(AmountText(m_row.forgalom));
    eForgalom2->setText(AmountText(m_row.forgalom2));
    eCimek->setText(QString::number(m_row.cimek));
    eNapidij->setText(EditText(m_row.napidij));
    eKiszallas->setText(EditText(m_row.kiszallas));
    eFoodpanda->setText(EditText(m_row.foodpanda));
    eKm->setText(m_row.km.isNull() ? QString() : QString::number(m_row.km.toInt()));
    eCimpenz->setText(EditText(m_row.cimpenz));
    eExtraCimpenz->setText(EditText(m_row.extracimpenz));
    eJegy->setText(EditText(m_row.jegy));
    // The first figure comes from the row as it was handed in. Setting texts does not emit
    // editingFinished, so nothing has been recomputed up to here.
    lLeadando->setText(AmountText(m_row.leadando));

    connect(bKm, &QPushButton::clicked, this, [this] { applyKm(); });
    connect(bOk, &QPushButton::clicked, this, [this] { accept(); });
    for (QLineEdit* e : {eNapidij, eKiszallas, eFoodpanda, eKm, eCimpenz, eExtraCimpenz, eJegy, eBonusz})
        connect(e, &QLineEdit::editingFinished, this, [this] { recompute(); });

    ApplyFormConventions(this, {PlacementKind::Position, 0});
    // Installed after the conventions, so Enter redeems instead of moving on.
    eBonusz->installEventFilter(this);
    eNapidij->setFocus();
}

// Works on a copy and assigns it at the end, so one unreadable field leaves m_row as it was,
// including the fields read before it.
bool Tfrm_FutarSzamol_Szerkeszt::readFields(QString* badField)
{
    SettlementRow row = m_row;
    // These four go through locals because an empty field is treated differently: three become 0
    // in plain doubles, and the kilometres are rounded first. The fees read directly into the row
    // stay null when empty.
    QVariant foodpanda, cimpenz, extra, km;
    const struct {
        QLineEdit* edit;
        QVariant* target;
        const char* caption;
    } fields[] = {
        {eNapidij, &row.napidij, "Napidíj"},        {eKiszallas, &row.kiszallas, "Kiszállás"},
        {eFoodpanda, &foodpanda, "Foodpanda"},      {eKm, &km, "Km"},
        {eCimpenz, &cimpenz, "Címpénz"},            {eExtraCimpenz, &extra, "Extra címpénz"},
        {eJegy, &row.jegy, "Ebből étkezési jegy"},
    };
    for (const auto& f : fields)
        if (!ReadAmount(f.edit, *f.target)) {
            // The first unreadable field in the order of the table is reported. recompute() passes
            // nullptr because it shows no message.
            if (badField)
                *badField = QString::fromUtf8(f.caption);
            return false;
        }
    row.foodpanda = NullToFloat(foodpanda);
    row.cimpenz = NullToFloat(cimpenz);
    row.extracimpenz = NullToFloat(extra);
    // The row stores whole kilometres: 12.4 becomes 12 and 12.5 becomes 13.
    row.km = km.isNull() ? QVariant() : QVariant(qRound(km.toDouble()));
    // Has to follow the assignments above, as the formula reads the amounts from the row.
    row.leadando = SettlementToHandIn(row);
    m_row = row;
    return true;
}

// Runs whenever a field is left, so it stays silent on a bad number: the label keeps the last
// valid amount, and the message waits for accept().
bool Tfrm_FutarSzamol_Szerkeszt::recompute()
{
    if (!readFields(nullptr))
        return false;
    lLeadando->setText(AmountText(m_row.leadando));
    return true;
}

// Multiplies the kilometres as typed, not the rounded value the row stores: 12.5 km at 60 give
// 750, although 13 km are recorded.
void Tfrm_FutarSzamol_Szerkeszt::applyKm()
{
    QVariant km;
    if (!ReadAmount(eKm, km)) {
        ShowError(QStringLiteral("Érvénytelen szám: Km"), this);
        eKm->setFocus();
        return;
    }
    double cimpenz = 0;
    // Without a fee per kilometre the address money already in the field stays.
    if (!KmAddressMoney(NullToFloat(km), Beall().kmdij, cimpenz))
        return;
    eCimpenz->setText(EditText(cimpenz));
    // Needed because a text set by the program does not emit editingFinished, so the amount to
    // hand in would otherwise remain the old one.
    recompute();
    eCimpenz->setFocus();
}

void Tfrm_FutarSzamol_Szerkeszt::redeemVoucher()
{
    const QString code = eBonusz->text().trimmed();
    if (code.isEmpty())
        return;
    // A code that was refused stays in the field, so the user can correct it.
    if (redeem(code))
        eBonusz->clear();
}

// With a bad number the base class is not called, so the dialog stays open with the inputs kept.
void Tfrm_FutarSzamol_Szerkeszt::accept()
{
    QString bad;
    if (!readFields(&bad)) {
        ShowError(QStringLiteral("Érvénytelen szám: ") + bad, this);
        return;
    }
    lLeadando->setText(AmountText(m_row.leadando));
    QDialog::accept();
}

bool Tfrm_FutarSzamol_Szerkeszt::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == eBonusz && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
            && !(key->modifiers() & Qt::ControlModifier)) {
            // The key press is consumed below and does not reach the field, so editingFinished is
            // not emitted and the amounts are read here instead. Consuming it also keeps Enter
            // from pressing the dialog's default button. Ctrl+Enter is passed on.
            recompute();
            redeemVoucher();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// After Cancel the caller's row is unchanged, whatever was typed, since the dialog worked on its
// copy.
bool EditSettlement(SettlementRow& row, QWidget* parent)
{
    Tfrm_FutarSzamol_Szerkeszt dialog(row, parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    row = dialog.row();
    return true;
}
