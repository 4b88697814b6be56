/*
 * Gives the platform editors a guarded row write, a button that Enter does not press and an
 * upper-cased first letter.
 */
#include "platforms/platform_forms.h"

#include "core/db.h"
#include "core/prompt.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

bool WritePlatformRow(const std::function<void()>& write, QWidget* owner)
{
    try {
        write();
    } catch (const DbError& e) {
        // A lost connection is no fault of the entered data, so it is passed on unreported;
        // exceptions other than DbError also pass through.
        if (IsLostConnection(e))
            throw;
        ShowError(QStringLiteral("Hibás, vagy hiányos adatmegadás\r\n") + e.message(), owner);
        return false;
    }
    return true;
}

QPushButton* PlatformButton(QWidget* owner, const QString& text, const char* name)
{
    auto* b = new QPushButton(text, owner);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    return b;
}

bool UpperFirstLetterKey(QLineEdit* edit, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || !edit->text().isEmpty())
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    const QString text = key->text();
    if (text.size() != 1 || !text.at(0).isLetter() || (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
        return false;
    // insert, unlike setText, respects the field's validator and keeps the undo history.
    edit->insert(text.toUpper());
    return true;
}
