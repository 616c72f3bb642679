/*
 * Defines the global ConstVar and looks codes up by one-based place.
 */
#include "core/ConstVar.h"

std::unique_ptr<TConstVar> ConstVar;

int TConstVar::Code(int place) const
{
    return codes_.at(place - 1);
}
