#pragma once
// The settings window of the cash register link ("Pénztárgépes beállítások").

#include "fiscal/register_settings.h"

#include <QDialog>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QSpinBox;

class Tfrm_Penztargep : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_Penztargep(const RegisterSettings& settings, QWidget* parent = nullptr);
    // The controls as settings.
    RegisterSettings settings() const;

private:
    void showKind(int kind);

    RegisterSettings m_base;
    QButtonGroup* m_kind;
    QCheckBox* cbLog;
    QCheckBox* cbFiztipkuld;
    QCheckBox* cbJotaOsszegzo;
    QLineEdit* eMsacsrv;
    QComboBox* cbMolsoftProtokoll;
    QCheckBox* cbMolsoftNyomtatoIs;
    QLineEdit* eMolsoftHost;
    QSpinBox* sMolsoftPort;
    QSpinBox* sValaszIdo;
    QWidget* m_answerBox = nullptr;
    QLineEdit* eFiscatLnk;
    QLineEdit* eFiscatAp;
    QLineEdit* eFiscatChecksum;
    QCheckBox* cbFiscatNyomtatoIs;
    QComboBox* cbFiscatVer;
    QComboBox* cbTizedesjel;
    QLineEdit* ePort;
    QComboBox* cbBaud;
    QWidget* m_serialBox;
    QWidget* m_fiscatBox = nullptr;
    QWidget* m_molsoftBox = nullptr;
};

// The modal settings window; on "OK" the settings are stored (Penztargep.ini
// and, for the cash registers, the serial settings), the link takes them,
// and choosing no device ends the link. Starts the link first when there is
// none. Returns true when the settings were stored.
bool EditRegisterSettings(QWidget* parent = nullptr);

// The device maker's tool of the kind, in the program folder; empty for the
// kinds without one.
QString RegisterToolName(int kind);
