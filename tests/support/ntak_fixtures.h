#pragma once
// Rows and settings the NTAK tests share: the kitchen's identity, reported
// order summaries with their lines, closed shifts, and the workstation's
// relay settings pointed at a simulator.

#include <QString>

// The tulajdonos row with the NTAK identity (tax number "12345678-1-42").
void SetUpNtakKitchen();
// A reported summary of an order (sent and accepted unless told), with two
// lines; returns its ntak_rendeles (the sending id).
int AddNtakSummary(const QString& rms, int order, const QString& day, int kitchen = 0, bool sent = true);
// A closed shift; returns its naplezar id.
int AddClosedShift(const QString& day, int shift);
// [NTAK] of the workstation INI: the relay address, the answer time-out and
// the work folder.
void PointNtakAt(const QString& url, int timeoutMs, const QString& folder);
