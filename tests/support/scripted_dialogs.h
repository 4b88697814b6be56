/*
 * Replaces the start-up dialogs with preset answers held in public fields, which the test sets
 * before start-up runs and whose call counters it reads afterwards. The same answer is given at
 * every call until the test changes it.
 */
#pragma once
// Answers the start-up's questions from a script and counts them.

#include "ui/login_dialog.h"
#include "ui/startup.h"

#include <QStringList>

class ScriptedDialogs : public StartupDialogs {
public:
    int chooseAnswer = 0;
    QString newConnectionAnswer;   // empty: cancelled
    QString loginUser;             // empty: cancelled
    int chooseCalls = 0, newCalls = 0, loginCalls = 0;
    QStringList entriesSeen;

    int chooseDatabase(const QStringList& entries, const QStringList&, const QString&, QString*) override
    {
        ++chooseCalls;
        // Replaced at each call, so only the latest list is kept.
        entriesSeen = entries;
        return chooseAnswer;
    }
    bool newConnection(QString& connectionString) override
    {
        ++newCalls;
        connectionString = newConnectionAnswer;
        return !newConnectionAnswer.isEmpty();
    }
    bool login() override
    {
        ++loginCalls;
        if (loginUser.isEmpty())
            return false;
        LoadUserRights(loginUser);
        return true;
    }
};
