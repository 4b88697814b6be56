#pragma once
// The entry functions of the code-table windows: open a list (to pick or to
// maintain) or an editor modally under the central error handler.

#include "core/error_handler.h"
#include "core/translate.h"
#include "ui/common_texts.h"

#include <QDialog>
#include <QString>

// Opens the list window positioned on current; returns the chosen key (and
// name) when it closed with OK, else -1. List needs a (bool pickMode)
// constructor, openQuery, currentKey and currentName.
template <typename List>
qint64 PickFromListWindow(const QString& windowName, const QString& entryName, qint64 current, bool pickMode,
                          QString* name = nullptr)
{
    qint64 result = -1;
    RunAction(windowName, entryName, [&] {
        List window(pickMode);
        window.openQuery(current);
        if (window.exec() != QDialog::Accepted)
            return;
        result = window.currentKey();
        if (name)
            *name = window.currentName();
    });
    return result;
}

// Opens the editor of one row (-1: a new row); a row that cannot be read
// says "Nincs sor kiválasztva.". Returns the saved key, or -1.
template <typename Editor>
qint64 RunRowEditor(const QString& windowName, const QString& entryName, qint64 key)
{
    qint64 result = -1;
    RunAction(windowName, entryName, [&] {
        Editor editor(key);
        if (!editor.loaded()) {
            ShowErrorTr(kNoRowText);
            return;
        }
        if (editor.exec() == QDialog::Accepted)
            result = editor.savedKey();
    });
    return result;
}
