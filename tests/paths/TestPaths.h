#pragma once
// The checkout and the build the tests belong to, for tests that read shipped files or start
// the programs. Only TestPaths.cpp is compiled with these folders, so every other test unit's
// command line is the same in every clone and the compiler cache serves a fresh clone too.
#include <QString>

QString TrelSourceDir(); // the repository root, without a trailing slash
QString TrelBinDir();    // the build's bin/ folder, without a trailing slash
