#pragma once
// One conversation with a cash register on a serial port: the port is opened
// in raw mode with the stored settings, every row is written out completely
// (the last byte has left the driver before the next row or the close), with
// a pause after each row, and the port is closed at the end in every case.

#include "fiscal/register_settings.h"

#include <QByteArray>
#include <QList>
#include <functional>

// Writes the rows in order; pauseMs after each row. onError is called with
// the index of every row that could not be written (a port that does not
// open fails every row). Returns false when any row failed.
bool WriteSerialRows(const SerialSettings& port, const QList<QByteArray>& rows, int pauseMs,
                     const std::function<void(int row)>& onError = {});

// The device name QSerialPort opens for a stored port name: names with a
// path are kept, "COM1".. map to the first serial devices of the system.
QString SerialDeviceName(const QString& port);
