/*
 * Both tests are plain substring searches over the whole list text.
 */
#include "caps/ModelList.h"

bool InModelListFull(const QString &name, const QString &list)
{
    return list.contains(QLatin1Char(',') + name + QLatin1Char(','));
}

bool InModelListTail(const QString &name, const QString &list)
{
    return list.contains(name + QLatin1Char(','));
}
