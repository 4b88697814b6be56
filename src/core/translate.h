#pragma once
// Translation of the user interface through the language table `nyelv`.
// Language 0 is Hungarian: nothing is translated or registered.

#include <QHash>
#include <QString>

class QWidget;

// Loads the translations of a language (sp_nyelv) and makes it current.
void LoadTranslations(int language);
// Sets the language and the table directly (tests, programs without a database).
void SetTranslations(int language, const QHash<QString, QString>& table);
int CurrentLanguage();

QString Translate(const QString& text);
void RegisterUntranslated(const QString& text);
// Translates a window's caption and the texts of its controls and actions.
void TranslateForm(QWidget* window);

bool AskYesNoTr(const QString& message, const QString& caption, QWidget* owner = nullptr);
bool AskToDiscardTr(const QString& message, const QString& caption, QWidget* owner = nullptr);
void ShowErrorTr(const QString& message, QWidget* owner = nullptr);
void ShowInfoTr(const QString& message, QWidget* owner = nullptr);
