#pragma once
// Fills the registry of an order's prints (orders/order_printing.h) with the
// real kitchen tickets, receipt, labels and voucher, and installs the report
// services (InstallReportServices). Every program that prints calls it at start-up.

void InstallOrderPrinters();
