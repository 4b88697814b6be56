#pragma once
// What a program that prints installs from the report layer at start-up:
// the output choice of reports (AskOutputKind) and the HTML export the list
// windows' "Html export" command uses.

void InstallReportServices();
