#pragma once
// A prompt service for tests: records every message and question and answers
// from a script. Installed for its lifetime.

#include "core/prompt.h"

#include <QFont>
#include <QQueue>
#include <QString>
#include <QVector>
#include <optional>

class PromptRecorder final : public PromptService {
public:
    struct Entry {
        enum class Kind { Message, YesNo, Input, File } kind;
        PromptIcon icon;
        QString caption;
        QString text;
        bool defaultNo = false;   // a question with "Nem" as its default button
    };

    PromptRecorder();
    ~PromptRecorder() override;

    // Answers for the next questions, in order. Without a scripted answer a
    // question is answered No / Cancel and counted as unexpected.
    void answerYesNo(bool yes) { m_yesNo.enqueue(yes); }
    // 1 Igen, 0 Nem, -1 Mégsem; unscripted: Mégsem, counted as unexpected.
    void answerYesNoCancel(int answer) { m_yesNoCancel.enqueue(answer); }
    void answerInput(const std::optional<QString>& text) { m_inputs.enqueue(text); }
    void answerFile(const QString& path) { m_files.enqueue(path); }   // empty: cancelled
    // Every font question gets this font, or is cancelled (refuseFonts).
    // Without either it is cancelled and counted as unexpected. Font
    // questions are not entries.
    void answerFonts(const QFont& font) { m_font = font; m_fontScripted = true; }
    void refuseFonts() { m_font.reset(); m_fontScripted = true; }
    int fontQuestions() const { return m_fontQuestions; }

    const QVector<Entry>& entries() const { return m_entries; }
    QStringList texts() const;
    QStringList errors() const;          // texts of ShowError boxes
    int unexpectedQuestions() const { return m_unexpected; }
    void clear();

    void message(PromptIcon icon, const QString& caption, const QString& text, QWidget* owner) override;
    bool askYesNo(const QString& text, const QString& caption, PromptIcon icon, QWidget* owner, bool defaultNo) override;
    int askYesNoCancel(const QString& text, const QString& caption, QWidget* owner) override;
    bool inputMasked(const QString& caption, const QString& prompt, const QString& mask, QString& text,
                     QChar passwordChar, QWidget* owner) override;
    QString chooseFile(const QString& caption, const QString& startPath, const QString& filter, bool forSaving,
                       QWidget* owner) override;
    bool chooseFont(QFont& font, const QString& caption, QWidget* owner) override;

private:
    QVector<Entry> m_entries;
    QQueue<bool> m_yesNo;
    QQueue<int> m_yesNoCancel;
    QQueue<std::optional<QString>> m_inputs;
    QQueue<QString> m_files;
    std::optional<QFont> m_font;
    bool m_fontScripted = false;
    int m_fontQuestions = 0;
    int m_unexpected = 0;
};
