#pragma once
// Choosing and setting up the database connection at start: the connection
// dialog (Tfrm_Init) and the database choice (Tfrm_AdatbazisNyit).

#include <QDialog>
#include <QStringList>

class QLineEdit;
class QListWidget;
class QPushButton;

// Opens and closes a connection on a name of its own; empty when it worked,
// else the server's message.
QString TestConnection(const QString& connectionString);

class Tfrm_Init : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_Init(QWidget* parent = nullptr);
    QString connectionString() const;

    QLineEdit* eServer;
    QLineEdit* eUser;
    QLineEdit* ePassword;
    QLineEdit* eDatabase;
    QLineEdit* eDisplayName;
    QLineEdit* ePort;
    QPushButton* bTest;
    QPushButton* bOk;
    QPushButton* bCancel;

public slots:
    void testConnection();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// Shows the connection dialog; on acceptance the tested connection string is
// stored (scrambled) in the workstation INI under the lowest free number and
// returned in connectionString.
bool NewConnection(QString& connectionString);

class Tfrm_AdatbazisNyit : public QDialog {
    Q_OBJECT
public:
    Tfrm_AdatbazisNyit(const QStringList& entries, const QStringList& connections, const QString& caption,
                       QWidget* parent = nullptr);
    int chosen() const { return m_chosen; }
    QString newConnection() const { return m_newConnection; }

    QListWidget* ListBox1;
    QPushButton* bOk;
    QPushButton* bCancel;
    QPushButton* bNew;

public slots:
    void acceptSelected();
    void createNew();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QStringList m_connections;
    int m_chosen = -1;
    QString m_newConnection;
};

// Position of the chosen entry (0-based), connections.size() when a new
// connection was made in the dialog (then newConnection holds it), or -1.
// With exactly one entry that works, no window is shown.
int ChooseDatabase(const QStringList& entries, const QStringList& connections, const QString& caption,
                   QString* newConnection = nullptr);
