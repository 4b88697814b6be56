#pragma once
// A workstation folder of its own for a test; the previous one is restored.

#include "common/workstation.h"

#include <QTemporaryDir>

class TempWorkstation {
public:
    TempWorkstation() : m_previous(WorkstationFolder()) { SetWorkstationFolder(m_dir.path()); }
    ~TempWorkstation() { SetWorkstationFolder(m_previous); }
    QString path() const { return m_dir.path(); }
    QString file(const QString& name) const { return m_dir.filePath(name); }
private:
    QTemporaryDir m_dir;
    QString m_previous;
};
