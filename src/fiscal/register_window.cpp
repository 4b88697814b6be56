/*
 * Lets the user edit the cash register settings in a modal dialog and hands the result to the
 * running register link and to the ini files. The constructor builds the controls, fills them from
 * the given settings and shows those that belong to the chosen device kind; showKind() repeats
 * that last step on each click. settings() goes the other way and builds a new struct from the
 * controls on top of the copy kept in m_base. EditRegisterSettings() ties this together: it gets
 * or starts the link, runs the dialog, stores the answer in the link and then saves it. The kind
 * number 0 to 4 is shared by the radio buttons, the visibility rules, the saved settings and the
 * tool names.
 */
#include "fiscal/register_window.h"

#include "core/desktop.h"
#include "core/prompt.h"
#include "core/workstation.h"
#include "fiscal/register_link.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

// The order inside matters: the controls are created, then filled, then the two box members are
// set, and showKind() comes last because it uses the boxes through those members.
Tfrm_Penztargep::Tfrm_Penztargep(const RegisterSettings& settings, QWidget* parent) : QDialog(parent), m_base(settings)
{
    setObjectName(QStringLiteral("Tfrm_Penztargep"));
    setWindowTitle(QStringLiteral("Pénztárgépes beállítások"));

    auto* kindBox = new QGroupBox(QStringLiteral("Pénztárgép kapcsolat típusa"), this);
    auto* kindLayout = new QVBoxLayout(kindBox);
    m_kind = new QButtonGroup(this);
    const QStringList kinds{QStringLiteral("Nincs kapcsolat"), QStringLiteral("Fiscat pénztárgép kapcsolat"),
                            QStringLiteral("Micra Jota pénztárgép kapcsolat"),
                            QStringLiteral("Fiscat adóügyi nyomtató kapcsolat"),
                            QStringLiteral("Molsoft adóügyi nyomtató kapcsolat")};
    // The position in the list becomes the button id, and that id is stored as penztargepTipus.
    // The order of the texts is therefore part of the file format: 3 is the Fiscat fiscal printer
    // and 4 the Molsoft one, and a new kind belongs at the end.
    for (int i = 0; i < kinds.size(); ++i) {
        auto* b = new QRadioButton(kinds.at(i), kindBox);
        b->setObjectName(QStringLiteral("rbTipus%1").arg(i));
        m_kind->addButton(b, i);
        kindLayout->addWidget(b);
    }

    cbLog = new QCheckBox(QStringLiteral("Napló írása"), this);
    cbLog->setObjectName(QStringLiteral("cbLog"));
    cbFiztipkuld = new QCheckBox(QStringLiteral("Fizetési mód küldése"), this);
    cbFiztipkuld->setObjectName(QStringLiteral("cbFiztipkuld"));
    cbJotaOsszegzo = new QCheckBox(QStringLiteral("Áfa körönként összesítve"), this);
    cbJotaOsszegzo->setObjectName(QStringLiteral("cbJotaOsszegzo"));

    m_serialBox = new QGroupBox(QStringLiteral("Soros port beállítása"), this);
    auto* serialForm = new QFormLayout(m_serialBox);
    ePort = new QLineEdit(m_serialBox);
    ePort->setObjectName(QStringLiteral("ePort"));
    cbBaud = new QComboBox(m_serialBox);
    cbBaud->setObjectName(QStringLiteral("cbBaud"));
    // Each rate is also stored as item data, so that findData() and currentData() work with the
    // number and not with the shown text.
    for (int baud : {1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200})
        cbBaud->addItem(QString::number(baud), baud);
    serialForm->addRow(QStringLiteral("Port"), ePort);
    serialForm->addRow(QStringLiteral("Sebesség"), cbBaud);

    eFiscatLnk = new QLineEdit(this);
    eFiscatLnk->setObjectName(QStringLiteral("eFiscatLnk"));
    eFiscatAp = new QLineEdit(this);
    eFiscatAp->setObjectName(QStringLiteral("eFiscatAp"));
    eFiscatChecksum = new QLineEdit(this);
    eFiscatChecksum->setObjectName(QStringLiteral("eFiscatChecksum"));
    cbFiscatNyomtatoIs = new QCheckBox(QStringLiteral("Blokknyomtatóra is"), this);
    cbFiscatNyomtatoIs->setObjectName(QStringLiteral("cbFiscatNyomtatoIs"));
    cbFiscatVer = new QComboBox(this);
    cbFiscatVer->setObjectName(QStringLiteral("cbFiscatVer"));
    // The index is what gets stored in fiscatVer: V7 is 0 and V8 is 1. Reordering the entries
    // would change the meaning of existing ini files.
    cbFiscatVer->addItems({QStringLiteral("V7"), QStringLiteral("V8")});
    cbTizedesjel = new QComboBox(this);
    cbTizedesjel->setObjectName(QStringLiteral("cbTizedesjel"));
    cbTizedesjel->addItems({QStringLiteral("Vessző (,)"), QStringLiteral("Pont (.)")});
    auto* fiscatBox = new QGroupBox(QStringLiteral("Fiscat adóügyi nyomtató"), this);
    auto* fiscatForm = new QFormLayout(fiscatBox);
    fiscatForm->addRow(QStringLiteral("Fiscat link"), eFiscatLnk);
    fiscatForm->addRow(QStringLiteral("AP szám"), eFiscatAp);
    fiscatForm->addRow(QStringLiteral("Checksum"), eFiscatChecksum);
    fiscatForm->addRow(QStringLiteral("Verzió"), cbFiscatVer);
    fiscatForm->addRow(QStringLiteral("Tizedesjel"), cbTizedesjel);
    fiscatForm->addRow(cbFiscatNyomtatoIs);

    eMsacsrv = new QLineEdit(this);
    eMsacsrv->setObjectName(QStringLiteral("eMsacsrv"));
    cbMolsoftProtokoll = new QComboBox(this);
    cbMolsoftProtokoll->setObjectName(QStringLiteral("cbMolsoftProtokoll"));
    // Stored by index as well: 0 is the file exchange and 1 is TCP.
    cbMolsoftProtokoll->addItems({QStringLiteral("File csere"), QStringLiteral("TCP")});
    cbMolsoftNyomtatoIs = new QCheckBox(QStringLiteral("Blokknyomtatóra is"), this);
    cbMolsoftNyomtatoIs->setObjectName(QStringLiteral("cbMolsoftNyomtatoIs"));
    auto* molsoftBox = new QGroupBox(QStringLiteral("Molsoft adóügyi nyomtató"), this);
    auto* molsoftForm = new QFormLayout(molsoftBox);
    molsoftForm->addRow(QStringLiteral("MSACSRV driver útvonal."), eMsacsrv);
    molsoftForm->addRow(QStringLiteral("Protokoll"), cbMolsoftProtokoll);
    eMolsoftHost = new QLineEdit(this);
    eMolsoftHost->setObjectName(QStringLiteral("eMolsoftHost"));
    sMolsoftPort = new QSpinBox(this);
    sMolsoftPort->setObjectName(QStringLiteral("sMolsoftPort"));
    // The same limits LoadRegisterSettings() accepts, so a port chosen here is not replaced by the
    // default at the next load.
    sMolsoftPort->setRange(1, 65535);
    molsoftForm->addRow(QStringLiteral("Driver címe"), eMolsoftHost);
    molsoftForm->addRow(QStringLiteral("Driver portja"), sMolsoftPort);
    molsoftForm->addRow(cbMolsoftNyomtatoIs);

    // how long the fiscal printers' service or driver may take to answer
    sValaszIdo = new QSpinBox(this);
    sValaszIdo->setObjectName(QStringLiteral("sValaszIdo"));
    // The loader sets no upper limit, but setValue() clamps to this range: a stored 900 is shown,
    // and on OK saved, as 600.
    sValaszIdo->setRange(1, 600);
    sValaszIdo->setSuffix(QStringLiteral(" mp"));
    // The form sits in a widget of its own so that the label and the field can be shown or hidden
    // together.
    m_answerBox = new QWidget(this);
    auto* answerForm = new QFormLayout(m_answerBox);
    answerForm->setContentsMargins(0, 0, 0, 0);
    answerForm->addRow(QStringLiteral("Várakozás a válaszra"), sValaszIdo);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Mégsem"));
    // ActionRole makes the button emit neither accepted nor rejected, so opening the log leaves
    // the dialog open with its edits.
    auto* openLog = buttons->addButton(QStringLiteral("Log megnyitása"), QDialogButtonBox::ActionRole);
    openLog->setObjectName(QStringLiteral("bLog"));
    connect(openLog, &QPushButton::clicked, this, [this] {
        const QString log = QDir(WorkstationFolder()).filePath(QStringLiteral("Fiscat.log"));
        if (!OpenLocalFile(log))
            ShowError(QStringLiteral("A napló nem nyitható meg: ") + log, this);
    });
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(kindBox);
    layout->addWidget(cbLog);
    layout->addWidget(cbFiztipkuld);
    layout->addWidget(cbJotaOsszegzo);
    layout->addWidget(m_serialBox);
    layout->addWidget(fiscatBox);
    layout->addWidget(molsoftBox);
    layout->addWidget(m_answerBox);
    layout->addWidget(buttons);

    // the controls from the settings
    if (QAbstractButton* b = m_kind->button(qBound(0, settings.penztargepTipus, 4)))
        b->setChecked(true);
    cbLog->setChecked(settings.penztarGepLog);
    cbFiztipkuld->setChecked(settings.fiscPgepFiztipkuld);
    cbJotaOsszegzo->setChecked(settings.jotaOsszegzo);
    ePort->setText(settings.serial.port);
    const int baud = cbBaud->findData(settings.serial.baud);
    if (baud >= 0)
        cbBaud->setCurrentIndex(baud);
    eFiscatLnk->setText(settings.fiscatLnk);
    eFiscatAp->setText(settings.fiscatAp);
    eFiscatChecksum->setText(settings.fiscatChecksum);
    cbFiscatNyomtatoIs->setChecked(settings.fiscatNyomtatoIs);
    // A stored number outside the list is pulled to the nearest entry, so 5 selects V8; a plain
    // out-of-range index would leave the combo box without a selection. The protocol below is
    // treated the same way.
    cbFiscatVer->setCurrentIndex(qBound(0, settings.fiscatVer, 1));
    eMsacsrv->setText(settings.molsoftMsacsrv);
    cbMolsoftProtokoll->setCurrentIndex(qBound(0, settings.molsoftProtokoll, 1));
    cbMolsoftNyomtatoIs->setChecked(settings.molsoftNyomtatoIs);
    eMolsoftHost->setText(settings.molsoftHost);
    sMolsoftPort->setValue(settings.molsoftPort);
    sValaszIdo->setValue(settings.valaszIdo);
    m_fiscatBox = fiscatBox;
    m_molsoftBox = molsoftBox;
    // idClicked comes from user clicks and not from the setChecked() above, so the first display
    // needs the direct showKind() call that follows.
    connect(m_kind, &QButtonGroup::idClicked, this, &Tfrm_Penztargep::showKind);
    showKind(m_kind->checkedId());
}

// Only visibility changes here. Hidden controls keep their contents, and settings() reads them
// too, so trying another kind and coming back loses nothing that was typed.
void Tfrm_Penztargep::showKind(int kind)
{
    cbFiztipkuld->setVisible(kind == 1);
    cbJotaOsszegzo->setVisible(kind == 2);
    m_serialBox->setVisible(kind == 1 || kind == 2);
    m_fiscatBox->setVisible(kind == 3);
    m_molsoftBox->setVisible(kind == 4);
    m_answerBox->setVisible(kind == 3 || kind == 4);
}

RegisterSettings Tfrm_Penztargep::settings() const
{
    // Starting from the copy carries over the fields that have no control here: data bits, parity,
    // stop bits, flow control, DTR and RTS. Building from an empty struct would reset them to the
    // defaults on each OK.
    RegisterSettings s = m_base;
    // checkedId() is -1 when no button is checked; that counts as kind 0, no connection.
    s.penztargepTipus = qMax(0, m_kind->checkedId());
    s.penztarGepLog = cbLog->isChecked();
    s.fiscPgepFiztipkuld = cbFiztipkuld->isChecked();
    s.jotaOsszegzo = cbJotaOsszegzo->isChecked();
    s.serial.port = ePort->text().trimmed();
    s.serial.baud = cbBaud->currentData().toInt();
    s.fiscatLnk = eFiscatLnk->text().trimmed();
    s.fiscatAp = eFiscatAp->text().trimmed();
    s.fiscatChecksum = eFiscatChecksum->text().trimmed();
    s.fiscatNyomtatoIs = cbFiscatNyomtatoIs->isChecked();
    s.fiscatVer = cbFiscatVer->currentIndex();
    s.molsoftMsacsrv = eMsacsrv->text().trimmed();
    // Trailing backslashes are cut as in LoadRegisterSettings(), so the link works with the same
    // path now as after the next load.
    while (s.molsoftMsacsrv.endsWith(QLatin1Char('\\')))
        s.molsoftMsacsrv.chop(1);
    s.molsoftProtokoll = cbMolsoftProtokoll->currentIndex();
    s.molsoftNyomtatoIs = cbMolsoftNyomtatoIs->isChecked();
    s.molsoftHost = eMolsoftHost->text().trimmed();
    if (s.molsoftHost.isEmpty())
        s.molsoftHost = RegisterSettings().molsoftHost;
    s.molsoftPort = sMolsoftPort->value();
    s.valaszIdo = sValaszIdo->value();
    return s;
}

bool EditRegisterSettings(QWidget* parent)
{
    // The settings being edited live in the link, so one has to exist before the dialog can be
    // filled.
    RegisterLink* link = CurrentRegisterLink();
    if (!link)
        link = &StartRegisterLink(parent);
    Tfrm_Penztargep w(link->settings, parent);
    // Up to here the dialog has worked on its own copy, so cancelling leaves link->settings as it
    // was.
    if (w.exec() != QDialog::Accepted)
        return false;
    // The link takes the values before they are saved, so they apply to the running program even
    // when the file cannot be written.
    link->settings = w.settings();
    if (!SaveRegisterSettings(link->settings))
        ShowError(QStringLiteral("A beállítások nem menthetők: ")
                      + QDir(WorkstationFolder()).filePath(QStringLiteral("Penztargep.ini")),
                  parent);
    // The kind is read through link first, and link is not used again after EndRegisterLink().
    if (link->settings.penztargepTipus == 0)
        EndRegisterLink();
    return true;
}

// Kinds 0 and 2, like any unknown number, give an empty string, so callers should test for that
// before building a path.
QString RegisterToolName(int kind)
{
    switch (kind) {
    case 1:
        return QStringLiteral("FiscatPGep.exe");
    case 3:
        return QStringLiteral("Fiscat.exe");
    case 4:
        return QStringLiteral("MolSoft.exe");
    default:
        return QString();
    }
}
