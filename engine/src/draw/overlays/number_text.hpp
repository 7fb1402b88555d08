#pragma once

#include <string>

namespace ot {

// `value` in fixed notation with exactly `decimals` digits after the point, as the C locale writes
// it whatever the process locale, with the point written as a comma ("1234,5"). The text grows as
// long as the number needs.
std::string decimalCommaNumber(double value, int decimals);

}  // namespace ot
