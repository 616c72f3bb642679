#pragma once
// Port-layer statuses in words, for error lines and reports.
#include <QString>
#include <cstdint>

// "connection refused", "no such device", ...
QString PortStatusReason(int32_t status);
// Why a port did not open: as PortStatusReason, with the connect time-out's length and a
// device's refusal named as such.
QString OpenFailureReason(int32_t status, const QString &descriptor);
