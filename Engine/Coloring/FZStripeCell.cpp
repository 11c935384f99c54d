/*
 * Puts a cell back into the state that IsCovered() reports as uncovered.
 */
#include "FZStripeCell.h"

void FZStripeCell::Clear()
{
    coverage = 0.0f;
    r = 0.0f;
    g = 0.0f;
    b = 0.0f;
    distance = -1.0f;
}
