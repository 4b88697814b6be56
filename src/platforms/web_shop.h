#pragma once
// The content of the restaurant's web shop kept in the shared database: the
// banners of its start page (with their pictures, copied into the picture
// folder and uploaded by FTP when configured) and its fixed texts.

#include "catalogue/code_tables.h"

#include <QDialog>
#include <QString>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// --- Rules without widgets ------------------------------------------------------

// The workstation's picture folder ([Kepek] Kepek), made when missing.
QString PictureFolder();
// The picture file names of a banner: "banner" + number + ".jpg" and
// "banner" + number + "-k.png".
QString BannerBackgroundName(int banner);
QString BannerSmallPictureName(int banner);

// Copies a picture to the target path (an earlier file there is replaced
// only once the copy is complete; a source that already is the target is
// left as it is) and, when beallit.kepftp is on, uploads it to the picture
// server. Errors show "Hiba: " + the reason; false then. The picture stays
// in the local folder when only the upload failed.
bool UploadPicture(const QString& source, const QString& target, QWidget* owner = nullptr);

// --- Banners -----------------------------------------------------------------------------

class Tfrm_TorzsBanner : public CodeList {
    Q_OBJECT
public:
    explicit Tfrm_TorzsBanner(QWidget* parent = nullptr);
    QAction* aMasol;
    // What "Másol" puts on the clipboard.
    QString copyText() const;
protected:
    qint64 editRow(qint64 key) override;
    void deleteRow(qint64 key) override;
private:
    QString m_copyField;
};

class Tfrm_TorzsBanner_Szerkeszt : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_TorzsBanner_Szerkeszt(int banner, QWidget* parent = nullptr);
    int banner() const { return m_banner; }
    QLineEdit* eCimsor;
    QLineEdit* eLink;
    QPlainTextEdit* mSzoveg;
    QLabel* lMegjegyzes;
    QPushButton* bOk;
    QPushButton* bMegsem;
    QPushButton* bHatterkep;
    QPushButton* bKiskep;
    // Saves the fields (a new banner gets its number here).
    void post();
    // "Háttérkép feltöltés" (small false) or "Kis kép feltöltés".
    void uploadPicture(bool small);
private:
    int m_banner;
};

// --- Web texts -----------------------------------------------------------------------------

class Tfrm_TorzsWebSzoveg : public ListWindow {
    Q_OBJECT
public:
    Tfrm_TorzsWebSzoveg(int current, bool pickMode, QWidget* parent = nullptr);
    int currentText() const { return currentKeyValue().toInt(); }
    QString copyText() const;
    QAction* aUj;
    QAction* aSzerkeszt;
    QAction* aTorol;
    QAction* aFrissit;
    QAction* aMasol;
    QAction* aElfogad;
    QAction* aBezar;
protected:
    QString searchCondition(const QString& text) const override;
    bool gridEnter() override;
private:
    void edit(bool newRow);
    bool m_pickMode;
    QString m_copyField;
};

class Tfrm_TorzsWebSzoveg_Szerkeszt : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_TorzsWebSzoveg_Szerkeszt(int id, QWidget* parent = nullptr);
    int savedId() const { return m_saved; }
    QLineEdit* eKulcs;
    QLineEdit* eCim;
    QCheckBox* cbEzHtml;
    QCheckBox* cbEzFooter;
    QPlainTextEdit* mSzoveg;
    QPushButton* bOk;
    QPushButton* bMegsem;
protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
private:
    void save();
    int m_id;
    int m_saved = -1;
};

// --- Entry functions -------------------------------------------------------------------------

void ShowBanners(QWidget* parent = nullptr);
int EditBanner(int banner, QWidget* parent = nullptr);
// The text list; in pick mode the chosen text's number, otherwise -1.
int ShowWebTexts(int current, bool pickMode, QWidget* parent = nullptr);
int EditWebText(int id, QWidget* parent = nullptr);
