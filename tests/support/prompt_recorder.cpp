/*
 * Stands in for the program's prompts: each call is noted, then answered from the queue of its own
 * kind, first in, first out. An empty queue gives the refusing answer and raises the unexpected
 * count, so a test can go on and check the count at the end. Fonts differ, with one standing
 * answer and a counter in place of entries.
 */
#include "support/prompt_recorder.h"

PromptRecorder::PromptRecorder()
{
    SetPromptService(this);
}

PromptRecorder::~PromptRecorder()
{
    // Leaves no service installed rather than an earlier one, so recorders must not overlap.
    SetPromptService(nullptr);
}

QStringList PromptRecorder::texts() const
{
    QStringList out;
    for (const Entry& e : m_entries)
        out << e.text;
    return out;
}

QStringList PromptRecorder::errors() const
{
    QStringList out;
    // Questions shown with the error icon are left out; only messages count.
    for (const Entry& e : m_entries)
        if (e.kind == Entry::Kind::Message && e.icon == PromptIcon::Error)
            out << e.text;
    return out;
}

void PromptRecorder::clear()
{
    // Answers still waiting are dropped with the records, so script new ones after this call.
    m_entries.clear();
    m_yesNo.clear();
    m_yesNoCancel.clear();
    m_inputs.clear();
    m_files.clear();
    m_font.reset();
    m_fontScripted = false;
    m_fontQuestions = 0;
    m_unexpected = 0;
}

void PromptRecorder::message(PromptIcon icon, const QString& caption, const QString& text, QWidget*)
{
    m_entries.append({Entry::Kind::Message, icon, caption, text});
}

bool PromptRecorder::askYesNo(const QString& text, const QString& caption, PromptIcon icon, QWidget*, bool defaultNo)
{
    m_entries.append({Entry::Kind::YesNo, icon, caption, text, defaultNo});
    if (m_yesNo.isEmpty()) {
        ++m_unexpected;
        return false;
    }
    return m_yesNo.dequeue();
}

int PromptRecorder::askYesNoCancel(const QString& text, const QString& caption, QWidget*)
{
    // Stored under the YesNo kind, so entries alone do not tell the two question types apart.
    m_entries.append({Entry::Kind::YesNo, PromptIcon::Question, caption, text, false});
    if (m_yesNoCancel.isEmpty()) {
        ++m_unexpected;
        return -1;
    }
    return m_yesNoCancel.dequeue();
}

bool PromptRecorder::inputMasked(const QString& caption, const QString& prompt, const QString&, QString& text, QChar,
                                 QWidget*)
{
    m_entries.append({Entry::Kind::Input, PromptIcon::None, caption, prompt});
    if (m_inputs.isEmpty()) {
        ++m_unexpected;
        return false;
    }
    const std::optional<QString> answer = m_inputs.dequeue();
    // A queued nullopt is a scripted cancel: it uses up its turn, leaves text unchanged and is not
    // counted as unexpected.
    if (!answer)
        return false;
    text = *answer;
    return true;
}

QString PromptRecorder::chooseFile(const QString& caption, const QString&, const QString& filter, bool, QWidget*)
{
    // The entry's text holds the file filter here.
    m_entries.append({Entry::Kind::File, PromptIcon::None, caption, filter});
    if (m_files.isEmpty()) {
        ++m_unexpected;
        return QString();
    }
    return m_files.dequeue();
}

bool PromptRecorder::chooseFont(QFont& font, const QString&, QWidget*)
{
    ++m_fontQuestions;
    // The flag tells a scripted refusal, where m_font is empty too, from no script at all.
    if (!m_fontScripted) {
        ++m_unexpected;
        return false;
    }
    if (!m_font)
        return false;
    font = *m_font;
    return true;
}
