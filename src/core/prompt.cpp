/*
 * Puts messages, questions, masked input and file and font pickers on screen as modal Qt dialogs
 * with Hungarian button texts. The free functions at the end fill in captions, icons and default
 * buttons, then forward to whatever Prompts() returns: the installed service, or the built-in Qt
 * one while the pointer is null. Answers come back as return values, or through a reference that
 * is written only on acceptance. The dialogs run their own event loop, so timers and other events
 * can still run while a caller waits.
 */
#include "core/prompt.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFontDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// None leaves the switch through break and gets NoIcon; with no default label, a compiler can warn
// when a new PromptIcon value is not handled here.
QMessageBox::Icon ToQt(PromptIcon icon)
{
    switch (icon) {
    case PromptIcon::Information: return QMessageBox::Information;
    case PromptIcon::Warning: return QMessageBox::Warning;
    case PromptIcon::Error: return QMessageBox::Critical;
    case PromptIcon::Question: return QMessageBox::Question;
    case PromptIcon::None: break;
    }
    return QMessageBox::NoIcon;
}

// Keeps the window that was active before the box and activates it again.
class ActiveWindowKeeper {
public:
    ActiveWindowKeeper() : m_window(QApplication::activeWindow()) {}
    // The keeper is declared before the box, so it is destroyed after it: activation happens once
    // the box is gone. The pointer is null when no window of the program was active.
    ~ActiveWindowKeeper()
    {
        if (m_window)
            m_window->activateWindow();
    }
private:
    QWidget* m_window;
};

class QtPromptService final : public PromptService {
public:
    void message(PromptIcon icon, const QString& caption, const QString& text, QWidget* owner) override
    {
        ActiveWindowKeeper keeper;
        QMessageBox box(ToQt(icon), caption, text, QMessageBox::Ok, owner);
        box.exec();
    }

    bool askYesNo(const QString& text, const QString& caption, PromptIcon icon, QWidget* owner, bool defaultNo) override
    {
        ActiveWindowKeeper keeper;
        QMessageBox box(ToQt(icon), caption, text, QMessageBox::NoButton, owner);
        QPushButton* yes = box.addButton(QStringLiteral("Igen"), QMessageBox::YesRole);
        QPushButton* no = box.addButton(QStringLiteral("Nem"), QMessageBox::NoRole);
        box.setDefaultButton(defaultNo ? no : yes);
        // Escape counts as "Nem", so the method then returns false.
        box.setEscapeButton(no);
        box.exec();
        // Buttons with their own texts have no standard code to test in the result of exec(), so
        // the clicked pointer is compared.
        return box.clickedButton() == yes;
    }

    int askYesNoCancel(const QString& text, const QString& caption, QWidget* owner) override
    {
        ActiveWindowKeeper keeper;
        QMessageBox box(QMessageBox::Question, caption, text, QMessageBox::NoButton, owner);
        QPushButton* yes = box.addButton(QStringLiteral("Igen"), QMessageBox::YesRole);
        QPushButton* no = box.addButton(QStringLiteral("Nem"), QMessageBox::NoRole);
        QPushButton* cancel = box.addButton(QStringLiteral("Mégsem"), QMessageBox::RejectRole);
        box.setDefaultButton(yes);
        box.setEscapeButton(cancel);
        box.exec();
        if (box.clickedButton() == yes)
            return 1;
        // Whatever is neither "Igen" nor "Nem", Escape included, gives -1.
        return box.clickedButton() == no ? 0 : -1;
    }

    // text is both the starting content and the result; cancelling leaves the caller's string
    // untouched.
    bool inputMasked(const QString& caption, const QString& prompt, const QString& mask, QString& text,
                     QChar passwordChar, QWidget* owner) override
    {
        QDialog dlg(owner);
        dlg.setWindowTitle(caption);
        auto* layout = new QVBoxLayout(&dlg);
        auto* label = new QLabel(prompt, &dlg);
        label->setWordWrap(true);
        auto* edit = new QLineEdit(&dlg);
        // Limits unmasked input; with a mask, the mask's own length applies.
        edit->setMaxLength(255);
        if (!mask.isEmpty())
            edit->setInputMask(mask);
        // Only whether passwordChar is null matters; the style picks the character shown.
        if (!passwordChar.isNull())
            edit->setEchoMode(QLineEdit::Password);
        // Set after the mask and length limit, so the starting text is fitted to both.
        edit->setText(text);
        edit->selectAll();
        auto* buttons = new QDialogButtonBox(&dlg);
        buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole)->setDefault(true);
        buttons->addButton(QStringLiteral("Mégsem"), QDialogButtonBox::RejectRole);
        QObject::connect(buttons, &QDialogButtonBox::accepted, &dlg, &QDialog::accept);
        QObject::connect(buttons, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);
        layout->addWidget(label);
        layout->addWidget(edit);
        layout->addWidget(buttons);
        if (dlg.exec() != QDialog::Accepted)
            return false;
        text = edit->text();
        return true;
    }

    QString chooseFile(const QString& caption, const QString& startPath, const QString& filter, bool forSaving,
                       QWidget* owner) override
    {
        // Cancelling returns a null string, which isEmpty() also catches.
        return forSaving ? QFileDialog::getSaveFileName(owner, caption, startPath, filter)
                         : QFileDialog::getOpenFileName(owner, caption, startPath, filter);
    }

    bool chooseFont(QFont& font, const QString& caption, QWidget* owner) override
    {
        bool ok = false;
        const QFont chosen = QFontDialog::getFont(&ok, font, owner, caption);
        // getFont hands back a font even on cancel, so ok decides.
        if (ok)
            font = chosen;
        return ok;
    }
};

QtPromptService g_qtService;
PromptService* g_service = nullptr;

} // namespace

// Looked up on every call, so a newly installed service takes effect from the next prompt.
PromptService& Prompts()
{
    return g_service ? *g_service : g_qtService;
}

// The service must outlive its use here: pass nullptr before destroying it.
void SetPromptService(PromptService* service)
{
    g_service = service;
}

void ShowError(const QString& text, QWidget* owner)
{
    Prompts().message(PromptIcon::Error, QStringLiteral("Hiba"), text, owner);
}

void ShowWarning(const QString& text, QWidget* owner)
{
    Prompts().message(PromptIcon::Warning, QStringLiteral("Figyelmeztetés"), text, owner);
}

void ShowInfo(const QString& text, QWidget* owner)
{
    Prompts().message(PromptIcon::Information, QStringLiteral("Üzenet"), text, owner);
}

// "Igen" is the default here, so Enter returns true. The service takes icon before owner, the
// reverse of this signature.
bool AskYesNo(const QString& text, const QString& caption, QWidget* owner, PromptIcon icon)
{
    return Prompts().askYesNo(text, caption, icon, owner, false);
}

int AskYesNoCancel(const QString& text, const QString& caption, QWidget* owner)
{
    return Prompts().askYesNoCancel(text, caption, owner);
}

// Enter and Escape both give false here, so only a deliberate "Igen" discards.
bool AskToDiscard(const QString& text, const QString& caption, QWidget* owner)
{
    return Prompts().askYesNo(text, caption, PromptIcon::Question, owner, true);
}

bool InputMasked(const QString& caption, const QString& prompt, const QString& mask, QString& text, QChar passwordChar,
                 QWidget* owner)
{
    return Prompts().inputMasked(caption, prompt, mask, text, passwordChar, owner);
}

QString ChooseFile(const QString& caption, const QString& startPath, const QString& filter, bool forSaving, QWidget* owner)
{
    return Prompts().chooseFile(caption, startPath, filter, forSaving, owner);
}

bool ChooseFont(QFont& font, const QString& caption, QWidget* owner)
{
    return Prompts().chooseFont(font, caption, owner);
}
