/*
 * Declares the main window that the menu program's factory creates.
 */
#pragma once
#include <QMainWindow>

class Tfrm_Main : public QMainWindow {
    Q_OBJECT
public:
    explicit Tfrm_Main(QWidget* parent = nullptr);
};
