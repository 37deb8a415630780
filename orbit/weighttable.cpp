/*
 * Fills the map's nine coefficients; the unused row 0 and column 0 keep the zeros they are
 * initialised with.
 */
#include "weighttable.h"

namespace orbit {

WeightTable butterflyWeights()
{
    WeightTable weight;
    weight(1, 1) = 0.9990005497;
    weight(1, 2) = 0.0009994501;
    weight(1, 3) = 4.238e-07;
    weight(2, 1) = 9.95856e-05;
    weight(2, 2) = 0.9998996954;
    weight(2, 3) = -0.000847844;
    weight(3, 1) = 0.0008475049;
    weight(3, 2) = 0.0008482678;
    weight(3, 3) = 0.9997318963;
    return weight;
}

} // namespace orbit
