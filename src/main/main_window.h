#pragma once
#include <QMainWindow>

class QLabel;

// The main program's window: the order board and every command of the desk.
class Tfrm_Main : public QMainWindow {
    Q_OBJECT
public:
    explicit Tfrm_Main(QWidget* parent = nullptr);
};
