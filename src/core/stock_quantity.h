#pragma once

// Stock figures are stored as numbers. Sums are made on their decimal form,
// so that taking a quantity away and adding it back gives the very figure
// that was there (496 − 1.3 + 1.3 is 496, not 495.99999999999994).
namespace sorvik::stock {

double addQuantities(double a, double b);
double negateQuantity(double quantity);
bool isZeroQuantity(double quantity);

} // namespace sorvik::stock
