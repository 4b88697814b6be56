#pragma once
// The logo shown when the main window opens: a borderless window that stays a
// second, then fades out and closes itself.

#include <QDate>
#include <QWidget>

class QTimer;

// Between 15 and 31 December the seasonal picture is shown.
bool IsSeasonalLogoDate(const QDate& date);

class LogoWindow : public QWidget {
    Q_OBJECT
public:
    explicit LogoWindow(const QDate& today, QWidget* parent = nullptr);
    bool seasonal() const { return m_seasonal; }
    // One fading step: opacity down by 10/255; closes at 33/255 or below.
    void fadeStep();
    int opacityLevel() const { return m_level; }   // 0..255

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_seasonal;
    int m_level = 255;
    QTimer* m_fade;
};

// Shows the logo centred on the screen; it deletes itself when done.
void ShowLogo();
