#pragma once
// The preview of a graphic report ("Nyomtatási kép"): its pages as pictures
// with page turning and zoom, "Nyomtat" and "Bezár".

#include "report/report_engine.h"

#include <QDialog>
#include <functional>

class QComboBox;
class QLabel;
class QPushButton;
class QScrollArea;

class Tfrm_Elonezet : public QDialog {
    Q_OBJECT
public:
    // onPrint: what "Nyomtat" does; without it the button is hidden.
    Tfrm_Elonezet(const ReportDocument& document, std::function<void()> onPrint, QWidget* parent = nullptr);

    int page() const { return m_page; }            // from 0
    int pageCount() const { return m_document.pages.size(); }
    double zoom() const { return m_zoom; }          // 1 = natural size
    // Out-of-range pages are brought into range.
    void showPage(int page);
    void setZoom(double zoom);
    // The picture shown for the current page.
    QImage pageImage() const { return m_image; }

    QPushButton* bElso;
    QPushButton* bElozo;
    QLabel* lOldal;
    QPushButton* bKovetkezo;
    QPushButton* bUtolso;
    QComboBox* cbNagyitas;
    QPushButton* bNyomtat;
    QPushButton* bBezar;
    QScrollArea* scroll;
    QLabel* lKep;

private:
    void render();

    ReportDocument m_document;
    std::function<void()> m_onPrint;
    int m_page = 0;
    double m_zoom = 1;
    QImage m_image;
};

// Shows the preview modally.
void ShowReportPreview(const ReportDocument& document, const std::function<void()>& onPrint);
