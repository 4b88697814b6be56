#pragma once
// A workstation folder of its own for a test; the previous one is restored.

#include "core/workstation.h"

#include <QFile>
#include <QTemporaryDir>

class TempWorkstation {
public:
    TempWorkstation() : m_previous(WorkstationFolder()) { SetWorkstationFolder(m_dir.path()); }
    ~TempWorkstation() { SetWorkstationFolder(m_previous); }
    QString path() const { return m_dir.path(); }
    QString file(const QString& name) const { return m_dir.filePath(name); }
    // Writes a file of the folder and returns its path (empty when it failed).
    QString write(const QString& name, const QByteArray& bytes) const
    {
        QFile f(file(name));
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            return QString();
        return f.fileName();
    }
private:
    QTemporaryDir m_dir;
    QString m_previous;
};
