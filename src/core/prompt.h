#pragma once
// Every message box and question of the programs goes through one replaceable
// service: the production service shows Qt dialogs, the tests' recorder
// records each text and answers from a script.

#include <QString>

class QFont;
class QWidget;

enum class PromptIcon { None, Information, Warning, Error, Question };

class PromptService {
public:
    virtual ~PromptService() = default;
    virtual void message(PromptIcon icon, const QString& caption, const QString& text, QWidget* owner) = 0;
    // defaultNo: "Nem" is the default button (a question whose "Igen" throws work away).
    virtual bool askYesNo(const QString& text, const QString& caption, PromptIcon icon, QWidget* owner,
                          bool defaultNo) = 0;
    // "Igen" / "Nem" / "Mégsem": 1, 0, or -1 when cancelled. A service
    // without a third button answers with its yes/no question.
    virtual int askYesNoCancel(const QString& text, const QString& caption, QWidget* owner)
    {
        return askYesNo(text, caption, PromptIcon::Question, owner, false) ? 1 : 0;
    }
    // One-field input; false when cancelled. passwordChar 0 shows the text.
    virtual bool inputMasked(const QString& caption, const QString& prompt, const QString& mask, QString& text,
                             QChar passwordChar, QWidget* owner) = 0;
    // A file to open (or to save to); empty when cancelled. filter as Qt's
    // file dialogs take it ("Hangok (*.wav);;Minden állomány (*)").
    virtual QString chooseFile(const QString& caption, const QString& startPath, const QString& filter, bool forSaving,
                               QWidget* owner) = 0;
    // A font, starting from font; false when cancelled (font unchanged).
    virtual bool chooseFont(QFont& font, const QString& caption, QWidget* owner) = 0;
};

// The service in use; the Qt one unless a test installed another.
PromptService& Prompts();
// Installs a service (not owned); nullptr restores the Qt service.
void SetPromptService(PromptService* service);

void ShowError(const QString& text, QWidget* owner = nullptr);
void ShowWarning(const QString& text, QWidget* owner = nullptr);
void ShowInfo(const QString& text, QWidget* owner = nullptr);
bool AskYesNo(const QString& text, const QString& caption, QWidget* owner = nullptr,
              PromptIcon icon = PromptIcon::Question);
// Yes (1), No (0) or Cancel (-1); Escape cancels.
int AskYesNoCancel(const QString& text, const QString& caption, QWidget* owner = nullptr);
// A question whose "Igen" throws work or data away: "Nem" is the default
// button, so a hurried Enter keeps what is there.
bool AskToDiscard(const QString& text, const QString& caption, QWidget* owner = nullptr);
bool InputMasked(const QString& caption, const QString& prompt, const QString& mask, QString& text,
                 QChar passwordChar = QChar(), QWidget* owner = nullptr);
QString ChooseFile(const QString& caption, const QString& startPath, const QString& filter, bool forSaving = false,
                   QWidget* owner = nullptr);
bool ChooseFont(QFont& font, const QString& caption, QWidget* owner = nullptr);
