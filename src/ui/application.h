#pragma once
// The application object of the three programs: an exception thrown inside an
// event handler reaches the central error handler instead of ending the program.

#include <QApplication>

class RavioApplication : public QApplication {
public:
    RavioApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

// Registers the program-wide state every program needs before its first window:
// workstation paths, program name, the prompt service.
void InitProgram(const QString& programFilePath);
