/*
 * Modal dialogs that ask the user for a period, a date, a number, a text, or an amount with a
 * note. Each Ask function builds its dialog on the stack, runs it, and writes to the caller's
 * variables after OK, so cancelling leaves them untouched. The rules for quick periods, parsing
 * and validation are free functions without widgets; the dialogs call them and show the error text
 * they return. Key filters keep wrong characters from being typed, but the overridden accept()
 * methods decide whether the value is good and the dialog may close.
 */
#include "ui/ask_dialogs.h"

#include "core/dataset.h"
#include "core/prompt.h"
#include "core/text_util.h"
#include "core/workstation.h"
#include "core/workstation_settings.h"
#include "ui/form_conventions.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProxyStyle>
#include <QPushButton>
#include <QVBoxLayout>

#include <climits>
#include <cmath>
#include <functional>
#include <limits>

namespace {

const QString kOk = QStringLiteral("OK");
const QString kCancel = QStringLiteral("Mégsem");
const QString kDateFormat = QStringLiteral("yyyy.MM.dd");
const QString kBadValue = QStringLiteral("Nem megfelelő érték.");

// Swallows typed characters an edit must not take. Only printable text is
// judged: editing keys, navigation and shortcuts pass untouched.
class CharFilter : public QObject {
public:
    // The edit is the parent and deletes the filter with itself, which is why the dialogs create
    // filters with new and keep no pointer.
    CharFilter(QWidget* edit, std::function<bool(QChar)> allowed) : QObject(edit), m_allowed(std::move(allowed))
    {
        edit->installEventFilter(this);
    }

    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const QString text = static_cast<QKeyEvent*>(event)->text();
        // One refused character drops the whole key event. Pasted text does not arrive as typed
        // characters, so the dialogs still have to check the value on OK.
        for (const QChar c : text)
            if (c.isPrint() && !m_allowed(c))
                return true;
        return false;
    }

private:
    std::function<bool(QChar)> m_allowed;
};

// The platform's password bullet would not be the "*" the users know.
class StarPasswordStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        // Qt expects the character code of the mask as the hint's value; other hints keep the
        // answer of the base style.
        if (hint == SH_LineEdit_PasswordCharacter)
            return '*';
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

QDateEdit* NewDateEdit(const QDate& date, QWidget* parent)
{
    auto* edit = new QDateEdit(parent);
    edit->setCalendarPopup(true);
    edit->setDisplayFormat(kDateFormat);
    // The edit ignores an invalid date and would stay at Qt's own default, so the current day is
    // put in instead.
    edit->setDate(date.isValid() ? date : Now().date());
    return edit;
}

QHBoxLayout* ButtonRow(QPushButton* ok, QPushButton* cancel, QWidget* leading = nullptr)
{
    auto* row = new QHBoxLayout;
    if (leading)
        row->addWidget(leading);
    // The stretch pushes OK and Cancel to the right end, while the optional leading widget stays
    // on the left.
    row->addStretch();
    row->addWidget(ok);
    row->addWidget(cancel);
    SetEnterButton(ok);
    return row;
}

bool IsEnterKey(const QEvent* event)
{
    // The type has to be tested before the cast, since other events are not QKeyEvent objects.
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<const QKeyEvent*>(event)->key();
    // Qt reports the main Enter key as Key_Return and the one on the keypad as Key_Enter.
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

// A date edit takes the Tab that Enter stands for as "next date section";
// Enter must leave the picker as it does every other edit.
bool IsPlainEnterOnDateEdit(QObject* watched, const QEvent* event)
{
    if (!IsEnterKey(event)
        || (static_cast<const QKeyEvent*>(event)->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
        return false;
    // The event may be meant for a child inside the date edit, such as its inner line edit, so the
    // parents are searched as well.
    for (QObject* o = watched; o; o = o->parent())
        if (qobject_cast<QDateEdit*>(o))
            return true;
    return false;
}

QWidget* DialogOwner()
{
    // May be null when no window of the program is active; the dialog then opens without an owner.
    return QApplication::activeWindow();
}

} // namespace

// --- Decisions ------------------------------------------------------------------

Period QuickPeriodDates(QuickPeriod kind, const QDate& today)
{
    const QDate firstOfMonth(today.year(), today.month(), 1);
    switch (kind) {
    case QuickPeriod::ThisWeek: {
        // dayOfWeek() runs from 1 for Monday to 7 for Sunday: a Thursday goes back 3 days (1 - 4),
        // a Sunday 6, so the week starts on Monday.
        const QDate monday = today.addDays(1 - today.dayOfWeek());
        return {monday, monday.addDays(6)};
    }
    // The last day is one day before the first of the next month, which suits months of any
    // length: in February 2024 it is 1 March minus a day, the 29th.
    case QuickPeriod::ThisMonth: return {firstOfMonth, firstOfMonth.addMonths(1).addDays(-1)};
    // Counting from the first of the month avoids day clipping, and in January addMonths(-1) goes
    // to December of the year before.
    case QuickPeriod::LastMonth: return {firstOfMonth.addMonths(-1), firstOfMonth.addDays(-1)};
    case QuickPeriod::ThisYear: return {QDate(today.year(), 1, 1), QDate(today.year(), 12, 31)};
    case QuickPeriod::Today: return {today, today};
    case QuickPeriod::LastYear: return {QDate(today.year() - 1, 1, 1), QDate(today.year() - 1, 12, 31)};
    }
    // Reached when kind holds none of the listed values; the period is then the single day.
    return {today, today};
}

// Reads a typed or pasted number. No value comes back for empty input, a foreign character or a
// failed conversion, so callers can tell these from a real 0.
std::optional<double> ParseNumberInput(const QString& text)
{
    QString s = RemoveBlanks(text);
    // grouping blanks copied from other programs are often non-breaking ones
    s.remove(QChar(0x00A0)).remove(QChar(0x202F));
    s = s.trimmed();
    if (s.isEmpty())
        return std::nullopt;
    // TextToFloat skips foreign characters; here they mean a mistyped value
    for (const QChar c : s)
        if (!((c >= u'0' && c <= u'9') || c == u',' || c == u'.' || c == u'-'))
            return std::nullopt;
    // NaN is handed over as the fallback, so a failed conversion shows up in the isfinite test
    // below instead of passing for a number.
    const double value = TextToFloat(s, std::numeric_limits<double>::quiet_NaN());
    if (!std::isfinite(value))
        return std::nullopt;
    return value;
}

// The result is the error text to show; nullopt means the input is accepted. The checks run from
// unreadable to not whole to out of range, so the first problem is the one reported.
std::optional<QString> ValidateNumberInput(const QString& text, bool integerMode, double upperLimit)
{
    const std::optional<double> value = ParseNumberInput(text);
    if (!value)
        return kBadValue;
    if (integerMode) {
        // Judged by value and not by spelling: 2.0 passes as a whole number, 2.5 does not.
        if (std::floor(*value) != *value)
            return QStringLiteral("Ehhez a mértékegységhez csak egész szám adható.");
        // AskNumber casts the accepted value to int, and casting a double outside that range is
        // undefined in C++.
        if (*value > INT_MAX || *value < INT_MIN)
            return kBadValue;
    }
    // A value equal to the limit passes. There is no lower limit here, so negative numbers are
    // accepted.
    if (upperLimit != kNoUpperLimit && *value > upperLimit)
        return QStringLiteral("Túl nagy szám, legfeljebb ") + FormatFloat(QStringLiteral("### ### ##0.00"), upperLimit)
            + QStringLiteral(" lehet.");
    return std::nullopt;
}

// Text that the "Mindet" button puts in the edit. The formatted limit is parsed back to see
// whether the format lost anything: 1.25 in a format without decimals reads back as 1, so the
// plain number is used instead.
QString AllButtonText(double upperLimit, const QString& quantityFormat)
{
    const QString formatted = FormatFloat(quantityFormat, upperLimit);
    const std::optional<double> back = ParseNumberInput(formatted);
    // The small tolerance accepts the noise of floating-point conversion but not a lost decimal.
    if (back && std::fabs(*back - upperLimit) < 1e-9)
        return formatted;
    return FloatText(u'.', upperLimit);
}

// Judges one character without its position, so a misplaced minus or a second comma is left for
// the check on OK. In integer mode the decimal marks cannot be typed.
bool IsNumberKey(QChar c, bool integerMode)
{
    if ((c >= u'0' && c <= u'9') || c == u'-')
        return true;
    // "." as well: the number formats of the programs write it as the decimal mark
    return !integerMode && (c == u',' || c == u'.');
}

std::optional<QString> ValidateTextInput(const QString& text, int minLength)
{
    // Counts characters as typed, blanks included; a minimum of 0 lets an empty text through.
    if (text.size() < minLength)
        return QStringLiteral("Túl rövid. Legalább %1 karakter kell.").arg(minLength);
    return std::nullopt;
}

bool IsAmountKey(QChar c)
{
    return (c >= u'0' && c <= u'9') || c == u',' || c == u'-' || c == u'.';
}

// --- Tfrm_Idoszak ---------------------------------------------------------------

Tfrm_Idoszak::Tfrm_Idoszak(const QDate& from, const QDate& to, const QString& caption, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frm_Idoszak"));
    setWindowTitle(caption.isEmpty() ? QStringLiteral("Időszak megadása") : caption);
    eAlso = NewDateEdit(from, this);
    eAlso->setObjectName(QStringLiteral("eAlso"));
    eFelso = NewDateEdit(to, this);
    eFelso->setObjectName(QStringLiteral("eFelso"));
    bEzAHet = new QPushButton(QStringLiteral("Ez a hét"), this);
    bEzAHonap = new QPushButton(QStringLiteral("Ez a hónap"), this);
    bMultHonap = new QPushButton(QStringLiteral("Múlt hónap"), this);
    bIden = new QPushButton(QStringLiteral("Idén"), this);
    bMa = new QPushButton(QStringLiteral("Csak a mai nap"), this);
    bTavaly = new QPushButton(QStringLiteral("Tavaly"), this);
    bOk = new QPushButton(kOk, this);
    bMegsem = new QPushButton(kCancel, this);

    auto* dates = new QHBoxLayout;
    dates->addWidget(eAlso);
    dates->addWidget(eFelso);
    auto* quick = new QGridLayout;
    const QList<QPair<QPushButton*, QuickPeriod>> buttons = {
        {bEzAHet, QuickPeriod::ThisWeek}, {bEzAHonap, QuickPeriod::ThisMonth}, {bMultHonap, QuickPeriod::LastMonth},
        {bIden, QuickPeriod::ThisYear},   {bMa, QuickPeriod::Today},           {bTavaly, QuickPeriod::LastYear}};
    for (int i = 0; i < buttons.size(); ++i) {
        QPushButton* b = buttons.at(i).first;
        const QuickPeriod kind = buttons.at(i).second;
        // Push buttons in a QDialog are auto-default, so Enter on a focused one would press it;
        // turning that off keeps Enter for OK.
        b->setAutoDefault(false);
        // Three buttons to a row: index 4, the current day, lands in row 1, column 1.
        quick->addWidget(b, i / 3, i % 3);
        // kind is captured by value because the loop variable is gone by the time the button is
        // clicked.
        connect(b, &QPushButton::clicked, this, [this, kind] { applyQuickPeriod(kind); });
    }
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(dates);
    layout->addLayout(quick);
    layout->addLayout(ButtonRow(bOk, bMegsem));
    connect(bOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(bMegsem, &QPushButton::clicked, this, &QDialog::reject);

    FormOptions options;
    options.fontCap = 11;
    ApplyFormConventions(this, options);
    // after the conventions, so this filter sees the keys first
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);
}

Period Tfrm_Idoszak::period() const
{
    return {eAlso->date(), eFelso->date()};
}

// Fills the two edits and leaves the dialog open, so the user can still adjust the dates before
// OK.
void Tfrm_Idoszak::applyQuickPeriod(QuickPeriod kind)
{
    const Period p = QuickPeriodDates(kind, Now().date());
    eAlso->setDate(p.from);
    eFelso->setDate(p.to);
}

bool Tfrm_Idoszak::eventFilter(QObject* watched, QEvent* event)
{
    // Ctrl+Enter accepts the dialog from whichever child has the focus. Returning true keeps the
    // key from also reaching that child.
    if (IsEnterKey(event) && (static_cast<QKeyEvent*>(event)->modifiers() & Qt::ControlModifier)) {
        accept();
        return true;
    }
    if (IsPlainEnterOnDateEdit(watched, event)) {
        focusNextChild();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

bool AskPeriod(QDate& from, QDate& to, const QString& caption)
{
    Tfrm_Idoszak dlg(from, to, caption, DialogOwner());
    if (dlg.exec() != QDialog::Accepted)
        return false;
    const Period p = dlg.period();
    from = p.from;
    to = p.to;
    return true;
}

// --- Tfrm_Datumbe ---------------------------------------------------------------

Tfrm_Datumbe::Tfrm_Datumbe(const QDate& date, const QString& caption, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frm_Datumbe"));
    setWindowTitle(caption.isEmpty() ? QStringLiteral("Dátum megadása") : caption);
    eDatum = NewDateEdit(date, this);
    eDatum->setObjectName(QStringLiteral("eDatum"));
    bOk = new QPushButton(kOk, this);
    bMegsem = new QPushButton(kCancel, this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(eDatum);
    layout->addLayout(ButtonRow(bOk, bMegsem));
    connect(bOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(bMegsem, &QPushButton::clicked, this, &QDialog::reject);
    ApplyFormConventions(this);
    // Qt asks the filter installed last first, so this loop has to stay after
    // ApplyFormConventions. It covers the widgets that exist at this point, including those inside
    // the date edit.
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);
}

bool Tfrm_Datumbe::eventFilter(QObject* watched, QEvent* event)
{
    // Unlike the period dialog, this one does not handle Ctrl+Enter itself; the key goes on to the
    // base class.
    if (IsPlainEnterOnDateEdit(watched, event)) {
        focusNextChild();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

QDate Tfrm_Datumbe::date() const
{
    return eDatum->date();
}

bool AskDate(QDate& date, const QString& caption)
{
    Tfrm_Datumbe dlg(date, caption, DialogOwner());
    if (dlg.exec() != QDialog::Accepted)
        return false;
    date = dlg.date();
    return true;
}

// --- Tfrm_Inp -------------------------------------------------------------------

Tfrm_Inp::Tfrm_Inp(const QString& caption, const QString& label, const QString& initialText, bool integerMode,
                   double upperLimit, QWidget* parent)
    : QDialog(parent), m_integerMode(integerMode), m_upperLimit(upperLimit)
{
    setObjectName(QStringLiteral("frm_Inp"));
    setWindowTitle(caption);
    lCimke = new QLabel(label, this);
    lCimke->setWordWrap(true);
    eInp = new QLineEdit(this);
    eInp->setObjectName(QStringLiteral("eInp"));
    eInp->setAlignment(Qt::AlignRight);
    eInp->setText(initialText);
    // With the initial value selected, the first typed character replaces it.
    eInp->selectAll();
    lCimke->setBuddy(eInp);
    new CharFilter(eInp, [integerMode](QChar c) { return IsNumberKey(c, integerMode); });
    bMindet = new QPushButton(QStringLiteral("Mindet"), this);
    bMindet->setAutoDefault(false);
    // Hidden unless the caller shows it, because it makes sense only with an upper limit.
    bMindet->setVisible(false);
    bOk = new QPushButton(kOk, this);
    bMegsem = new QPushButton(kCancel, this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lCimke);
    layout->addWidget(eInp);
    layout->addLayout(ButtonRow(bOk, bMegsem, bMindet));
    setMinimumWidth(300);
    connect(bMindet, &QPushButton::clicked, this, &Tfrm_Inp::fillAll);
    connect(bOk, &QPushButton::clicked, this, &Tfrm_Inp::accept);
    connect(bMegsem, &QPushButton::clicked, this, &QDialog::reject);
    ApplyFormConventions(this);
}

// Puts the whole limit into the edit; the user still has to confirm with OK. Without a limit there
// is nothing to fill in.
void Tfrm_Inp::fillAll()
{
    if (m_upperLimit == kNoUpperLimit)
        return;
    eInp->setText(AllButtonText(m_upperLimit, Workstation().formatDb));
}

void Tfrm_Inp::accept()
{
    // On an error the method returns without calling QDialog::accept, so the dialog stays open
    // with the typed text and the focus back in the edit.
    if (const std::optional<QString> error = ValidateNumberInput(eInp->text(), m_integerMode, m_upperLimit)) {
        ShowError(*error, this);
        eInp->setFocus();
        return;
    }
    // The result can be dereferenced without a test because ValidateNumberInput has just parsed
    // the same text.
    m_value = *ParseNumberInput(eInp->text());
    QDialog::accept();
}

bool AskNumber(const QString& caption, const QString& label, int& value, int upperLimit)
{
    // A limit of 0 stands for no limit in this overload; the one for double passes its limit on
    // unchanged and expects kNoUpperLimit for that.
    Tfrm_Inp dlg(caption, label, QString::number(value), true, upperLimit == 0 ? kNoUpperLimit : double(upperLimit),
                 DialogOwner());
    if (dlg.exec() != QDialog::Accepted)
        return false;
    // The cast loses nothing: integer mode has already refused fractions and values outside int.
    value = int(dlg.value());
    return true;
}

bool AskNumber(const QString& caption, const QString& label, double& value, const QString& displayFormat,
               double upperLimit, bool offerAll)
{
    const QString format = displayFormat.isEmpty() ? Workstation().formatFt : displayFormat;
    // The edit starts with formatted text and the result is parsed from it again, so a format may
    // hold only characters that ParseNumberInput removes or accepts.
    Tfrm_Inp dlg(caption, label, FormatFloat(format, value), false, upperLimit, DialogOwner());
    dlg.bMindet->setVisible(offerAll && upperLimit != kNoUpperLimit);
    if (dlg.exec() != QDialog::Accepted)
        return false;
    value = dlg.value();
    return true;
}

// --- Tfrm_InpStr ----------------------------------------------------------------

Tfrm_InpStr::Tfrm_InpStr(const QString& caption, const QString& label, const QString& text, int minLength,
                         int maxLength, bool mixedCase, bool password, QWidget* parent)
    : QDialog(parent), m_minLength(minLength)
{
    setObjectName(QStringLiteral("frm_InpStr"));
    setWindowTitle(caption);
    lCimke = new QLabel(label, this);
    lCimke->setWordWrap(true);
    eInp = new QLineEdit(this);
    eInp->setObjectName(QStringLiteral("eInp"));
    // With 0 or less the line edit keeps Qt's own length limit.
    if (maxLength > 0)
        eInp->setMaxLength(maxLength);
    lCimke->setBuddy(eInp);
    cbLatszik = new QCheckBox(QStringLiteral("Látszanak a karakterek"), this);
    cbLatszik->setVisible(password);
    if (password) {
        // created after the edit, so it outlives the edit among the dialog's children
        auto* style = new StarPasswordStyle;
        // QWidget::setStyle does not take ownership of the style, so the dialog has to be its
        // parent to delete it.
        style->setParent(this);
        eInp->setStyle(style);
        eInp->setEchoMode(QLineEdit::Password);
        connect(cbLatszik, &QCheckBox::toggled, this,
                [this](bool visible) { eInp->setEchoMode(visible ? QLineEdit::Normal : QLineEdit::Password); });
    }
    // Capitals are forced unless mixed case is asked for; a password keeps its case whatever
    // mixedCase says.
    const bool upper = !mixedCase && !password;
    // The initial text is converted here because textEdited reports changes by the user, not those
    // made with setText. For the same reason the setText in the handler below does not call the
    // handler again.
    eInp->setText(upper ? text.toUpper() : text);
    eInp->selectAll();
    if (upper) {
        connect(eInp, &QLineEdit::textEdited, this, [this](const QString& typed) {
            const QString upperText = typed.toUpper();
            if (upperText == typed)
                return;
            // setText moves the cursor to the end. Without restoring it, typing "c" into the
            // middle of "ABD" would send the next character behind the "D".
            const int cursor = eInp->cursorPosition();
            eInp->setText(upperText);
            eInp->setCursorPosition(cursor);
        });
    }
    bOk = new QPushButton(kOk, this);
    bMegsem = new QPushButton(kCancel, this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lCimke);
    layout->addWidget(eInp);
    layout->addWidget(cbLatszik);
    layout->addLayout(ButtonRow(bOk, bMegsem));
    setMinimumWidth(300);
    connect(bOk, &QPushButton::clicked, this, &Tfrm_InpStr::accept);
    connect(bMegsem, &QPushButton::clicked, this, &QDialog::reject);
    ApplyFormConventions(this);
}

QString Tfrm_InpStr::text() const
{
    return eInp->text();
}

void Tfrm_InpStr::accept()
{
    // Only the minimum is checked, since the edit itself enforces the maximum length.
    if (const std::optional<QString> error = ValidateTextInput(eInp->text(), m_minLength)) {
        ShowError(*error, this);
        eInp->setFocus();
        return;
    }
    QDialog::accept();
}

bool AskText(const QString& caption, const QString& label, QString& text, int minLength, int maxLength,
             bool mixedCase)
{
    return AskText(caption, label, text, minLength, maxLength, mixedCase, false);
}

bool AskText(const QString& caption, const QString& label, QString& text, int minLength, int maxLength,
             bool mixedCase, bool password)
{
    Tfrm_InpStr dlg(caption, label, text, minLength, maxLength, mixedCase, password, DialogOwner());
    if (dlg.exec() != QDialog::Accepted)
        return false;
    text = dlg.text();
    return true;
}

// --- Tfrm_Inp3 ------------------------------------------------------------------

Tfrm_Inp3::Tfrm_Inp3(const QString& caption, const QString& label, double amount, const QString& note,
                     QWidget* parent)
    : QDialog(parent), m_amount(amount)
{
    setObjectName(QStringLiteral("frm_Inp3"));
    setWindowTitle(caption);
    lCimke = new QLabel(label, this);
    lCimke->setWordWrap(true);
    // Written with FloatText and not with a display format, so the amount is not cut to a format's
    // decimals.
    eOsszeg = new QLineEdit(FloatText(u'.', amount), this);
    eOsszeg->setObjectName(QStringLiteral("eOsszeg"));
    eOsszeg->setAlignment(Qt::AlignRight);
    eOsszeg->selectAll();
    lCimke->setBuddy(eOsszeg);
    new CharFilter(eOsszeg, IsAmountKey);
    bPlusz = new QPushButton(QStringLiteral("+1"), this);
    bMinusz = new QPushButton(QStringLiteral("-1"), this);
    // Enter always means OK here, whichever control has the focus
    bPlusz->setAutoDefault(false);
    bMinusz->setAutoDefault(false);
    auto* noteLabel = new QLabel(QStringLiteral("Megjegyzés:"), this);
    eMegj = new QLineEdit(note, this);
    eMegj->setObjectName(QStringLiteral("eMegj"));
    noteLabel->setBuddy(eMegj);
    bOk = new QPushButton(kOk, this);
    bMegsem = new QPushButton(kCancel, this);

    auto* amountRow = new QHBoxLayout;
    amountRow->addWidget(eOsszeg, 1);
    amountRow->addWidget(bMinusz);
    amountRow->addWidget(bPlusz);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lCimke);
    layout->addLayout(amountRow);
    layout->addWidget(noteLabel);
    layout->addWidget(eMegj);
    layout->addLayout(ButtonRow(bOk, bMegsem));
    setMinimumWidth(320);
    connect(bPlusz, &QPushButton::clicked, this, [this] { step(1); });
    connect(bMinusz, &QPushButton::clicked, this, [this] { step(-1); });
    connect(bOk, &QPushButton::clicked, this, &Tfrm_Inp3::accept);
    connect(bMegsem, &QPushButton::clicked, this, &QDialog::reject);

    FormOptions options;
    // Otherwise Enter would go to the next control instead of confirming.
    options.enterMovesFocus = false;
    ApplyFormConventions(this, options);
}

QString Tfrm_Inp3::note() const
{
    return eMegj->text();
}

void Tfrm_Inp3::step(int delta)
{
    const std::optional<double> value = ParseNumberInput(eOsszeg->text());
    if (!value) {
        ShowError(kBadValue, this);
        eOsszeg->setFocus();
        return;
    }
    eOsszeg->setText(FloatText(u'.', *value + delta));
}

void Tfrm_Inp3::accept()
{
    // The amount just has to be readable; neither a limit nor the note is checked.
    const std::optional<double> value = ParseNumberInput(eOsszeg->text());
    if (!value) {
        ShowError(kBadValue, this);
        eOsszeg->setFocus();
        return;
    }
    m_amount = *value;
    QDialog::accept();
}

bool AskAmountAndNote(const QString& caption, const QString& label, double& amount, QString& note)
{
    Tfrm_Inp3 dlg(caption, label, amount, note, DialogOwner());
    if (dlg.exec() != QDialog::Accepted)
        return false;
    amount = dlg.amount();
    note = dlg.note();
    return true;
}
