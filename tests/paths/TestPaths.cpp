/*
 * Returns the checkout root and build bin folder, both fixed when this file is compiled.
 */
#include "paths/TestPaths.h"

QString TrelSourceDir()
{
    return QStringLiteral(TREL_SOURCE_DIR);
}

QString TrelBinDir()
{
    return QStringLiteral(TREL_BIN_DIR);
}
