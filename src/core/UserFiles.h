#pragma once
// Files the program ships in its files/ folder that the user then changes (the printer list,
// Option.ini). A program that runs from its own writable folder (build tree, portable install)
// uses the shipped files themselves; an installed one never writes into its installation, so
// the user works on a copy in the per-user data folder that starts as the shipped file.
#include <QString>

// The path to read and write relativeName (a name under files/, such as "PrinterList.txt"):
// WritableFilesPath() + relativeName. When that is not the shipped AppFilesPath + relativeName
// and does not exist yet, it is first made a copy of the shipped file (when there is one),
// under the file's lock. An existing per-user file is never replaced; a copy that fails leaves
// it missing.
QString SeedUserFile(const QString &relativeName);

// SeedUserFile("Option.ini"): the edition and timing options, which the user may change.
QString OptionIniPath();
