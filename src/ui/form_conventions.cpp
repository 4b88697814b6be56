/*
 * Gives a window its shared behaviour by hooking into Qt rather than by subclassing.
 * ApplyFormConventions sets the font, translates the captions, then attaches a FormConventions
 * filter that watches the window for placement and its edits for focus colour and Enter. That
 * filter finds the child widgets once, in its constructor, so they must exist by then. Length
 * limits become validators that refuse a text instead of cutting it. WheelAsArrowKeys stands apart
 * and filters the events of the whole application.
 */
#include "ui/form_conventions.h"

#include "core/prompt.h"
#include "core/translate.h"
#include "core/workstation.h"
#include "core/workstation_settings.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateTimeEdit>
#include <QDialog>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>
#include <QApplication>
#include <QValidator>
#include <QWheelEvent>
#include <QWidget>

namespace {

// Dynamic property that links SetEnterButton, which sets it, with focusNext, which clicks a button
// carrying it instead of focusing it.
const char* const kEnterPresses = "ravioEnterPresses";

// Stands in for a line edit's maximum length, which would cut a pasted text
// without a word: a text longer than the field is refused whole, and when it
// came in at once (pasted or dropped) the user is told the field and both
// lengths. A typed character beyond the end is only not taken.
class LengthGuard : public QValidator {
public:
    LengthGuard(QLineEdit* edit, int maxLength, QString field)
        : QValidator(edit), m_edit(edit), m_max(maxLength), m_field(std::move(field)), m_length(edit->text().size())
    {
        // validate() runs before the edit takes a change, so m_length still holds the previous
        // length there and the difference shows how much came in at once.
        connect(edit, &QLineEdit::textChanged, this, [this](const QString& text) { m_length = text.size(); });
    }

    State validate(QString& input, int&) const override
    {
        if (input.size() <= m_max)
            return Acceptable;
        // With a limit of 10, pasting 5 characters after 8 gives 13 - 8 = 5 and a message; typing
        // an 11th gives 11 - 10 = 1 and is refused silently. Without focus nothing is told, so
        // texts set by code in an unfocused edit raise no message.
        if (m_edit && m_edit->hasFocus() && input.size() - m_length > 1 && !m_telling) {
            m_telling = true;
            const QString text = TooLongText(m_field, m_max, int(input.size()));
            // Put off to the event loop so that no window opens while the edit is still in the
            // middle of its change. The edit is the timer's context, so the call is dropped if the
            // edit is destroyed first; m_telling holds back further messages until ShowError
            // returns.
            QTimer::singleShot(0, m_edit, [this, text] {
                ShowError(text, m_edit ? m_edit->window() : nullptr);
                m_telling = false;
            });
        }
        return Invalid;
    }

private:
    QPointer<QLineEdit> m_edit;
    int m_max;
    QString m_field;
    int m_length;
    mutable bool m_telling = false;
};

// The caption a user knows the field by: its label, else its name.
QString FieldCaption(QLineEdit* edit)
{
    QWidget* field = edit;
    // The inner line edit of an editable combo box has no label of its own; the label belongs to
    // the combo.
    if (auto* combo = qobject_cast<QComboBox*>(edit->parentWidget()))
        field = combo;
    for (QLabel* label : edit->window()->findChildren<QLabel*>())
        if (label->buddy() == field)
            return label->text().remove(QLatin1Char('&')).remove(QLatin1Char(':')).trimmed();
    for (QFormLayout* form : edit->window()->findChildren<QFormLayout*>())
        if (auto* label = qobject_cast<QLabel*>(form->labelForField(field)))
            return label->text().remove(QLatin1Char('&')).remove(QLatin1Char(':')).trimmed();
    if (!field->accessibleName().isEmpty())
        return field->accessibleName();
    // Last resort, and empty when the widget was never named.
    return field->objectName();
}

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
        for (QWidget* w : window->findChildren<QWidget*>()) {
            if (IsEdit(w))
                w->installEventFilter(this);
            if (auto* edit = qobject_cast<QLineEdit*>(w))
                GuardLength(edit);
        }
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Window events are only observed and always passed on. Placement is restored at the first
        // Show alone, so hiding and showing again does not move the window back.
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
            // An empty palette clears the widget's own colours, so it inherits them again.
            w->setPalette(QPalette());
        } else if (event->type() == QEvent::KeyPress && m_options.enterMovesFocus && !IsMultiLine(w)) {
            auto* key = static_cast<QKeyEvent*>(event);
            // Ctrl+Enter is left alone because NewOkCancelRow uses it as the shortcut for OK.
            if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
                && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
                // While the drop-down list is open, Enter has to reach the combo box to choose the
                // entry.
                if (auto* combo = qobject_cast<QComboBox*>(w); combo && combo->view() && combo->view()->isVisible())
                    return false;
                focusNext(w);
                // Swallowing the key keeps the dialog from also pressing its default button.
                return true;
            }
        }
        return false;
    }

private:
    // The next control in tab order, as Tab would reach it; a date or spin
    // edit would take Tab itself (next section), so it is not sent. From the
    // last field, where the next stop is the dialog's default button (OK),
    // Enter presses it: one Enter, not one to reach OK and one to press it.
    void focusNext(QWidget* from)
    {
        QWidget* next = from->nextInFocusChain();
        // Walks the focus chain at most once round. Children of the starting widget are skipped,
        // otherwise Enter in an editable combo box could land on its own inner line edit.
        while (next && next != from
               && (!(next->focusPolicy() & Qt::TabFocus) || !next->isVisible() || !next->isEnabled()
                   || from->isAncestorOf(next)))
            next = next->nextInFocusChain();
        if (!next || next == from)
            return;
        if (auto* button = qobject_cast<QPushButton*>(next); button && button->property(kEnterPresses).toBool()) {
            button->click();
            return;
        }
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
            // Placement takes height before width, while resize() below takes width first.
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
        // Until the first Show has restored the placement, the window's geometry is not the user's
        // and must not overwrite the stored one.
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

void SetEnterButton(QPushButton* button)
{
    button->setDefault(true);
    button->setProperty(kEnterPresses, true);
}

// The length is that of the whole text as it would become, not of the pasted part: 8 characters
// plus 5 pasted are reported as 13.
QString TooLongText(const QString& field, int maxLength, int length)
{
    return QStringLiteral("A szöveg túl hosszú a(z) „%1” mezőbe: legfeljebb %2 karakter fér el, beillesztve "
                          "%3 karakter lenne. Nem került be; rövidítse le, és illessze be újra.")
        .arg(field)
        .arg(maxLength)
        .arg(length);
}

void GuardLength(QLineEdit* edit)
{
    const int max = edit->maxLength();
    // 32767 is QLineEdit's default, meaning no limit was set. An edit with its own validator or
    // input mask keeps it, and since the guard is itself a validator, a second call changes
    // nothing.
    if (max >= 32767 || edit->validator() || !edit->inputMask().isEmpty()
        || edit->echoMode() != QLineEdit::Normal)
        return;
    edit->setValidator(new LengthGuard(edit, max, FieldCaption(edit)));
    // The built-in limit has to be lifted, or the edit would cut the text before the validator saw
    // it. From here on maxLength() no longer tells the field's limit.
    edit->setMaxLength(32767);
}

void ApplyFormConventions(QWidget* window, const FormOptions& options)
{
    QFont f = window->font();
    f.setPointSize(DialogFontSize(options.fontCap));
    window->setFont(f);
    // Translation comes before the filter because the length guards copy the field captions when
    // they are created.
    if (options.translate)
        TranslateForm(window);
    // The window owns the filter as its QObject parent and deletes it.
    new FormConventions(window, options);
}

QHBoxLayout* NewOkCancelRow(QDialog* dialog, QPushButton*& ok, QPushButton*& cancel)
{
    ok = new QPushButton(QStringLiteral("OK"), dialog);
    ok->setObjectName(QStringLiteral("bOk"));
    cancel = new QPushButton(QStringLiteral("Mégsem"), dialog);
    cancel->setObjectName(QStringLiteral("bMegsem"));
    // Push buttons in a dialog are auto-default unless told otherwise; with that off, OK becomes
    // the default only through SetEnterButton.
    ok->setAutoDefault(false);
    cancel->setAutoDefault(false);
    auto* save = new QAction(dialog);
    save->setObjectName(QStringLiteral("aMent"));
    save->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)});
    dialog->addAction(save);
    // Going through click() means the shortcut does nothing while OK is disabled.
    QObject::connect(save, &QAction::triggered, ok, &QPushButton::click);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(ok);
    row->addWidget(cancel);
    return row;
}

WheelAsArrowKeys::WheelAsArrowKeys(QObject* parent) : QObject(parent)
{
    qApp->installEventFilter(this);
}

WheelAsArrowKeys::~WheelAsArrowKeys()
{
    // qApp is null when the application object is already gone.
    if (qApp)
        qApp->removeEventFilter(this);
}

bool WheelAsArrowKeys::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Wheel) {
        if (QWidget* focus = QApplication::focusWidget()) {
            const int delta = static_cast<QWheelEvent*>(event)->angleDelta().y();
            // Only the sign counts: a delta of 120 or 240 sends one Up, -120 one Down. A purely
            // sideways movement, or no focused widget, leaves the event to its normal handling.
            if (delta != 0) {
                QKeyEvent key(QEvent::KeyPress, delta > 0 ? Qt::Key_Up : Qt::Key_Down, Qt::NoModifier);
                QApplication::sendEvent(focus, &key);
                return true;
            }
        }
    }
    return QObject::eventFilter(watched, event);
}

QLineEdit* NewLineEdit(QWidget* owner, const char* name, int maxLength)
{
    auto* edit = new QLineEdit(owner);
    edit->setObjectName(QLatin1String(name));
    // With 0 the edit keeps Qt's default limit, which GuardLength takes as unlimited.
    if (maxLength > 0)
        edit->setMaxLength(maxLength);
    return edit;
}
