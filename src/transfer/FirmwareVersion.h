#pragma once
// Firmware versions as printers report them ("V1.2.3", "1.03.0", "2.1 Beta 4"), compared for
// `trel firmware update --min-version`.
#include <QString>

// <0, 0 or >0 as a is older than, the same as or newer than b. The versions are read as parts:
// runs of digits (numbers, compared as numbers: "1.10" is newer than "1.9") and runs of
// letters (compared as text, case ignored); everything else only separates them, and a
// leading "V" is no part. Parts are compared in order; a number is newer than a text in its
// place. When the common parts are equal, the first part only one has decides: a number makes
// it newer ("1.2.1" after "1.2"), a text older ("1.2 Beta" before "1.2").
int CompareFirmwareVersions(const QString &a, const QString &b);
// Whether a text holds a version at all (a digit).
bool IsFirmwareVersion(const QString &text);
